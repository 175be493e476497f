// The reading steps after the deck loads: the strip line loads multiplied by
// the strip width, the values before the first and after the last cross beam
// cleared, and the question about warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "deck_load_fixture.h"
#include "grid_input/grid_reading_stops.h"
#include "grid_input/line_load_step.h"
#include "grid_input/read_grid_input.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

class LineLoadStep : public DeckLoadTest {
protected:
    // Cross beam s at X = x[s - 1] for every girder and line (Y as the
    // fixture has it).
    void place_cross_beams(const std::vector<double>& x) {
        for (std::int32_t s = 1; s <= 5; ++s) {
            for (std::int32_t g = 1; g <= 3; ++g) model.GIRDER_POINT(g, s, 1) = x[static_cast<std::size_t>(s - 1)];
            for (std::int32_t l = 1; l <= 4; ++l) model.LINE_POINT(l, s, 1) = x[static_cast<std::size_t>(s - 1)];
        }
    }
    // A load of `kind` between L1 and L2 (2.5 apart) at the middle, whose
    // value at (s, k) is s + 0.1 k.
    std::int32_t add_load(std::int32_t kind) {
        const std::int32_t i = ++model.NUMBER_DECK_LOAD;
        model.DECK_LOAD_KIND(i) = kind;
        model.DECK_LOAD_CASE_NAME(i) = "R";
        model.DECK_LOAD_LINES(i, 1) = 1;
        model.DECK_LOAD_LINES(i, 2) = 2;
        for (std::int32_t s = 1; s <= 5; ++s)
            for (std::int32_t k = 1; k <= 2; ++k) {
                model.DECK_LOAD_SURFACE(i, 1, s, k) = s + 0.1 * k;
                model.DECK_LOAD_SURFACE(i, 2, s, k) = 0.5;
            }
        return i;
    }
    int scale() {
        open_input("TITLE\n");
        if (HasFatalFailure()) return -2;
        for (std::int32_t k = 1; k <= 4; ++k) model.DECK_LOAD_TYPE_CODE(k) = k;
        return exit_status_of([&] { scale_strip_line_loads(model, files, reading); });
    }
};

TEST_F(LineLoadStep, EveryValueIsMultipliedByTheWidthOnceAndTheEndsAreCleared) {
    struct Case {
        const char* what;
        std::vector<double> x;
    };
    const std::vector<Case> cases = {
        {"distinct cross beams", {0, 10, 20, 30, 40}},
        {"S2 on S1: the first panel runs to S3", {0, 0, 10, 20, 30}},
        {"S4 and S5 on S3: the rest takes the width at S3", {0, 10, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.close_all();
        model.NUMBER_DECK_LOAD = 0;
        place_cross_beams(c.x);
        const std::int32_t strip = add_load(1);
        const std::int32_t surface = add_load(3);
        ASSERT_EQ(scale(), -1);
        for (std::int32_t s = 1; s <= 5; ++s)
            for (std::int32_t k = 1; k <= 2; ++k) {
                SCOPED_TRACE(testing::Message() << "cross beam " << s << " side " << k);
                const bool end = (s == 1 && k == 1) || (s == 5 && k == 2);
                EXPECT_NEAR(value(strip, 1, s, k), end ? 0.0 : 2.5 * (s + 0.1 * k), 1.0E-12);
                EXPECT_EQ(value(strip, 2, s, k), 0.5);
                EXPECT_EQ(value(surface, 1, s, k), end ? 0.0 : s + 0.1 * k);
            }
        EXPECT_EQ(reading.ERROR_COUNT, 0);
    }
    EXPECT_EQ(lines_beginning(scripted->log(), "progress|").back(),
              "progress|読み込み中：　線荷重データ処理　LINE_S:R");
}

TEST_F(LineLoadStep, LoadsWithoutAWidthAreInputErrors) {
    struct Case {
        const char* what;
        bool fixed_first_line;
        std::vector<double> x;
        const char* listed;
    };
    const std::vector<Case> cases = {
        {"the load line never leaves its first point",
         false,
         {5, 5, 5, 5, 5},
         " 122.橋面荷重[GRID_LOAD] ERROR : 線荷重(LINE_S)の荷重線が最初の点から離れません: 荷重名 = R\r\n"},
        {"the first line stands still",
         true,
         {0, 10, 20, 30, 40},
         " 122.橋面荷重[GRID_LOAD] ERROR : 線荷重(LINE_S)の境界線から幅を求められません: 荷重名 = R  横桁 = S1 - "
         "S2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.close_all();
        reading = GridReading{};
        model.NUMBER_DECK_LOAD = 0;
        place_cross_beams(c.x);
        if (c.fixed_first_line)
            for (std::int32_t s = 1; s <= 5; ++s) model.LINE_POINT(1, s, 1) = 0.0;
        add_load(1);
        EXPECT_EQ(scale(), EXIT_INPUT_ERROR);
        const std::string chk = chk_text();
        EXPECT_EQ(chk.rfind(c.listed, 0), 0u) << chk;
        EXPECT_NE(chk.find("Number of Errors   =  1"), std::string::npos) << chk;
        ASSERT_FALSE(boxes().empty());
        EXPECT_NE(boxes().back().find("|PRESS <ENTER> KEY TO Exit ...|Error in Your Data,"), std::string::npos);
    }
}

TEST_F(LineLoadStep, WarningsAskWhetherToEnd) {
    open_input("TITLE\n");
    reading.WARNING_COUNT = 2;
    scripted->script_message_answer(MessageAnswer::No);
    EXPECT_EQ(exit_status_of([&] { ask_about_load_warnings(files, reading); }), -1);
    EXPECT_EQ(reading.WARNING_COUNT, 2);
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(exit_status_of([&] { ask_about_load_warnings(files, reading); }), EXIT_USER_STOPPED);
    const std::string counts = " \r\n \r\n Number of Errors   =  0\r\n \r\n Number of Warnings =  2\r\n";
    EXPECT_EQ(chk_text(), counts + counts);
    const std::string box =
        "message_box|Press <Yes> to Exit, <No> to Continue ...|Warning in Your Data, Do you want to Exit & Correct "
        "*.ABD ! (detail see *.chk) \\n\\n<はい>： 終了；　　<いいえ>：継続|yes_no|information|default=2|application|=";
    EXPECT_EQ(boxes(), (std::vector<std::string>{box + "no", box + "yes"}));
    EXPECT_TRUE(editor_runs().empty());
}

// The whole reading of a small grid: G1..G3 at Y 0, -3, -6 and the lines L1
// at Y 1 and L2 at Y -3 (4 apart), cross beams S1..S3 10 apart.
class StripThroughTheDriver : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        size_grid(2, 3, 3);
    }
    // With `without_l1_at_s3` the point of L1 at S3 is not given.
    int read(const std::string& load_block, bool without_l1_at_s3 = false) {
        std::string coor = "[GRID_COOR]\n";
        for (int s = 1; s <= 3; ++s) {
            const std::string sway = " S" + std::to_string(s) + " " + std::to_string(10 * (s - 1)) + " ";
            for (int g = 1; g <= 3; ++g) coor += "G" + std::to_string(g) + sway + std::to_string(-3 * (g - 1)) + " 0\n";
            if (!without_l1_at_s3 || s != 3) coor += "L1" + sway + "1 0\n";
            coor += "L2" + sway + "-3 0\n";
        }
        open_input(grid_text("", grid_block(THREE_ENTRIES) + coor + "[END_GRID_COOR]\n" + load_block));
        if (HasFatalFailure()) return -2;
        GridInputNames names;
        names.INPUT_DIRECTORY = to_cp932(dir.path().string() + "/");
        names.INPUT_BASE_NAME = "bridge";
        names.INPUT_STEM = names.INPUT_DIRECTORY + names.INPUT_BASE_NAME;
        return exit_status_of([&] { read_grid_input(model, files, names, 1); });
    }
};

TEST_F(StripThroughTheDriver, StripIntensityTimesTheWidthBetweenItsLines) {
    // p = q = 2 over a strip written 3 wide between lines 4 apart: 2 x 4.
    ASSERT_EQ(read("[GRID_LOAD]\nLINE_S RAIL L1 L2 2 2 3\n[END GRID_LOAD]\n"), -1);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 1);
    EXPECT_EQ(model.DECK_LOAD_VALUE(1), 3.0);
    for (std::int32_t s = 1; s <= 3; ++s)
        for (std::int32_t k = 1; k <= 2; ++k) {
            SCOPED_TRACE(testing::Message() << "cross beam " << s << " side " << k);
            const bool end = (s == 1 && k == 1) || (s == 3 && k == 2);
            EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(1, 1, s, k), end ? 0.0 : 8.0);
            EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(1, 2, s, k), 0.5);
        }
    const std::vector<std::string> progress = lines_beginning(scripted->log(), "progress|");
    const auto loads = std::find(progress.begin(), progress.end(), "progress|読み込み中：　荷重入力");
    ASSERT_NE(loads, progress.end());
    ASSERT_NE(loads + 1, progress.end());
    EXPECT_EQ(loads[1], "progress|読み込み中：　線荷重データ処理　LINE_S:RAIL");
}

TEST_F(StripThroughTheDriver, LoadErrorsEndTheRunAfterTheBlock) {
    EXPECT_EQ(read("[GRID_LOAD]\nLINE_S RAIL L1 LX 2 2 3\nWHAT\n[END GRID_LOAD]\n"), EXIT_INPUT_ERROR);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|122.橋面荷重[GRID_LOAD]Error in Your Data,"), std::string::npos);
    EXPECT_NE(chk_text().find(" 122.橋面荷重[GRID_LOAD] Number of Errors =  2\r\n"), std::string::npos) << chk_text();
}

TEST_F(StripThroughTheDriver, FatigueErrorsEndTheRunAtTheReadingStop) {
    struct Case {
        const char* what;
        const char* block;
        const char* listed;
    };
    const Case cases[] = {
        {"a lane name given twice", "[FATIGUE]\nLANE G1 G2 S1 S3\nLANE G2 G3 S1 S3\n[END FATIGUE]\n",
         " 同じ車線名 input in 214.疲労荷重[FATIGUE]\r\n    LANE G2 G3 S1 S3\r\n"},
        {"a lane on no line", "[FATIGUE]\nLANE GX G2 S1 S3\n[END FATIGUE]\n",
         " Unknown input in 214.疲労荷重[FATIGUE]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.close_all();
        scripted->clear_log();
        EXPECT_EQ(read(std::string("[GRID_LOAD]\nLINE_S RAIL L1 L2 2 2 3\n[END GRID_LOAD]\n") + c.block),
                  EXIT_INPUT_ERROR);
        const std::string chk = chk_text();
        EXPECT_NE(chk.find(c.listed), std::string::npos) << chk;
        const std::string counts = " \r\n \r\n Number of Errors   =  1\r\n \r\n Number of Warnings =  0\r\n";
        ASSERT_GE(chk.size(), counts.size());
        EXPECT_EQ(chk.substr(chk.size() - counts.size()), counts);
        // The deck loads read without error: the stop is the reading's own,
        // before the strip is scaled.
        EXPECT_EQ(boxes(), (std::vector<std::string>{"message_box|PRESS <ENTER> KEY TO Exit ...|Error in Your Data, "
                                                     "See *.chk & Correct *.ABD, Then try again !  "
                                                     "|ok|information|default=0|application|=ok"}));
        EXPECT_EQ(editor_runs().size(), 1u);
        EXPECT_EQ(model.DECK_LOAD_SURFACE(1, 1, 2, 1), 1.0 * 2.0);
    }
}

TEST_F(StripThroughTheDriver, WarningLinesOfTheLoadRowsAskNothing) {
    // A LIVE kind word taken as crowd and a fatigue lane of four items leave
    // their lines but count no warning: the run goes on without a question.
    ASSERT_EQ(read("[GRID_LOAD]\nLIVE XX L1 L2\n[END GRID_LOAD]\n[FATIGUE]\nLANE G1 G2 S2\n[END FATIGUE]\n"), -1);
    EXPECT_EQ(model.LIVE_REQUEST_CROWD, 1);
    EXPECT_EQ(model.NUMBER_FATIGUE_LANE, 1);
    EXPECT_EQ(model.FATIGUE_LANE_LINES(1, 3), 1);
    EXPECT_EQ(model.FATIGUE_LANE_LINES(1, 4), 3);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(editor_runs().empty());
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("    LANE G1 G2 S2\r\n"), std::string::npos) << chk;
    EXPECT_NE(chk.find("  INPUT is =  LIVE XX L1 L2\r\n"), std::string::npos) << chk;
}

TEST_F(StripThroughTheDriver, OnlyTheMissingPointWarningsCountAndTheyAreClearedBeforeTheLoads) {
    // The missing point is a warning of the coordinates; answered No, the
    // count starts again from 0 and no later step adds to it, so the loads
    // are read without the load warning question (the other questions that
    // the misplaced point raises are answered No as well).
    for (int k = 0; k < 4; ++k) scripted->script_message_answer(MessageAnswer::No);
    ASSERT_EQ(read("[GRID_LOAD]\nLIVE XX L1 L2\n[END GRID_LOAD]\n", true), -1);
    const std::vector<std::string> shown = boxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].find("座標入力チェック"), std::string::npos) << shown[0];
    const std::string load_warning = "(detail see *.chk) \\n\\n<はい>";
    for (const std::string& box : shown) EXPECT_EQ(box.find(load_warning), std::string::npos) << box;
    EXPECT_EQ(model.LIVE_REQUEST_CROWD, 1);
}

}  // namespace
}  // namespace ortelan::test
