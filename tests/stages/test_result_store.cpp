// The result store on models built in code: the layout of .Z1D, .Z1F, .Z1R
// and the casting tail of .Z3F, the write failures, and the reload of the
// stored case names and results into the display tables.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "grid_input/result_store_fixture.h"
#include "influence/case_result_file.h"
#include "stages/result_store.h"
#include "stages/result_store_layout.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

// The tests build a model with make, write it with write_result_store and read the members back
// from disk: .Z1D parsed into a StoreImage, the others walked with a ByteCursor whose at_end check
// proves that nothing follows the expected items.
class ResultStore : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        // A fatal failure inside open_members only leaves that helper; the macro passes it on, so
        // that SetUp stops as well.
        ASSERT_NO_FATAL_FAILURE(
            open_members("bridge", {WF_OUT, WF_CHK, WF_TEM, WF_Z1D, WF_Z1F, WF_Z1R, WF_Z3D, WF_Z3F}));
    }
    void TearDown() override {
        // Cleared here too, because a test that stops at an ASSERT never reaches its own clearing
        // call.
        clear_injected_write_failure();
        ScriptedFixture::TearDown();
    }

    // A beam of `elements` elements along X, node i at x = 5 (i - 1), with
    // one section and one material, two basic cases and three named cases.
    void make(int elements, ModelCapacities c = {}) {
        const int nodes = elements + 1;
        // Capacities are only raised to what the model needs, so a caller may ask for larger
        // tables but never ends up with too small ones.
        c.nodes = std::max(c.nodes, nodes);
        c.elements = std::max(c.elements, elements);
        c.load_cases = std::max(c.load_cases, 2);
        c.springs = std::max(c.springs, 2);
        size_model_tables(m, c);
        m.TITLE = "STORE TEST";
        m.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
        m.NUMBER_NODE = nodes;
        for (int i = 1; i <= nodes; ++i) {
            m.NODE_NAME(i) = "N" + std::to_string(i);
            m.NODE_NUMBER(i) = 10 * i;
            m.NODE_COORD(i, 1) = 5.0 * (i - 1);
            m.NODE_COORD(i, 3) = 0.5 * i;
            // Descending, 3 2 1 for three nodes, so that the stored order cannot be mistaken for
            // the plain node index.
            m.NODE_SORTED_ORDER(i) = nodes + 1 - i;
            // Six codes per node in one flat table: node 2, direction 4 is entry 10 and holds (2 +
            // 4) % 3 = 0.
            for (int d = 1; d <= 6; ++d) m.BOUNDARY_CODE(6 * (i - 1) + d) = (i + d) % 3;
        }
        m.NUMBER_ELEMENT = elements;
        for (int e = 1; e <= elements; ++e) {
            m.ELEMENT_NAME(e) = "E" + std::to_string(e);
            m.ELEMENT_NUMBER(e) = 100 + e;
            m.ELEMENT_NODES(e, 1) = e;
            m.ELEMENT_NODES(e, 2) = e + 1;
            m.ELEMENT_NODES(e, 3) = e;
            m.ELEMENT_SECTION(e) = 1;
            m.ELEMENT_MATERIAL(e) = 1;
            m.ELEMENT_LENGTH(e) = 5.0;
            // Differs from the element length of 5, so that the test can tell which of the two the
            // store has kept.
            m.ELEMENT_PLAN_LENGTH(e) = 4.0;
            m.ELEMENT_SORTED_ORDER(e) = e;
        }
        m.NUMBER_SECTION = 1;
        m.SECTION_NAME(1) = "BEAM";
        m.SECTION_AREA(1) = 0.01;
        m.NUMBER_MATERIAL = 1;
        m.MATERIAL_NAME(1) = "STEEL";
        m.MATERIAL_E(1) = 2.0E8;
        m.MATERIAL_NU(1) = 0.3;
        m.NUMBER_LOAD_CASE = 2;
        m.LOAD_CASE_NAME(1) = "DEAD";
        m.LOAD_CASE_NAME(2) = sj("沈下1");
        name_cases({"DEAD", sj("[沈下最大]"), sj("[沈下最小]")});
        // Row and column are the digits of the value, so a transposed matrix would show: row 3,
        // column 5 holds 35.
        for (int j = 1; j <= 6; ++j)
            for (int k = 1; k <= 6; ++k) m.SPRING_ELEMENT_K(1, j, k) = 10.0 * j + k;
    }
    // Sets the count and the first entries only. Entries beyond the new count keep their old
    // names, which the stored-names test makes use of.
    void name_cases(const std::vector<std::string>& names) {
        m.NUMBER_CASE_NAME = static_cast<std::int32_t>(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) m.CASE_NAME(static_cast<std::int32_t>(i + 1)) = names[i];
    }

    std::string bytes_of(int member) {
        files.binary(member).flush();
        return read_file_bytes(files.WORK_FILE_NAME[static_cast<std::size_t>(member)]);
    }
    // Every call flushes and parses the file anew, so it shows the latest write.
    StoreImage store() { return read_store_image(bytes_of(WF_Z1D)); }
    // Replaces member `member` by `bytes`.
    void put_member(int member, const std::string& bytes) {
        BinaryFile& f = files.binary(member);
        ASSERT_TRUE(f.rewind());
        ASSERT_TRUE(f.write_bytes(bytes.data(), bytes.size()));
        // Cuts the file at the end of the new bytes. Without it a shorter replacement would be
        // followed by the rest of the old member, and the cases of files that end early would test
        // nothing.
        ASSERT_TRUE(f.end_file());
        ASSERT_TRUE(f.flush());
    }

    Model m;
};

// ---------------------------------------------------------------- writing

// Bytes of items 1 to 48 of a general model (no grid tables, no spans), the
// offset of the version stamp, counted from the layout by hand.
std::size_t general_version_offset(std::size_t case_names, std::size_t load_cases, std::size_t nodes,
                                   std::size_t elements, std::size_t sections, std::size_t materials,
                                   std::size_t item_22, std::size_t combination_marks) {
    // Each name takes 20 bytes, each count or index 4 and each real number 8. For the first test
    // (3 case names, 2 load cases, 3 nodes, 2 elements, 1 section, 1 material, 2 values in item
    // 22, 2 combination marks) the sum is 824.
    return 256 + 9 * 4 + 4 + 20 * case_names + 4 + 20 * load_cases + 8 + 20 * nodes + 20 * elements + 4 * nodes +
           4 * elements + 16 * elements + 8 + 36 * sections + 16 * materials + 4 + 8 + 4 * item_22 + 4 + 8 + 8 + 8 + 4 +
           4 + 4 * combination_marks + 20 * sections + 20 * materials + 4 + 8 * elements + 80;
}

TEST_F(ResultStore, GeneralModelWritesItsTablesCountsAndEmptyGridItems) {
    make(2);
    // CASE_MARK_3 is left alone, so item 22 is expected in its short form of two values, 0 and
    // CASE_MARK_4.
    m.CASE_MARK_1 = 1;
    m.CASE_MARK_2 = 3;
    m.CASE_MARK_4 = 6;
    m.NUMBER_COMBINATION_MARK = 2;
    m.COMBINATION_MARK(1) = 7;
    m.COMBINATION_MARK(2) = 9;
    m.LIVE_LANE_LINE(2, 3) = -4;
    write_result_store(m, files, true);

    const StoreImage s = store();
    ASSERT_TRUE(s.complete);
    EXPECT_EQ(s.title, "STORE TEST");
    // Nine values: the eighth is the fixed number 4001 and not a capacity of this model, and
    // MAX_SWAY stands twice.
    EXPECT_EQ(s.capacities, (std::vector<std::int32_t>{m.MAX_NODE, m.MAX_ELEMENT, m.MAX_LOAD_CASE, m.MAX_LINE,
                                                       m.MAX_CROSS, m.MAX_GIRDER, m.MAX_SWAY, 4001, m.MAX_SWAY}));
    EXPECT_EQ(s.case_names, (std::vector<std::string>{"DEAD", sj("[沈下最大]"), sj("[沈下最小]")}));
    EXPECT_EQ(s.load_case_names, (std::vector<std::string>{"DEAD", sj("沈下1")}));
    EXPECT_EQ(s.node_names, (std::vector<std::string>{"N1", "N2", "N3"}));
    EXPECT_EQ(s.element_names, (std::vector<std::string>{"E1", "E2"}));
    // Logicals are stored as -1 for true and 0 for false, as model_3d below also shows.
    EXPECT_EQ(s.always_true, -1);
    EXPECT_EQ(s.marks_1_2, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(s.item_22, (std::vector<std::int32_t>{0, 6}));
    // The grid counts are 0 and their tables empty; the centre line is still there.
    EXPECT_EQ(s.spans + s.lines + s.cross_lines + s.girders + s.sways, 0);
    EXPECT_FALSE(s.span_rows_present);
    EXPECT_EQ(s.center_line, 0);
    // The count comes first, then the marks.
    EXPECT_EQ(s.combination_marks, (std::vector<std::int32_t>{2, 7, 9}));
    EXPECT_EQ(s.section_names, (std::vector<std::string>{"BEAM"}));
    EXPECT_EQ(s.model_3d, -1);
    EXPECT_EQ(s.plan_lengths, (std::vector<double>{4.0, 4.0}));
    EXPECT_EQ(s.live_lane_lines[4 * 1 + 2], -4);  // kind 2, entry 3
    EXPECT_EQ(s.version_offset, general_version_offset(3, 2, 3, 2, 1, 1, 2, 2));
    EXPECT_EQ(s.version, 20070118);
    EXPECT_EQ(s.one_to_five, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.girder_type, 1);
    // MAX_SPRING - 1 matrices, row by row.
    ASSERT_EQ(s.spring_count, m.MAX_SPRING - 1);
    // The fixture's spring capacity of 2 leaves one matrix of 36 values. Index 6 x 2 + 4 is row 3,
    // column 5.
    ASSERT_EQ(s.spring_matrices.size(), 36u);
    EXPECT_EQ(s.spring_matrices[0], 11.0);
    EXPECT_EQ(s.spring_matrices[6 * 2 + 4], 35.0);

    // .Z1F: count, nodes, releases, sorted order.
    m.ELEMENT_RELEASE(2, 12) = 1;
    // Writing again replaces the members as a whole. The last argument is what model_3d reports,
    // so it is 0 this time.
    write_result_store(m, files, false);
    EXPECT_EQ(store().model_3d, 0);
    ByteCursor f(bytes_of(WF_Z1F));
    EXPECT_EQ(f.i32(), 2);
    // Three node entries per element, with the element as the outer index: 1 2 1 for element 1 and
    // 2 3 2 for element 2.
    EXPECT_EQ(f.i32s(6), (std::vector<std::int32_t>{1, 2, 1, 2, 3, 2}));
    std::vector<std::int32_t> releases(24, 0);
    // Twelve releases per element, so release 12 of element 2 is the last of the 24.
    releases[23] = 1;
    EXPECT_EQ(f.i32s(24), releases);
    EXPECT_EQ(f.i32s(2), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(f.at_end());
    // .Z1R: count, coordinates, unused marks, boundary codes, sorted order.
    m.NODE_UNUSED(3) = LOGICAL_TRUE;
    // The mark set above reaches .Z1R only through a new write.
    write_result_store(m, files, true);
    ByteCursor r(bytes_of(WF_Z1R));
    EXPECT_EQ(r.i32(), 3);
    // X, Y and Z node by node: node 2 has x = 5 (2 - 1) = 5 and z = 0.5 x 2 = 1.
    EXPECT_EQ(r.f64s(9), (std::vector<double>{0.0, 0.0, 0.5, 5.0, 0.0, 1.0, 10.0, 0.0, 1.5}));
    EXPECT_EQ(r.i32s(3), (std::vector<std::int32_t>{0, 0, -1}));
    const std::vector<std::int32_t> codes = r.i32s(18);
    // Asserted first, since the next line indexes into the codes.
    ASSERT_EQ(codes.size(), 18u);
    EXPECT_EQ(codes[6 * 1 + 3], (2 + 4) % 3);
    EXPECT_EQ(r.i32s(3), (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_TRUE(r.at_end());
}

// Item 22 keeps CASE_MARK_5 only behind a negated CASE_MARK_3.
TEST_F(ResultStore, CaseMarkFiveIsKeptBehindANegatedThirdMark) {
    struct Case {
        std::int32_t mark_3, mark_4, mark_5;
        std::vector<std::int32_t> item;
    };
    // A third mark above 0 is stored negated and three values follow from it, even when the fifth
    // mark is 0. A third mark of 0 gives two values and drops the 9, so the sign of the first
    // value tells how long the item is.
    for (const Case& c : {Case{7, 8, 9, {-7, 8, 9}}, Case{0, 8, 9, {0, 8}}, Case{1, 0, 0, {-1, 0, 0}}}) {
        SCOPED_TRACE(c.mark_3);
        make(1);
        m.CASE_MARK_3 = c.mark_3;
        m.CASE_MARK_4 = c.mark_4;
        m.CASE_MARK_5 = c.mark_5;
        write_result_store(m, files, true);
        const StoreImage s = store();
        EXPECT_TRUE(s.complete);
        EXPECT_EQ(s.item_22, c.item);
    }
}

// The grid tables, girder outer and cross beam inner; elevations less DZ
// (and the girder's correction); span rows one more than the spans.
TEST_F(ResultStore, GridTablesAndSpanRows) {
    // The first pass has no spans although the span tables are filled in both, which shows that
    // the count and not the contents decides whether the rows are written.
    for (int spans : {0, 1}) {
        SCOPED_TRACE(spans);
        make(2, {.lines = 2, .girders = 2, .sways = 3, .cross_beams = 3});
        m.NUMBER_GIRDER = 2;
        m.NUMBER_SWAY = 3;
        m.NUMBER_LINE = 2;
        m.NUMBER_CROSS = 3;
        m.DZ = 1.5;
        m.CENTER_LINE_INDEX = 2;
        for (int g = 1; g <= 2; ++g)
            for (int s = 1; s <= 3; ++s) {
                m.GRID_NODE(g, s) = 10 * g + s;
                // A girder has one panel fewer than cross beams, so three cross beams give two
                // elements per girder and four stored values in all.
                if (s <= 2) m.GIRDER_ELEMENT(g, s) = 20 * g + s;
                // Cross beam elements lie between neighbouring girders: two girders make one row
                // of three.
                if (g == 1) m.SWAY_ELEMENT(g, s) = 30 + s;
            }
        for (int c = 1; c <= 3; ++c) {
            m.LINE_POINT(2, c, 3) = 10.0 + c;
            m.GIRDER_POINT(1, c, 3) = 20.0 + c;
            // Only girder 1 gets a correction; girder 2 serves as the case without one.
            m.GIRDER_Z_CORRECTION(1, c) = 0.25;
        }
        m.SWAY_KIND(3) = 2;
        m.NUMBER_SPAN = spans;
        m.SPAN_SWAY(1, 1) = 1;
        m.SPAN_SWAY(1, 2) = 3;
        m.IMPACT_SPAN_LENGTH(1, 1) = 12.5;
        write_result_store(m, files, true);

        const StoreImage s = store();
        ASSERT_TRUE(s.complete);
        EXPECT_EQ(s.grid_node, (std::vector<std::int32_t>{11, 12, 13, 21, 22, 23}));
        EXPECT_EQ(s.girder_element, (std::vector<std::int32_t>{21, 22, 41, 42}));
        EXPECT_EQ(s.sway_element, (std::vector<std::int32_t>{31, 32, 33}));
        ASSERT_EQ(s.line_points.size(), 18u);
        EXPECT_EQ(s.line_points[3 * 3 + 2], 11.0 - 1.5);  // line 2, cross line 1, Z
        ASSERT_EQ(s.girder_points.size(), 18u);
        EXPECT_EQ(s.girder_points[3 * 2 + 2], 23.0 - 1.5 - 0.25);  // girder 1, cross line 3, Z
        // The elevation was never set and is 0, so DZ alone is left: the subtraction is made for
        // untouched points as well.
        EXPECT_EQ(s.girder_points[3 * 3 + 2], -1.5);               // girder 2: no correction
        EXPECT_EQ(s.center_line, 2);
        EXPECT_EQ(s.span_lane.size(), 6u);
        EXPECT_EQ(s.sway_kind, (std::vector<std::int32_t>{0, 0, 2}));
        EXPECT_EQ(s.span_rows_present, spans == 1);
        if (spans == 1) {
            EXPECT_EQ(s.span_lengths, (std::vector<double>{12.5}));
            // One span gives two rows of two values: the cross beams 1 and 3 of the span, then an
            // extra row of zeros.
            EXPECT_EQ(s.span_rows, (std::vector<std::int32_t>{1, 3, 0, 0}));
        }
    }
}

// Item 52: the time-dependent section constants, per section A, Iy, Iz, J,
// and the negative temperature only with four time-dependent cases.
TEST_F(ResultStore, TimeDependentRunKeepsItsSectionConstants) {
    for (int cases : {3, 4}) {
        SCOPED_TRACE(cases);
        make(1);
        m.GIRDER_TYPE = GIRDER_TIME_DEPENDENT;
        m.NUMBER_TIME_DEPENDENT_CASE = cases;
        // Listed in the order in which the store keeps them: the group outside and the four
        // constants of a section inside.
        Vec<double>* groups[4][4] = {
            {&m.CREEP_SECTION_AREA, &m.CREEP_SECTION_IY, &m.CREEP_SECTION_IZ, &m.CREEP_SECTION_J},
            {&m.SHRINK_SECTION_AREA, &m.SHRINK_SECTION_IY, &m.SHRINK_SECTION_IZ, &m.SHRINK_SECTION_J},
            {&m.PLUS_TEMP_SECTION_AREA, &m.PLUS_TEMP_SECTION_IY, &m.PLUS_TEMP_SECTION_IZ, &m.PLUS_TEMP_SECTION_J},
            {&m.MINUS_TEMP_SECTION_AREA, &m.MINUS_TEMP_SECTION_IY, &m.MINUS_TEMP_SECTION_IZ, &m.MINUS_TEMP_SECTION_J}};
        // All four groups are filled in both passes, so that with three cases the last one is
        // missing because of the count and not because its arrays are empty. The values run from
        // 11 (creep, area) to 44 (negative temperature, J).
        for (int g = 0; g < 4; ++g)
            for (int k = 0; k < 4; ++k) {
                groups[g][k]->resize(1);
                (*groups[g][k])(1) = 10.0 * (g + 1) + k + 1;
            }
        write_result_store(m, files, true);
        const StoreImage s = store();
        ASSERT_TRUE(s.complete);
        EXPECT_EQ(s.time_dependent_cases, cases);
        std::vector<double> expected;
        // Twelve values with three cases, sixteen with four.
        for (int g = 0; g < (cases == 4 ? 4 : 3); ++g)
            for (int k = 0; k < 4; ++k) expected.push_back(10.0 * (g + 1) + k + 1);
        EXPECT_EQ(s.stage_constants, expected);
    }
}

// Slab casting runs: the casting tail goes after the records of .Z3F; a
// before-composite store without a casting state says so in item 52.
TEST_F(ResultStore, CastingTailFollowsTheElementResults) {
    make(2, {.girders = 1, .sways = 3});
    Cube<double> image(2, 1, 12);
    image.fill(2.5);
    write_case_results(files, WF_Z3F, {2, 1, 12}, image);
    const std::string records = bytes_of(WF_Z3F);
    // A header of three 4-byte counts, then 2 x 1 x 12 real numbers: 204 bytes.
    ASSERT_EQ(records.size(), 12u + 8u * 24u);

    // A non-composite run leaves .Z3F alone.
    write_result_store(m, files, true);
    EXPECT_EQ(bytes_of(WF_Z3F), records);

    // Before composite, without a casting state: the logical false and the marks.
    m.GIRDER_TYPE = GIRDER_BEFORE_COMPOSITE;
    write_result_store(m, files, true);
    EXPECT_EQ(store().casting_logical, 0);
    EXPECT_TRUE(store().complete);
    std::string tail;
    // The logical comes first. Of the three marks after it the first depends on the run, 2 here
    // and 3 after composite.
    for (std::int32_t v : {0, 2, 2, 3}) append_i32(tail, v);
    EXPECT_EQ(bytes_of(WF_Z3F), records + tail);

    // After composite, with a casting state: the logical true, the marks and the body.
    write_case_results(files, WF_Z3F, {2, 1, 12}, image);
    m.GIRDER_TYPE = GIRDER_AFTER_COMPOSITE;
    m.FILENAME_BEFORE = (dir / "bridge").string();  // its own earlier run: no store items to append
    m.NUMBER_GIRDER = 1;
    m.NUMBER_SWAY = 3;
    m.CASTING_STATE_PRESENT = true;
    m.NUMBER_CASTING_STEP = 2;
    m.CAST_STEP_FLAG.resize(2);
    // The tables get few values, each in a place of its own, so that the order of the indices can
    // be read from where they turn up in the tail.
    m.CAST_STEP_FLAG(1) = 4;
    m.CAST_STEP_FLAG(2) = 7;
    m.CAST_LENGTH.resize(2);
    m.CAST_LENGTH(2) = 3.5;
    m.CAST_ELEMENT_STEP.resize(2, 2);
    m.CAST_ELEMENT_STEP(1, 2) = 1;
    m.CAST_ELEMENT_STEP(2, 1) = 2;
    m.CAST_PANEL_POSITION.resize(1, 2);
    m.CAST_PANEL_POSITION(1, 2) = 0.75;
    m.CAST_PANEL_STEP.resize(1, 2, 2);
    m.CAST_PANEL_STEP(1, 1, 2) = 5;
    write_result_store(m, files, true, (dir / "bridge").string());
    const std::string after = bytes_of(WF_Z3F);
    // The element results in front of the tail must stay byte for byte as they were.
    ASSERT_EQ(after.substr(0, records.size()), records);
    ByteCursor t(after.substr(records.size()));
    EXPECT_EQ(t.i32s(4), (std::vector<std::int32_t>{-1, 3, 2, 3}));
    // Every list of the tail is led by its size: here 2 steps, then their flags.
    EXPECT_EQ(t.i32s(3), (std::vector<std::int32_t>{2, 4, 7}));
    EXPECT_EQ(t.i32(), 2);
    EXPECT_EQ(t.f64s(2), (std::vector<double>{0.0, 3.5}));
    // The element is the outer index and its two parts the inner one: 0 1 for element 1, 2 0 for
    // element 2.
    EXPECT_EQ(t.i32s(4), (std::vector<std::int32_t>{0, 1, 2, 0}));
    // The sizes of the panel tables are given as girders and cross beams, so 1 and 3 stand for two
    // panels.
    EXPECT_EQ(t.i32s(2), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(t.f64s(2), (std::vector<double>{0.0, 0.75}));
    // Girder, panel, part, with the part running fastest: the 5 belongs to panel 1, part 2.
    EXPECT_EQ(t.i32s(4), (std::vector<std::int32_t>{0, 5, 0, 0}));
    EXPECT_TRUE(t.at_end());
}

// A slab-casting run of two steps on one girder of three 10 m panels (a
// section each), joint 4 m into panel 2: item 52 keeps the composite
// constants and, per step, the blended ones; the sections keep step 2's.
TEST_F(ResultStore, CastingRunKeepsTheSectionConstantsOfEveryStep) {
    make(3, {.girders = 1, .sways = 4});
    m.GIRDER_TYPE = GIRDER_BEFORE_COMPOSITE;
    m.NUMBER_GIRDER = 1;
    m.NUMBER_SWAY = 4;
    m.NUMBER_SECTION = 3;
    m.GIRDER_FIRST_PANEL.resize(1);
    m.GIRDER_FIRST_PANEL(1) = 1;
    m.GIRDER_PANEL_COUNT.resize(1);
    m.GIRDER_PANEL_COUNT(1) = 3;
    m.GIRDER_PLAN_STATION.resize(1, 3);
    // The area, for example: (6 x 0.05 + 4 x 0.10) / 10 = 0.07.
    const std::array<double, 4> base = {0.05, 0.02, 0.01, 0.001}, slab = {0.10, 0.05, 0.03, 0.004},
                                blend = {0.07, 0.032, 0.018, 0.0022};  // (6 base + 4 composite) / 10
    Vec<double>* base_arrays[4] = {&m.BASE_SECTION_AREA, &m.BASE_SECTION_IY, &m.BASE_SECTION_IZ, &m.BASE_SECTION_J};
    Vec<double>* slab_arrays[4] = {&m.SLAB_SECTION_AREA, &m.SLAB_SECTION_IY, &m.SLAB_SECTION_IZ, &m.SLAB_SECTION_J};
    for (int k = 0; k < 4; ++k) {
        base_arrays[k]->resize(3);
        slab_arrays[k]->resize(3);
        base_arrays[k]->fill(base[static_cast<std::size_t>(k)]);
        slab_arrays[k]->fill(slab[static_cast<std::size_t>(k)]);
    }
    for (int e = 1; e <= 3; ++e) {
        // A section for each element, so that every panel can have its own constants at every
        // step.
        m.ELEMENT_SECTION(e) = e;
        m.GIRDER_ELEMENT(1, e) = e;
        // Stations add up along the girder and mark panel ends: 10, 20 and 30.
        m.GIRDER_PLAN_STATION(1, e) = 10.0 * e;
    }
    m.CASTING_STATE_PRESENT = true;
    m.NUMBER_CASTING_STEP = 2;
    m.CAST_STEP_FLAG.resize(2);
    m.CAST_LENGTH.resize(3);
    // -1 stands for a panel without a joint. Only panel 2 is cast in two parts and gets a
    // distance, 4 m.
    m.CAST_LENGTH.fill(-1.0);
    m.CAST_LENGTH(2) = 4.0;
    m.CAST_ELEMENT_STEP.resize(3, 2);
    m.CAST_PANEL_POSITION.resize(1, 3);
    m.CAST_PANEL_POSITION.fill(-1.0);
    m.CAST_PANEL_POSITION(1, 2) = 4.0;
    m.CAST_PANEL_STEP.resize(1, 3, 2);
    // The steps in which the two parts of each panel are cast: panel 1 wholly in step 1, panel 2
    // up to the joint in step 1 and beyond it in step 2, panel 3 wholly in step 2.
    const int steps[3][2] = {{1, 1}, {1, 2}, {2, 2}};
    for (int p = 1; p <= 3; ++p)
        for (int part = 1; part <= 2; ++part)
            m.CAST_PANEL_STEP(1, p, part) = m.CAST_ELEMENT_STEP(p, part) = steps[p - 1][part - 1];

    write_result_store(m, files, true);
    const StoreImage s = store();
    ASSERT_TRUE(s.complete);
    EXPECT_EQ(s.casting_logical, -1);
    EXPECT_EQ(s.casting_steps, 2);
    EXPECT_EQ(s.cast_lengths, (std::vector<double>{-1.0, 4.0, -1.0}));
    std::vector<double> slabs, expected;
    for (int sec = 0; sec < 3; ++sec) slabs.insert(slabs.end(), slab.begin(), slab.end());
    EXPECT_EQ(s.slab_constants, slabs);
    // Step 1 has panel 1 composite, panel 2 blended over its 4 m and 6 m and panel 3 still bare;
    // in step 2 all three are composite.
    for (const auto* c : {&slab, &blend, &base, &slab, &slab, &slab})
        expected.insert(expected.end(), c->begin(), c->end());
    ASSERT_EQ(s.step_constants.size(), expected.size());
    // Compared with a tolerance because the blended values are computed and may differ in the last
    // bits.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(s.step_constants[i], expected[i], 1e-15) << i;
    for (int sec = 1; sec <= 3; ++sec) {
        // Writing the store also changes the model: the section tables are left with the constants
        // of the last step, which code running after the write will meet.
        const std::array<double, 4> now = {m.SECTION_AREA(sec), m.SECTION_IY(sec), m.SECTION_IZ(sec), m.SECTION_J(sec)};
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(now[k], slab[k], 1e-15) << sec;
    }
}

// A store member that cannot be written whole ends the program with status 4.
TEST_F(ResultStore, MemberThatCannotBeWrittenEndsWithStatus4) {
    for (const char* member : {".Z1D", ".Z1F", ".Z1R", ".Z3F"}) {
        SCOPED_TRACE(member);
        make(2);
        // A non-composite run would not touch .Z3F, and the failure injected for that member would
        // never occur.
        m.GIRDER_TYPE = GIRDER_BEFORE_COMPOSITE;
        inject_write_failure(member, 4);
        EXPECT_EQ(exit_status_of([&] { write_result_store(m, files, true); }), EXIT_FILE_ERROR);
        clear_injected_write_failure();
        EXPECT_NE(scripted->log_text().find("message_box|Write Error"), std::string::npos);
        // All four members are opened again, so that the next pass does not depend on the state in
        // which the failed write left them.
        for (int k : {WF_Z1D, WF_Z1F, WF_Z1R, WF_Z3F}) files.binary(k).open(files.WORK_FILE_NAME[k]);
    }
}

// ---------------------------------------------------------------- case names

TEST_F(ResultStore, StoredCaseNamesReplaceTheTableOnlyWhenReadWhole) {
    make(1);
    write_result_store(m, files, true);
    // Two names in place of three, so that both the count and the entries have to come from the
    // file.
    name_cases({"OWN1", "OWN2"});
    read_stored_case_names(m, files);
    ASSERT_EQ(m.NUMBER_CASE_NAME, 3);
    EXPECT_EQ(m.CASE_NAME(2), sj("[沈下最大]"));
    EXPECT_EQ(m.CASE_NAME(3), sj("[沈下最小]"));

    struct Case {
        const char* what;
        std::string bytes;
    };
    // Where result_store_bytes is given a second argument, the file states that count whatever
    // names follow. 4002 names are one more than the 4001 the store gives as its eighth capacity.
    const Case cases[] = {
        {"no names", result_store_bytes({})},
        {"more names than the table holds", result_store_bytes(std::vector<std::string>(4002, "A"))},
        {"a count below 0", result_store_bytes({"A"}, -1)},
        {"the list ends after two of three", result_store_bytes({"A", "B"}, 3)},
        {"a short head", result_store_bytes({}).substr(0, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        name_cases({"OWN1", "OWN2"});
        put_member(WF_Z1D, c.bytes);
        read_stored_case_names(m, files);
        // A refused list sets the count to 0 but leaves the entries. Where the list ends after two
        // of three names, A and B could be read, yet they must not reach the table, so the names
        // have to be complete before the first one is copied.
        EXPECT_EQ(m.NUMBER_CASE_NAME, 0);
        EXPECT_EQ(m.CASE_NAME(1), "OWN1");
        EXPECT_EQ(m.CASE_NAME(2), "OWN2");
        EXPECT_EQ(m.CASE_NAME(3), sj("[沈下最小]"));  // the entry after the own names as it was
    }
}

// ---------------------------------------------------------------- results

TEST(DiagramCaseRange, FromTheCaseMarks) {
    struct Case {
        const char* what;
        std::int32_t mark_1, mark_4, mark_5;
        const char* name_9;
        std::array<std::int32_t, 4> range;
    };
    // The first two cases differ only in the name of case 9, the one just before mark 4: written
    // as "-(DEAD)" it opens the range, otherwise the range starts at case 10. With mark 4 at most
    // 1 the range starts from the number of case names, 12, and its third value is mark 5.
    const Case cases[] = {
        {"counteracting pair before mark 4", 3, 10, -1, "-(DEAD)", {9, 10, 0, 5}},
        {"no counteracting name before mark 4", 3, 10, -1, "DEAD", {10, 0, 0, 0}},
        {"mark 4 at most 1", 0, 1, 4, "-(DEAD)", {12, 0, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m;
        m.CASE_NAME.resize(12);
        m.NUMBER_CASE_NAME = 12;
        m.CASE_NAME(9) = c.name_9;
        m.CASE_MARK_1 = c.mark_1;
        m.CASE_MARK_4 = c.mark_4;
        m.CASE_MARK_5 = c.mark_5;
        EXPECT_EQ(diagram_case_range(m), c.range);
    }
}

// Value of the stored results: entity e, case c, component k.
double stored(int e, int c, int k) { return 100.0 * e + 10.0 * c + k; }

class StoredResults : public ResultStore {
protected:
    // Girder 1 runs over elements 1 and 2 (panels 1, 2), girder 2 over
    // element 1 only (panel 1); element 2 has a section with its flag set.
    void SetUp() override {
        ResultStore::SetUp();
        make(2, {.girders = 2, .sways = 3});
        m.NUMBER_SECTION = 2;
        // The flag makes the reload turn the force components of element 2, while element 1 keeps
        // its axes.
        m.SECTION_FLAG(2) = LOGICAL_TRUE;
        m.ELEMENT_SECTION(2) = 2;
        m.NUMBER_GIRDER = 2;
        m.NUMBER_SWAY = 3;
        m.GIRDER_ELEMENT(1, 1) = 1;
        m.GIRDER_ELEMENT(1, 2) = 2;
        m.GIRDER_ELEMENT(2, 1) = 1;
        // The panel counts tell the reload where a girder ends, and so at which element it has to
        // take node J as well.
        m.GIRDER_PANEL_COUNT.resize(2);
        m.GIRDER_PANEL_COUNT(1) = 2;
        m.GIRDER_PANEL_COUNT(2) = 1;
        // With mark 4 at 1 the diagram range is simply the number of case names, then zeros.
        m.CASE_MARK_4 = 1;
        name_cases({"A", "B"});
        // Entities, cases and components: 2 elements with 12 end forces and 3 nodes with 6
        // displacements, over 2 cases.
        write_results(WF_Z3F, {2, 2, 12});
        write_results(WF_Z3D, {3, 2, 6});
    }
    void write_results(int member, const CaseResultHeader& h) {
        // The sizes are kept at 1 or more so that the table exists even for a header with a count
        // of 0; the header is written as given.
        Cube<double> image(std::max(h.entity_count, 1), std::max(h.case_count, 1), std::max(h.component_count, 1));
        for (int e = 1; e <= h.entity_count; ++e)
            for (int c = 1; c <= h.case_count; ++c)
                for (int k = 1; k <= h.component_count; ++k) image(e, c, k) = stored(e, c, k);
        write_case_results(files, member, h, image);
    }
};

TEST_F(StoredResults, ReloadFillsTheDisplayTables) {
    read_stored_results(m, files);
    ASSERT_EQ(m.NUMBER_CASE_NAME, 2);
    EXPECT_EQ(m.DIAGRAM_CASE_RANGE, (std::array<std::int32_t, 4>{2, 0, 0, 0}));
    for (int c = 1; c <= 2; ++c)
        for (int d = 1; d <= 6; ++d) {
            for (int n = 1; n <= 3; ++n) EXPECT_EQ(m.DISPLAY_NODE_RESULT(n, c, d), stored(n, c, d));
            // Girder 1: node I of its two elements, then node J of the last one.
            EXPECT_EQ(m.GIRDER_DISP_RESULT(1, 1, c, d), 1000.0 * stored(1, c, d));
            EXPECT_EQ(m.GIRDER_DISP_RESULT(1, 2, c, d), 1000.0 * stored(2, c, d));
            EXPECT_EQ(m.GIRDER_DISP_RESULT(1, 3, c, d), 1000.0 * stored(3, c, d));
            // Girder 2 ends with its only element: node J one panel further.
            EXPECT_EQ(m.GIRDER_DISP_RESULT(2, 2, c, d), 1000.0 * stored(2, c, d));
            // Points past the end of a girder stay 0.
            EXPECT_EQ(m.GIRDER_DISP_RESULT(2, 3, c, d), 0.0);
        }
    // Element 1: end I negated, end J as stored.
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(m.GIRDER_FORCE_RESULT(1, 1, 2, k), (k <= 6 ? -1.0 : 1.0) * stored(1, 2, k)) << k;
    // Element 2, flagged section: (f2, f3) -> (-f3, f2) and so on, then end I negated.
    const std::array<double, 12> turned = {-221, 223, -222, -224, 226, -225, 227, -229, 228, 230, -232, 231};
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(m.GIRDER_FORCE_RESULT(1, 2, 2, k), turned[k - 1]) << k;
    // Girder 2 has no element in panel 2, so nothing is filled in there.
    EXPECT_EQ(m.GIRDER_FORCE_RESULT(2, 2, 1, 1), 0.0);
    EXPECT_FALSE(m.CASTING_STATE_PRESENT);
}

// A store that does not fit the model shows no results and does not fail.
TEST_F(StoredResults, StoreThatDoesNotFitShowsNothing) {
    struct Case {
        const char* what;
        int member;
        CaseResultHeader header;
        // Shortens the data behind a header that fits, so that only reading the values can reveal
        // the fault.
        bool cut = false;
    };
    const Case cases[] = {
        {"element count differs", WF_Z3F, {3, 2, 12}},       {"13 element components", WF_Z3F, {2, 2, 13}},
        {"case count differs", WF_Z3F, {2, 3, 12}},          {"element results end early", WF_Z3F, {2, 2, 12}, true},
        {"fewer element cases", WF_Z3F, {2, 1, 12}},         {"fewer node cases", WF_Z3D, {3, 1, 6}},
        {"node count differs", WF_Z3D, {2, 2, 6}},           {"7 node components", WF_Z3D, {3, 2, 7}},
        {"node results end early", WF_Z3D, {3, 2, 6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both members are made good again before one of them is replaced, so each case has a
        // single cause.
        write_results(WF_Z3F, {2, 2, 12});
        write_results(WF_Z3D, {3, 2, 6});
        write_results(c.member, c.header);
        // Keeps the 12-byte header and 12 values, of 48 in the element results and 36 in the node
        // results.
        if (c.cut) put_member(c.member, bytes_of(c.member).substr(0, 12 + 8 * 12));
        // The names are set again in every pass because a refused store leaves their count at 0.
        name_cases({"A", "B"});
        read_stored_results(m, files);
        EXPECT_EQ(m.NUMBER_CASE_NAME, 0);
    }
    // A store of no cases: nothing is read and nothing is shown.
    name_cases({});
    put_member(WF_Z3F, "");
    // Sevens are no range the reload would set here, so finding them afterwards shows that it
    // returned before working one out.
    m.DIAGRAM_CASE_RANGE = {7, 7, 7, 7};
    read_stored_results(m, files);
    EXPECT_EQ(m.NUMBER_CASE_NAME, 0);
    EXPECT_EQ(m.DIAGRAM_CASE_RANGE, (std::array<std::int32_t, 4>{7, 7, 7, 7}));
}

// The casting state is taken over from an after-composite run's tail only,
// and a damaged tail leaves the results shown.
TEST_F(StoredResults, CastingTailIsTakenOverFromAnAfterCompositeRun) {
    m.NUMBER_CASTING_STEP = 1;
    m.CAST_STEP_FLAG.resize(1);
    m.CAST_STEP_FLAG(1) = 6;
    m.CAST_LENGTH.resize(2);
    m.CAST_LENGTH(1) = 2.25;
    m.CAST_ELEMENT_STEP.resize(2, 2);
    m.CAST_ELEMENT_STEP(2, 2) = 1;
    m.CAST_PANEL_POSITION.resize(2, 2);
    m.CAST_PANEL_POSITION(2, 1) = 0.5;
    m.CAST_PANEL_STEP.resize(2, 2, 2);
    m.CAST_PANEL_STEP(1, 2, 1) = 1;
    // The tables beside the state from which a casting run's store takes
    // the section constants of its steps.
    for (Vec<double>* v : {&m.BASE_SECTION_AREA, &m.BASE_SECTION_IY, &m.BASE_SECTION_IZ, &m.BASE_SECTION_J,
                           &m.SLAB_SECTION_AREA, &m.SLAB_SECTION_IY, &m.SLAB_SECTION_IZ, &m.SLAB_SECTION_J})
        v->resize(2);
    m.GIRDER_FIRST_PANEL.resize(2);
    m.GIRDER_FIRST_PANEL.fill(1);
    m.GIRDER_PLAN_STATION.resize(2, 2);
    m.FILENAME_BEFORE = (dir / "bridge").string();  // its own earlier run: no store items to append
    // Both the write and the reload change the model, so every case starts again from this copy.
    const Model kept = m;

    struct Case {
        const char* what;
        std::int32_t girder_type;
        std::size_t cut;  // bytes taken off the end of .Z3F
        bool taken;
    };
    // The before-composite case has a whole tail with a casting state and still must not be taken
    // over, so the girder type decides and not just the contents of the file.
    const Case cases[] = {
        {"after composite", GIRDER_AFTER_COMPOSITE, 0, true},
        {"before composite", GIRDER_BEFORE_COMPOSITE, 0, false},
        {"after composite, cut short", GIRDER_AFTER_COMPOSITE, 4, false},
        {"no tail", GIRDER_NON_COMPOSITE, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m = kept;
        // Without a casting state the non-composite run adds no tail, and .Z3F ends with the
        // element results.
        m.CASTING_STATE_PRESENT = c.girder_type != GIRDER_NON_COMPOSITE;
        m.GIRDER_TYPE = c.girder_type;
        write_results(WF_Z3F, {2, 2, 12});
        write_result_store(m, files, true, (dir / "bridge").string());
        // Four bytes are the last number of the tail. The element results in front of it stay
        // whole, which is why they can still be shown.
        if (c.cut > 0) {
            const std::string bytes = bytes_of(WF_Z3F);
            put_member(WF_Z3F, bytes.substr(0, bytes.size() - c.cut));
        }
        // Set to true with the step count at 0 and the flags, lengths and positions emptied: a
        // tail that is taken has to fill them again, and one that is not has to turn the state to
        // false.
        m.CASTING_STATE_PRESENT = true;
        m.NUMBER_CASTING_STEP = 0;
        m.CAST_STEP_FLAG.clear();
        m.CAST_LENGTH.clear();
        m.CAST_PANEL_POSITION.clear();
        read_stored_results(m, files);
        EXPECT_EQ(m.NUMBER_CASE_NAME, 2);  // the results are shown in every case
        EXPECT_EQ(m.CASTING_STATE_PRESENT, c.taken);
        if (!c.taken) continue;
        ASSERT_EQ(m.NUMBER_CASTING_STEP, 1);
        EXPECT_EQ(m.CAST_STEP_FLAG(1), 6);
        EXPECT_EQ(m.CAST_LENGTH(1), 2.25);
        EXPECT_EQ(m.CAST_ELEMENT_STEP(2, 2), 1);
        EXPECT_EQ(m.CAST_PANEL_POSITION(2, 1), 0.5);
        EXPECT_EQ(m.CAST_PANEL_STEP(1, 2, 1), 1);
        EXPECT_EQ(m.GIRDER_DISP_RESULT(1, 3, 2, 6), 1000.0 * stored(3, 2, 6));
    }
}

}  // namespace
}  // namespace ortelan::test
