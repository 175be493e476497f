// The point-load, snow, live-load and end-slab rows of the deck-load block,
// and the end-slab point loads, on a grid of girders G1.., deck lines L1..
// and cross beams S1..
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "grid_input/read_grid_point_rows.h"
#include "grid_reading_fixture.h"

namespace ortelan::test {
namespace {

constexpr double NOT_GIVEN = 2.0E100;

class PointRows : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        size_deck(3, 4, 5, 8);
        open_input("TITLE\n");
    }
    // A grid of `girders` girders G1.., `lines` deck lines L1.. and `sways`
    // cross beams S1.. (each on its own cross line), room for `point_loads`.
    void size_deck(std::int32_t girders, std::int32_t lines, std::int32_t sways, std::int32_t point_loads) {
        free_model_arrays(model);
        size_model_tables(model, {.nodes = 10,
                                  .elements = 10,
                                  .lines = lines,
                                  .girders = girders,
                                  .sways = sways,
                                  .cross_beams = sways,
                                  .deck_loads = 2,
                                  .point_loads = point_loads});
        auto names = [](const char* lead, std::int32_t n) {
            std::vector<std::string> out;
            for (std::int32_t i = 1; i <= n; ++i) out.push_back(lead + std::to_string(i));
            return out;
        };
        name_grid(names("G", girders), names("L", lines), names("S", sways));
        list_cross_lines();
        for (std::int32_t k = 1; k <= 4; ++k) model.DECK_LOAD_TYPE_CODE(k) = k;
    }

    bool point(const std::string& row) { return read_point_load_row(model, files, to_cp932(row), reading.ERROR_COUNT); }
    bool snow(const std::string& row) { return read_snow_row(model, files, to_cp932(row), reading.ERROR_COUNT); }
    bool live(const std::string& row) { return read_live_row(model, files, to_cp932(row), reading.ERROR_COUNT); }
    bool end_slab(const std::string& row) {
        return read_end_slab_row(model, files, to_cp932(row), reading.ERROR_COUNT, end_slab_rows);
    }

    struct PointLoad {
        std::string name;
        std::int32_t girder, sway;
        double value, l_gl, l_gr, dis;
    };
    // The point loads stored, each as a row would give them.
    std::vector<PointLoad> point_loads() const {
        std::vector<PointLoad> out;
        for (std::int32_t p = 1; p <= model.NUMBER_POINT_LOAD; ++p) {
            EXPECT_EQ(model.POINT_LOAD_KIND(p), 4);
            EXPECT_EQ(model.POINT_LOAD_REF_1(p, 1), model.POINT_LOAD_REF_1(p, 2));
            EXPECT_EQ(model.POINT_LOAD_REF_2(p, 1), model.POINT_LOAD_REF_2(p, 2));
            out.push_back({name(model.POINT_LOAD_CASE_NAME(p)), -model.POINT_LOAD_REF_1(p, 1),
                           model.POINT_LOAD_REF_2(p, 1), model.POINT_LOAD_VALUE(p, 1), model.POINT_LOAD_VALUE(p, 2),
                           model.POINT_LOAD_VALUE(p, 3), model.POINT_LOAD_VALUE(p, 4)});
        }
        return out;
    }
    void expect_point_loads(const std::vector<PointLoad>& expected, double tolerance = 0.0) const {
        const std::vector<PointLoad> got = point_loads();
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("point load " + std::to_string(i + 1));
            EXPECT_EQ(got[i].name, expected[i].name);
            EXPECT_EQ(got[i].girder, expected[i].girder);
            EXPECT_EQ(got[i].sway, expected[i].sway);
            EXPECT_NEAR(got[i].value, expected[i].value, tolerance);
            EXPECT_EQ(got[i].l_gl, expected[i].l_gl);
            EXPECT_EQ(got[i].l_gr, expected[i].l_gr);
            EXPECT_EQ(got[i].dis, expected[i].dis);
        }
    }

    EndSlabRows end_slab_rows;
};

// ---------------------------------------------------------------- point loads

TEST_F(PointRows, PointLoadsWithAndWithoutTheirDistances) {
    EXPECT_TRUE(point("POINT P1 S2 G3 12.5"));
    EXPECT_TRUE(point("POINT P2 S4 G1 -3.0 1.5 2.5 0.25"));
    // One or two numbers after the load are not the three distances.
    EXPECT_TRUE(point("p P3 S5 G2 7.0 1.5 2.5"));
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    expect_point_loads({{"P1", 3, 2, 12.5, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
                        {"P2", 1, 4, -3.0, 1.5, 2.5, 0.25},
                        {"P3", 2, 5, 7.0, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}});
    EXPECT_EQ(chk_text(), "");
}

TEST_F(PointRows, PointRowsThatDoNotReadOrNameNothing) {
    EXPECT_FALSE(point("POINT P1 S2 G3"));
    EXPECT_FALSE(point("POINT P1 S2 G3 heavy"));
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    // Both names are sought and reported, the girder first; nothing is stored.
    EXPECT_TRUE(point("POINT P1 S9 G9 1.0"));
    EXPECT_EQ(reading.ERROR_COUNT, 2);
    EXPECT_EQ(model.NUMBER_POINT_LOAD, 0);
    EXPECT_EQ(chk_text(),
              "[GRID_LOAD]: 集中荷重入力エラー: POINT   P1  入力した線(主桁,横桁)名 = G9 は存在しない！\r\n"
              "[GRID_LOAD]: 集中荷重入力エラー: POINT   P1  入力した線(主桁,横桁)名 = S9 は存在しない！\r\n");
}

TEST_F(PointRows, PointLoadsBeyondTheTableAreErrors) {
    size_deck(3, 4, 5, 2);
    EXPECT_TRUE(point("POINT P1 S1 G1 1.0"));
    EXPECT_TRUE(point("POINT P2 S1 G2 2.0"));
    EXPECT_TRUE(point("POINT P3 S1 G3 3.0"));
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(model.NUMBER_POINT_LOAD, 2);
    EXPECT_EQ(chk_text(),
              "    \r\n  122.橋面荷重[GRID_LOAD] ERROR : Too many point loads for the point-load table, "
              "MAX_POINT_LOAD = 2\r\n  INPUT is =  POINT P3 S1 G3 3.0\r\n");
}

// ---------------------------------------------------------------- snow

TEST_F(PointRows, SnowStripsBetweenDeckLinesOrGirders) {
    EXPECT_TRUE(snow("SNOW W1 L2 G1 1.5"));
    // A strip of no load is dropped before its lines are sought.
    EXPECT_TRUE(snow("SNOW W2 L9 G9 0.0"));
    EXPECT_TRUE(snow("snow W3 G3 L4 -0.5"));
    EXPECT_FALSE(snow("SNOW W4 L1 L2"));
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    ASSERT_EQ(model.NUMBER_SNOW, 2);
    EXPECT_EQ(model.SNOW_LINE(1, 1), 2);
    EXPECT_EQ(model.SNOW_LINE(1, 2), -1);
    EXPECT_EQ(model.SNOW_LOAD(1), 1.5);
    EXPECT_EQ(model.SNOW_LINE(2, 1), -3);
    EXPECT_EQ(model.SNOW_LINE(2, 2), 4);
    EXPECT_EQ(model.SNOW_LOAD(2), -0.5);

    // A line that does not exist: reported, and no strip is stored.
    EXPECT_TRUE(snow("SNOW W5 L1 LX 1.0"));
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(model.NUMBER_SNOW, 2);
    EXPECT_EQ(chk_text(), "[GRID_LOAD]: 雪荷重入力エラー: SNOW   W5  入力した線(主桁,横桁)名 = LX は存在しない！\r\n");
}

TEST_F(PointRows, SnowRowsBeyondTheHundredthAreDroppedWithAWarning) {
    for (int n = 1; n <= 100; ++n) ASSERT_TRUE(snow("SNOW W L1 L2 " + std::to_string(n)));
    EXPECT_TRUE(snow("SNOW W L3 L4 101"));
    EXPECT_EQ(model.NUMBER_SNOW, 100);
    EXPECT_EQ(model.SNOW_LOAD(100), 100.0);
    EXPECT_EQ(model.SNOW_LINE(100, 1), 1);
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    EXPECT_EQ(chk_text(),
              "  122.橋面荷重[GRID_LOAD] WARNING : 雪荷重は100行までです。この行は無視します\r\n"
              "  INPUT is =  SNOW W L3 L4 101\r\n");
}

// ---------------------------------------------------------------- live loads

struct LiveCase {
    const char* what;
    const char* rows;                    // one or more LIVE rows
    std::vector<std::int32_t> requests;  // crowd, BL, AL, BT, AT
    std::int32_t kind;
    std::vector<std::int32_t> lines;  // LIVE_LANE_LINE(kind, 1..4)
};

class LiveRows : public PointRows, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LiveRows, SetTheirRequestAndCarriageways) {
    const LiveCase& c = GetParam();
    std::string rows = c.rows;
    for (std::size_t start = 0; start < rows.size();) {
        const std::size_t end = rows.find('\n', start);
        EXPECT_TRUE(live(rows.substr(start, end - start)));
        start = end + 1;
    }
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    EXPECT_EQ((std::vector<std::int32_t>{model.LIVE_REQUEST_CROWD, model.LIVE_REQUEST_BL, model.LIVE_REQUEST_AL,
                                         model.LIVE_REQUEST_BT, model.LIVE_REQUEST_AT}),
              c.requests);
    std::vector<std::int32_t> lines;
    for (std::int32_t j = 1; j <= 4; ++j) lines.push_back(model.LIVE_LANE_LINE(c.kind, j));
    EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveRows,
    ::testing::Values(
        LiveCase{"first_carriageway_only", "LIVE BT L1 L2\n", {0, 0, 0, 1, 0}, 4, {1, 2, 0, 0}},
        LiveCase{"two_carriageways", "LIVE BT L1 L2 G1 L4\n", {0, 0, 0, 2, 0}, 4, {1, 2, -1, 4}},
        LiveCase{"second_alone_takes_the_first_place", "LIVE BT 0 0 L3 L4\n", {0, 0, 0, 1, 0}, 4, {3, 4, 0, 0}},
        LiveCase{"kind_from_the_first_two_letters", "LIVE BL_LOAD L1 L2 0 0\n", {0, 1, 0, 0, 0}, 2, {1, 2, 0, 0}},
        LiveCase{"a_later_row_overwrites", "LIVE AL L1 L2\nlive AL G2 L3\n", {0, 0, 1, 0, 0}, 3, {-2, 3, 0, 0}},
        LiveCase{"kinds_are_independent", "LIVE AT L1 L2\nLIVE 群集 L3 L4\n", {1, 0, 0, 0, 1}, 5, {1, 2, 0, 0}},
        LiveCase{"no_carriageway", "LIVE AT 0 0 0 0\n", {0, 0, 0, 0, 1}, 5, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.what); });

TEST_F(PointRows, LiveKindWordsOtherThanTheFiveLoadTheCrowdWithAWarning) {
    EXPECT_TRUE(live("LIVE 群集荷重 L1 L2"));
    EXPECT_EQ(chk_text(), "");
    EXPECT_TRUE(live("LIVE bl L3 L4"));
    EXPECT_EQ(model.LIVE_REQUEST_CROWD, 1);
    EXPECT_EQ(model.LIVE_REQUEST_BL, 0);
    EXPECT_EQ(model.LIVE_LANE_LINE(1, 1), 3);
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    EXPECT_EQ(
        chk_text(),
        "  122.橋面荷重[GRID_LOAD] WARNING : 活荷重の種類 bl は BL, AL, BT, AT のいずれでもないため群集荷重とします\r\n"
        "  INPUT is =  LIVE bl L3 L4\r\n");
}

TEST_F(PointRows, LiveRowsOfThreeWordsOrUnknownLines) {
    EXPECT_FALSE(live("LIVE BT L1"));
    EXPECT_EQ(model.LIVE_REQUEST_BT, 0);
    // Every missing line is reported; the row stores nothing, so neither the
    // request nor the lines of an earlier row change.
    EXPECT_TRUE(live("LIVE AT L1 L2"));
    EXPECT_TRUE(live("LIVE BT L1 LX G1 GY"));
    EXPECT_TRUE(live("LIVE AT L3 L4 G1 GY"));
    EXPECT_EQ(reading.ERROR_COUNT, 3);
    EXPECT_EQ(model.LIVE_REQUEST_BT, 0);
    EXPECT_EQ(model.LIVE_REQUEST_AT, 1);
    EXPECT_EQ(model.LIVE_LANE_LINE(4, 1), 0);
    EXPECT_EQ(model.LIVE_LANE_LINE(4, 3), 0);
    EXPECT_EQ(model.LIVE_LANE_LINE(5, 1), 1);
    EXPECT_EQ(model.LIVE_LANE_LINE(5, 2), 2);
    EXPECT_EQ(model.LIVE_LANE_LINE(5, 3), 0);
    EXPECT_EQ(chk_text(),
              "[GRID_LOAD]: 活荷重入力エラー: LIVE   BT  入力した線(主桁,横桁)名 = LX は存在しない！\r\n"
              "[GRID_LOAD]: 活荷重入力エラー: LIVE   BT  入力した線(主桁,横桁)名 = GY は存在しない！\r\n"
              "[GRID_LOAD]: 活荷重入力エラー: LIVE   AT  入力した線(主桁,横桁)名 = GY は存在しない！\r\n");
}

// ---------------------------------------------------------------- end-slab rows

TEST_F(PointRows, EndSlabRowsFillTheirPanelsAtOneEnd) {
    EXPECT_TRUE(end_slab("END_ E1 G3 G1 S1 2.5 1 2 3 4 5 6 7 8 9 10"));
    EXPECT_TRUE(end_slab("end_ E2 G2 G2 S5 default 11 12 13 14 15 16 17 18 19 20"));
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    ASSERT_EQ(end_slab_rows.PANEL_COUNT, 3);
    for (std::int32_t g = 1; g <= 2; ++g) {
        EXPECT_EQ(name(end_slab_rows.name(g, 1)), "E1");
        EXPECT_EQ(end_slab_rows.value(g, 1, 1), 2.5);
        for (std::int32_t k = 1; k <= 10; ++k) EXPECT_EQ(end_slab_rows.value(g, 1, k + 1), k);
        EXPECT_TRUE(end_slab_rows.given(g, 1));
    }
    EXPECT_EQ(name(end_slab_rows.name(2, 2)), "E2");
    EXPECT_EQ(end_slab_rows.value(2, 2, 1), -1.0);
    EXPECT_EQ(end_slab_rows.value(2, 2, 11), 20.0);
    EXPECT_TRUE(end_slab_rows.given(2, 2));
    EXPECT_FALSE(end_slab_rows.given(1, 2));
    EXPECT_FALSE(end_slab_rows.given(3, 1));
}

TEST_F(PointRows, EndSlabRowsThatAreRefused) {
    // Too few numbers: the caller reports the row.
    EXPECT_FALSE(end_slab("END_ E1 G1 G2 S1 1.0 1 2 3 4 5 6 7 8 9"));
    EXPECT_EQ(chk_text(), "");
    // An unknown girder stores nothing.
    EXPECT_TRUE(end_slab("END_ E1 G1 GX S1 1.0 1 2 3 4 5 6 7 8 9 10"));
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_TRUE(end_slab_rows.empty());
    // A cross beam inside the deck: two lines here, the row then goes back
    // to the caller as unknown.
    EXPECT_FALSE(end_slab("END_ E1 G1 G2 S3 1.0 1 2 3 4 5 6 7 8 9 10"));
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_TRUE(end_slab_rows.empty());
    EXPECT_EQ(chk_text(),
              "[GRID_LOAD]: 床版増厚荷重入力エラー: END_   E1  入力した線(主桁,横桁)名 = GX は存在しない！\r\n"
              "    \r\n  122.橋面荷重[GRID_LOAD] ERROR : 端横桁・対傾構を入力必要\r\n");
}

// ---------------------------------------------------------------- end-slab loads

// The ten numbers of the reference row: X1 = 1.0 (thickening width along the
// girders), X2 = X3 = 0 (level), X4 = X5 = 0.2 (heights at the girders), X6 =
// X7 = 1.0 (haunch slopes), X8 = X9 = 0.4 (flange widths), X10 = 0.1.
constexpr const char* REFERENCE_NUMBERS = "1.0 0 0 0.2 0.2 1.0 1.0 0.4 0.4 0.1";

class EndSlabLoads : public PointRows {
protected:
    // Girders at y = ys[g] on the cross lines x = 0, 10, .. of five cross
    // beams: a square deck.
    void lay_girders(const std::vector<double>& ys, std::int32_t point_loads = 16) {
        const auto girders = static_cast<std::int32_t>(ys.size());
        size_deck(girders, 2, 5, point_loads);
        for (std::int32_t s = 1; s <= 5; ++s)
            for (std::int32_t g = 1; g <= girders; ++g)
                give_girder_point(g, s, 10.0 * (s - 1), ys[static_cast<std::size_t>(g - 1)], 0.0);
    }
    void add_loads() { add_end_slab_loads(model, files, end_slab_rows, reading.ERROR_COUNT); }
};

// The weight of the reference panel (2.0 wide, length 1.0): the slab strip
// 24.5 * 0.5 (0.2 + 0.2 + 0.2) * 2.0 * 1.0 = 14.7 and the haunches, each
// 0.2 by 0.2 (c = s = 0.2 at 45 degrees), with the clear width 1.6:
// 24.5 * 0.5 * 1.0 * (0.04 + 0.04 + 1.2 * 0.4) = 6.86; P = 21.56.
constexpr double REFERENCE_WEIGHT = 21.56;

// The haunch term of the reference panel with t = 0.2 (see level_difference).
constexpr double SLOPED_H1 = 9.0 / 55.0;
constexpr double SLOPED_H2 = 11.0 / 45.0;
constexpr double SLOPED_HAUNCHES =
    (63.0 * (SLOPED_H1 * SLOPED_H1 + SLOPED_H2 * SLOPED_H2) +
     (13.0 - 7.0 * SLOPED_H1 - 9.0 * SLOPED_H2) * (9.0 * SLOPED_H1 + 7.0 * SLOPED_H2)) /
    65.0;

struct SlabCase {
    const char* what;
    const char* length;   // W6
    const char* numbers;  // X1..X10
    bool skewed_first_end;
    double first_end;  // the load at each girder of the first cross beam
    double last_end;   // and of the last
    double near_z = 0.0;  // the level of G1 at both ends (G2 lies at 0.0)
};

class EndSlabCases : public EndSlabLoads, public ::testing::WithParamInterface<SlabCase> {};

TEST_P(EndSlabCases, LoadBothGirdersOfBothEnds) {
    const SlabCase& c = GetParam();
    lay_girders({0.0, -2.0});
    if (c.skewed_first_end) give_girder_point(1, 2, 10.0, 10.0, 0.0);
    give_girder_point(1, 1, 0.0, 0.0, c.near_z);
    give_girder_point(1, 5, 40.0, 0.0, c.near_z);
    ASSERT_TRUE(end_slab(std::string("END_ E1 G1 G2 S1 ") + c.length + " " + c.numbers));
    add_loads();
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    // Given at the first cross beam only, the row loads the last one alike.
    expect_point_loads({{"E1", 1, 1, c.first_end, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
                        {"E1", 2, 1, c.first_end, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
                        {"E1", 1, 5, c.last_end, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
                        {"E1", 2, 5, c.last_end, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}},
                       1.0E-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndSlabCases,
    ::testing::Values(SlabCase{"reference_panel", "1.0", REFERENCE_NUMBERS, false, 0.5 * REFERENCE_WEIGHT,
                               0.5 * REFERENCE_WEIGHT},
                      // Without a length: 0.5 * 2.0 + 1.5 * 0.2 = 1.3; haunches 6.86 * 1.3.
                      SlabCase{"default_length", "none", REFERENCE_NUMBERS, false, 0.5 * (14.7 + 6.86 * 1.3),
                               0.5 * (14.7 + 6.86 * 1.3)},
                      // The first cross line meets the girders at 135 degrees: sin = 0.5 sqrt(2).
                      SlabCase{"skewed_first_end", "1.0", REFERENCE_NUMBERS, true,
                               0.25 * std::numbers::sqrt2* REFERENCE_WEIGHT, 0.5 * REFERENCE_WEIGHT},
                      // No height at the near girder, so no haunch there: the slope angle
                      // phi = atan(0.2 / 1.6) (cos = 8 / sqrt 65, sin = 1 / sqrt 65), the
                      // far haunch s2 = 0.2 (cos - sin) = 1.4 / sqrt 65; the haunch term
                      // c2 s2 + (w / cos phi - c2) s2 = 0.2 sqrt 65 * 1.4 / sqrt 65 = 0.28;
                      // P = 24.5 * 0.5 * 0.4 * 2.0 + 24.5 * 0.5 * 0.28 = 9.8 + 3.43.
                      SlabCase{"no_height_at_the_near_girder", "1.0", "1.0 0 0 0.0 0.2 1.0 1.0 0.4 0.4 0.1", false,
                               0.5 * 13.23, 0.5 * 13.23},
                      // The near girder 0.1 higher and X3 - X2 = 0.1: t = 0.2, m = 0.1, and
                      // phi = atan(0.2 / 1.6) again. The haunch heights h1 = (0.2 - 0.02) / 1.1
                      // = 9/55 and h2 = (0.2 + 0.02) / 0.9 = 11/45; at 45 degrees c1 = 7 h1 /
                      // sqrt 65, s1 = 9 h1 / sqrt 65, c2 = 9 h2 / sqrt 65, s2 = 7 h2 / sqrt 65,
                      // w / cos phi = 13 / sqrt 65, so the haunch term is
                      // (63 (h1^2 + h2^2) + (13 - 7 h1 - 9 h2)(9 h1 + 7 h2)) / 65.
                      SlabCase{"level_difference", "1.0", "1.0 0 0.1 0.2 0.2 1.0 1.0 0.4 0.4 0.1", false,
                               0.5 * (14.7 + 12.25 * SLOPED_HAUNCHES), 0.5 * (14.7 + 12.25 * SLOPED_HAUNCHES), 0.1},
                      // A negative X2 gives no level difference, whatever the girders' levels.
                      SlabCase{"no_levels_given", "1.0", "1.0 -1.0 0.1 0.2 0.2 1.0 1.0 0.4 0.4 0.1", false,
                               0.5 * REFERENCE_WEIGHT, 0.5 * REFERENCE_WEIGHT, 0.1}),
    [](const ::testing::TestParamInfo<SlabCase>& info) { return std::string(info.param.what); });

TEST_F(EndSlabLoads, EdgeStripsGoToTheOutermostRealGirders) {
    // G2 and G3 coincide; the top-most line L1 lies 1.0 above G1, the
    // bottom-most L2 1.0 below G4.
    lay_girders({0.0, -2.0, -2.0, -4.0});
    for (std::int32_t s = 1; s <= 5; ++s) {
        give_line_point(1, s, 10.0 * (s - 1), 1.0, 0.0);
        give_line_point(2, s, 10.0 * (s - 1), -5.0, 0.0);
    }
    model.UPPER_LINE_INDEX = 1;
    model.LOWER_LINE_INDEX = 2;
    ASSERT_TRUE(end_slab(std::string("END_ A G1 G2 S1 1.0 ") + REFERENCE_NUMBERS));
    ASSERT_TRUE(end_slab(std::string("END_ B G3 G4 S5 1.0 ") + REFERENCE_NUMBERS));
    add_loads();
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    // Edge strip (0.5 * 0.4 + 1.0) * 0.5 * 0.2 * 24.5 * 1.0 = 2.94. The
    // empty panel G2-G3 passes the carry of A on to G2 under A's name.
    const double half = 0.5 * REFERENCE_WEIGHT;
    std::vector<PointLoad> expected;
    for (std::int32_t s : {1, 5}) {
        expected.push_back({"A", 1, s, half + 2.94, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN});
        expected.push_back({"A", 2, s, half, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN});
        expected.push_back({"B", 3, s, half, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN});
        expected.push_back({"B", 4, s, half + 2.94, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN});
    }
    expect_point_loads(expected, 1.0E-12);
}

TEST_F(EndSlabLoads, CarriesHalfOfEachPanelToTheNextGirder) {
    lay_girders({0.0, -2.0, -4.0});
    ASSERT_TRUE(end_slab(std::string("END_ E G1 G3 S1 1.0 ") + REFERENCE_NUMBERS));
    ASSERT_TRUE(end_slab(std::string("END_ F G1 G1 S5 1.0 ") + REFERENCE_NUMBERS));
    add_loads();
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    const double half = 0.5 * REFERENCE_WEIGHT;
    // At the last cross beam panel 1 has its own row F, panel 2 the
    // completed row E.
    expect_point_loads({{"E", 1, 1, half, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
                        {"E", 2, 1, 2.0 * half, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
                        {"E", 3, 1, half, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
                        {"F", 1, 5, half, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
                        {"E", 2, 5, 2.0 * half, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
                        {"E", 3, 5, half, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}},
                       1.0E-12);
}

TEST_F(EndSlabLoads, ADeckOfOneGirderGetsNoLoad) {
    lay_girders({0.0});
    ASSERT_TRUE(end_slab(std::string("END_ E G1 G1 S1 1.0 ") + REFERENCE_NUMBERS));
    EXPECT_FALSE(end_slab_rows.empty());
    add_loads();
    EXPECT_EQ(model.NUMBER_POINT_LOAD, 0);
    EXPECT_EQ(reading.ERROR_COUNT, 0);
}

struct BrokenSlabCase {
    const char* what;
    std::vector<double> ys;
    const char* numbers;
};

class BrokenEndSlabs : public EndSlabLoads, public ::testing::WithParamInterface<BrokenSlabCase> {};

TEST_P(BrokenEndSlabs, AreInputErrorsNamingTheLoad) {
    const BrokenSlabCase& c = GetParam();
    lay_girders(c.ys);
    ASSERT_TRUE(end_slab(std::string("END_ BAD G1 G2 S1 1.0 ") + c.numbers));
    add_loads();
    // One error for each end; no load is stored.
    EXPECT_EQ(reading.ERROR_COUNT, 2);
    EXPECT_EQ(model.NUMBER_POINT_LOAD, 0);
    const std::string line =
        "    \r\n  122.橋面荷重[GRID_LOAD] ERROR : 床版増厚荷重を計算できません（幅・勾配・主桁位置を確認）: BAD (G1 - "
        "G2, ";
    EXPECT_EQ(chk_text(), line + "S1)\r\n" + line + "S5)\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenEndSlabs,
                         ::testing::Values(
                             // The flanges fill the panel: no clear width.
                             BrokenSlabCase{"no_clear_width", {0.0, -2.0}, "1.0 0 0 0.2 0.2 1.0 1.0 2.0 2.0 0.1"},
                             // The girders coincide: no panel width.
                             BrokenSlabCase{"coinciding_girders", {0.0, 0.0}, REFERENCE_NUMBERS},
                             // Rising 2.0 over the 2.0 panel, the near haunch slope -1 runs
                             // parallel to the deck: 1 + X6 m = 0.
                             BrokenSlabCase{"parallel_haunch", {0.0, -2.0}, "1.0 0 2.0 0.2 0.2 -1.0 1.0 0.4 0.4 0.1"},
                             // A length that is a number, but a weight that is none (the
                             // reading refuses a length that is no finite number itself).
                             BrokenSlabCase{"load_of_no_number", {0.0, -2.0}, "1e308 0 0 0.2 0.2 1.0 1.0 0.4 0.4 0.1"}),
                         [](const ::testing::TestParamInfo<BrokenSlabCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(EndSlabLoads, LoadsBeyondThePointLoadTableAreAnError) {
    lay_girders({0.0, -2.0}, 3);
    ASSERT_TRUE(end_slab(std::string("END_ E1 G1 G2 S1 1.0 ") + REFERENCE_NUMBERS));
    add_loads();
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(model.NUMBER_POINT_LOAD, 3);
    EXPECT_EQ(chk_text(),
              "    \r\n  122.橋面荷重[GRID_LOAD] ERROR : Too many point loads for the point-load table, "
              "MAX_POINT_LOAD = 3\r\n  INPUT is =  床版増厚荷重 E1\r\n");
}

}  // namespace
}  // namespace ortelan::test
