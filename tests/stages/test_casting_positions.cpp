// The casting positions block: the counting pass, the cross-beam method's
// placement beyond a cross beam, the station method's placement along the
// girder, the order of the positions, the slots a repeated name updates and
// the check-listing lines of unreadable lines and unknown names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "grid_input/grid_reading_fixture.h"
#include "stages/casting.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;
// (name, cross beam, offset) of one position.
using Position = std::tuple<std::string, std::int32_t, double>;
using Positions = std::vector<Position>;

// An unreadable line takes three lines of the check listing: this heading, the line itself
// indented by four blanks, and a line of four blanks.
const std::string UNKNOWN = "  Unknown input in 132.床版打設位置 [GRID_SLAB_LOAD_POSITION]";

// `what` is the Japanese word for girder or cross beam, and `name` is the name as the row gives
// it. Such a message is one listing line, without the raw row.
std::string not_found(const std::string& what, const std::string& name) {
    return "132.[GRID_SLAB_LOAD_POSITION]: " + what + "名入力エラー  入力した線(主桁,横桁)名 = " + name +
           " は存在しない！";
}

// Girders G1 and G2 over cross beams S1..S4 in three panels of 10 m; G3 only
// over S2..S4, in panels of 8 m and 12 m.
class CastingPositions : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        // Cases run one after another in a test: each writes its files anew.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
        name_grid({"G1", "G2", "G3"}, {"L1"}, {"S1", "S2", "S3", "S4"});
        // The loop below takes a first panel of 0 as not yet set and counts panels up, so both
        // arrays have to start at zero.
        model.GIRDER_FIRST_PANEL.resize(3);
        model.GIRDER_PANEL_COUNT.resize(3);
        model.GIRDER_PLAN_STATION.resize(3, 3);
        std::int32_t e = 0;
        for (std::int32_t g = 1; g <= 3; ++g) {
            // A length of 0 marks a panel the girder does not have. G3 thus gets no element
            // between S1 and S2, and its first panel is 2.
            const std::vector<double> lengths = g < 3 ? std::vector<double>{10, 10, 10} : std::vector<double>{0, 8, 12};
            double station = 0.0;
            for (std::int32_t s = 1; s <= 3; ++s) {
                const double length = lengths[static_cast<std::size_t>(s - 1)];
                if (length == 0.0) continue;
                model.GIRDER_ELEMENT(g, s) = ++e;
                model.ELEMENT_PLAN_LENGTH(e) = length;
                station += length;
                // The station is that of the panel's far end, measured from the girder's own
                // start: 10, 20, 30 for G1, but 8 and 20 in panels 2 and 3 of G3.
                model.GIRDER_PLAN_STATION(g, s) = station;
                if (model.GIRDER_FIRST_PANEL(g) == 0) model.GIRDER_FIRST_PANEL(g) = s;
                ++model.GIRDER_PANEL_COUNT(g);
            }
        }
        // Elements are numbered through all girders: 1 to 3 on G1, 4 to 6 on G2, 7 and 8 on G3.
        model.NUMBER_ELEMENT = e;
        model.SLAB_POSITION_FOUND = false;
        errors = 0;
    }

    // The block with `rows` (UTF-8) read as the driver reads it: the counting
    // pass, the table created from its count, the reading pass.
    void read(const Lines& rows) {
        // The step block in front holds a row of its own, so the reader has to pass over a foreign
        // block before it reaches the positions.
        std::string text = "[GRID_SLAB_LOAD_STEP]\nS 1 2 T\n[END]\n[GRID_SLAB_LOAD_POSITION]\n";
        for (const std::string& r : rows) text += r + "\n";
        open_input(grid_text("", text + "[END_GRID_SLAB_LOAD_POSITION]\n"));
        const std::int32_t errors_before = errors;
        read_grid_slab_load_position(model, files, errors, StageBlockPass::Presence);
        // A failed ASSERT returns from this helper only; the calling test goes on with its own
        // checks, on a table that was not filled.
        ASSERT_EQ(errors, errors_before);
        ASSERT_TRUE(chk_text().empty());
        create_casting_position_table(model);
        read_grid_slab_load_position(model, files, errors, StageBlockPass::Reading);
    }

    // The slots are listed in stored order, so a comparison checks the order too. Offsets compare
    // exactly, without a tolerance, which is why an expected value may be written as the product
    // 0.999999 * 10.
    Positions positions(std::int32_t g) const {
        Positions out;
        for (std::int32_t k = 1; k <= model.CAST_POS_COUNT(g); ++k)
            out.emplace_back(name(model.CAST_POS_NAME(g, k)), model.CAST_POS_SWAY(g, k), model.CAST_POS_OFFSET(g, k));
        return out;
    }

    std::int32_t errors = 0;
};

TEST_F(CastingPositions, CrossBeamMethodPlacesTheValueBeyondTheCrossBeam) {
    // The row holds name, first girder, last girder, cross beam and value; `sway` is the number of
    // the cross beam the position ends up at, 1 for S1.
    struct Case {
        std::string row;
        std::int32_t g;
        std::int32_t sway;
        double offset;
    };
    // A value from 0 down to -1 is a fraction of the panel after the cross beam: -0.25 on 10 m
    // gives 2.5. Below -1 its size is a distance. A position that reaches the panel's end moves to
    // the next cross beam with offset 0, and an excess is dropped: 12 gives S3 and 0, not S3 and
    // 2. 9.9999995 still counts as the end, 9.999998 does not.
    const std::vector<Case> cases = {
        {"P G1 G1 S2 3.0", 1, 2, 3.0},
        {"P G1 G1 S2 -0.25", 1, 2, 2.5},  // a quarter of the panel
        {"P G1 G1 S2 C", 1, 2, 5.0},
        {"P G1 G1 S2 Cent", 1, 2, 5.0},
        {"P G1 G1 S1 -0.5", 1, 1, 5.0},  // the girder's first panel
        {"P G1 G1 S2 -1.0", 1, 3, 0.0},
        {"P G1 G1 S2 -0.9999995", 1, 3, 0.0},
        {"P G1 G1 S2 -0.999999", 1, 2, 0.999999 * 10},  // still a fraction
        {"P G1 G1 S2 /", 1, 2, 0.0},                    // a slash ends the line: no fifth field, the value stays 0
        {"P G1 G1 S2 -3.5", 1, 2, 3.5},                 // a distance written negative
        {"P G1 G1 S2 9.9999995", 1, 3, 0.0},
        {"P G1 G1 S2 9.999998", 1, 2, 9.999998},
        {"P G1 G1 S2 12", 1, 3, 0.0},
        {"P G1 G1 S4 3", 1, 4, 0.0},  // the girder's last cross beam
        {"P G1 G1 S4 -0.5", 1, 4, 0.0},
        {"P G3 G3 S2 -0.5", 3, 2, 4.0},  // G3's first panel, 8 m
        {"P G3 G3 S3 -0.5", 3, 3, 6.0},  // G3's second panel, 12 m
        {"P G3 G3 S3 11", 3, 3, 11.0},
        {"P G3 G3 S1 3", 3, 2, 0.0},  // before the girder: no panel length
        {"P G3 G3 S1 -0.5", 3, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The framework has already run SetUp once before the test body and runs TearDown once
        // more after it, so both have to bear being repeated.
        SetUp();
        read({c.row});
        EXPECT_EQ(positions(c.g), (Positions{{"P", c.sway, c.offset}}));
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(chk_text().empty());
        TearDown();
    }
}

TEST_F(CastingPositions, PositionsComeOutInOrderAlongEachGirder) {
    read({"P3 G1 G2 S3 2", "P1 G1 G1 S1 5", "P2 G1 G1 S1 2", "P0 G2 G2 S3 1.5"});
    // The order goes by cross beam, then by offset, not by name or input order: P2 at 2 m precedes
    // P1 at 5 m, both beyond S1. P3 covers G1 to G2 and is stored on both.
    EXPECT_EQ(positions(1), (Positions{{"P2", 1, 2.0}, {"P1", 1, 5.0}, {"P3", 3, 2.0}}));
    EXPECT_EQ(positions(2), (Positions{{"P0", 3, 1.5}, {"P3", 3, 2.0}}));
    EXPECT_TRUE(positions(3).empty());
}

TEST_F(CastingPositions, ARepeatedNameUpdatesItsSlot) {
    struct Case {
        const char* what;
        Lines rows;
        Positions g1, g2;
    };
    // The byte counts are those of two bytes a character: 12 characters cut to 10. Both rows must
    // be matched by the cut name, or the second would take a slot of its own.
    const std::string long_name = "位置位置位置位置位置位置";  // 24 bytes, kept in 20
    const std::string kept = "位置位置位置位置位置";
    const std::vector<Case> cases = {
        {"same girder", {"P1 G1 G1 S2 3", "P1 G1 G1 S3 4"}, {{"P1", 3, 4.0}}, {}},
        {"a wider range adds it where it is missing",
         {"P1 G1 G1 S2 3", "P1 G1 G2 S3 4"},
         {{"P1", 3, 4.0}},
         {{"P1", 3, 4.0}}},
        {"a name of 24 bytes", {long_name + " G1 G1 S2 3", long_name + " G1 G1 S3 4"}, {{kept, 3, 4.0}}, {}},
        {"a girder range written backwards stores nothing", {"P1 G2 G1 S2 3"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        read(c.rows);
        EXPECT_EQ(positions(1), c.g1);
        EXPECT_EQ(positions(2), c.g2);
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(chk_text().empty());
        TearDown();
    }
}

TEST_F(CastingPositions, StationMethodWalksThePanelsOfTheGirder) {
    struct Case {
        const char* what;
        Lines rows;
        std::int32_t g;
        Positions expected;
    };
    // A positive value is a step from the previous position, a negative one a station from the
    // girder's start. So 12.5 lies 2.5 beyond S2, 5 more makes 17.5 or 7.5 beyond S2, and -30 is
    // the girder's end at S4. Stations past the end, such as -45, stay at the last cross beam with
    // offset 0.
    const std::vector<Case> cases = {
        {"absolute, relative to the previous, negative absolute",
         {"入力方法 測点", "P1 G1 G1 12.5", "P2 G1 G1 5", "P3 G1 G1 -30"},
         1,
         {{"P1", 2, 2.5}, {"P2", 2, 7.5}, {"P3", 4, 0.0}}},
        {"on a cross beam, and beyond the girder's end",
         {"入力方法 測点", "P1 G1 G1 10", "P2 G1 G1 -45"},
         1,
         {{"P1", 2, 0.0}, {"P2", 4, 0.0}}},
        {"from the girder's own start",
         {"入力方法 測点", "P1 G3 G3 5", "P2 G3 G3 -8"},
         3,
         {{"P1", 2, 5.0}, {"P2", 3, 0.0}}},
        {"sorted after the conversion",
         {"入力方法 測点", "P1 G1 G1 25", "P2 G1 G1 -3"},
         1,
         {{"P2", 1, 3.0}, {"P1", 3, 5.0}}},
        // Only the slots last given by the station method are converted, even
        // when the block ends in the cross-beam method, and all are sorted.
        {"mixed methods",
         {"P3 G1 G1 S3 2", "入力方法 測点", "P2 G1 G1 -12.5", "P4 G1 G1 -25", "入力方法 横桁より", "P4 G1 G1 S1 2"},
         1,
         {{"P4", 1, 2.0}, {"P2", 2, 2.5}, {"P3", 3, 2.0}}},
        {"cross-beam positions, block ending with a station method line",
         {"P3 G1 G1 S3 2", "P1 G1 G1 S1 5", "入力方法 測点"},
         1,
         {{"P1", 1, 5.0}, {"P3", 3, 2.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        read(c.rows);
        EXPECT_EQ(positions(c.g), c.expected);
        EXPECT_EQ(errors, 0);
        TearDown();
    }
}

TEST_F(CastingPositions, UnreadableLinesAndUnknownNamesAreReported) {
    struct Case {
        std::string row;
        std::int32_t errors;
        Lines chk;
    };
    // The lower-case c is refused where C is read as the middle, and a missing value is an error
    // unless a slash ends the line. One unknown name costs one error; with all three unknown the
    // row is also listed as unreadable, which makes 3 + 1 = 4.
    const std::vector<Case> cases = {
        {"P1 G1 G1 S2 c", 1, {UNKNOWN, "    P1 G1 G1 S2 c", "    "}},
        {"P1 G1 G1 S2", 1, {UNKNOWN, "    P1 G1 G1 S2", "    "}},
        {"P1", 1, {UNKNOWN, "    P1", "    "}},
        {"P1 G1 G9 S2 3", 1, {not_found("主桁", "G9")}},
        {"P1 G1 G1 S9 3", 1, {not_found("横桁", "S9")}},
        {"P1 G8 G9 S9 3",
         4,
         {not_found("主桁", "G8"), not_found("主桁", "G9"), not_found("横桁", "S9"), UNKNOWN, "    P1 G8 G9 S9 3",
          "    "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SetUp();
        // This has to follow SetUp, which sets the count to 0. The reader must add to the count it
        // is given, not restart it.
        errors = 3;  // the count of the block group so far
        read({"P0 G1 G2 S1 1", c.row});
        EXPECT_EQ(errors, 3 + c.errors);
        EXPECT_EQ(utf8_chk_lines(), c.chk);
        // The good row before the bad one keeps its slots, and the bad row stores nothing, not
        // even on G1 when only the end of its girder range is unknown.
        EXPECT_EQ(positions(1), (Positions{{"P0", 1, 1.0}}));
        EXPECT_EQ(positions(2), (Positions{{"P0", 1, 1.0}}));
        TearDown();
    }
}

TEST_F(CastingPositions, StationMethodReportsUnknownGirdersOnly) {
    read({"入力方法 測点", "P1 G8 G9 5", "P2 G1 G1 x"});
    // Two unknown girders and one unreadable value make 3. Unlike the cross-beam row with all
    // names unknown, the row with G8 and G9 is not listed as unreadable as well.
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(utf8_chk_lines(),
              (Lines{not_found("主桁", "G8"), not_found("主桁", "G9"), UNKNOWN, "    P2 G1 G1 x", "    "}));
    EXPECT_TRUE(positions(1).empty());
}

TEST_F(CastingPositions, CountingPassCountsTheLinesThatReadInTheirForm) {
    struct Case {
        const char* what;
        std::string text;
        std::int32_t count;
        bool found;
    };
    const std::string head = "[GRID_SLAB_LOAD_POSITION]\n";
    const std::string end = "[END_GRID_SLAB_LOAD_POSITION]\n";
    // Rows are counted, not girders, and by the method in force: P1 and P2 make 2, while P3 gives
    // S2 where the station method wants a number. The found flag follows the count, so a block
    // with only a method line leaves it false.
    const std::vector<Case> cases = {
        {"lines of both methods, unknown names count",
         head + "P1 G1 G2 S2 3\nP1 G1 G1 S2 c\n入力方法 測点\nP2 G8 G9 5\nP3 G1 G1 S2 3\nP4\n" + end, 2, true},
        {"only a method line", head + "入力方法 測点\n" + end, 0, false},
        {"lower-case header, text after it", "[grid_slab_load_position] x\nP1 G1 G2 S2 3\n" + end, 1, true},
        {"no block", "[GRID_SLAB_LOAD_STEP]\nP1 G1 G2 S2 3\n[END]\n", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // A start value other than 0 shows that the pass also writes the count when it finds
        // nothing.
        model.NUMBER_CASTING_POSITION = 7;
        open_input(grid_text("", c.text));
        read_grid_slab_load_position(model, files, errors, StageBlockPass::Presence);
        EXPECT_EQ(model.NUMBER_CASTING_POSITION, c.count);
        EXPECT_EQ(model.SLAB_POSITION_FOUND, c.found);
        // Rows that do not read and unknown names stay silent here; they are reported by the
        // reading pass only, so that no error is counted twice.
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(chk_text().empty());
        TearDown();
    }
}

}  // namespace
}  // namespace ortelan::test
