// The deck-load block of the grid input export: the rows and their comment
// headers line by line, the runs of the variation rows, and the block read
// back by the grid input's deck-load reader.
#include "grid_convert/grid_export_loads.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "grid_convert/cleaned_copy.h"
#include "grid_input/deck_load_fixture.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;

// A row given field by field.
std::string fields(std::initializer_list<std::string_view> parts) {
    std::string row;
    for (std::string_view p : parts) row += p;
    return row;
}

const std::string BLOCK_HEAD = "[GRID_LOAD]   入力任意, 面積荷重入力する場合，単位体積荷重=1.00 ";
const std::string SURFACE_HEAD =
    "! 荷重タイプ   面荷重名(SURFACE) 左側LINE名 右側LINE名    面荷重L        面荷重R  単位体積荷重";
const std::string LINE_HEAD = "! 荷重タイプ   線荷重名(LINE_L)  左側LINE名 右側LINE名   相対位置   単位長さ荷重";
const std::string SURFACE_RUN_HEAD =
    "! 荷重タイプ   面荷重名(変化)   横桁始  横桁終       面荷始L    面荷始R   面荷終L   面荷終R";
const std::string LINE_RUN_HEAD =
    "! 荷重タイプ   線荷重名(変化)   横桁始  横桁終       線荷始D    線荷始P   線荷終D   線荷終P";
const std::string POINT_HEAD = "! 荷重タイプ   節点荷重名(POINT)  横桁名   主桁名       荷重値";
const std::string SNOW_HEAD = "! 荷重タイプ   荷重名(SNOW)      左側LINE名 右側LINE名  分布荷重値";
const std::string LIVE_HEAD = "! 活荷重タイプ 荷重名(LIVE)      左車道左右LINE名   右車道左右LINE名 ";
const std::string BLOCK_END = "[END GRID_LOAD]LIVE: 群集荷重,BL,BT,AL,AT 最大５種類同時計算できる ";
const std::string NO_SNOW =
    fields({"  SNOW  ", "       ", "雪荷重              ", " ", "     0", "  ", "     0", "   ", "      0.0000"});

// The values of one interval: start of side 1, start of side 2, end of side
// 1, end of side 2 (a line load: intensity, position, intensity, position).
using Interval = std::array<double, 4>;

class ExportLoads : public DeckLoadTest {
protected:
    void SetUp() override {
        DeckLoadTest::SetUp();
        for (std::int32_t k = 1; k <= 4; ++k) model.DECK_LOAD_TYPE_CODE(k) = k;
    }

    // A deck load as the conversion leaves it: `intervals` gives intervals
    // 1, 2, ... in order (one entry for all of them); the cells outside the
    // intervals stay 0.0.
    void add_load(std::int32_t kind, std::string_view name, std::int32_t left, std::int32_t right,
                  const std::vector<Interval>& intervals) {
        const std::int32_t i = ++model.NUMBER_DECK_LOAD;
        model.DECK_LOAD_KIND(i) = kind;
        model.DECK_LOAD_CASE_NAME(i) = to_cp932(name);
        model.DECK_LOAD_LINES(i, 1) = left;
        model.DECK_LOAD_LINES(i, 2) = right;
        for (std::int32_t s = 1; s < model.MAX_SWAY; ++s) {
            const std::size_t at = intervals.size() == 1 ? 0 : static_cast<std::size_t>(s - 1);
            if (at >= intervals.size()) break;
            const Interval& v = intervals[at];
            model.DECK_LOAD_SURFACE(i, 1, s, 2) = v[0];
            model.DECK_LOAD_SURFACE(i, 2, s, 2) = v[1];
            model.DECK_LOAD_SURFACE(i, 1, s + 1, 1) = v[2];
            model.DECK_LOAD_SURFACE(i, 2, s + 1, 1) = v[3];
        }
    }

    void add_point_load(std::string_view name, std::int32_t girder, std::int32_t sway, double value) {
        const std::int32_t p = ++model.NUMBER_POINT_LOAD;
        model.POINT_LOAD_KIND(p) = 4;
        model.POINT_LOAD_CASE_NAME(p) = to_cp932(name);
        model.POINT_LOAD_REF_1(p, 1) = model.POINT_LOAD_REF_1(p, 2) = -girder;
        model.POINT_LOAD_REF_2(p, 1) = model.POINT_LOAD_REF_2(p, 2) = sway;
        model.POINT_LOAD_VALUE(p, 1) = value;
    }

    // The block as written, CP932 bytes.
    std::string exported_bytes() {
        const std::filesystem::path path = dir / "export.ABD";
        std::filesystem::remove(path);
        TextFile out;
        EXPECT_TRUE(out.open(path));
        write_grid_export_loads(model, out);
        EXPECT_TRUE(out.close());
        return read_file_bytes(path);
    }
    // The block's lines as UTF-8.
    Lines exported() { return split_at(from_cp932(exported_bytes()), "\r\n"); }
    // The block as the cleaned copy of an input holding it gives it to the
    // readers (UTF-8).
    std::string cleaned_block() {
        exported_bytes();
        make_cleaned_copy(dir / "export.ABD", dir / "export_clean.ABD");
        return from_cp932(read_file_bytes(dir / "export_clean.ABD"));
    }
    // The lines of the deck loads and point loads: those between the block's
    // first line and the snow header.
    Lines load_lines() {
        const Lines all = exported();
        Lines rows;
        for (std::size_t j = 1; j < all.size() && all[j] != SNOW_HEAD; ++j) rows.push_back(all[j]);
        return rows;
    }
};

TEST_F(ExportLoads, ConstantRowsWithTheirHeadersAndTheEmptyBlockEnd) {
    add_load(3, "PAVE", 1, 4, {{2.5, 3.0, 2.5, 3.0}});
    add_load(3, "SLAB", 2, 3, {{6.0, 6.0, 6.0, 6.0}});
    add_load(0, "", 0, 0, {{0.0, 0.0, 0.0, 0.0}});
    // A girder as a bounding line, and no intensity.
    add_load(2, "RAIL", -1, 2, {{0.0, 0.25, 0.0, 0.25}});
    add_load(3, "NOLINE", 0, 2, {{1.0, 1.0, 1.0, 1.0}});
    add_load(1, "CURB", 1, 2, {{2.0, 0.5, 2.0, 0.5}});
    // A load acting upwards keeps its intensity.
    add_load(2, "UPLIFT", 1, 2, {{-2.0, 0.5, -2.0, 0.5}});
    add_load(4, "OTHER", 1, 2, {{1.0, 1.0, 1.0, 1.0}});
    add_load(3, "FORM", 1, 4, {{1.0, 1.0, 1.0, 1.0}});
    // A point load on no girder or at no cross beam is left out.
    add_point_load("P0", 0, 2, 5.0);
    add_point_load("P1", 1, 0, 5.0);
    EXPECT_EQ(exported(),
              (Lines{BLOCK_HEAD, SURFACE_HEAD,
                     " SURFACE       PAVE                 L1      L4           2.500000       3.000000    1.00",
                     " SURFACE       SLAB                 L2      L3           6.000000       6.000000    1.00",
                     LINE_HEAD, "  LINE_L       RAIL                 G1      L2           0.250000       0.000001",
                     "  LINE_L       CURB                 L1      L2           0.500000       2.000000",
                     "  LINE_L       UPLIFT               L1      L2           0.500000      -2.000000", SURFACE_HEAD,
                     " SURFACE       FORM                 L1      L4           1.000000       1.000000    1.00",
                     SNOW_HEAD, NO_SNOW, BLOCK_END, " "}));
}

TEST_F(ExportLoads, VariationRunsAlongTheBridge) {
    const Interval a = {1.0, 2.0, 1.0, 2.0};
    const Interval b = {4.0, 5.0, 4.0, 5.0};
    const std::string pave_row =
        " SURFACE       PAVE                 L1      L2           1.000000       2.000000    1.00";
    const std::string pave_1_3 =
        "-SURFACE       PAVE                 S1      S3        1.0000    2.0000    1.0000    2.0000";
    const std::string pave_3_5 =
        "-SURFACE       PAVE                 S3      S5        4.0000    5.0000    4.0000    5.0000";
    struct Case {
        const char* what;
        std::int32_t sways;
        std::int32_t kind;
        std::vector<Interval> intervals;
        Lines rows;
    };
    const std::vector<Case> cases = {
        {"equal in every interval", 5, 3, {a}, {SURFACE_HEAD, pave_row}},
        {"start and end differ inside each interval alike: the start values stand",
         5,
         3,
         {{1.0, 2.0, 3.0, 4.0}},
         {SURFACE_HEAD, pave_row}},
        {"differences of 1.0E-6 or less are no change",
         5,
         3,
         {a, {1.0000009, 2.0, 1.0, 1.9999991}, a, a},
         {SURFACE_HEAD, pave_row}},
        {"a difference just above 1.0E-6 is a change",
         5,
         3,
         {a, a, a, {1.0, 2.0, 1.0, 2.000002}},
         {SURFACE_HEAD, pave_row, SURFACE_RUN_HEAD,
          "-SURFACE       PAVE                 S1      S4        1.0000    2.0000    1.0000    2.0000",
          "-SURFACE       PAVE                 S4      S5        1.0000    2.0000    1.0000    2.0000"}},
        {"two cross beams: one interval, whatever the cells beyond hold", 2, 3, {a, b, b, b}, {SURFACE_HEAD, pave_row}},
        {"three cross beams change at the second interval",
         3,
         3,
         {a, b, a, a},
         {SURFACE_HEAD, pave_row, SURFACE_RUN_HEAD,
          "-SURFACE       PAVE                 S1      S2        1.0000    2.0000    1.0000    2.0000",
          "-SURFACE       PAVE                 S2      S3        4.0000    5.0000    4.0000    5.0000"}},
        {"one change at cross beam 3",
         5,
         3,
         {a, a, b, b},
         {SURFACE_HEAD, pave_row, SURFACE_RUN_HEAD, pave_1_3, pave_3_5}},
        {"only the end of the last interval differs",
         5,
         3,
         {a, a, a, {1.0, 2.0, 1.5, 2.0}},
         {SURFACE_HEAD, pave_row, SURFACE_RUN_HEAD,
          "-SURFACE       PAVE                 S1      S4        1.0000    2.0000    1.0000    2.0000",
          "-SURFACE       PAVE                 S4      S5        1.0000    2.0000    1.5000    2.0000"}},
        // A line load: position before intensity; the change rows set the
        // cross beams one blank apart, the last row two; no intensity is
        // written as it is.
        {"line load changing twice",
         5,
         2,
         {{10.0, 0.0, 10.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {10.0, 0.25, 12.5, 0.75}},
         {LINE_HEAD, "  LINE_L       PAVE                 L1      L2           0.000000      10.000000", LINE_RUN_HEAD,
          " -LINE_L       PAVE                 S1     S2         0.0000   10.0000    0.0000   10.0000",
          " -LINE_L       PAVE                 S2     S4         0.0000    0.0000    0.0000    0.0000",
          " -LINE_L       PAVE                 S4      S5        0.2500   10.0000    0.7500   12.5000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.NUMBER_DECK_LOAD = 0;
        model.DECK_LOAD_SURFACE.fill(0.0);
        model.NUMBER_SWAY = c.sways;
        add_load(c.kind, "PAVE", 1, 2, c.intervals);
        EXPECT_EQ(load_lines(), c.rows);
    }
}

TEST_F(ExportLoads, HeadersAgainAfterVariationRowsAndForEachKindOfRow) {
    const Interval a = {1.0, 1.0, 1.0, 1.0};
    const Interval b = {2.0, 2.0, 2.0, 2.0};
    add_load(3, "S_RUN", 1, 2, {a, b, b, b});
    add_load(3, "S_ONE", 1, 2, {a});
    add_load(3, "S_TWO", 1, 2, {a});
    add_load(2, "L_RUN", 1, 2, {a, a, a, b});
    add_load(2, "L_RUN2", 1, 2, {b, b, b, a});
    add_load(2, "L_ONE", 1, 2, {a});
    add_point_load("集中荷重", 2, 3, 100.0);
    add_point_load("P0", 0, 3, 1.0);
    add_point_load("集中荷重", 1, 5, -2.5);
    EXPECT_EQ(load_lines(),
              (Lines{SURFACE_HEAD,
                     " SURFACE       S_RUN                L1      L2           1.000000       1.000000    1.00",
                     SURFACE_RUN_HEAD,
                     "-SURFACE       S_RUN                S1      S2        1.0000    1.0000    1.0000    1.0000",
                     "-SURFACE       S_RUN                S2      S5        2.0000    2.0000    2.0000    2.0000",
                     SURFACE_HEAD,
                     " SURFACE       S_ONE                L1      L2           1.000000       1.000000    1.00",
                     " SURFACE       S_TWO                L1      L2           1.000000       1.000000    1.00",
                     LINE_HEAD,
                     "  LINE_L       L_RUN                L1      L2           1.000000       1.000000",
                     LINE_RUN_HEAD,
                     " -LINE_L       L_RUN                S1     S4         1.0000    1.0000    1.0000    1.0000",
                     " -LINE_L       L_RUN                S4      S5        2.0000    2.0000    2.0000    2.0000",
                     LINE_HEAD,
                     "  LINE_L       L_RUN2               L1      L2           2.000000       2.000000",
                     LINE_RUN_HEAD,
                     " -LINE_L       L_RUN2               S1     S4         2.0000    2.0000    2.0000    2.0000",
                     " -LINE_L       L_RUN2               S4      S5        1.0000    1.0000    1.0000    1.0000",
                     LINE_HEAD,
                     "  LINE_L       L_ONE                L1      L2           1.000000       1.000000",
                     POINT_HEAD,
                     "  POINT        集中荷重             S3      G2        100.0000",
                     "  POINT        集中荷重             S5      G1         -2.5000"}));
}

TEST_F(ExportLoads, OneSnowRowAndTheRequestedLiveLoads) {
    // Only the first snow strip is written.
    model.NUMBER_SNOW = 2;
    model.SNOW_LINE(1, 1) = 1;
    model.SNOW_LINE(1, 2) = 4;
    model.SNOW_LOAD(1) = 0.7;
    model.SNOW_LINE(2, 1) = 2;
    model.SNOW_LINE(2, 2) = 3;
    model.SNOW_LOAD(2) = 9.0;
    // Crowd on two walkways, B live L on one carriageway, A live L with lanes
    // but not requested, A live T requested without lanes.
    model.LIVE_REQUEST_CROWD = 2;
    for (std::int32_t c = 1; c <= 4; ++c) model.LIVE_LANE_LINE(1, c) = c;
    model.LIVE_REQUEST_BL = 1;
    model.LIVE_LANE_LINE(2, 1) = 2;
    model.LIVE_LANE_LINE(2, 2) = 3;
    model.LIVE_LANE_LINE(3, 1) = 1;
    model.LIVE_LANE_LINE(3, 2) = 4;
    model.LIVE_REQUEST_AT = 1;
    // Field by field: word, 7 blanks, name (20), then the lines in 6 columns.
    EXPECT_EQ(exported(), (Lines{BLOCK_HEAD, SNOW_HEAD,
                                 fields({"  SNOW  ", "       ", "雪荷重              ", " ", "L1    ", "  ", "L4    ",
                                         "   ", "      0.7000"}),
                                 LIVE_HEAD,
                                 fields({"  LIVE  ", "       ", "群集荷重            ", " L1    ", "  L2    ", "   ",
                                         " L3    ", "  L4    ", "   "}),
                                 fields({"  LIVE  ", "       ", "BL活荷重            ", " L2    ", "  L3    ", "   ",
                                         "      0", "       0", "   "}),
                                 fields({"  LIVE  ", "       ", "AT活荷重            ", "      0", "       0", "   ",
                                         "      0", "       0", "   "}),
                                 BLOCK_END, " "}));
}

// A deck-load table as the card-image conversion fills it (pavement and slab
// surfaces, a kerb, a girder's self weight without load on one interval, an
// attached utility outside girder 1, a haunch acting upwards, empty rows), read back by the grid
// input's deck-load reader: every written load once, with its kind, name,
// lines and the values of every interval.
TEST_F(ExportLoads, ReadBackByTheDeckLoadReaderGivesTheSameLoads) {
    const Interval zero = {0.0, 0.0, 0.0, 0.0};
    add_load(3, "床版", 1, 4, {{6.0, 6.0, 6.0, 6.0}, {6.0, 6.0, 6.0, 6.0}, zero, zero});
    add_load(3, "車道舗装", 2, 3, {{2.5, 2.5, 2.5, 2.5}});
    add_load(0, "", 0, 0, {zero});
    add_load(3, "歩道舗装", 1, 2, {{3.0, 3.0, 3.0, 3.0}});
    add_load(2, "地覆", 1, 2, {{2.0, 0.5, 2.0, 0.5}});
    add_load(2, "桁自重_1", -1, -1, {{10.0, 0.0, 10.0, 0.0}, {10.0, 0.0, 10.0, 0.0}, zero, {10.0, 0.0, 10.0, 0.0}});
    add_load(2, "添架物-1", 1, -1, {{1.0, 0.75, 1.0, 0.75}});
    add_load(2, "ハンチ_1", -1, -1, {{-0.5, 0.0, -0.5, 0.0}});
    add_load(0, "", 0, 0, {zero});
    add_load(3, "型枠", 1, 4, {{1.0, 1.0, 1.0, 1.0}});
    add_point_load("集中荷重", 1, 2, 100.0);
    model.NUMBER_SNOW = 1;
    model.SNOW_LINE(1, 1) = 1;
    model.SNOW_LINE(1, 2) = 4;
    model.SNOW_LOAD(1) = 0.7;
    model.LIVE_REQUEST_BL = 1;
    model.LIVE_LANE_LINE(2, 1) = 2;
    model.LIVE_LANE_LINE(2, 2) = 3;
    model.LIVE_REQUEST_CROWD = 2;
    model.LIVE_LANE_LINE(1, 1) = 1;
    model.LIVE_LANE_LINE(1, 2) = 2;
    model.LIVE_LANE_LINE(1, 3) = 4;
    model.LIVE_LANE_LINE(1, 4) = 3;

    const DeckLoadTable written = model;
    const std::int32_t written_count = model.NUMBER_DECK_LOAD;
    ASSERT_EQ(read(cleaned_block()), -1) << chk_text();
    EXPECT_EQ(errors, 0);

    // The rows no load stands in are not written: the loads are numbered
    // without them.
    std::int32_t i = 0;
    const std::int32_t n = model.NUMBER_SWAY;
    for (std::int32_t w = 1; w <= written_count; ++w) {
        if (written.DECK_LOAD_KIND(w) == 0) continue;
        ++i;
        SCOPED_TRACE(testing::Message() << "load " << w << " read as " << i);
        ASSERT_LE(i, model.NUMBER_DECK_LOAD);
        EXPECT_EQ(model.DECK_LOAD_KIND(i), written.DECK_LOAD_KIND(w));
        EXPECT_EQ(model.DECK_LOAD_CASE_NAME(i), written.DECK_LOAD_CASE_NAME(w));
        EXPECT_EQ(model.DECK_LOAD_LINES(i, 1), written.DECK_LOAD_LINES(w, 1));
        EXPECT_EQ(model.DECK_LOAD_LINES(i, 2), written.DECK_LOAD_LINES(w, 2));
        // The values are exact at 4 decimals; a constant row's intensity of
        // nothing would come back as 0.000001.
        for (std::int32_t s = 1; s < n; ++s)
            for (std::int32_t a = 1; a <= 2; ++a) {
                SCOPED_TRACE(testing::Message() << "interval " << s << " side " << a);
                EXPECT_NEAR(model.DECK_LOAD_SURFACE(i, a, s, 2), written.DECK_LOAD_SURFACE(w, a, s, 2), 1.0E-9);
                EXPECT_NEAR(model.DECK_LOAD_SURFACE(i, a, s + 1, 1), written.DECK_LOAD_SURFACE(w, a, s + 1, 1), 1.0E-9);
            }
    }
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 8);

    ASSERT_EQ(model.NUMBER_POINT_LOAD, 1);
    EXPECT_EQ(name(model.POINT_LOAD_CASE_NAME(1)), "集中荷重");
    EXPECT_EQ(model.POINT_LOAD_REF_1(1, 1), -1);
    EXPECT_EQ(model.POINT_LOAD_REF_2(1, 1), 2);
    EXPECT_EQ(model.POINT_LOAD_VALUE(1, 1), 100.0);
    EXPECT_EQ(model.POINT_LOAD_VALUE(1, 2), POINT_LOAD_NOT_GIVEN);

    EXPECT_EQ(model.NUMBER_SNOW, 1);
    EXPECT_EQ(model.SNOW_LINE(1, 1), 1);
    EXPECT_EQ(model.SNOW_LINE(1, 2), 4);
    EXPECT_DOUBLE_EQ(model.SNOW_LOAD(1), 0.7);

    EXPECT_EQ(model.LIVE_REQUEST_CROWD, 2);
    EXPECT_EQ(model.LIVE_REQUEST_BL, 1);
    EXPECT_EQ(model.LIVE_REQUEST_AL + model.LIVE_REQUEST_BT + model.LIVE_REQUEST_AT, 0);
    for (std::int32_t k = 1; k <= 5; ++k)
        for (std::int32_t c = 1; c <= 4; ++c) {
            SCOPED_TRACE(testing::Message() << "live kind " << k << " edge " << c);
            EXPECT_EQ(model.LIVE_LANE_LINE(k, c), written.LIVE_LANE_LINE(k, c));
        }
}

TEST_F(ExportLoads, ASnowRowOfNothingReadsBackAsNoSnow) {
    ASSERT_EQ(read(cleaned_block()), -1) << chk_text();
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(model.NUMBER_SNOW, 0);
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 0);
    EXPECT_EQ(model.NUMBER_POINT_LOAD, 0);
}

}  // namespace
}  // namespace ortelan::test
