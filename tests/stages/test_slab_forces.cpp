// Statically determinate slab forces: the positions of a block become
// concentrated moments (and axial forces) of load case 1 on the girder
// elements, every element is closed into equal and opposite pairs along the
// stretches, and the pairs, positions and load limits are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "model/model.h"
#include "runtime/cp932.h"
#include "stages/stage_blocks.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

// (direction code, value, X) of one concentrated load.
using Load = std::tuple<int, double, double>;
using Loads = std::vector<Load>;
using Lines = std::vector<std::string>;

// Length given to every element by build(), and therefore also the X of an element's end in the
// expected loads and the "L = 10" in the messages.
constexpr double L = 10.0;

// Direction code 5 marks a moment and 1 an axial force; these are the two codes expected in the
// stored loads.
Load moment(double v, double x) { return {5, v, x}; }
Load axial(double v, double x) { return {1, v, x}; }

// Girder G1 over cross beams S1..S4, each panel a 10 m element E<panel>
// (panel 2 left without element when asked).
class SlabForces : public ScriptedFixture {
protected:
    // Must run before read(), because it sizes the tables and opens the check file. It needs a
    // fresh Model, since elements are numbered by incrementing NUMBER_ELEMENT and the tables hold
    // only three.
    void build(bool gap = false, std::int32_t load_cases = 1) {
        model.GIRDER_TYPE = GIRDER_TIME_DEPENDENT;
        size_model_tables(model, {.elements = 3, .load_cases = load_cases, .girders = 1, .sways = 4});
        model.NUMBER_GIRDER = 1;
        model.NUMBER_SWAY = 4;
        model.NUMBER_TIME_DEPENDENT_CASE = 3;
        model.GIRDER_NAME(1) = "G1";
        // Every cross beam starts with -1, meaning that no element begins there. S4 keeps it
        // because no panel follows the last cross beam, and so does S2 when a gap is asked for.
        for (std::int32_t s = 1; s <= 4; ++s) {
            model.SWAY_NAME(s) = "S" + std::to_string(s);
            model.GIRDER_ELEMENT(1, s) = -1;
        }
        for (std::int32_t panel = 1; panel <= 3; ++panel) {
            if (gap && panel == 2) continue;
            // Element numbers stay consecutive while names follow the panel. With a gap, panel 3
            // becomes element 2 but is still named "E3".
            const std::int32_t e = ++model.NUMBER_ELEMENT;
            model.ELEMENT_LENGTH(e) = L;
            model.ELEMENT_NAME(e) = "E" + std::to_string(panel);
            model.GIRDER_ELEMENT(1, panel) = e;
        }
        // Removes the previous check file so that chk_lines() sees only messages written after
        // this build.
        std::filesystem::remove(dir / "bridge.CHK");
        ASSERT_NO_FATAL_FAILURE(open_member(WF_CHK, dir / "bridge.CHK"));
    }

    // Writes `text` (UTF-8) as the cleaned input and runs the reader.
    void read(const std::string& text, std::int32_t kind = SECTION_KIND_CREEP,
              StageBlockPass pass = StageBlockPass::Reading) {
        // The input is closed before the file is rewritten and opened again, which lets one test
        // call read() several times with different text or another section kind.
        files.text(WF_INPUT).close();
        write_file_bytes(dir / "bridge_KOVA_ABD.inn", to_cp932(text));
        ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "bridge_KOVA_ABD.inn"));
        read_grid_slab_force(model, files, errors, kind, pass);
    }
    // Each entry of `lines` is girder, cross beam, X from that cross beam, moment on the left and
    // on the right of the position, then optionally the axial forces left and right.
    static std::string creep_block(const Lines& lines) {
        std::string text = "TITLE\n[GRID_SLAB_CREEP_FORCE]\n";
        for (const auto& l : lines) text += l + "\n";
        return text + "[END_GRID_SLAB_CREEP_FORCE]\n";
    }

    // The loads of element e in case c, checked to be concentrated.
    Loads loads(std::int32_t e, std::int32_t c = 1) {
        // Value slots 1 and 2 hold the load value and slots 3 and 4 its X. A concentrated load has
        // both equal pairwise, so one of each is enough for the result. Stored order is kept,
        // which makes comparisons with expected loads sensitive to sorting.
        Loads out;
        for (std::int32_t k = 1; k <= model.MEMBER_LOAD_COUNT(e, c); ++k) {
            EXPECT_EQ(model.MEMBER_LOAD_VALUE(e, c, 1, k), model.MEMBER_LOAD_VALUE(e, c, 2, k));
            EXPECT_EQ(model.MEMBER_LOAD_VALUE(e, c, 3, k), model.MEMBER_LOAD_VALUE(e, c, 4, k));
            out.emplace_back(model.MEMBER_LOAD_DIR(e, c, k), model.MEMBER_LOAD_VALUE(e, c, 1, k),
                             model.MEMBER_LOAD_VALUE(e, c, 3, k));
        }
        return out;
    }

    // The check file holds CP932 bytes, while the literals in this source are UTF-8, so lines are
    // converted before they are compared.
    Lines chk_utf8() {
        Lines out;
        for (const auto& l : chk_lines()) out.push_back(from_cp932(l));
        return out;
    }

    Model model;
    // Running count handed to the reader. Tests that loop over cases reset it, otherwise errors of
    // earlier cases would be counted again.
    std::int32_t errors = 0;
};

// An element that no stretch crosses is still closed, with a zero moment at each end, so "nothing
// stored" shows up as two loads and not as an empty list.
const Loads EMPTY_ELEMENT{moment(0.0, 0.0), moment(0.0, L)};

struct StoreCase {
    const char* what;
    bool gap;
    Lines lines;
    std::vector<Loads> expected;  // per element
};

// In the first case 100 enters at S1 and is carried on: E1 and E2 each get 100 at 0 and -100 at
// 10. E3 starts with 100, meets -100 at X = 4, goes on with 60 and ends with -60 at 10. The second
// case gives the same lines in reverse and expects the same result, so input order must not
// matter.
TEST_F(SlabForces, PositionsBecomeEqualAndOppositePairsPerElement) {
    const Loads stretch{moment(100, 0), moment(-100, L)};
    // Once an axial force counts, each position takes a moment and an axial slot, moment first,
    // even where the moment is zero.
    const Loads with_axial{moment(0, 0), axial(50, 0), moment(0, L), axial(-50, L)};
    const std::vector<StoreCase> cases{
        {"position inside the last panel",
         false,
         {"G1 S1 0 0 100", "G1 S3 4 -100 60", "G1 S4 0 -60 0"},
         {stretch, stretch, {moment(100, 0), moment(-100, 4), moment(60, 4), moment(-60, L)}}},
        {"lines from the last position back",
         false,
         {"G1 S4 0 -60 0", "G1 S3 4 -100 60", "G1 S1 0 0 100"},
         {stretch, stretch, {moment(100, 0), moment(-100, 4), moment(60, 4), moment(-60, L)}}},
        {"axial forces: two slots per position",
         false,
         {"G1 S1 0 0 0 0 50", "G1 S4 0 0 0 -50 0"},
         {with_axial, with_axial, with_axial}},
        {"axial forces up to 0.001 count as none",
         false,
         {"G1 S1 0 0 100 0 0.001", "G1 S4 0 -100 0"},
         {stretch, stretch, stretch}},
        {"four values: the fourth is ignored",
         false,
         {"G1,S1,0,0,100,7", "G1 S4 0 -100 0"},
         {stretch, stretch, stretch}},
        {"the stretch passes over a panel without element",
         true,
         {"G1 S1 0 0 100", "G1 S2 0 -100 50", "G1 S4 0 -50 0"},
         {stretch, {moment(50, 0), moment(-50, L)}}},
        {"mid-stretch cross beam: end of one element, start of the next",
         false,
         {"G1 S2 0 0 100", "G1 S3 0 -100 0"},
         {EMPTY_ELEMENT, stretch, EMPTY_ELEMENT}},
        {"no block", false, {}, {EMPTY_ELEMENT, EMPTY_ELEMENT, EMPTY_ELEMENT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest sets the fixture up once per TEST_F, so each table entry tears it down and sets it
        // up again by hand, then replaces the model and the error count.
        TearDown();
        SetUp();
        model = Model{};
        errors = 0;
        ASSERT_NO_FATAL_FAILURE(build(c.gap));
        // An entry without lines is read as a bare title, so the file has no block at all rather
        // than an empty one.
        ASSERT_NO_FATAL_FAILURE(read(c.lines.empty() ? "TITLE\n" : creep_block(c.lines)));
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(chk_lines().empty());
        for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e)
            EXPECT_EQ(loads(e), c.expected[e - 1]) << "element " << e;
    }
}

// The moment 10 carried from S1 meets the end moment at S4. With -9.998 the sum is 0.002 and
// counts as an error; with -9.9995 it is 0.0005 and is accepted.
TEST_F(SlabForces, UnequalPairIsReportedInTheReadingPassOnly) {
    struct Case {
        const char* end_moment;
        StageBlockPass pass;
        int errors;
    };
    for (const Case c : {Case{"-9.998", StageBlockPass::Reading, 1}, Case{"-9.9995", StageBlockPass::Reading, 0},
                         Case{"-9.998", StageBlockPass::Stage, 1}}) {
        SCOPED_TRACE(c.end_moment);
        TearDown();
        SetUp();
        model = Model{};
        errors = 0;
        ASSERT_NO_FATAL_FAILURE(build());
        ASSERT_NO_FATAL_FAILURE(
            read(creep_block({"G1 S1 0 0 10.0", std::string("G1 S4 0 ") + c.end_moment + " 0"}), 1, c.pass));
        EXPECT_EQ(errors, c.errors);
        // The end moment is kept as given even when the pair is unequal; the check does not adjust
        // it.
        EXPECT_EQ(loads(3), (Loads{moment(10, 0), moment(std::stod(c.end_moment), L)}));
        // The stage pass still counts the error but writes no message, so its expected text is
        // empty, as it is for an accepted pair.
        const Lines expected =
            c.errors == 0 || c.pass == StageBlockPass::Stage
                ? Lines{}
                : Lines{" ",
                        " 145～148.[GRID_SLAB_CREEP_FORCE],  MR ≠ -ML",
                        "    MR(本位置) = -9.998 ML(前位置) = 10",
                        "      FOR   ELEM  = E3                  ",
                        " ",
                        " [GRID_SLAB_CREEP_FORCE] 145.クリープ荷重強度(静定力) をチェックしてください！"};
        EXPECT_EQ(chk_utf8(), expected);
    }
}

// All moments are zero and form equal pairs, so the one error comes from the axial forces: 50
// carried to the end of E3 against -49 there.
TEST_F(SlabForces, UnequalAxialPair) {
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_NO_FATAL_FAILURE(read(creep_block({"G1 S1 0 0 0 0 50", "G1 S4 0 0 0 -49 0"})));
    EXPECT_EQ(errors, 1);
    const Lines chk = chk_utf8();
    // Fatal on purpose: the lines below index into chk and would read past its end if messages
    // were missing.
    ASSERT_GE(chk.size(), 4u);
    EXPECT_EQ(chk[1], " 145～148.[GRID_SLAB_CREEP_FORCE],  PR ≠ -PL");
    EXPECT_EQ(chk[2], "    PR(本位置) = -49 PL(前位置) = 50");
}

// S2 starts panel 2, so X is checked against E2, which spans 0 to 10. Both -1 and 12 reject the
// whole line, and all three elements are then closed with zero moments, in either pass.
TEST_F(SlabForces, PositionOutsideTheElementStoresNothing) {
    struct Case {
        const char* x;
        const char* value_line;
    };
    for (const Case c : {Case{"-1", "    X = -1  L = 10"}, Case{"12", "    X = 12  L = 10"}}) {
        for (const StageBlockPass pass : {StageBlockPass::Reading, StageBlockPass::Stage}) {
            SCOPED_TRACE(c.x);
            TearDown();
            SetUp();
            model = Model{};
            errors = 0;
            ASSERT_NO_FATAL_FAILURE(build());
            ASSERT_NO_FATAL_FAILURE(read(creep_block({std::string("G1 S2 ") + c.x + " 0 100"}), 1, pass));
            for (std::int32_t e = 1; e <= 3; ++e) EXPECT_EQ(loads(e), EMPTY_ELEMENT);
            // The stage pass must leave the check file empty, so the message comparison below
            // applies to the reading pass only.
            if (pass == StageBlockPass::Stage) {
                EXPECT_TRUE(chk_lines().empty());
                continue;
            }
            EXPECT_EQ(errors, 1);
            EXPECT_EQ(chk_utf8(),
                      (Lines{" ", " 145～148.[GRID_SLAB_CREEP_FORCE],  X < 0 or X > L", c.value_line,
                             "      FOR   ELEM  = E2                  ", " ",
                             " [GRID_SLAB_CREEP_FORCE] 145.クリープ荷重強度(静定力) をチェックしてください！"}));
        }
    }
}

// An unknown girder and an unknown cross beam each count one error and write one line, and reading
// goes on after the first. The closing request to check the input appears once, after both.
TEST_F(SlabForces, UnknownNamesStoreNothing) {
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_NO_FATAL_FAILURE(read(creep_block({"G9 S1 0 0 100", "G1 S9 0 0 100"})));
    EXPECT_EQ(errors, 2);
    for (std::int32_t e = 1; e <= 3; ++e) EXPECT_EQ(loads(e), EMPTY_ELEMENT);
    const Lines chk = chk_utf8();
    ASSERT_EQ(chk.size(), 4u);
    // rfind with position 0 can match only at the start of the line, so this tests the prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(chk[0].rfind("[GRID_SLAB_CREEP_FORCE]: 主桁名入力エラー", 0), 0u) << chk[0];
    EXPECT_NE(chk[0].find("G9"), std::string::npos);
    EXPECT_EQ(chk[1].rfind("[GRID_SLAB_CREEP_FORCE]: 横桁名入力エラー", 0), 0u) << chk[1];
    EXPECT_EQ(chk[3], " [GRID_SLAB_CREEP_FORCE] 145.クリープ荷重強度(静定力) をチェックしてください！");
}

TEST_F(SlabForces, LoadLimitWhileStoringAndWhilePairing) {
    ASSERT_NO_FATAL_FAILURE(build());
    model.MAX_LOAD_PER_ELEMENT = 3;
    // E1: two loads, then the left load of the second line (the right one
    // does not fit); the third line's left load on E1 does not fit, and its
    // right load on E2 is dropped with it. E1 cannot take its two ends.
    ASSERT_NO_FATAL_FAILURE(read(creep_block({"G1 S1 2 -1 1", "G1 S1 4 -1 1", "G1 S2 0 -7 7"})));
    // One error for the right load of the second line, one for the left load of the third, and one
    // when E1 is paired.
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(loads(1), (Loads{moment(-1, 2), moment(1, 2), moment(-1, 4)}));
    EXPECT_EQ(loads(2), EMPTY_ELEMENT);
    const Lines storing{" ", " 145～148.[GRID_SLAB_CREEP_FORCE]", "      MAX of LOAD in an Element = 3",
                        "      同じ要素に作用する分布荷重数が多すぎる.   1", "      FOR   ELEM  =E1                  "};
    // The same message is expected three times. While storing, the element name follows "="
    // directly; while pairing there is a space between them, so the third copy drops its last line
    // and gets its own.
    Lines expected = storing;
    expected.insert(expected.end(), storing.begin(), storing.end());
    expected.insert(expected.end(), storing.begin(), storing.end() - 1);
    expected.push_back("      FOR   ELEM  = E1                  ");
    expected.push_back(" ");
    expected.push_back(" [GRID_SLAB_CREEP_FORCE] 145.クリープ荷重強度(静定力) をチェックしてください！");
    EXPECT_EQ(chk_utf8(), expected);
}

TEST_F(SlabForces, ElementThatCannotTakeItsEndsIsCheckedInSortedOrder) {
    ASSERT_NO_FATAL_FAILURE(build());
    model.MAX_LOAD_PER_ELEMENT = 3;
    // E1 gets -7 at its end before the pair at 2; sorted, the pair at 2 comes
    // first and is equal and opposite. The missing start does not fit.
    ASSERT_NO_FATAL_FAILURE(read(creep_block({"G1 S2 0 -7 7", "G1 S1 2 -1 1"})));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(loads(1), (Loads{moment(-1, 2), moment(1, 2), moment(-7, L)}));
    // No later position ends the 7 that starts at S2, so it runs on through E2 and E3 up to the
    // girder's last element, each closed with -7 at its end.
    EXPECT_EQ(loads(2), (Loads{moment(7, 0), moment(-7, L)}));
    EXPECT_EQ(loads(3), (Loads{moment(7, 0), moment(-7, L)}));
    EXPECT_EQ(chk_utf8(),
              (Lines{" ", " 145～148.[GRID_SLAB_CREEP_FORCE]", "      MAX of LOAD in an Element = 3",
                     "      同じ要素に作用する分布荷重数が多すぎる.   1", "      FOR   ELEM  = E1                  ",
                     " ", " [GRID_SLAB_CREEP_FORCE] 145.クリープ荷重強度(静定力) をチェックしてください！"}));
}

// The second block's name is in lower case and both blocks end with a plain [END]; the reader is
// expected to accept both forms.
TEST_F(SlabForces, NegativeTemperatureOnlyWithItsSectionBlock) {
    const std::string blocks =
        "[GRID_SLAB_PLUS_TEMP_FORCE]\nG1 S1 0 0 100\nG1 S4 0 -100 0\n[END]\n"
        "[grid_slab_minus_temp_force]\nG1 S1 0 0 30\nG1 S4 0 -30 0\n[END]\n";
    ASSERT_NO_FATAL_FAILURE(build(false, 2));
    // Plants a leftover load in case 2, which the block itself never fills, so that clearing can
    // be seen to reach beyond case 1.
    model.MEMBER_LOAD_COUNT(2, 2) = 1;
    model.MEMBER_LOAD_DIR(2, 2, 1) = 2;
    model.MEMBER_LOAD_VALUE(2, 2, 1, 1) = 9.0;
    ASSERT_NO_FATAL_FAILURE(read(blocks, SECTION_KIND_PLUS_TEMPERATURE));
    // Every case is cleared before the block's loads go into case 1.
    EXPECT_EQ(model.MEMBER_LOAD_COUNT(2, 2), 0);
    EXPECT_EQ(model.MEMBER_LOAD_DIR(2, 2, 1), 0);
    EXPECT_EQ(model.MEMBER_LOAD_VALUE(2, 2, 1, 1), 0.0);
    const Loads plus{moment(100, 0), moment(-100, L)};
    const Loads minus{moment(30, 0), moment(-30, L)};

    // With three time-dependent cases, asking for the negative temperature still leaves the loads
    // of the plus block.
    ASSERT_NO_FATAL_FAILURE(read(blocks, SECTION_KIND_MINUS_TEMPERATURE));
    for (std::int32_t e = 1; e <= 3; ++e) EXPECT_EQ(loads(e), plus);

    // With a fourth case the minus block is used. The model is not rebuilt between reads, so exact
    // equality also shows that loads from the previous read do not pile up.
    model.NUMBER_TIME_DEPENDENT_CASE = 4;
    ASSERT_NO_FATAL_FAILURE(read(blocks, SECTION_KIND_MINUS_TEMPERATURE));
    for (std::int32_t e = 1; e <= 3; ++e) EXPECT_EQ(loads(e), minus);
    EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace ortelan::test
