// The section-force hand-over files: layout and component map, dead-load
// values and extremes, the settlement file, the warnings about lists that
// match nothing, and the removal of stale members of the hand-over set.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "listings/handover_fixture.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

using test::HandoverFixture;
using test::make_girder_model;
using test::read_file_bytes;
using test::set_named_cases;
using test::write_file_bytes;

using Values = std::array<double, 8>;

// A value line as expected: 8F10.2, or F10.3 in the older units.
std::string value_line(const Values& v, int decimals = 2) {
    std::string line;
    for (double x : v) {
        std::string field = fmt::format("{:10.{}f}", x, decimals);
        line += field.size() > 10 ? std::string(10, '*') : field;
    }
    return line;
}

// End forces by element, case and component; everything else is 0.
using Forces = std::map<std::tuple<int, int, int>, double>;

class ForceHandover : public HandoverFixture {
protected:
    void write_forces(Model& m, const Forces& forces) {
        write_member(WF_Z3F, {m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12}, [&](auto e, auto c, auto k) {
            auto it = forces.find({e, c, k});
            return it == forces.end() ? 0.0 : it->second;
        });
        files.binary(WF_Z3F).rewind();
    }
    int write(Model& m, bool* wrote = nullptr) {
        m.ELEMENT_RESULT.resize(m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12);
        return exit_status_of([&] {
            const bool w = write_force_handover(m, files, handover, written);
            if (wrote) *wrote = w;
        });
    }
    std::vector<std::string> grl() { return handover_lines(HandoverFile::Force); }
    std::vector<std::string> gsl() { return handover_lines(HandoverFile::Settlement); }
};

// Three girders: G1 with elements 1 (10 m) and 2 (12.5 m), G2 without
// elements, G3 with elements 5 (axes swapped) and 6. Two live-load kinds
// with their maximum and minimum combinations.
std::unique_ptr<Model> three_girders() {
    auto m = make_girder_model(3, 3);
    m->GIRDER_ELEMENT(2, 1) = 0;
    m->GIRDER_ELEMENT(2, 2) = 0;
    m->ELEMENT_LENGTH(2) = 12.5;
    m->ELEMENT_SECTION(5) = 2;
    set_named_cases(
        *m, {"[死荷重合計]", "-(死+BL荷重)-最大", "-(死+BT荷重)-最大", "-(死+BL荷重)-最小", "-(死+BT荷重)-最小"});
    m->CASE_MARK_1 = 1;
    return m;
}

const Forces THREE_GIRDER_FORCES = {
    // Element 1, My at I and J in every case; Nx of the dead load.
    {{1, 1, 5}, 50.0},
    {{1, 2, 5}, 100.0},
    {{1, 3, 5}, 120.0},
    {{1, 4, 5}, -30.0},
    {{1, 5, 5}, -40.0},
    {{1, 1, 11}, 60.0},
    {{1, 2, 11}, -70.0},
    {{1, 3, 11}, -90.0},
    {{1, 4, 11}, 10.0},
    {{1, 5, 11}, 20.0},
    {{1, 1, 1}, 7.0},
    {{1, 1, 7}, 8.0},
    // Element 2: a dead-load moment too wide for F10.2.
    {{2, 1, 5}, 1.0E7},
    // Element 5 (axes swapped): Mz, Sy, My, Sz of the dead load.
    {{5, 1, 6}, 25.0},
    {{5, 1, 12}, 35.0},
    {{5, 1, 2}, 2.0},
    {{5, 1, 5}, 99.0},
    {{5, 1, 3}, 3.0},
};

// Lines k = 1..6 of each element with values.
const std::map<int, std::array<Values, 6>> THREE_GIRDER_LINES = {
    {1, {{{50, 0, 120, -40, -60, 0, 90, -20}, {}, {}, {-7, 0, 0, 0, 8, 0, 0, 0}, {}, {}}}},
    {2, {{{1.0E7, 0, 0, 0, 0, 0, 0, 0}, {}, {}, {}, {}, {}}}},
    {5,
     {{{-25, 0, 0, 0, 35, 0, 0, 0},
       {2, 0, 0, 0, 0, 0, 0, 0},
       {},
       {},
       {99, 0, 0, 0, 0, 0, 0, 0},
       {-3, 0, 0, 0, 0, 0, 0, 0}}}},
};

std::vector<std::string> element_lines(int e, int components) {
    std::vector<std::string> lines;
    auto it = THREE_GIRDER_LINES.find(e);
    for (int k = 0; k < components; ++k)
        lines.push_back(
            value_line(it == THREE_GIRDER_LINES.end() ? Values{} : it->second[static_cast<std::size_t>(k)]));
    return lines;
}

TEST_F(ForceHandover, LayoutComponentsAndSignsByModelAndOption) {
    struct Variant {
        bool model_3d;
        std::int32_t option;
        const char* header;
        int components;
    } variants[] = {
        {true, 4, " 1  3    2    0    2", 4},
        {true, 6, " 3  3    2    0    2", 6},
        {true, 3, "    3    2    0    2", 3},
        {false, 6, "    3    2    0    2", 3},  // a plane model hands over three
    };
    for (const Variant& v : variants) {
        restart();
        auto m = three_girders();
        m->QUIL_COMPONENTS = v.option;
        handover.MODEL_3D = v.model_3d;
        write_forces(*m, THREE_GIRDER_FORCES);
        bool wrote = false;
        ASSERT_EQ(write(*m, &wrote), -1);
        EXPECT_TRUE(wrote);

        std::vector<std::string> want = {v.header, "    1", "   10.0000"};
        auto add = [&](const std::vector<std::string>& lines) { want.insert(want.end(), lines.begin(), lines.end()); };
        add(element_lines(1, v.components));
        want.push_back("   22.5000");
        add(element_lines(2, v.components));
        want.push_back("    2");
        want.push_back("    3");
        want.push_back("   10.0000");
        add(element_lines(5, v.components));
        want.push_back("   20.0000");
        add(element_lines(6, v.components));
        EXPECT_EQ(grl(), want) << v.header;
        EXPECT_TRUE(chk_records().empty());
        EXPECT_FALSE(std::filesystem::exists(handover_path(HandoverFile::Settlement)));
        EXPECT_TRUE(written.force);
        EXPECT_FALSE(written.settlement);
    }
}

// A header of more than 19 girders in the 20I5 form goes on in a new line
// with the layout applied again.
TEST_F(ForceHandover, HeaderBeyondItsLayoutContinuesOnANewLine) {
    auto m = make_girder_model(21, 2);
    set_named_cases(*m, {"[死荷重合計]"});
    m->CASE_MARK_1 = 1;
    write_forces(*m, {});
    ASSERT_EQ(write(*m), -1);
    const auto lines = grl();
    std::string ones;
    for (int g = 0; g < 19; ++g) ones += "    1";
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "   21" + ones);
    EXPECT_EQ(lines[1], "    1    1");
    EXPECT_EQ(lines[2], "    1");
}

// Settlement combinations (with "沈最大" at bytes 10-15 and at 9-14) give the
// second file, which differs only in the extremes.
TEST_F(ForceHandover, SettlementFileBesideTheFileWithout) {
    auto m = make_girder_model(1, 2);
    set_named_cases(*m, {"[死荷重合計]", "-(死+BL荷重)-最大", "-(死+BL荷重)-最小", "[死+BL活+沈最大]",
                         "[死+BL活+沈最小]", "[死+群集沈最大]"});
    m->CASE_MARK_1 = 1;
    m->METAL_E = 2.1E7;  // older units: three decimals
    write_forces(*m, {{{1, 1, 5}, 10.0},
                      {{1, 2, 5}, 20.0},
                      {{1, 3, 5}, -5.0},
                      {{1, 4, 5}, 30.0},
                      {{1, 5, 5}, -15.0},
                      {{1, 6, 5}, 40.0}});
    ASSERT_EQ(write(*m), -1);
    const std::vector<std::string> head = {"    1    1", "    1", "   10.0000"};
    const std::vector<std::string> rest = {value_line({}, 3), value_line({}, 3)};
    auto file = [&](const Values& line_1) {
        std::vector<std::string> lines = head;
        lines.push_back(value_line(line_1, 3));
        lines.insert(lines.end(), rest.begin(), rest.end());
        return lines;
    };
    EXPECT_EQ(grl(), file({10, 0, 20, -5, 0, 0, 0, 0}));
    EXPECT_EQ(gsl(), file({10, 0, 40, -15, 0, 0, 0, 0}));
    EXPECT_TRUE(written.force);
    EXPECT_TRUE(written.settlement);
    EXPECT_TRUE(chk_records().empty());
}

// After composite: the first dead-load value from the head case "[死荷重+"
// or "前_[死荷重+" (0.0 without one), the second from CASE_MARK_1; extremes
// only from the cases after CASE_MARK_4. A list that matches nothing leaves
// 0.0, and a warning where the run has live loads; a run without live loads
// has no extremes to hand over and no warning.
TEST_F(ForceHandover, AfterCompositeDeadLoadsAndExtremes) {
    struct Scenario {
        std::int32_t head, mark_1, mark_4;
        std::vector<std::string> names;
        Values line_1;
        std::vector<std::string> warnings;
        bool live = true;  // the run asked for live loads
    } scenarios[] = {
        {1,
         2,
         3,
         {"前_桁自重", "[死荷重合計]", "-前後死+BL活-最大", "[前+後死合計]", "-前後死+BL活-最大", "-前後死+BL活-最小"},
         {0, 20, 50, 60, 0, -2, -5, -6},
         {}},
        {2,
         3,
         3,
         {"前_桁自重", "前_[死荷重+雪荷重]", "[死荷重合計]", "-前後死+群集-最大"},
         {20, 30, 40, 0, -2, -3, -4, 0},
         {"minima"}},
        {1, 2, 2, {"[死荷重+雪荷重]", "[死荷重合計]"}, {10, 20, 0, 0, -1, -2, 0, 0}, {"maxima", "minima"}},
        {1, 2, 2, {"[死荷重+雪荷重]", "[死荷重合計]"}, {10, 20, 0, 0, -1, -2, 0, 0}, {}, false},
    };
    for (const Scenario& sc : scenarios) {
        restart();
        written = {};
        auto m = make_girder_model(1, 2);
        m->GIRDER_TYPE = GIRDER_AFTER_COMPOSITE;
        set_named_cases(*m, sc.names);
        m->CASE_MARK_3 = sc.head;
        m->CASE_MARK_1 = sc.mark_1;
        m->CASE_MARK_4 = sc.mark_4;
        m->LIVE_REQUEST_BL = sc.live ? 1 : 0;
        Forces forces;
        for (int c = 1; c <= m->NUMBER_CASE_NAME; ++c) {
            forces[{1, c, 5}] = 10.0 * c;
            forces[{1, c, 11}] = c;
        }
        write_forces(*m, forces);
        ASSERT_EQ(write(*m), -1);
        const auto lines = grl();
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[3], value_line(sc.line_1)) << sc.names[0];
        const auto chk = chk_utf8();
        ASSERT_EQ(chk.size(), sc.warnings.size());
        for (std::size_t i = 0; i < chk.size(); ++i)
            EXPECT_EQ(chk[i], " Warning: " + handover_path(HandoverFile::Force).filename().string() +
                                  ": no load case matches the list of " + sc.warnings[i] + "; the " +
                                  (sc.warnings[i] == "maxima" ? "maximum" : "minimum") + " columns are 0.0.");
    }
}

// A crowd-only table: neither "死+雪+群集-最大" nor "-死+雪+群集-最大" is a
// listed name, so the extremes are 0.00, and the check listing says so.
TEST_F(ForceHandover, CrowdOnlyTableWarnsAboutTheZeroExtremes) {
    auto m = make_girder_model(1, 2);
    set_named_cases(*m, {"[死荷重合計]", "死+雪+群集-最大", "死+雪+群集-最小", "-死+雪+群集-最大", "-死+雪+群集-最小"});
    m->CASE_MARK_1 = 1;
    m->LIVE_REQUEST_CROWD = 1;
    Forces forces;
    for (int c = 1; c <= 5; ++c) forces[{1, c, 5}] = 100.0 * c;
    write_forces(*m, forces);
    ASSERT_EQ(write(*m), -1);
    EXPECT_EQ(grl()[3], value_line({100, 0, 0, 0, 0, 0, 0, 0}));
    const auto chk = chk_utf8();
    ASSERT_EQ(chk.size(), 2u);
    // Named as it stands in the results folder, not by the machine's path.
    EXPECT_NE(chk[0].find(" Warning: " + handover_path(HandoverFile::Force).filename().string() + ":"),
              std::string::npos);
    EXPECT_EQ(chk[0].find(handover_path(HandoverFile::Force).parent_path().string()), std::string::npos);
    EXPECT_NE(chk[0].find("maxima"), std::string::npos);
    EXPECT_NE(chk[1].find("minima"), std::string::npos);
}

// Nothing is written for the other girder types or without named cases; an
// earlier file stays as it was.
TEST_F(ForceHandover, OtherGirderTypesAndNoCasesWriteNothing) {
    for (std::int32_t type :
         {GIRDER_BEFORE_COMPOSITE, GIRDER_INITIAL_RESULTS, GIRDER_TIME_DEPENDENT, GIRDER_NON_COMPOSITE}) {
        restart();
        written = {};
        write_file_bytes(handover_path(HandoverFile::Force), "earlier\r\n");
        auto m = make_girder_model(1, 2);
        m->GIRDER_TYPE = type;
        if (type != GIRDER_NON_COMPOSITE) set_named_cases(*m, {"[死荷重合計]"});  // else no named cases
        bool wrote = true;
        ASSERT_EQ(write(*m, &wrote), -1);
        EXPECT_FALSE(wrote) << type;
        EXPECT_EQ(read_file_bytes(handover_path(HandoverFile::Force)), "earlier\r\n");
        EXPECT_FALSE(written.force);
    }
}

TEST_F(ForceHandover, MemberThatDisagreesOrEndsEarlyEndsTheRunBeforeTheFile) {
    for (bool short_member : {false, true}) {
        restart();
        auto m = make_girder_model(1, 2);
        set_named_cases(*m, {"[死荷重合計]"});
        m->CASE_MARK_1 = 1;
        if (short_member) {
            write_forces(*m, {});
            ASSERT_NO_FATAL_FAILURE(cut_member(WF_Z3F, 8));
        } else {
            write_member(WF_Z3F, {1, 2, 12}, [](auto, auto, auto) { return 0.0; });  // a case too many
            files.binary(WF_Z3F).rewind();
        }
        std::string check_line;
        ASSERT_NO_FATAL_FAILURE(
            expect_ended(write(*m), short_member ? EXIT_FILE_ERROR : EXIT_INTERNAL_ERROR, check_line));
        EXPECT_NE(check_line.find(".Z3F"), std::string::npos) << check_line;
        EXPECT_FALSE(std::filesystem::exists(handover_path(HandoverFile::Force)));
    }
}

TEST_F(ForceHandover, FailedWriteRemovesTheFileAndEndsWithStatus4) {
    auto m = three_girders();
    write_forces(*m, THREE_GIRDER_FORCES);
    inject_write_failure(".GRL", 100);
    const int status = write(*m);
    clear_injected_write_failure();
    std::string check_line;
    ASSERT_NO_FATAL_FAILURE(expect_ended(status, EXIT_FILE_ERROR, check_line));
    EXPECT_FALSE(std::filesystem::exists(handover_path(HandoverFile::Force)));
    EXPECT_NE(from_cp932(check_line).find(" could not be written completely: "), std::string::npos);
}

// ---------------------------------------------------------------- the set

class HandoverSet : public ForceHandover {
protected:
    static constexpr HandoverFile ALL[4] = {HandoverFile::Deflection, HandoverFile::Force, HandoverFile::Settlement,
                                            HandoverFile::Fatigue};
    void plant_earlier_files() {
        for (HandoverFile f : ALL) write_file_bytes(handover_path(f), "earlier\r\n");
    }
    // Which members exist, and which still hold the earlier text.
    std::string state() {
        std::string s;
        for (HandoverFile f : ALL) {
            const auto p = handover_path(f);
            s += !std::filesystem::exists(p)           ? '-'
                 : std::filesystem::is_directory(p)    ? 'd'
                 : read_file_bytes(p) == "earlier\r\n" ? 'e'
                                                       : 'n';
        }
        return s;
    }
};

TEST_F(HandoverSet, NamesOfTheSet) {
    EXPECT_EQ(handover_path(HandoverFile::Deflection), dir / "bridge_Quillboroughたわみ用.GDL");
    EXPECT_EQ(handover_path(HandoverFile::Force), dir / "bridge_Quillborough断面力用沈下無し.GRL");
    EXPECT_EQ(handover_path(HandoverFile::Settlement), dir / "bridge_Quillborough断面力用沈下あり.GSL");
    EXPECT_EQ(handover_path(HandoverFile::Fatigue), dir / "bridge_Quillborough疲労設計用.DAT");
}

// A .GRL without settlement cases: the earlier .GSL and .DAT (and the .GDL
// this calculation did not write) go; a folder of a member's name stays.
TEST_F(HandoverSet, MembersNotWrittenAreRemovedAfterAStepThatWrote) {
    plant_earlier_files();
    std::filesystem::remove(handover_path(HandoverFile::Fatigue));
    std::filesystem::create_directory(handover_path(HandoverFile::Fatigue));
    auto m = three_girders();
    write_forces(*m, THREE_GIRDER_FORCES);
    ASSERT_EQ(write(*m), -1);
    remove_stale_handover_files(files, handover.INPUT_BASE_NAME, written);
    EXPECT_EQ(state(), "-n-d");
}

TEST_F(HandoverSet, DeflectionsAloneRemoveTheEarlierForcesAndFatigueFile) {
    plant_earlier_files();
    auto m = make_girder_model(1, 2);
    m->NODE_RESULT.resize(m->NUMBER_NODE, 0, 6);
    ASSERT_EQ(exit_status_of([&] { write_deflection_handover(*m, files, handover, written); }), -1);
    remove_stale_handover_files(files, handover.INPUT_BASE_NAME, written);
    EXPECT_EQ(state(), "n---");
    // The fatigue step's file, written later in the same calculation, stays
    // with the others.
    write_file_bytes(handover_path(HandoverFile::Fatigue), "new\r\n");
    written.fatigue = true;
    remove_stale_handover_files(files, handover.INPUT_BASE_NAME, written);
    EXPECT_EQ(state(), "n--n");
}

}  // namespace
}  // namespace ortelan
