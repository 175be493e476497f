// The deck loads and named cases of a casting step, from positions and
// casting-load lines filled in code.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "stages/casting.h"
#include "stages/casting_position_table.h"
#include "support/model_capacities.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

// One casting-load line: position, load name, the eight values.
struct LoadLine {
    std::string position, name;
    std::vector<double> values;
};

// Values of a typed line as the step reader stores them: indices + 1.0E-6,
// the kind with its tenth.
LoadLine surface(std::string position, std::string name, double factor, double value) {
    return {std::move(position), std::move(name), {1 + 1e-6, 2 + 1e-6, factor, value, 0, 0, 0, 1.1}};
}
LoadLine line_load(std::string position, std::string name, double ratio, double value) {
    return {std::move(position), std::move(name), {1 + 1e-6, 2 + 1e-6, ratio, value, 0, 0, 0, 2.1}};
}

// Girders G1, G2 over cross beams S1..S4; P1 at (S2, 4.0) on G1 and
// (S2, 5.0) on G2, P2 on S4 of both.
const std::vector<CastingPosition> P1_P2 = {{1, "P1", 2, 4.0}, {1, "P2", 4, 0.0}, {2, "P1", 2, 5.0}, {2, "P2", 4, 0.0}};

class CastingStepLoads : public ::testing::Test {
protected:
    void SetUp() override {
        m = Model();
        size_model_tables(m, {.girders = 2, .sways = 4, .deck_loads = 3, .point_loads = 3});
        m.NUMBER_GIRDER = 2;
        m.NUMBER_SWAY = 4;
        for (std::int32_t k = 1; k <= 4; ++k) m.DECK_LOAD_TYPE_CODE(k) = k;
        m.GIRDER_FIRST_PANEL.resize(2);
        m.GIRDER_FIRST_PANEL(1) = m.GIRDER_FIRST_PANEL(2) = 1;
        // What the input's own loads left.
        m.NUMBER_DECK_LOAD = 3;
        m.NUMBER_POINT_LOAD = 3;
        m.LIVE_REQUEST_CROWD = 1;
        m.NUMBER_SNOW = 2;
        m.NUMBER_CASE_NAME = 4;
        m.DECK_LOAD_SURFACE.fill(7.0);
    }

    void run(const std::vector<CastingPosition>& positions, const std::vector<LoadLine>& lines,
             std::string_view label = "01") {
        put_casting_positions(m, positions);
        // Step 2 holds the lines; step 1 is another step's.
        const auto n = static_cast<std::int32_t>(lines.size());
        m.NUMBER_CASTING_STEP = 2;
        m.MAX_STEP_ITEM_2 = std::max(n, 2);
        m.STEP_LOAD_COUNT.resize(2);
        m.STEP_LOAD_COUNT(1) = 1;
        m.STEP_LOAD_COUNT(2) = n;
        m.STEP_LOAD_POSITION.resize(2, m.MAX_STEP_ITEM_2);
        m.STEP_LOAD_NAME.resize(2, m.MAX_STEP_ITEM_2);
        m.STEP_LOAD_VALUE.resize(2, m.MAX_STEP_ITEM_2, 8);
        for (std::int32_t j = 1; j <= n; ++j) {
            const LoadLine& l = lines[static_cast<std::size_t>(j - 1)];
            m.STEP_LOAD_POSITION(2, j) = l.position;
            m.STEP_LOAD_NAME(2, j) = l.name;
            for (std::size_t i = 0; i < l.values.size(); ++i)
                m.STEP_LOAD_VALUE(2, j, static_cast<std::int32_t>(i + 1)) = l.values[i];
        }
        build_casting_step_loads(m, label, 2);
    }

    std::vector<std::string> case_names() const {
        std::vector<std::string> v;
        for (std::int32_t p = 1; p <= m.NUMBER_CASE_NAME; ++p) v.emplace_back(m.CASE_NAME(p).trimmed());
        return v;
    }

    // The panels after cross beam s that row d loads: value `a` just after
    // s and just before s + 1 on side 1, `b` on side 2; 0 everywhere else.
    void expect_panels(std::int32_t d, const std::set<std::int32_t>& panels, double a, double b) const {
        for (std::int32_t side = 1; side <= 2; ++side)
            for (std::int32_t s = 1; s <= 4; ++s) {
                SCOPED_TRACE("side " + std::to_string(side) + " cross beam " + std::to_string(s));
                const double v = side == 1 ? a : b;
                EXPECT_EQ(m.DECK_LOAD_SURFACE(d, side, s, 1), panels.count(s - 1) ? v : 0.0);
                EXPECT_EQ(m.DECK_LOAD_SURFACE(d, side, s, 2), panels.count(s) ? v : 0.0);
            }
    }

    Model m;
};

// The surface entry on P1 of the deck between L1 and L2.
TEST_F(CastingStepLoads, SurfaceEntryBecomesADeckRowOfItsStepCase) {
    run(P1_P2, {surface("P1", sj("生コン"), 0.25, 24.5)});
    EXPECT_EQ(m.NUMBER_DECK_LOAD, 1);
    EXPECT_EQ(m.MAX_DECK_LOAD, 2);
    EXPECT_EQ(m.NUMBER_POINT_LOAD, 0);
    EXPECT_EQ(m.MAX_POINT_LOAD, 1);
    EXPECT_EQ(m.LIVE_REQUEST_CROWD, 0);
    EXPECT_EQ(m.NUMBER_SNOW, 0);
    EXPECT_EQ(case_names(), (std::vector<std::string>{sj("Step01_生コン")}));
    EXPECT_EQ(m.DECK_LOAD_CASE(1), 1);
    EXPECT_EQ(m.DECK_LOAD_KIND(1), 3);
    EXPECT_EQ(m.DECK_LOAD_VALUE(1), 24.5);
    EXPECT_EQ(m.DECK_LOAD_LINES(1, 1), 1);
    EXPECT_EQ(m.DECK_LOAD_LINES(1, 2), 2);
    expect_panels(1, {1, 2}, 6.125, 6.125);
}

// Where the joints of the region fall, as partial marks in mm and the
// panels loaded.
TEST_F(CastingStepLoads, RegionOfAnEntryFromTheJointsOfItsPosition) {
    using Marks = std::map<std::pair<std::int32_t, std::int32_t>, double>;  // (cross beam, end) -> mm
    struct Case {
        const char* what;
        std::vector<CastingPosition> positions;
        const char* name;
        std::vector<std::int32_t> intervals;  // cross beams 1..4
        Marks marks;
        std::set<std::int32_t> panels;
    } cases[] = {
        {"end joint, mean of 4.0 and 5.0", P1_P2, "P1", {0, 2, 0, 0}, {{{2, 2}, 4500.0}}, {1, 2}},
        {"start joint, end on a cross beam", P1_P2, "P2", {0, 1, 0, 0}, {{{2, 1}, 4500.0}}, {2, 3}},
        {"two joints in one panel",
         {{1, "P1", 2, 4.0}, {1, "P2", 2, 8.0}, {2, "P1", 2, 5.0}, {2, "P2", 2, 9.0}},
         "P2",
         {0, 3, 0, 0},
         {{{2, 1}, 4500.0}, {{2, 2}, 8500.0}},
         {2}},
        {"G2 joint at another cross beam left out",
         {{1, "P1", 2, 4.0}, {2, "P1", 3, 5.0}},
         "P1",
         {0, 2, 0, 0},
         {{{2, 2}, 4000.0}},
         {1, 2}},
        {"end joint beyond the last cross beam",
         {{1, "P1", 2, 4.0}, {1, "P2", 4, 2.0}, {2, "P1", 2, 4.0}, {2, "P2", 4, 2.0}},
         "P2",
         {0, 1, 0, 2},
         {{{2, 1}, 4000.0}, {{4, 2}, 2000.0}},
         {2, 3}},
        {"position unknown", P1_P2, "PX", {0, 0, 0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run(c.positions, {line_load(c.name, "W", 0.5, 3.0)});
        ASSERT_EQ(m.NUMBER_DECK_LOAD, 1);
        EXPECT_EQ(m.DECK_LOAD_KIND(1), 2);
        for (std::int32_t s = 1; s <= 4; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(m.DECK_LOAD_INTERVAL(1, s), c.intervals[static_cast<std::size_t>(s - 1)]);
            for (std::int32_t end = 1; end <= 2; ++end) {
                const auto it = c.marks.find({s, end});
                EXPECT_EQ(m.DECK_LOAD_LINE(1, s, end), it == c.marks.end() ? 0.0 : it->second);
            }
        }
        // A line load: its intensity on side 1, the ratio on side 2.
        expect_panels(1, c.panels, 3.0, 0.5);
        EXPECT_EQ(case_names(), (std::vector<std::string>{"Step01_W"}));
    }
}

// A girder without elements (no first cross beam) fixes no region and adds
// no joint to the mean.
TEST_F(CastingStepLoads, GirderWithoutElementsIsPassedOver) {
    struct Case {
        const char* what;
        std::vector<CastingPosition> positions;
        std::vector<std::int32_t> intervals;  // cross beams 1..4
        double end_mark;                      // DECK_LOAD_LINE(1, 2, 2)
        std::set<std::int32_t> panels;
    } cases[] = {
        {"only on the bare girder", {{1, "P1", 2, 0.0}}, {0, 0, 0, 0}, 0.0, {}},
        {"on both girders", {{1, "P1", 2, 0.0}, {2, "P1", 2, 4.0}}, {0, 2, 0, 0}, 4000.0, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        m.GIRDER_FIRST_PANEL(1) = 0;
        run(c.positions, {surface("P1", "W", 0.5, 4.0)});
        for (std::int32_t s = 1; s <= 4; ++s)
            EXPECT_EQ(m.DECK_LOAD_INTERVAL(1, s), c.intervals[static_cast<std::size_t>(s - 1)]) << s;
        EXPECT_EQ(m.DECK_LOAD_LINE(1, 2, 2), c.end_mark);
        expect_panels(1, c.panels, 2.0, 2.0);
    }
}

// Point entries go to the point loads; capacities keep one spare.
TEST_F(CastingStepLoads, PointEntryAndCapacities) {
    const LoadLine point{"P1", sj("桁"), {2 + 1e-6, 1 + 1e-6, 50, 0, 0, 0, 0, 3.1}};
    struct Case {
        const char* what;
        std::vector<LoadLine> lines;
        std::int32_t deck, points;
    } cases[] = {
        {"point only", {point}, 0, 1},
        {"point and surface", {surface("P1", "S", 1.0, 2.0), point}, 1, 1},
        {"no lines", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run(P1_P2, c.lines);
        EXPECT_EQ(m.NUMBER_DECK_LOAD, c.deck);
        EXPECT_EQ(m.MAX_DECK_LOAD, c.deck + 1);
        EXPECT_EQ(m.NUMBER_POINT_LOAD, c.points);
        EXPECT_EQ(m.MAX_POINT_LOAD, c.points + 1);
        EXPECT_EQ(m.DECK_LOAD_SURFACE.extent(3), 4);
        EXPECT_EQ(m.NUMBER_CASE_NAME, static_cast<std::int32_t>(c.lines.size()));
        if (c.points == 0) continue;
        EXPECT_EQ(m.POINT_LOAD_KIND(1), 4);
        EXPECT_EQ(m.POINT_LOAD_CASE(1), m.NUMBER_CASE_NAME);
        EXPECT_EQ(m.CASE_NAME(m.NUMBER_CASE_NAME), std::string_view(sj("Step01_桁")));
        EXPECT_EQ((std::vector<std::int32_t>{m.POINT_LOAD_REF_1(1, 1), m.POINT_LOAD_REF_1(1, 2),
                                             m.POINT_LOAD_REF_2(1, 1), m.POINT_LOAD_REF_2(1, 2)}),
                  (std::vector<std::int32_t>{-1, -1, 2, 2}));
        EXPECT_EQ((std::vector<double>{m.POINT_LOAD_VALUE(1, 1), m.POINT_LOAD_VALUE(1, 2), m.POINT_LOAD_VALUE(1, 3),
                                       m.POINT_LOAD_VALUE(1, 4)}),
                  (std::vector<double>{50.0, 0.0, 0.0, 0.0}));
    }
}

// Entries of one load name share a case; names are cut to 20 bytes on a
// character boundary, so two names equal in their first bytes share one too.
TEST_F(CastingStepLoads, EntriesOfEqualCaseNamesShareACase) {
    struct Case {
        const char* what;
        std::string label;
        std::vector<std::string> names;
        std::vector<std::string> cases;
        std::vector<std::int32_t> rows;  // DECK_LOAD_CASE of each entry
    } cases[] = {
        {"repeated name", "01", {"A", "B", "A"}, {"Step01_A", "Step01_B"}, {1, 2, 1}},
        {"three-digit label", "007", {"A"}, {"Step007_A"}, {1}},
        {"cut on a character boundary",
         "01",
         {sj("ああああああああ"), sj("ああああああいい")},
         {sj("Step01_ああああああ")},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::vector<LoadLine> lines;
        for (const std::string& n : c.names) lines.push_back(surface("P1", n, 1.0, 1.0));
        run(P1_P2, lines, c.label);
        EXPECT_EQ(case_names(), c.cases);
        for (std::size_t j = 0; j < c.rows.size(); ++j)
            EXPECT_EQ(m.DECK_LOAD_CASE(static_cast<std::int32_t>(j + 1)), c.rows[j]);
    }
}

}  // namespace
}  // namespace ortelan::test
