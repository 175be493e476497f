// The live-load cross sections of a carriageway built on decks filled in
// code: the aggregation intervals of straight and curved decks, the section
// positions and their merging, the points of each section with their
// listing, the fallback on an end cross beam, the stops (a section line that
// meets nothing, degenerate geometry, an edge pair without its second line,
// the capacities) and LINE_POINT kept as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "influence/live_sections.h"
#include "model/model.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;

struct NamedStation {
    std::string name;  // UTF-8
    double station;    // across the deck from the top-most line (m)
};

// A deck given per cross beam by the top-most line's point and the unit
// direction across the deck; every line and girder lies at its station
// along that direction, the same on every cross beam. Line 1 is the
// top-most line, line 2 the bottom-most one.
struct Deck {
    std::vector<PlanPoint> top;
    std::vector<PlanPoint> across;
    std::vector<std::string> sways;   // cross-beam names (UTF-8)
    std::vector<NamedStation> lines;  // line 1, line 2, further lines
    std::vector<NamedStation> girders;
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    double lane_station = 4.5;  // the carriageway's reference point
};

const std::vector<NamedStation> DECK_LINES = {{"地覆左", 0.0},   {"地覆右", 9.0}, {"左車道端", 0.5},
                                              {"右車道端", 8.5}, {"中央左", 4.0}, {"中央右", 5.0}};
const std::vector<NamedStation> GIRDERS = {{"G1", 1.5}, {"G2", 4.5}, {"G3", 7.5}};

// Cross beams across a straight deck along X at the given positions.
Deck straight_deck(const std::vector<double>& xs, std::vector<std::pair<std::int32_t, std::int32_t>> spans) {
    Deck d;
    for (std::size_t j = 0; j < xs.size(); ++j) {
        d.top.push_back({xs[j], 0.0});
        d.across.push_back({0.0, 1.0});
        d.sways.push_back("S" + std::to_string(j + 1));
    }
    d.lines = DECK_LINES;
    d.girders = GIRDERS;
    d.spans = std::move(spans);
    return d;
}

// The two-span deck of the listing: cross beams every 10 m, spans S1-S3 and
// S3-S5 with names of several widths.
Deck two_span_deck() {
    Deck d = straight_deck({0, 10, 20, 30, 40}, {{1, 3}, {3, 5}});
    d.sways = {"支点A", "C2", "中間支点", "C4", "支点B"};
    return d;
}

class LiveSections : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("deck", {WF_CHK}));
    }

    void make(const Deck& d, std::int32_t live_sections = 60) {
        const auto sways = static_cast<std::int32_t>(d.top.size());
        const auto lines = static_cast<std::int32_t>(d.lines.size());
        const auto girders = static_cast<std::int32_t>(d.girders.size());
        free_model_arrays(m);
        size_model_tables(
            m,
            {.lines = lines, .girders = girders, .sways = sways, .cross_beams = sways, .live_sections = live_sections});
        m.NUMBER_LINE = lines;
        m.NUMBER_GIRDER = girders;
        m.NUMBER_SWAY = sways;
        m.NUMBER_CROSS = sways;
        m.UPPER_LINE_INDEX = 1;
        m.LOWER_LINE_INDEX = 2;
        for (std::int32_t l = 1; l <= lines; ++l) m.LINE_NAME(l) = to_cp932(d.lines[l - 1].name);
        for (std::int32_t g = 1; g <= girders; ++g) m.GIRDER_NAME(g) = to_cp932(d.girders[g - 1].name);
        for (std::int32_t j = 1; j <= sways; ++j) {
            const PlanPoint u = d.top[j - 1];
            const PlanPoint n = d.across[j - 1];
            m.SWAY_NAME(j) = to_cp932(d.sways[j - 1]);
            m.SWAY_CROSS_INDEX(j) = j;
            m.SWAY_SLOPE(j) = std::abs(n.x) < 1e-12 ? 1.0E200 : n.y / n.x;
            for (std::int32_t l = 1; l <= lines; ++l) {
                const double s = d.lines[l - 1].station;
                m.LINE_POINT(l, j, 1) = u.x + s * n.x;
                m.LINE_POINT(l, j, 2) = u.y + s * n.y;
                m.LINE_POINT(l, j, 3) = 0.25 * l;
                m.LINE_STATION(l, j) = s;
            }
            for (std::int32_t g = 1; g <= girders; ++g) {
                const double s = d.girders[g - 1].station;
                m.GIRDER_POINT(g, j, 1) = u.x + s * n.x;
                m.GIRDER_POINT(g, j, 2) = u.y + s * n.y;
                m.GIRDER_STATION_AT_SWAY(g, j) = s;
            }
            m.SPAN_LANE(j, 1) = u.x + d.lane_station * n.x;
            m.SPAN_LANE(j, 2) = u.y + d.lane_station * n.y;
        }
        m.NUMBER_SPAN = static_cast<std::int32_t>(d.spans.size());
        for (std::int32_t s = 1; s <= m.NUMBER_SPAN; ++s) {
            m.SPAN_SWAY(s, 1) = d.spans[s - 1].first;
            m.SPAN_SWAY(s, 2) = d.spans[s - 1].second;
        }
        // The tables the live-load loop creates.
        const std::int32_t points = m.MAX_GIRDER + 5;
        m.LANE_SECTION_FLAG.resize(m.MAX_LIVE_SECTION);
        m.LANE_SECTION_FIRST_COUNT.resize(m.MAX_LIVE_SECTION);
        m.LANE_SECTION_REF_1.resize(m.MAX_LIVE_SECTION, points);
        m.LANE_SECTION_REF_2.resize(m.MAX_LIVE_SECTION, points);
        m.LANE_SECTION_X_1.resize(m.MAX_LIVE_SECTION, points);
        m.LANE_SECTION_X_2.resize(m.MAX_LIVE_SECTION, points);
        lanes(2, {3, 4, 0, 0});
    }

    void lanes(std::int32_t kind, std::array<std::int32_t, 4> ids) {
        m.LIVE_KIND = kind;
        for (std::int32_t n = 1; n <= 4; ++n) m.LIVE_LANE_LINE(kind, n) = ids[static_cast<std::size_t>(n - 1)];
    }

    // Moves point (id, cross beam j) along X.
    void shift(std::int32_t id, std::int32_t j, double dx) {
        if (id > 0)
            m.LINE_POINT(id, j, 1) += dx;
        else
            m.GIRDER_POINT(-id, j, 1) += dx;
    }

    int build() {
        return exit_status_of([&] { build_live_load_cross_sections(m, files); });
    }

    Lines utf8_chk() {
        Lines out;
        for (const auto& l : chk_lines()) out.push_back(from_cp932(l));
        return out;
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> intervals() const {
        std::vector<std::pair<std::int32_t, std::int32_t>> r;
        for (std::int32_t i = 1; i <= m.NUMBER_INTERVAL; ++i)
            r.emplace_back(m.INTERVAL_RANGE(i, 1), m.INTERVAL_RANGE(i, 2));
        return r;
    }
    std::vector<double> positions() const {
        std::vector<double> r;
        for (std::int32_t s = 1; s <= m.NUMBER_LIVE_SECTION; ++s) r.push_back(m.LANE_SECTION_POSITION(s));
        return r;
    }
    std::vector<std::int32_t> point_ids(std::int32_t s) const {
        std::vector<std::int32_t> r;
        for (std::int32_t p = 1; p <= m.LANE_SECTION_FLAG(s); ++p) r.push_back(m.LANE_SECTION_REF_2(s, p));
        return r;
    }
    // The first section at position d (within 1e-12), 0 when none.
    std::int32_t section_at(double d) const {
        for (std::int32_t s = 1; s <= m.NUMBER_LIVE_SECTION; ++s)
            if (std::abs(m.LANE_SECTION_POSITION(s) - d) < 1e-12) return s;
        return 0;
    }

    Model m;
};

// ---------------------------------------------------------------------------
// Intervals and sections

TEST_F(LiveSections, TwoSpanStraightDeckMatchesItsListing) {
    make(two_span_deck());
    ASSERT_EQ(build(), -1);

    std::ifstream golden(std::string(ORTELAN_FIXTURE_DIR) + "/live_sections_two_span_straight_deck.txt");
    ASSERT_TRUE(golden.good());
    Lines want;
    for (std::string line; std::getline(golden, line);) want.push_back(line);
    EXPECT_EQ(utf8_chk(), want);

    // The tables hold what the listing shows.
    ASSERT_EQ(m.NUMBER_INTERVAL, 2);
    EXPECT_EQ(intervals(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 3}, {3, 5}}));
    EXPECT_EQ(m.INTERVAL_SPAN(1), 1);
    EXPECT_EQ(m.INTERVAL_SPAN(2), 2);
    EXPECT_EQ(m.INTERVAL_SECTION_COUNT(1), 3);
    EXPECT_EQ(m.INTERVAL_SECTION_COUNT(2), 6);
    EXPECT_EQ(m.NUMBER_LIVE_SECTION, 6);
    EXPECT_EQ(positions(), (std::vector<double>{0, 10, 20, 0, 10, 20}));
    for (std::int32_t n = 1; n <= 4; ++n) EXPECT_EQ(m.LIVE_EDGE_LINE(n), (std::array<int, 4>{3, 4, 0, 0})[n - 1]);
    const std::int32_t segment[6] = {1, 2, 3, 3, 4, 5};
    const double left[5] = {0.5, 1.5, 4.5, 7.5, 8.5};
    for (std::int32_t s = 1; s <= 6; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(m.LANE_SECTION_FLAG(s), 5);
        EXPECT_EQ(m.LANE_SECTION_FIRST_COUNT(s), 5);
        EXPECT_EQ(point_ids(s), (std::vector<std::int32_t>{3, -1, -2, -3, 4}));
        for (std::int32_t p = 1; p <= 5; ++p) {
            EXPECT_EQ(m.LANE_SECTION_REF_1(s, p), segment[s - 1]);
            EXPECT_EQ(m.LANE_SECTION_X_2(s, p), 0.0);
            EXPECT_DOUBLE_EQ(m.LANE_SECTION_X_1(s, p), left[p - 1]);
        }
    }
}

TEST_F(LiveSections, IntervalsFollowTheCarriagewaysDeviationFromTheChord) {
    using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;
    struct Case {
        const char* name;
        Deck deck;
        Ranges want;
    };
    // An arc of radius 60 m (top-most line outside) with radial cross beams
    // 0.1 rad apart: the chord of the centre line lies up to 1.1 m inside.
    Deck arc = straight_deck({0, 0, 0, 0, 0}, {{1, 5}});
    for (std::size_t j = 0; j < 5; ++j) {
        const double t = 0.2 + 0.1 * static_cast<double>(j);
        arc.top[j] = {60.0 * std::cos(t), 60.0 * std::sin(t)};
        arc.across[j] = {-std::cos(t), -std::sin(t)};
    }
    // Decks along X whose top-most line is offset by y at each cross beam:
    // the deviation of cross beam j is -y (W0 = 9 m, tolerance 0.09 m).
    auto offset = [](std::vector<double> y) {
        Deck d = straight_deck({0, 10, 20, 30, 40}, {{1, 5}});
        for (std::size_t j = 0; j < y.size(); ++j) d.top[j].y = y[j];
        return d;
    };
    const Case cases[] = {
        {"straight", offset({0, 0, 0, 0, 0}), Ranges{{1, 5}}},
        {"within the tolerance", offset({0, -0.08, 0, 0.08, 0}), Ranges{{1, 5}}},
        {"arc", arc, Ranges{{1, 3}, {3, 5}}},
        {"both ways", offset({0, 0.3, 0.05, -0.2, 0}), Ranges{{1, 2}, {2, 4}, {4, 5}}},
        {"one way only, below", offset({0, 0.05, 0.3, 0.05, 0}), Ranges{{1, 3}, {3, 5}}},
        {"tie: the first cross beam wins", offset({0, -0.2, 0, -0.2, 0}), Ranges{{1, 2}, {2, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.deck);
        ASSERT_EQ(build(), -1);
        EXPECT_EQ(intervals(), c.want);
        for (std::int32_t i = 1; i <= m.NUMBER_INTERVAL; ++i) EXPECT_EQ(m.INTERVAL_SPAN(i), 1);
        ASSERT_GE(m.NUMBER_INTERVAL, 1);
        EXPECT_EQ(m.NUMBER_LIVE_SECTION, m.INTERVAL_SECTION_COUNT(m.NUMBER_INTERVAL));
        // Positions ascend within each interval.
        for (std::int32_t i = 1; i <= m.NUMBER_INTERVAL; ++i) {
            const std::int32_t first = i > 1 ? m.INTERVAL_SECTION_COUNT(i - 1) + 1 : 1;
            for (std::int32_t s = first + 1; s <= m.INTERVAL_SECTION_COUNT(i); ++s)
                EXPECT_LT(m.LANE_SECTION_POSITION(s - 1), m.LANE_SECTION_POSITION(s));
        }
    }
}

TEST_F(LiveSections, EdgeDeckLineIsMovedOntoItsGirdersAtIntervalEndsOnlyAndPutBack) {
    // The left edge lies 0.2 m off cross beam 1 (an interval end) and the
    // right edge 0.3 m off cross beam 2 (inside the interval).
    make(two_span_deck());
    shift(3, 1, 0.2);
    shift(4, 2, 0.3);
    const Cube<double> before = m.LINE_POINT;
    ASSERT_EQ(build(), -1);

    ASSERT_EQ(m.LINE_POINT.size(), before.size());
    EXPECT_EQ(std::memcmp(m.LINE_POINT.data(), before.data(), before.size() * sizeof(double)), 0);
    // Moved onto the line top-most line - G1 (X = 0) in proportion to its
    // distances from the two: no section of its own, and the section at 0
    // crosses the moved edge at its first point.
    const double d1 = std::sqrt(0.2 * 0.2 + 0.5 * 0.5);
    const double d2 = std::sqrt(0.2 * 0.2 + 1.0 * 1.0);
    const std::vector<double> want = {0, 10, 10.3, 20, 0, 10, 20};
    ASSERT_EQ(positions().size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(positions()[k], want[k], 1e-12) << k;
    EXPECT_EQ(m.LANE_SECTION_REF_2(1, 1), 3);
    EXPECT_EQ(m.LANE_SECTION_REF_1(1, 1), 1);
    EXPECT_EQ(m.LANE_SECTION_X_2(1, 1), 0.0);
    EXPECT_NEAR(m.LANE_SECTION_X_1(1, 1), 1.5 * d1 / (d1 + d2), 1e-12);
}

TEST_F(LiveSections, TablesTheLoopHasNotCreatedAreCreatedHere) {
    make(two_span_deck(), 8);
    m.LANE_SECTION_FLAG.clear();
    m.LANE_SECTION_FIRST_COUNT.clear();
    m.LANE_SECTION_REF_1.clear();
    m.LANE_SECTION_REF_2.clear();
    m.LANE_SECTION_X_1.clear();
    m.LANE_SECTION_X_2.clear();
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(m.LANE_SECTION_FLAG.extent(), 8);
    EXPECT_EQ(m.LANE_SECTION_REF_1.extent(2), m.MAX_GIRDER + 5);
    EXPECT_EQ(m.LANE_SECTION_X_2.extent(1), 8);
    EXPECT_EQ(m.NUMBER_LIVE_SECTION, 6);
    EXPECT_EQ(m.LANE_SECTION_FLAG(6), 5);
}

TEST(LiveSectionStations, GirdersBracketALineAcrossTheDeck) {
    Model m;
    size_model_tables(m, {.lines = 2, .girders = 3, .sways = 1, .cross_beams = 1});
    m.NUMBER_GIRDER = 3;
    m.UPPER_LINE_INDEX = 1;
    m.SWAY_CROSS_INDEX(1) = 1;
    const double stations[3] = {1.5, 4.5, 7.5};
    for (std::int32_t g = 1; g <= 3; ++g) {
        m.GIRDER_STATION_AT_SWAY(g, 1) = stations[g - 1];
        m.GIRDER_POINT(g, 1, 1) = 5.0;
        m.GIRDER_POINT(g, 1, 2) = stations[g - 1];
    }
    m.LINE_POINT(1, 1, 1) = 5.0;
    struct Case {
        double y;
        std::int32_t lo, hi;
    };
    for (const Case& c : {Case{0.0, 0, 1}, Case{1.0, 0, 1}, Case{1.5, 1, 1}, Case{1.5000005, 1, 1}, Case{3.0, 1, 2},
                          Case{7.5, 3, 3}, Case{9.0, 3, 4}}) {
        SCOPED_TRACE(c.y);
        m.LINE_POINT(2, 1, 1) = 5.0;
        m.LINE_POINT(2, 1, 2) = c.y;
        std::int32_t lo = -7, hi = -7;
        locate_distance_in_stations(m, 2, 1, lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
    // A girder as the id, and a deck without girders.
    std::int32_t lo = -7, hi = -7;
    locate_distance_in_stations(m, -2, 1, lo, hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 2);
    m.NUMBER_GIRDER = 0;
    lo = hi = -7;
    locate_distance_in_stations(m, 2, 1, lo, hi);
    EXPECT_EQ(lo, -7);
    EXPECT_EQ(hi, -7);
}

// ---------------------------------------------------------------------------
// Merging of positions

TEST_F(LiveSections, PositionsMergeByTheirSlotAndDistance) {
    // One carriageway L3-L4, or two: L3-L5 and L6-L4. The point is moved
    // along the deck at cross beam 2 (inside interval S1-S3, position 10);
    // W0 = 9 m, so deck lines merge within 9E-4 m.
    struct Case {
        const char* name;
        std::array<std::int32_t, 4> lanes;
        std::int32_t id;
        std::int32_t sway;
        double dx;
        std::int32_t sections;  // of interval 1
    };
    const std::array<std::int32_t, 4> one = {3, 4, 0, 0};
    const std::array<std::int32_t, 4> two = {3, 5, 6, 4};
    const Case cases[] = {
        {"outer left edge, exactly on", one, 3, 2, 0.0, 3},
        {"outer left edge (slot 1) within the tolerance", one, 3, 2, 5e-4, 4},
        {"right edge alone (slot 2) within the tolerance", one, 4, 2, 5e-4, 4},
        {"inner edge (slot 2 beside a second carriageway)", two, 5, 2, 5e-4, 3},
        {"inner edge (slot 3)", two, 6, 2, 5e-4, 3},
        {"outer right edge (slot 4)", two, 4, 2, 5e-4, 4},
        {"inner edge beyond the tolerance", two, 6, 2, 2e-3, 4},
        {"girder within 1e-16", one, -2, 1, 5e-17, 3},
        {"girder beyond 1e-16", one, -2, 1, 1e-15, 4},
        {"girder within the deck-line tolerance", one, -2, 2, 5e-4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(two_span_deck());
        lanes(2, c.lanes);
        shift(c.id, c.sway, c.dx);
        ASSERT_EQ(build(), -1);
        EXPECT_EQ(m.INTERVAL_SECTION_COUNT(1), c.sections);
        EXPECT_EQ(m.INTERVAL_SECTION_COUNT(2) - m.INTERVAL_SECTION_COUNT(1), 3);
    }
}

TEST_F(LiveSections, FootBeforeTheFirstCrossBeamGivesANegativePosition) {
    // G2 starts 0.3 m before cross beam 1 (G2 is no neighbour of an edge,
    // so no edge point is moved with it).
    make(two_span_deck());
    shift(-2, 1, -0.3);
    ASSERT_EQ(build(), -1);
    ASSERT_EQ(m.INTERVAL_SECTION_COUNT(1), 4);
    EXPECT_NEAR(m.LANE_SECTION_POSITION(1), -0.3, 1e-12);
    EXPECT_EQ(m.LANE_SECTION_POSITION(2), 0.0);
}

// ---------------------------------------------------------------------------
// Edge lines

TEST_F(LiveSections, EdgePairsAreOrderedAcrossTheDeck) {
    struct Case {
        const char* name;
        std::array<std::int32_t, 4> given;
        std::array<std::int32_t, 4> edges;
        std::vector<std::int32_t> points;
        std::int32_t first_count;
        std::string listed;
    };
    const Case cases[] = {
        {"one pair given right to left",
         {4, 3, 0, 0},
         {3, 4, 0, 0},
         {3, -1, -2, -3, 4},
         5,
         " 車道左右線 =          左車道端  ～  右車道端   ->  A活荷重(L荷重)"},
        {"second pair left of the first",
         {6, 4, 3, 5},
         {3, 5, 6, 4},
         {3, -1, 5, 6, -3, 4},
         3,
         " 車道左右線 =          左車道端  ～  右車道端   ->  A活荷重(L荷重)"},
        {"only the second pair",
         {0, 0, 4, 3},
         {0, 0, 3, 4},
         {3, -1, -2, -3, 4},
         0,
         " 車道左右線 =          左車道端  ～  右車道端   ->  A活荷重(L荷重)"},
        {"a girder as an edge",
         {-1, 4, 0, 0},
         {-1, 4, 0, 0},
         {-1, -1, -2, -3, 4},
         5,
         " 車道左右線 =          G1  ～  右車道端   ->  A活荷重(L荷重)"},
        {"no pair", {0, 0, 0, 0}, {0, 0, 0, 0}, {}, 0, "  ERROR: 車道左右線の計算  0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.chk().close();
        ASSERT_NO_FATAL_FAILURE(open_members(c.name, {WF_CHK}));
        make(two_span_deck());
        lanes(3, c.given);
        ASSERT_EQ(build(), -1);
        for (std::int32_t n = 1; n <= 4; ++n) EXPECT_EQ(m.LIVE_EDGE_LINE(n), c.edges[n - 1]) << n;
        EXPECT_EQ(point_ids(2), c.points);
        EXPECT_EQ(m.LANE_SECTION_FIRST_COUNT(2), c.first_count);
        EXPECT_EQ(utf8_chk().at(5), c.listed);
    }
}

TEST_F(LiveSections, EdgeGivenAsAGirderIsNeitherMovedNorSaved) {
    // G1 as the left edge starts 0.2 m after cross beam 1: it keeps that
    // point and makes its own section, and the section at 0 misses it and
    // takes the crossing with cross beam 1 instead (top-most line to G1).
    make(two_span_deck());
    lanes(2, {-1, 4, 0, 0});
    shift(-1, 1, 0.2);
    const Cube<double> girders = m.GIRDER_POINT;
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(std::memcmp(m.GIRDER_POINT.data(), girders.data(), girders.size() * sizeof(double)), 0);
    ASSERT_EQ(m.INTERVAL_SECTION_COUNT(1), 4);
    EXPECT_NEAR(m.LANE_SECTION_POSITION(2), 0.2, 1e-12);

    EXPECT_EQ(point_ids(1), (std::vector<std::int32_t>{1, -2, -3, 4}));  // the edge's point on cross beam 1
    EXPECT_EQ(m.LANE_SECTION_REF_1(1, 1), -1);
    EXPECT_EQ(m.LANE_SECTION_X_2(1, 1), 0.0);
    EXPECT_EQ(m.LANE_SECTION_X_1(1, 1), 0.0);
    const Lines lines = utf8_chk();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "  POINT=   1  線= *支点横桁= *地覆 左から距離= 0.00000E+00  横桁相対位置= 0.00000E+00"),
              lines.end());
}

TEST_F(LiveSections, GirderWithoutACrossingOfItsOwnIsLeftOut) {
    // G2 starts 0.5 m after cross beam 1: the section at 0 crosses G1 and G3
    // but not G2, which has no place between them.
    make(two_span_deck());
    shift(-2, 1, 0.5);
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(point_ids(1), (std::vector<std::int32_t>{3, -1, -3, 4}));
    for (std::int32_t p = 1; p <= 4; ++p) EXPECT_GE(m.LANE_SECTION_REF_1(1, p), 1) << p;
    EXPECT_EQ(m.LANE_SECTION_FIRST_COUNT(1), 4);
    const std::int32_t s = section_at(0.5);
    ASSERT_NE(s, 0);
    EXPECT_EQ(point_ids(s), (std::vector<std::int32_t>{3, -1, -2, -3, 4}));
}

TEST_F(LiveSections, CrossingJustShortOfACrossBeamMovesOntoIt) {
    struct Case {
        double dx;
        std::int32_t segment;
        double fraction;
    };
    for (const Case& c : {Case{-5e-7, 2, 0.0}, Case{-2e-5, 1, 1.0 - 2e-6}}) {
        SCOPED_TRACE(c.dx);
        make(two_span_deck());
        shift(-2, 2, c.dx);  // G2 at cross beam 2 makes a section at 10 + dx
        ASSERT_EQ(build(), -1);
        const std::int32_t s = section_at(10.0 + c.dx);
        ASSERT_NE(s, 0);
        EXPECT_EQ(m.LANE_SECTION_REF_2(s, 1), 3);
        EXPECT_EQ(m.LANE_SECTION_REF_1(s, 1), c.segment);
        EXPECT_NEAR(m.LANE_SECTION_X_2(s, 1), c.fraction, 1e-9);
    }
}

// ---------------------------------------------------------------------------
// Stops

TEST_F(LiveSections, SectionMissingALineAndBothEndCrossBeamsStops) {
    // Cross beams at 45 degrees; the left edge L3 turns back at cross beam 5
    // along its line, short of the deck's end: the section through G1 at
    // cross beam 4 misses L3, and neither end cross beam reaches that far.
    Deck d = straight_deck({0, 10, 20, 30, 40}, {{1, 5}});
    for (auto& n : d.across) n = {std::sqrt(0.5), std::sqrt(0.5)};
    d.lines.resize(3);
    make(d);
    lanes(2, {3, 2, 0, 0});
    m.LINE_POINT(3, 5, 1) = 20.0;
    m.LINE_POINT(3, 5, 2) = -20.0;
    EXPECT_EQ(build(), EXIT_INPUT_ERROR);
    const Lines lines = utf8_chk();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()),
              (Lines{" 横断面と横桁，主桁との交点が存在しない:   横桁・対傾構 = S5",
                     " 101.最上・下側線名及び活荷重基準線名を確認してください！"}));
    EXPECT_EQ(
        calls("message_box"),
        (Lines{"message_box|PRESS <OK> KEY TO Exit ...|活荷重境界線交点座標ERROR？( 横桁・対傾構 = S5) See *.chk & "
               "Contact to the DISTRIBUTER !  \\n\\n101.最上・下側線名及び活荷重基準線名を確認してください！"
               "|ok|information|default=0|application|=ok"}));
    EXPECT_TRUE(calls("run_editor_and_wait").empty());
    // LINE_POINT is back as it was given.
    EXPECT_EQ(m.LINE_POINT(3, 5, 1), 20.0);
}

TEST_F(LiveSections, DegenerateGeometryStopsWithTheBox) {
    struct Case {
        const char* name;
        const char* sway;
        void (*spoil)(Model&);
    };
    const Case cases[] = {
        {"coincident chord ends", "支点A",
         [](Model& m) {
             m.SPAN_LANE(3, 1) = m.SPAN_LANE(1, 1);
             m.SPAN_LANE(3, 2) = m.SPAN_LANE(1, 2);
         }},
        {"cross beam along the chord", "C2", [](Model& m) { m.SWAY_SLOPE(2) = 0.0; }},
        {"coincident ends of the second span", "中間支点",
         [](Model& m) {
             m.SPAN_LANE(5, 1) = m.SPAN_LANE(3, 1);
             m.SPAN_LANE(5, 2) = m.SPAN_LANE(3, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install_scripted();
        make(two_span_deck());
        c.spoil(m);
        EXPECT_EQ(build(), EXIT_INPUT_ERROR);
        const auto boxes = calls("message_box");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(std::string("( 横桁・対傾構 = ") + c.sway + ")"), std::string::npos) << boxes[0];
    }
}

TEST_F(LiveSections, CrossBeamParallelToAChordAlongYStops) {
    // A deck along Y (level cross beams); cross beam 2 along the deck.
    Deck d = two_span_deck();
    for (std::size_t j = 0; j < d.top.size(); ++j) {
        d.top[j] = {0.0, d.top[j].x};
        d.across[j] = {1.0, 0.0};
    }
    make(d);
    ASSERT_EQ(build(), -1);  // the level cross beams are fine
    EXPECT_EQ(m.NUMBER_LIVE_SECTION, 6);
    m.SWAY_SLOPE(2) = 1.0E200;
    EXPECT_EQ(build(), EXIT_INPUT_ERROR);
    EXPECT_EQ(calls("message_box").size(), 1u);
}

TEST_F(LiveSections, EdgePairWithoutItsSecondLineStops) {
    struct Case {
        const char* name;
        std::array<std::int32_t, 4> given;
        std::string line;
    };
    const Case cases[] = {
        {"first pair", {3, 0, 0, 0}, "  ERROR: 車道の右側線が未入力  ->  B活荷重(L荷重)  車道 = 1  左側線 = 左車道端"},
        {"second pair", {3, 5, -3, 0}, "  ERROR: 車道の右側線が未入力  ->  B活荷重(L荷重)  車道 = 2  左側線 = G3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.chk().close();
        ASSERT_NO_FATAL_FAILURE(open_members(c.name, {WF_CHK}));
        make(two_span_deck());
        lanes(2, c.given);
        EXPECT_EQ(build(), EXIT_INPUT_ERROR);
        EXPECT_EQ(utf8_chk().back(), c.line);
        EXPECT_TRUE(calls("message_box").empty());
    }
}

TEST_F(LiveSections, CountsBeyondTheirCapacitiesStop) {
    struct Case {
        const char* name;
        std::int32_t live_sections;
        std::int32_t max_interval;
        std::array<std::int32_t, 4> lanes;
        std::string line;
    };
    const Case cases[] = {
        {"intervals", 60, 1, {3, 4, 0, 0}, "  ERROR: 集計区間数が上限を超えます  MAX_INTERVAL = 1"},
        {"sections", 5, 0, {3, 4, 0, 0}, "  ERROR: 活荷重横断面数が上限を超えます  MAX_LIVE_SECTION = 5"},
        // Two carriageways over the whole deck: 2 x (2 + 3) points > 3 + 5.
        {"points", 60, 0, {3, 4, 1, 2}, "  ERROR: 横断面の点数が上限を超えます  MAX_GIRDER + 5 = 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.chk().close();
        ASSERT_NO_FATAL_FAILURE(open_members(c.name, {WF_CHK}));
        make(two_span_deck(), c.live_sections);
        if (c.max_interval > 0) m.MAX_INTERVAL = c.max_interval;
        lanes(2, c.lanes);
        EXPECT_EQ(build(), EXIT_INPUT_ERROR);
        EXPECT_EQ(utf8_chk().back(), c.line);
        EXPECT_TRUE(calls("message_box").empty());
    }
    // Exactly at the capacities the build goes through.
    make(two_span_deck(), 6);
    m.MAX_INTERVAL = 2;
    EXPECT_EQ(build(), -1);
    EXPECT_EQ(m.NUMBER_LIVE_SECTION, 6);
}

}  // namespace
}  // namespace ortelan::test
