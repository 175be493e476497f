// The casting steps block: the counting pass's steps and maxima, the typed
// casting loads (surface, line and point) and the per-girder values, the
// composite and jack lines, the load names counted per step, and the
// check-listing lines of lines that do not read or name what does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "grid_input/grid_reading_fixture.h"
#include "stages/casting.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;
using Values = std::vector<double>;

// First line of the message group for a row the block cannot use. The spelling, the two leading
// blanks and the full-width characters count, since the tests compare whole listing lines.
const std::string UNKNOWN = "  Unknown input in 133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP]";

// Each rejected row takes three listing lines: the message, the row itself indented by four, and a
// line of four blanks. Leaving out the blank line would break every comparison with the listing.
Lines unknown(const std::string& row) { return {UNKNOWN, "    " + row, "    "}; }

// `what` carries both the kind of load and the sort of line, such as "(SURFACE)ライン", and runs
// straight into the fixed text that follows. This is a single listing line, and the tests expect
// the unknown() group of the same row right after it.
std::string not_found(const std::string& what, const std::string& name) {
    return "133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP]: " + what + "名入力エラー  入力した線(主桁,横桁)名 = " + name +
           " は存在しない！";
}

// Flattens the groups in the order given. Order matters, because the result is compared with the
// listing element by element.
Lines joined(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An index as the table keeps it.
double index(int i) { return i + 1.0E-6; }

// Girders G1, G2, deck lines L1, L2, cross beams S1..S4.
class CastingSteps : public GridReadingTest {
protected:
    // gtest calls this once per test, and the table-driven tests call it again for each case, with
    // TearDown() at the end of the case. So two SetUp() calls follow each other at the start of
    // such a test and two TearDown() calls at its end; anything added here must bear both.
    void SetUp() override {
        GridReadingTest::SetUp();
        // Cases run one after another in a test: each writes its files anew.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
        // The order of the names gives the indices the tests expect: L2 is 2, S3 is 3, G1 is 1.
        // Names outside these lists, such as L9 or G9, serve as the unknown ones.
        name_grid({"G1", "G2"}, {"L1", "L2"}, {"S1", "S2", "S3", "S4"});
        model.SLAB_STEP_FOUND = false;
        model.NUMBER_CASTING_LOAD = 0;
        errors = 0;
    }

    // The input with a positions block and then the steps block of `rows`
    // (UTF-8).
    void open_steps(const Lines& rows, const std::string& header = "[GRID_SLAB_LOAD_STEP]") {
        // The row of the positions block has the same shape as a step header. If the reader took
        // it for one, the step counts would come out one too high, for instance 1 instead of 0 in
        // the case without a step header.
        std::string text = "[GRID_SLAB_LOAD_POSITION]\nS 1 2 T\n[END]\n" + header + "\n";
        for (const std::string& r : rows) text += r + "\n";
        open_input(grid_text("", text + "[END_GRID_SLAB_LOAD_STEP]\n"));
    }

    // The block read as the driver reads it: the counting pass, the tables
    // created from its counts and method, the reading pass.
    void read(const Lines& rows) {
        open_steps(rows);
        // Compared with the count on entry, not with 0, because a test may start from a count of
        // its own.
        const std::int32_t errors_before = errors;
        read_grid_slab_load_step(model, files, errors, StageBlockPass::Presence);
        // The counting pass must stay silent even on rows the reading pass rejects; otherwise each
        // message would appear twice. A failed ASSERT here leaves only read(), and the calling
        // test goes on.
        ASSERT_EQ(errors, errors_before);
        ASSERT_TRUE(chk_text().empty());
        // Has to stand between the passes: the tables take their size from the counts just made,
        // and the reading pass fills them.
        create_casting_step_table(model);
        read_grid_slab_load_step(model, files, errors, StageBlockPass::Reading);
    }

    // STEP_LOAD_VALUE(i, j, 1..8).
    Values values(std::int32_t i, std::int32_t j) const {
        Values out;
        for (std::int32_t k = 1; k <= 8; ++k) out.push_back(model.STEP_LOAD_VALUE(i, j, k));
        return out;
    }

    // Running count handed to the reader, which adds to it and does not reset it.
    std::int32_t errors = 0;
};

// Covers the three kinds of typed load in upper and lower case, separated by blanks or commas. The
// values are compared exactly, so index() must form its sum just as the reader does.
TEST_F(CastingSteps, TypedCastingLoadsKeepIndicesValuesAndKind) {
    struct Case {
        std::string row;
        Values values;
    };
    // Slots 1 and 2 hold the indices in the order typed, so "L2 L1" gives 2, 1; a point load has
    // its cross beam first, then its girder. The numbers start at slot 3 and slot 8 holds the
    // kind. A point line takes one number or four: with "50 7" only the 50 is kept, without a
    // message.
    const std::vector<Case> cases = {
        {"打 P1 生コン S L1 L2 0.25 24.5", {index(1), index(2), 0.25, 24.5, 0, 0, 0, 1.1}},
        {"打 P1 生コン s L2 L1 0.25 24.5", {index(2), index(1), 0.25, 24.5, 0, 0, 0, 1.1}},
        {"打 P1 生コン L L1 L2 0.5 3", {index(1), index(2), 0.5, 3, 0, 0, 0, 2.1}},
        {"打,P1,生コン,l,L2,L2,0.5,3", {index(2), index(2), 0.5, 3, 0, 0, 0, 2.1}},
        {"打 P1 生コン P S2 G1 50", {index(2), index(1), 50, 0, 0, 0, 0, 3.1}},
        {"打 P1 生コン p S3 G2 50 1.5 -2 0.5", {index(3), index(2), 50, 1.5, -2, 0.5, 0, 3.1}},
        {"打 P1 生コン P S2 G1 50 7", {index(2), index(1), 50, 0, 0, 0, 0, 3.1}},  // falls back to one value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SetUp();
        read({"S 1 2 打設1", c.row});
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(chk_text().empty());
        ASSERT_EQ(model.NUMBER_CASTING_STEP, 1);
        ASSERT_EQ(model.STEP_LOAD_COUNT(1), 1);
        EXPECT_EQ(name(model.STEP_LOAD_POSITION(1, 1)), "P1");
        EXPECT_EQ(name(model.STEP_LOAD_NAME(1, 1)), "生コン");
        EXPECT_EQ(values(1, 1), c.values);
        // The rows hold no method line, so this is the method the block falls back to.
        EXPECT_EQ(from_cp932(model.STEP_LOAD_METHOD.trimmed()), "面荷重");
        TearDown();
    }
}

TEST_F(CastingSteps, StepsWithTheirCompositeAndJackLines) {
    model.STEP_LOAD_METHOD = to_cp932("桁別");  // the last call's method does not carry over
    // The row before the first header is reported and not stored, so P0 appears in no step. "合計 P2
    // x y" is kept as a composite line, its extra fields ignored, while "XYZ a b c" adds to no
    // count and gives no message. The lower-case "s" with commas opens step 2, whose lines are
    // numbered from 1 again.
    read({"合成 P0", "S 1 2 第1段階", "合成 P1", "合計 P2 x y", "ジ JACK1 a b", "XYZ a b c", "s,3,4,第2段階", "合成 P1",
          "合成 P2", "打 P2 生コン S L1 L2 0.25 24.5"});
    EXPECT_EQ(errors, 1);  // the line before the first step
    EXPECT_EQ(utf8_chk_lines(), unknown("合成 P0"));
    ASSERT_EQ(model.NUMBER_CASTING_STEP, 2);
    EXPECT_EQ(model.STEP_HEADER_VALUE_1(1), 1);
    EXPECT_EQ(model.STEP_HEADER_VALUE_2(1), 2);
    EXPECT_EQ(from_cp932(model.STEP_TITLE(1).trimmed()), "第1段階");
    EXPECT_EQ(model.STEP_HEADER_VALUE_1(2), 3);
    EXPECT_EQ(model.STEP_HEADER_VALUE_2(2), 4);
    EXPECT_EQ(model.STEP_COMPOSITE_COUNT(1), 2);
    EXPECT_EQ(name(model.STEP_COMPOSITE_NAME(1, 1)), "P1");
    EXPECT_EQ(name(model.STEP_COMPOSITE_NAME(1, 2)), "P2");
    EXPECT_EQ(model.STEP_JACK_COUNT(1), 1);
    EXPECT_EQ(from_cp932(model.STEP_JACK_NAME(1, 1).trimmed()), "JACK1");
    EXPECT_EQ(model.STEP_LOAD_COUNT(1), 0);
    EXPECT_EQ(model.STEP_COMPOSITE_COUNT(2), 2);
    EXPECT_EQ(model.STEP_JACK_COUNT(2), 0);
    EXPECT_EQ(model.STEP_LOAD_COUNT(2), 1);
    EXPECT_EQ(name(model.STEP_LOAD_POSITION(2, 1)), "P2");
    EXPECT_EQ(model.NUMBER_CASTING_LOAD, 1);
}

// Each maximum is the largest count found in a single step, but at least 2. Rows ahead of the
// first header form a group of their own: three composite rows there and one in step 1 give 3, not
// 4.
TEST_F(CastingSteps, CountingPassFindsStepsAndTheLargestLineCounts) {
    struct Case {
        const char* what;
        Lines rows;
        std::int32_t steps;
        std::int32_t composite, loads, jacks;
        bool found;
    };
    // A load row counts whatever its method and whether or not its names exist. In the fourth case
    // the good row, the one with L8 and L9 and the per-girder one make 3.
    const std::string load = "打 P1 生コン S L1 L2 1 2";
    const std::vector<Case> cases = {
        {"fewer than two lines of each kind", {"S 1 2 T", "合成 P1", load, "ジ J a b"}, 1, 2, 2, 2, true},
        {"lines before the first step count",
         {"合成 P1", "合成 P2", "合X P3 a b", "S 1 2 T", "合成 P1"},
         1,
         3,
         2,
         2,
         true},
        {"the last step's lines count",
         {"S 1 2 T", "S 1 2 T", "ジ J1 a b", "ジ J2 a b", "ジ J3 a b"},
         2,
         2,
         2,
         3,
         true},
        {"load lines of either method and unknown names count",
         {"S 1 2 T", load, "打 P1 生コン S L8 L9 1 2", "打設荷重載荷方法 桁別", "打 P1 1 2"},
         1,
         2,
         3,
         2,
         true},
        {"a header of three fields is no step", {"S 1 T", "合成 P1", "S x 2 T"}, 1, 2, 2, 2, true},
        {"no step header", {"合成 P1"}, 0, 2, 2, 2, true},
        {"only a method line", {"打設荷重載荷方法 桁別"}, 0, 2, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The values put in here are larger than any expected result, so a count left over from
        // before, or a maximum taken together with the old one, would show.
        model.NUMBER_CASTING_STEP = 9;
        model.MAX_STEP_ITEM_1 = model.MAX_STEP_ITEM_2 = model.MAX_STEP_ITEM_3 = 7;
        open_steps(c.rows);
        read_grid_slab_load_step(model, files, errors, StageBlockPass::Presence);
        EXPECT_EQ(model.NUMBER_CASTING_STEP, c.steps);
        EXPECT_EQ(model.MAX_STEP_ITEM_1, c.composite);
        EXPECT_EQ(model.MAX_STEP_ITEM_2, c.loads);
        EXPECT_EQ(model.MAX_STEP_ITEM_3, c.jacks);
        EXPECT_EQ(model.SLAB_STEP_FOUND, c.found);
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(chk_text().empty());
        TearDown();
    }
}

TEST_F(CastingSteps, HeaderInOneCaseOnly) {
    struct Case {
        const char* header;
        std::int32_t steps;
    };
    // A header all in lower case is found, even with text after it, and one in mixed case is not.
    // The other tests use the upper-case form.
    for (const Case& c : {Case{"[grid_slab_load_step] text", 1}, Case{"[Grid_Slab_Load_Step]", 0}}) {
        SCOPED_TRACE(c.header);
        SetUp();
        open_steps({"S 1 2 T"}, c.header);
        read_grid_slab_load_step(model, files, errors, StageBlockPass::Presence);
        EXPECT_EQ(model.NUMBER_CASTING_STEP, c.steps);
        TearDown();
    }
}

// A row that does not read costs one error, and an unknown name costs a second one for its own
// message. Only the first unknown name is reported: "L8 L9" names L8, and "S9 G9" names S9.
TEST_F(CastingSteps, LinesThatDoNotReadOrNameNothingAreReported) {
    struct Case {
        std::string row;
        std::int32_t errors;
        Lines chk;
        // A load row takes its place in the step once its kind is recognised, even if its names or
        // numbers then fail, so the count is 1. With an unknown or empty kind it stays 0.
        std::int32_t load_count;  // of step 1
    };
    const std::vector<Case> cases = {
        {"合X P1", 1, unknown("合X P1"), 0},
        {"打 P1 生コン X L1 L2 1 2", 1, unknown("打 P1 生コン X L1 L2 1 2"), 0},
        {"打 P1 生コン S L1 L2 0.25", 1, unknown("打 P1 生コン S L1 L2 0.25"), 1},
        {"打 P1 生コン S L1 L9 1 2", 2,
         joined({{not_found("(SURFACE)ライン", "L9")}, unknown("打 P1 生コン S L1 L9 1 2")}), 1},
        {"打 P1 生コン L L8 L9 1 2", 2,
         joined({{not_found("(LINE)ライン", "L8")}, unknown("打 P1 生コン L L8 L9 1 2")}), 1},
        {"打 P1 桁 P S9 G9 50", 2, joined({{not_found("(POINT)横桁", "S9")}, unknown("打 P1 桁 P S9 G9 50")}), 1},
        {"打 P1 桁 P S2 G9 50", 2, joined({{not_found("(POINT)主桁", "G9")}, unknown("打 P1 桁 P S2 G9 50")}), 1},
        {"打 P1 桁 P S2 G1 x", 1, unknown("打 P1 桁 P S2 G1 x"), 1},
        {"打,P1,生コン,,L1,L2,1,2", 1, unknown("打,P1,生コン,,L1,L2,1,2"), 0},  // an empty kind
        {"ジ J1 a", 1, unknown("ジ J1 a"), 0},
        {"X", 1, unknown("X"), 0},
        {"S 1 タイトル", 1, unknown("S 1 タイトル"), 0},  // no step
        {",x,y,z", 0, {}, 0},                             // an empty first field: no kind of line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SetUp();
        errors = 4;  // the count of the block group so far
        // The header row is good, so every error and message beyond the starting count belongs to
        // the row under test.
        read({"S 1 2 T", c.row});
        EXPECT_EQ(errors, 4 + c.errors);
        EXPECT_EQ(utf8_chk_lines(), c.chk);
        ASSERT_EQ(model.NUMBER_CASTING_STEP, 1);
        EXPECT_EQ(model.STEP_LOAD_COUNT(1), c.load_count);
        TearDown();
    }
}

// The fields are stored from left to right up to the first that fails. In "S x 2 T" the 2 is
// therefore not stored either, leaving 0, 999 and an empty title; in "S 3 2.5 T" the 3 is kept.
// The composite row after it still belongs to this step.
TEST_F(CastingSteps, AHeaderWhoseNumbersDoNotReadIsStillAStep) {
    struct Case {
        std::string row;
        std::int32_t value_1, value_2;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"S x 2 T", 0, 999, ""},
        {"S 3 2.5 T", 3, 999, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SetUp();
        read({c.row, "合成 P1"});
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(utf8_chk_lines(), unknown(c.row));
        ASSERT_EQ(model.NUMBER_CASTING_STEP, 1);
        EXPECT_EQ(model.STEP_HEADER_VALUE_1(1), c.value_1);
        EXPECT_EQ(model.STEP_HEADER_VALUE_2(1), c.value_2);
        EXPECT_EQ(from_cp932(model.STEP_TITLE(1).trimmed()), c.title);
        EXPECT_EQ(model.STEP_COMPOSITE_COUNT(1), 1);
        TearDown();
    }
}

// In this method the third field is both the load's name and the first girder's value. The row
// with the unreadable value is reported but keeps its place, so the step has three loads.
TEST_F(CastingSteps, PerGirderMethodKeepsOneValuePerGirder) {
    read({"打設荷重載荷方法 桁別", "S 1 2 T", "打 P1 10 20", "打 P2 1.5,2.5", "打 P3 7 x"});
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(utf8_chk_lines(), unknown("打 P3 7 x"));
    EXPECT_EQ(from_cp932(model.STEP_LOAD_METHOD.trimmed()), "桁別");
    ASSERT_EQ(model.STEP_LOAD_COUNT(1), 3);
    EXPECT_EQ(name(model.STEP_LOAD_NAME(1, 1)), "10");  // the first girder's value as text
    EXPECT_EQ(model.STEP_LOAD_VALUE(1, 1, 1), 10.0);
    EXPECT_EQ(model.STEP_LOAD_VALUE(1, 1, 2), 20.0);
    EXPECT_EQ(name(model.STEP_LOAD_POSITION(1, 2)), "P2");
    EXPECT_EQ(model.STEP_LOAD_VALUE(1, 2, 1), 1.5);
    EXPECT_EQ(model.STEP_LOAD_VALUE(1, 2, 2), 2.5);
    // The names are counted as text, so rows with different first values are different loads; the
    // reported row is among the three.
    EXPECT_EQ(model.NUMBER_CASTING_LOAD, 3);
}

// With one girder, "打 P1 10" has a value for it but only three fields and is rejected, while in "打
// P1 10 20" the surplus 20 is ignored. With three girders a row needs five fields.
TEST_F(CastingSteps, PerGirderLineNeedsAValueForEveryGirderAndFourFields) {
    struct Case {
        std::vector<std::string> girders;
        std::string row;
        Values values;  // STEP_LOAD_VALUE(1, 1, 1..girders); none: an unknown line
    };
    const std::vector<Case> cases = {
        {{"G1"}, "打 P1 10", {}},
        {{"G1"}, "打 P1 10 20", {10}},
        {{"G1", "G2", "G3"}, "打 P1 10 20", {}},
        {{"G1", "G2", "G3"}, "打 P1 10 20 30", {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row + " on " + std::to_string(c.girders.size()) + " girders");
        SetUp();
        // Replaces the grid named by SetUp(). It must come before read(), since the number of
        // values a row needs follows from the number of girders.
        name_grid(c.girders, {"L1", "L2"}, {"S1", "S2", "S3", "S4"});
        read({"打設荷重載荷方法 桁別", "S 1 2 T", c.row});
        if (c.values.empty()) {
            EXPECT_EQ(errors, 1);
            EXPECT_EQ(utf8_chk_lines(), unknown(c.row));
        } else {
            EXPECT_EQ(errors, 0);
            ASSERT_EQ(model.STEP_LOAD_COUNT(1), 1);
            Values got;
            for (std::int32_t g = 1; g <= model.NUMBER_GIRDER; ++g) got.push_back(model.STEP_LOAD_VALUE(1, 1, g));
            EXPECT_EQ(got, c.values);
        }
        TearDown();
    }
}

// The method in force at the end of the block decides which load rows stay. The others are removed
// and the remaining rows move up, so the P1 row stands first even where P9 came before it.
TEST_F(CastingSteps, ALoadLineInAnotherMethodThanTheLastIsUnknown) {
    struct Case {
        const char* what;
        Lines rows;
        std::string other;  // the line read in the other method
        Values kept;        // STEP_LOAD_VALUE(1, 1, 1..8)
    };
    const std::string typed = "打 P1 生コン S L1 L2 0.25 24.5";
    const std::vector<Case> cases = {
        {"per-girder line, block ending typed",
         {"打設荷重載荷方法 桁別", "S 1 2 T", "打 P9 10 20", "打設荷重載荷方法 面荷重", typed, "合X P1"},
         "打 P9 10 20",
         {index(1), index(2), 0.25, 24.5, 0, 0, 0, 1.1}},
        {"typed line, block ending per girder",
         {"S 1 2 T", typed, "打設荷重載荷方法 桁別", "打 P1 10 20", "合X P1"},
         typed,
         {10, 20, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        read(c.rows);
        EXPECT_EQ(errors, 2);
        // The line is reported after the block's own messages.
        EXPECT_EQ(utf8_chk_lines(), joined({unknown("合X P1"), unknown(c.other)}));
        ASSERT_EQ(model.STEP_LOAD_COUNT(1), 1);
        EXPECT_EQ(name(model.STEP_LOAD_POSITION(1, 1)), "P1");
        // All eight slots are compared to show that nothing of the removed row remains: in the
        // second case 0.25, 24.5 and the kind 1.1 must have given way to zeros.
        EXPECT_EQ(values(1, 1), c.kept);
        TearDown();
    }
}

// Names are told apart within a step only: the same name in two steps adds 2, but twice in one
// step adds 1, even with different positions and kinds of load.
TEST_F(CastingSteps, EachStepAddsItsDistinctLoadNames) {
    struct Case {
        const char* what;
        Lines rows;
        std::int32_t added;
    };
    const std::string a = "打 P1 生コン S L1 L2 0.25 24.5";
    const std::string b = "打 P2 生コン P S2 G1 5";
    const std::string c2 = "打 P2 型枠 P S2 G1 5";
    const std::vector<Case> cases = {
        {"one name twice in a step", {"S 1 2 T", a, b}, 1},
        {"one name in two steps", {"S 1 2 T", a, "S 2 3 T", b}, 2},
        {"two names in a step", {"S 1 2 T", a, c2}, 2},
        {"a step without loads", {"S 1 2 T", "合成 P1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Starting from 5 shows that the reader adds to the count already there and does not
        // replace it.
        model.NUMBER_CASTING_LOAD = 5;
        read(c.rows);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(model.NUMBER_CASTING_LOAD, 5 + c.added);
        TearDown();
    }
}

}  // namespace
}  // namespace ortelan::test
