// The fatigue design on a two-girder simple span built in code (see
// fatigue_design_fixture.h): the raw curves of the first pass against the
// closed-form lines, the kept curves and their corrected results, the lanes
// without panels, the panels beyond the last span, scratch records that
// disagree or end early, the stop, and that the worker count changes no
// byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "moving_loads/fatigue_design.h"
#include "moving_loads/fatigue_design_fixture.h"
#include "moving_loads/fatigue_design_passes.h"
#include "moving_loads/fatigue_scratch.h"
#include "runtime/cp932.h"
#include "stages/result_store_layout.h"
#include "support/scripted_fixture.h"

namespace ortelan {
namespace {

using S = test::FatigueDeckShape;

constexpr double kL = S::span;
const double kImpact = 1.0 + 10.0 / (20.0 + 50.0);

// The raw points of one element and lane as the first pass writes them.
struct ScratchLane {
    std::int32_t element = 0, lane = 0, first = 0, last = 0;
    std::vector<std::int32_t> panel, count;
    std::vector<double> x;
    std::vector<std::array<double, 12>> f;
};
struct Scratch {
    std::int32_t elements = 0, lanes = 0;
    std::vector<ScratchLane> records;  // element-major, lane-minor
    const ScratchLane& at(std::int32_t e, std::int32_t lane) const {
        return records[static_cast<std::size_t>((e - 1) * lanes + lane - 1)];
    }
};

// Reads the scratch records of the .ZFA (the panels of each lane header
// run from its first to its last cross beam).
Scratch parse_scratch(std::string bytes) {
    Scratch s;
    test::ByteCursor c(std::move(bytes));
    s.elements = c.i32();
    s.lanes = c.i32();
    while (c.ok() && !c.at_end()) {
        ScratchLane r;
        r.element = c.i32();
        r.lane = c.i32();
        r.first = c.i32();
        r.last = c.i32();
        for (std::int32_t p = r.first; p < r.last && c.ok(); ++p) {
            r.panel.push_back(c.i32());
            r.count.push_back(c.i32());
            for (std::int32_t k = 0; k < r.count.back() && c.ok(); ++k) {
                r.x.push_back(c.f64());
                std::array<double, 12> v{};
                for (double& f : v) f = c.f64();
                r.f.push_back(v);
            }
        }
        s.records.push_back(r);
    }
    EXPECT_TRUE(c.ok()) << "a record cut short at byte " << c.at();
    return s;
}

// The raw value of component c of G1's (or G2's) element in panel `es`
// at load position x, as computed: the line times `load` (P times the
// impact), and at the element's own cross beams the shear of the two
// panels met there averaged (the element's side of the unit jump in its
// own panel), while the lane's ends take their one panel's value.
double raw_value(std::int32_t c, std::int32_t es, double x, double load = -100.0 * kImpact) {
    const double a = S::station(es), b = S::station(es + 1);
    double v = S::line(c, a, b, x);
    if (c == 3 && x == a) v = a == 0.0 ? (kL - a) / kL : (-a / kL + (kL - a) / kL) / 2.0;
    if (c == 9 && x == b) v = b == kL ? b / kL : (b / kL - (kL - b) / kL) / 2.0;
    return v * load;
}

// The 41 load positions of a lane from C1 to C9: per 2.5 m panel 0,
// 0.3125, 0.625, 1.875, 2.1875 from its start, then the lane's end.
std::vector<double> lane_positions() {
    std::vector<double> x;
    for (std::int32_t s = 1; s < S::sways; ++s)
        for (double t : {0.0, 0.3125, 0.625, 1.875, 2.1875}) x.push_back(S::station(s) + t);
    x.push_back(kL);
    return x;
}

void expect_close(double actual, double expected, double scale = 1.0) {
    EXPECT_NEAR(actual, expected, 1e-9 * std::max({scale, std::abs(expected), 1.0})) << expected;
}

class FatigueDesignRun : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        deck = std::make_unique<test::FatigueDeck>(dir / "run");
    }
    void TearDown() override {
        deck.reset();
        ScriptedFixture::TearDown();
    }
    // The first pass alone: -1 when complete, -2 on a stop, else the exit
    // status.
    int first_pass(test::FatigueDeck& d, FatigueRun& run, const std::atomic<bool>& stop) {
        try {
            return run_fatigue_first_pass(*d.m, d.files, d.options, stop, run) ? -1 : -2;
        } catch (const ProgramEnd& e) {
            return e.status();
        }
    }
    int second_pass(test::FatigueDeck& d, const FatigueRun& run, FatigueCurveTable& t, std::string* reason = nullptr) {
        try {
            run_fatigue_second_pass(*d.m, d.files, d.options, run, t, true);
            return -1;
        } catch (const ProgramEnd& e) {
            if (reason) *reason = e.reason();
            return e.status();
        }
    }
    Scratch scratch(test::FatigueDeck& d) {
        d.files.binary(WF_ZFA).flush();
        return parse_scratch(test::read_file_bytes(d.path(WF_ZFA)));
    }
    std::vector<std::string> chk(test::FatigueDeck& d) { return test::work_member_lines(d.files, WF_CHK); }

    std::unique_ptr<test::FatigueDeck> deck;
    std::atomic<bool> no_stop{false};
};

// The raw curves of every element against the closed forms, on the deck as
// built and turned in plan by 0.3 rad (a turned deck has the same curves).
// Turned, the normal at a panel's last position meets the wheel line a hair
// beyond the cross beam; the position still belongs to its panel, so an
// element's own cross beams take the element's side of the jump there and
// the shared point is the mean of the two panels.
TEST_F(FatigueDesignRun, RawCurvesFollowTheClosedFormLines) {
    for (double angle : {0.0, 0.3}) {
        SCOPED_TRACE(angle);
        deck = std::make_unique<test::FatigueDeck>(dir / ("angle" + std::to_string(angle)));
        deck->rotate(angle);
        FatigueRun run;
        ASSERT_EQ(first_pass(*deck, run, no_stop), -1);
        EXPECT_EQ(run.planning.M, 41);
        expect_close(run.planning.shortest_panel, 2.5);
        const Scratch s = scratch(*deck);
        ASSERT_EQ(s.elements, S::elements);
        ASSERT_EQ(s.lanes, 1);
        ASSERT_EQ(s.records.size(), static_cast<std::size_t>(S::elements));
        const std::vector<double> positions = lane_positions();
        for (std::int32_t e = 1; e <= S::elements; ++e) {
            SCOPED_TRACE(e);
            const ScratchLane& r = s.at(e, 1);
            EXPECT_EQ(r.element, e);
            EXPECT_EQ(r.lane, 1);
            EXPECT_EQ(r.first, 1);
            EXPECT_EQ(r.last, 9);
            EXPECT_EQ(r.panel, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
            EXPECT_EQ(r.count, (std::vector<std::int32_t>{5, 5, 5, 5, 5, 5, 5, 6}));
            ASSERT_EQ(r.x.size(), positions.size());
            const bool girder = e <= S::girder_elements;
            const std::int32_t es = (e - 1) % (S::sways - 1) + 1;
            for (std::size_t i = 0; i < positions.size(); ++i) {
                expect_close(r.x[i], positions[i]);
                for (std::int32_t c = 1; c <= 12; ++c)
                    expect_close(r.f[i][static_cast<std::size_t>(c - 1)], girder ? raw_value(c, es, positions[i]) : 0.0,
                                 100.0);
            }
            EXPECT_EQ(run.girder_panel[static_cast<std::size_t>(e)], girder ? 1 : 0);
        }
        // The shear at end I of the element from 7.5 m: the point on its own
        // cross beam is the mean of the two sides of the jump.
        const ScratchLane& shear = s.at(S::girder_element(1, 4), 1);
        expect_close(shear.f[15][2], 0.125 * -100.0 * kImpact);
        expect_close(shear.f[14][2], 0.359375 * 100.0 * kImpact);
        expect_close(shear.f[16][2], -0.609375 * 100.0 * kImpact);
    }
}

// G1's element from 7.5 to 10 m turned round (node I at 10 m, node J at
// 7.5 m): its end-I shear is the former end-J line, its end-J shear the
// former end-I line, so the own-panel replacement now takes end I's side
// of the jump at the panel's second cross beam and end J's at its first.
// P x i = -100 x 8/7; positions 14..16 are 7.1875, 7.5, 7.8125 and 19..21
// are 9.6875, 10, 10.3125.
TEST_F(FatigueDesignRun, ReversedGirderElementTakesItsOwnSideOfTheJump) {
    const double load = -100.0 * kImpact;
    const std::int32_t e = S::girder_element(1, 4);
    for (double angle : {0.0, 0.3}) {
        SCOPED_TRACE(angle);
        deck = std::make_unique<test::FatigueDeck>(dir / ("reversed" + std::to_string(angle)));
        deck->rotate(angle);
        deck->reverse_element(e);
        FatigueRun run;
        ASSERT_EQ(first_pass(*deck, run, no_stop), -1);
        EXPECT_EQ(run.girder_panel[static_cast<std::size_t>(e)], 1);
        const Scratch s = scratch(*deck);
        const ScratchLane& r = s.at(e, 1);
        ASSERT_EQ(r.x.size(), 41u);
        // End J (7.5 m), component 9: -x/L before, (L - x)/L inside; on the
        // cross beam the mean of -0.375 (panel 3's end) and 0.625 (the
        // element's side, panel 4's start) = 0.125.
        expect_close(r.f[14][8], -0.359375 * load);  // +41.07
        expect_close(r.f[15][8], 0.125 * load);      // -14.29
        expect_close(r.f[16][8], 0.609375 * load);   // -69.64
        // End I (10 m), component 3: x/L inside, -(L - x)/L beyond; on the
        // cross beam the mean of 0.5 (the element's side, panel 4's end) and
        // -0.5 (panel 5's start) = 0.
        expect_close(r.f[19][2], 0.484375 * load);  // -55.36
        expect_close(r.f[20][2], 0.0);
        expect_close(r.f[21][2], -0.484375 * load);  // +55.36
        // The axial force of a level element does not jump: 0 at both.
        for (std::size_t i : {15u, 20u}) {
            expect_close(r.f[i][0], 0.0);
            expect_close(r.f[i][6], 0.0);
        }
        // The whole curve: the element's lines with its ends swapped and the
        // bending negated.
        const std::vector<double> positions = lane_positions();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const double x = positions[i];
            expect_close(r.f[i][2], raw_value(9, 4, x));
            expect_close(r.f[i][8], raw_value(3, 4, x));
            expect_close(r.f[i][4], -raw_value(11, 4, x), 100.0);
            expect_close(r.f[i][10], -raw_value(5, 4, x), 100.0);
        }
    }
}

// A lane from C3 (5 m) to C9: its first point stands at 5 m and is kept
// with end J negated like every other. G1's element from 10 to 12.5 m:
// My at J = -5 x 7.5 / 20 = -1.875, times P x i = -100 x 8/7 gives
// +214.29 raw, -214.29 kept; My at I = 5 x 10 / 20 = 2.5 gives -285.71,
// kept as it is.
TEST_F(FatigueDesignRun, FirstKeptPointOfALaneStartingInsideTheDeck) {
    deck->set_lane(1, "LANE-1", -1, -2, 3, S::sways);
    FatigueCurveTable t;
    ASSERT_EQ(deck->run(no_stop, &t), -1);
    const FatigueLaneCurve& lane = t.at(S::girder_element(1, 5)).lane[0];
    ASSERT_GE(lane.point_count(), 2);
    EXPECT_EQ(lane.position[0], 0.0);
    EXPECT_EQ(lane.position.back(), 15.0);
    expect_close(lane.value[DESIGN_BENDING_J][0], -214.28571428571428);
    expect_close(lane.value[DESIGN_BENDING_J][0], -(-(5.0 * 7.5 / 20.0) * -100.0 * (1.0 + 10.0 / 70.0)));
    expect_close(lane.value[DESIGN_BENDING_I][0], -285.71428571428572);
}

// Component d of a kept lane curve against the raw closed form at its
// kept positions (end J negated).
void expect_kept_curve(const FatigueLaneCurve& lane, std::int32_t es, const std::array<std::int32_t, 4>& design,
                       double load = -100.0 * kImpact) {
    ASSERT_GE(lane.point_count(), 2);
    EXPECT_EQ(lane.position.front(), 0.0);
    EXPECT_EQ(lane.position.back(), kL);
    const std::vector<double> all = lane_positions();
    for (std::size_t k = 0; k < lane.position.size(); ++k) {
        const double x = lane.position[k];
        EXPECT_NE(std::find(all.begin(), all.end(), x), all.end()) << x;
        for (std::size_t d = 0; d < 4; ++d) {
            const std::int32_t c = design[d];
            ASSERT_EQ(lane.value[d].size(), lane.position.size());
            const double raw = raw_value(c, es, x, load);
            expect_close(lane.value[d][k], c >= 7 ? -raw : raw, 100.0);
        }
    }
}

TEST_F(FatigueDesignRun, HandCaseCurvesAndCorrectedResults) {
    FatigueCurveTable t;
    ASSERT_EQ(deck->run(no_stop, &t), -1);
    EXPECT_EQ(t.M, 41);
    ASSERT_EQ(t.element.size(), static_cast<std::size_t>(S::elements));
    const double K = 100.0 * kImpact;

    for (std::int32_t g = 1; g <= 2; ++g)
        for (std::int32_t es = 1; es < S::sways; ++es) {
            SCOPED_TRACE(std::to_string(g) + "/" + std::to_string(es));
            const FatigueElement& el = t.at(S::girder_element(g, es));
            EXPECT_TRUE(el.girder_panel);
            EXPECT_FALSE(el.section_flag);
            EXPECT_EQ(el.design_component, (std::array<std::int32_t, 4>{5, 3, 11, 9}));
            ASSERT_EQ(el.lane.size(), 1u);
            expect_kept_curve(el.lane[0], es, el.design_component);
        }

    // End-I bending of the element from 10 m: one-signed, -571.43 at 10 m.
    {
        const FatigueComponent& r = t.at(S::girder_element(1, 5)).lane[0].result[DESIGN_BENDING_I];
        const double gamma1 = std::log10(20.0) + 1.5;
        EXPECT_NEAR(gamma1, 2.80103, 1e-5);
        EXPECT_EQ(r.maximum, 0.0);
        EXPECT_TRUE(std::signbit(r.maximum));  // 0 x P
        expect_close(r.minimum, -5.0 * K * gamma1);
        EXPECT_NEAR(r.minimum, -1600.59, 0.005);
        expect_close(r.lb1, 20.0);
        expect_close(r.lb2, 20.0);
        ASSERT_EQ(r.cycle_count(), 1);
        EXPECT_EQ(r.upper[0], 0.0);
        expect_close(r.lower[0], -5.0 * K * gamma1);
    }
    // End-J bending of the element ending at 15 m, kept negated.
    {
        const FatigueLaneCurve& lane = t.at(S::girder_element(1, 6)).lane[0];
        const FatigueComponent& r = lane.result[DESIGN_BENDING_J];
        const double gamma1 = std::log10(20.0) + 1.5;
        const auto at15 = std::find(lane.position.begin(), lane.position.end(), 15.0) - lane.position.begin();
        ASSERT_LT(at15, lane.point_count());
        expect_close(lane.value[DESIGN_BENDING_J][static_cast<std::size_t>(at15)], -3.75 * K);
        EXPECT_EQ(r.maximum, 0.0);
        expect_close(r.minimum, -3.75 * K * gamma1);
        EXPECT_NEAR(r.minimum, -1200.44, 0.005);
        expect_close(r.lb1, 20.0);
        expect_close(r.lb2, 20.0);
        ASSERT_EQ(r.cycle_count(), 1);
        expect_close(r.lower[0], -3.75 * K * gamma1);
    }
    // End-I shear of the element from 7.5 m takes both signs.
    {
        const FatigueLaneCurve& lane = t.at(S::girder_element(1, 4)).lane[0];
        const FatigueComponent& r = lane.result[DESIGN_SHEAR_I];
        const double lb1 = 20.0 - 7.1875 - 0.3125 * 0.359375 / (0.359375 + 0.125);
        EXPECT_NEAR(lb1, 12.581, 5e-4);
        const double gamma1 = std::log10(lb1) + 1.5;
        EXPECT_NEAR(gamma1, 2.59970, 1e-5);
        for (double x : {7.1875, 7.5, 7.8125})
            EXPECT_NE(std::find(lane.position.begin(), lane.position.end(), x), lane.position.end()) << x;
        expect_close(r.maximum, 0.359375 * K * gamma1);
        expect_close(r.minimum, -0.609375 * K * gamma1);
        expect_close(r.lb1, lb1);
        EXPECT_EQ(r.lb2, -1.0);
        ASSERT_EQ(r.cycle_count(), 2);
        expect_close(r.upper[0], 0.359375 * K * gamma1);
        expect_close(r.lower[0], -0.609375 * K * gamma1);
        EXPECT_EQ(r.upper[1], 0.0);
        EXPECT_EQ(r.lower[1], 0.0);
    }
    // G2 like G1.
    for (std::int32_t es = 1; es < S::sways; ++es) {
        const FatigueLaneCurve& a = t.at(S::girder_element(1, es)).lane[0];
        const FatigueLaneCurve& b = t.at(S::girder_element(2, es)).lane[0];
        EXPECT_EQ(a.position, b.position);
        for (std::size_t d = 0; d < 4; ++d) {
            EXPECT_EQ(a.value[d], b.value[d]);
            EXPECT_EQ(a.result[d].maximum, b.result[d].maximum);
            EXPECT_EQ(a.result[d].minimum, b.result[d].minimum);
            EXPECT_EQ(a.result[d].lb1, b.result[d].lb1);
            EXPECT_EQ(a.result[d].upper, b.result[d].upper);
            EXPECT_EQ(a.result[d].lower, b.result[d].lower);
        }
    }
    // The thinning spaced by a quarter of the shortest panel (0.625 m): on a
    // flat curve (a cross beam's) a 2.5 m panel keeps its start, 0.625 (at
    // the spacing) and 1.875 (0.3125 and 2.1875 lie closer than the spacing
    // to the last kept point and to the next one), and the lane keeps its
    // end: 25 points.
    {
        std::vector<double> kept;
        for (int p = 0; p < 8; ++p)
            for (double t : {0.0, 0.625, 1.875}) kept.push_back(2.5 * p + t);
        kept.push_back(20.0);
        ASSERT_EQ(kept.size(), 25u);
        for (std::int32_t s = 1; s <= S::sways; ++s) EXPECT_EQ(t.at(S::sway_element(s)).lane[0].position, kept) << s;
    }
    // The cross beams carry nothing: no cycles, the other factor.
    for (std::int32_t s = 1; s <= S::sways; ++s) {
        const FatigueElement& el = t.at(S::sway_element(s));
        EXPECT_FALSE(el.girder_panel);
        for (const FatigueComponent& r : el.lane[0].result) {
            EXPECT_EQ(r.cycle_count(), 0);
            EXPECT_EQ(r.maximum, 0.0);
            EXPECT_EQ(r.minimum, 0.0);
        }
    }
}

TEST_F(FatigueDesignRun, LanesWithoutPanelsGetAnEmptyCurveAndAWarning) {
    deck->set_lane(2, "SAME", -1, -2, 5, 5);
    deck->set_lane(3, "BACKWARDS", -1, -2, 9, 1);
    FatigueRun run;
    ASSERT_EQ(first_pass(*deck, run, no_stop), -1);
    const std::vector<std::string> lines = chk(*deck);
    const std::string lead = to_cp932(" Warning in 214.疲労荷重[FATIGUE] : lane has no panel ");
    EXPECT_EQ(test::lines_beginning(lines, lead), (std::vector<std::string>{lead + "SAME", lead + "BACKWARDS"}));

    // Their lane headers stand alone after the first lane's records.
    const Scratch s = scratch(*deck);
    ASSERT_EQ(s.lanes, 3);
    ASSERT_EQ(s.records.size(), 3u * S::elements);
    for (std::int32_t e = 1; e <= S::elements; ++e) {
        EXPECT_EQ(s.at(e, 1).x.size(), 41u);
        const ScratchLane& same = s.at(e, 2);
        const ScratchLane& back = s.at(e, 3);
        EXPECT_EQ((std::vector<std::int32_t>{same.element, same.lane, same.first, same.last}),
                  (std::vector<std::int32_t>{e, 2, 5, 5}));
        EXPECT_EQ((std::vector<std::int32_t>{back.element, back.lane, back.first, back.last}),
                  (std::vector<std::int32_t>{e, 3, 9, 1}));
        EXPECT_TRUE(same.x.empty());
        EXPECT_TRUE(back.x.empty());
    }

    FatigueCurveTable t;
    ASSERT_EQ(second_pass(*deck, run, t), -1);
    EXPECT_EQ(t.M, 41);
    for (std::int32_t e = 1; e <= S::elements; ++e)
        for (std::size_t lane : {1u, 2u}) {
            const FatigueLaneCurve& c = t.at(e).lane[lane];
            EXPECT_EQ(c.point_count(), 0);
            for (const FatigueComponent& r : c.result) {
                EXPECT_EQ(r.cycle_count(), 0);
                EXPECT_EQ(r.maximum, 0.0);
                EXPECT_EQ(r.minimum, 0.0);
                EXPECT_EQ(r.lb1, 0.0);
                EXPECT_EQ(r.lb2, 0.0);
            }
        }
    // The first lane as alone.
    const FatigueComponent& r = t.at(S::girder_element(1, 5)).lane[0].result[DESIGN_BENDING_I];
    expect_close(r.minimum, -5.0 * 100.0 * kImpact * (std::log10(20.0) + 1.5));
}

// Wheel lines on deck lines 3 and 4 (over G1 and G2) whose points at C6
// coincide with those at C5: the panel after C5 has no length. Its three
// positions take the wheel lines' ordinates at C5, and the thinning, spaced
// by a quarter of that length, keeps every point.
TEST_F(FatigueDesignRun, PanelWithoutLength) {
    Model& m = *deck->m;
    m.NUMBER_LINE = 4;
    for (std::int32_t s = 1; s <= S::sways; ++s) {
        const std::int32_t from = s == 6 ? 5 : s;
        for (std::int32_t line = 3; line <= 4; ++line) {
            m.LINE_POINT(line, s, 1) = S::station(from);
            m.LINE_POINT(line, s, 2) = line == 3 ? 0.0 : 4.0;
        }
    }
    deck->set_lane(1, "LANE-1", 3, 4, 1, S::sways);
    FatigueRun run;
    ASSERT_EQ(first_pass(*deck, run, no_stop), -1);
    EXPECT_EQ(run.planning.shortest_panel, 0.0);
    const Scratch s = scratch(*deck);
    const ScratchLane& r = s.at(S::girder_element(1, 2), 1);
    EXPECT_EQ(r.count, (std::vector<std::int32_t>{5, 5, 5, 5, 2, 3, 5, 6}));
    ASSERT_EQ(r.x.size(), 36u);
    for (const ScratchLane& lane : s.records)
        for (const auto& f : lane.f)
            for (double v : f) EXPECT_TRUE(std::isfinite(v));
    // Panel 5's two points written stand at 10 m with the bending at C5 of
    // G1's element from 2.5 m.
    for (std::size_t i : {20u, 21u}) {
        EXPECT_EQ(r.x[i], 10.0);
        expect_close(r.f[i][4], S::line(5, 2.5, 5.0, 10.0) * -100.0 * kImpact);
    }
    EXPECT_EQ(r.x[22], 10.0);  // the mean with the next panel's start
    EXPECT_EQ(r.x[23], 11.25);

    FatigueCurveTable t;
    ASSERT_EQ(second_pass(*deck, run, t), -1);
    for (std::int32_t e = 1; e <= S::elements; ++e) EXPECT_EQ(t.at(e).lane[0].point_count(), 36);
}

// A lane beyond the last span takes that span's impact; without any span
// the panels are loaded without impact.
TEST_F(FatigueDesignRun, PanelsBeyondTheLastSpan) {
    struct Case {
        std::int32_t spans;
        std::vector<std::string> warned;
        const char* tail;
        double impact_before, impact_after;  // panels 1..4 and 7..8
    };
    const double i1 = 1.0 + 10.0 / (10.0 + 50.0), i2 = 1.3;
    const Case cases[] = {
        {2, {"C7", "C8"}, "; the last span's impact is used", i1, i2},
        {0, {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"}, "; it is loaded without impact", 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spans);
        deck = std::make_unique<test::FatigueDeck>(dir / ("spans" + std::to_string(c.spans)));
        Model& m = *deck->m;
        m.NUMBER_SPAN = c.spans;
        if (c.spans == 2) {
            // Span 1 from C1 to C5 (10 m), span 2 from C5 to C7 with a given
            // factor of 1.3; C7 to C9 lies in no span.
            m.SPAN_SWAY(1, 1) = 1;
            m.SPAN_SWAY(1, 2) = 5;
            m.SPAN_SWAY(2, 1) = 5;
            m.SPAN_SWAY(2, 2) = 7;
            m.IMPACT_SPAN_LENGTH(1, 1) = 10.0;
            m.IMPACT_SPAN_LENGTH(1, 2) = -0.3;
        }
        FatigueRun run;
        ASSERT_EQ(first_pass(*deck, run, no_stop), -1);
        const std::string lead =
            to_cp932(" Warning in 214.疲労荷重[FATIGUE] : no span holds the panel after cross beam ");
        std::vector<std::string> expected;
        for (const std::string& name : c.warned) expected.push_back(lead + name + c.tail);
        EXPECT_EQ(test::lines_beginning(chk(*deck), lead), expected);

        // The bending at end I of G1's element from 10 m: panels 1..4 with
        // the first impact, 5..6 with the second, 7..8 with the last span's.
        const Scratch s = scratch(*deck);
        const ScratchLane& r = s.at(S::girder_element(1, 5), 1);
        ASSERT_EQ(r.x.size(), 41u);
        for (std::size_t i = 0; i < r.x.size(); ++i) {
            const double x = r.x[i];
            const double line = S::line(5, 10.0, 12.5, x);
            double expected_value = line * -100.0 * (x < 10.0 ? c.impact_before : c.impact_after);
            if (x == 10.0) expected_value = (line * -100.0 * c.impact_before + line * -100.0 * c.impact_after) / 2.0;
            expect_close(r.f[i][4], expected_value, 100.0);
        }
    }
}

// Each ends the second pass with its status and a message naming the .ZFA.
TEST_F(FatigueDesignRun, ScratchRecordsThatDisagreeOrEndEarlyEndTheRun) {
    const std::int64_t element_bytes = 16 + 8 * 8 + 41 * 104;
    // The point count of element 1's first panel.
    const auto point_count = [](std::string& b, std::int32_t count) {
        std::memcpy(b.data() + FATIGUE_SCRATCH_HEADER_BYTES + 16 + 4, &count, 4);
    };
    struct Case {
        const char* name;
        int status;
        std::function<void(std::string&)> change;
    };
    const Case cases[] = {
        {"another element", EXIT_INTERNAL_ERROR,
         [&](std::string& b) {
             const std::int32_t other = 7;
             std::memcpy(b.data() + FATIGUE_SCRATCH_HEADER_BYTES + 2 * element_bytes, &other, 4);
         }},
        {"another point count", EXIT_INTERNAL_ERROR, [&](std::string& b) { point_count(b, 4); }},
        {"a negative point count", EXIT_INTERNAL_ERROR, [&](std::string& b) { point_count(b, -1); }},
        {"a huge point count", EXIT_INTERNAL_ERROR,
         [&](std::string& b) { point_count(b, std::numeric_limits<std::int32_t>::max()); }},
        {"another lane count", EXIT_INTERNAL_ERROR,
         [&](std::string& b) {
             const std::int32_t other = 2;
             std::memcpy(b.data() + 4, &other, 4);
         }},
        {"cut short", EXIT_FILE_ERROR, [&](std::string& b) { b.resize(b.size() - 100); }},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deck = std::make_unique<test::FatigueDeck>(dir / ("case" + std::to_string(++k)));
        FatigueRun run;
        ASSERT_EQ(first_pass(*deck, run, no_stop), -1);
        deck->files.binary(WF_ZFA).close();
        std::string bytes = test::read_file_bytes(deck->path(WF_ZFA));
        ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), FATIGUE_SCRATCH_HEADER_BYTES + S::elements * element_bytes);
        c.change(bytes);
        test::write_file_bytes(deck->path(WF_ZFA), bytes);
        deck->open(WF_ZFA);
        FatigueCurveTable t;
        std::string reason;
        EXPECT_EQ(second_pass(*deck, run, t, &reason), c.status);
        const std::string member = deck->files.member_name(WF_ZFA);
        EXPECT_EQ(reason.substr(0, member.size() + 2), member + ": ") << reason;
    }

    // Influence lines cut inside a record: status 4 in the first pass.
    deck = std::make_unique<test::FatigueDeck>(dir / "lines");
    deck->files.binary(WF_Z2F).close();
    const std::string lines = test::read_file_bytes(deck->path(WF_Z2F));
    test::write_file_bytes(deck->path(WF_Z2F), lines.substr(0, lines.size() / 2));
    deck->open(WF_Z2F);
    EXPECT_EQ(deck->run(no_stop), EXIT_FILE_ERROR);
}

// A scripted platform that raises the stop flag at the first pass's second
// progress display (before the 11th element).
class StopAtSecondProgress : public ScriptedPlatform {
public:
    explicit StopAtSecondProgress(std::atomic<bool>& flag) : flag_(flag) {}
    void show_progress(const std::string& text) override {
        ScriptedPlatform::show_progress(text);
        if (text.find("T LOAD") != std::string::npos && ++shown_ == 2) flag_.store(true);
    }

private:
    std::atomic<bool>& flag_;
    int shown_ = 0;
};

TEST_F(FatigueDesignRun, StopBeforeTheEleventhElement) {
    const std::int64_t element_bytes = 16 + 8 * 8 + 41 * 104;
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        deck = std::make_unique<test::FatigueDeck>(dir / ("stop" + std::to_string(workers)));
        deck->options.worker_threads = workers;
        std::atomic<bool> stop{false};
        install_scripted_as<StopAtSecondProgress>(stop);
        FatigueCurveTable t;
        EXPECT_EQ(deck->run(stop, &t), -2);
        EXPECT_TRUE(stop.load());
        const std::vector<std::string> progress = calls("progress");
        ASSERT_EQ(progress.size(), 2u);
        EXPECT_NE(progress[1].find(" 40%T LOAD"), std::string::npos) << progress[1];
        // Nothing beyond the scratch records: no tables, no hand-over file,
        // and the records of at most the first ten elements.
        EXPECT_TRUE(t.element.empty());
        deck->files.flush(WF_SPE);
        EXPECT_EQ(std::filesystem::file_size(deck->path(WF_SPE)), 0u);
        for (const auto& entry : std::filesystem::directory_iterator(dir / ("stop" + std::to_string(workers))))
            EXPECT_EQ(entry.path().stem(), "bridge") << entry.path();
        const auto size = static_cast<std::int64_t>(std::filesystem::file_size(deck->path(WF_ZFA)));
        if (workers == 1)
            EXPECT_EQ(size, FATIGUE_SCRATCH_HEADER_BYTES + 10 * element_bytes);
        else
            EXPECT_LE(size, FATIGUE_SCRATCH_HEADER_BYTES + 10 * element_bytes);
        const Scratch s = scratch(*deck);
        for (std::size_t i = 0; i < s.records.size(); ++i) EXPECT_EQ(s.records[i].element, static_cast<int>(i) + 1);
    }
}

TEST_F(FatigueDesignRun, WorkerCountChangesNoByte) {
    std::string records[2], listing[2];
    FatigueCurveTable tables[2];
    const int workers[2] = {1, 4};
    for (int k = 0; k < 2; ++k) {
        auto d = std::make_unique<test::FatigueDeck>(dir / ("workers" + std::to_string(workers[k])));
        d->options.worker_threads = workers[k];
        d->m->INFLUENCE_BLOCK = 4;  // the block wraps around several times
        d->set_lane(2, "SECOND", 1, -2, 2, 8);
        FatigueRun run;
        ASSERT_EQ(first_pass(*d, run, no_stop), -1);
        d->files.binary(WF_ZFA).flush();
        records[k] = test::read_file_bytes(d->path(WF_ZFA));
        ASSERT_EQ(second_pass(*d, run, tables[k]), -1);
        d->files.flush(WF_SPE);
        listing[k] = test::read_file_bytes(d->path(WF_SPE));
    }
    EXPECT_GT(records[0].size(), 8u + 25u * 4344u);
    EXPECT_TRUE(records[0] == records[1]);
    EXPECT_TRUE(listing[0] == listing[1]);
    ASSERT_EQ(tables[0].element.size(), tables[1].element.size());
    for (std::int32_t e = 1; e <= S::elements; ++e)
        for (std::size_t lane = 0; lane < 2; ++lane) {
            const FatigueLaneCurve& a = tables[0].at(e).lane[lane];
            const FatigueLaneCurve& b = tables[1].at(e).lane[lane];
            EXPECT_EQ(a.position, b.position);
            for (std::size_t d = 0; d < 4; ++d) {
                EXPECT_EQ(a.value[d], b.value[d]);
                EXPECT_EQ(a.result[d].upper, b.result[d].upper);
                EXPECT_EQ(a.result[d].lower, b.result[d].lower);
            }
        }
}
// The first pass shows its progress before every tenth element, the second
// its text alone first, then at every tenth element and the last.
TEST_F(FatigueDesignRun, ProgressOfBothPasses) {
    ASSERT_EQ(deck->run(no_stop), -1);
    const std::vector<std::string> expected = {"  0%T LOAD",          " 40%T LOAD",           " 80%T LOAD",
                                               "疲労結果保存中：",    " 40%疲労結果保存中：", " 80%疲労結果保存中：",
                                               "100%疲労結果保存中："};
    std::vector<std::string> shown;
    for (std::string l : calls("progress")) {
        l = l.substr(std::string("progress|").size());
        // Without the row of marks that follows the text.
        const std::string mark = "♪";
        while (l.size() >= mark.size() && l.compare(l.size() - mark.size(), mark.size(), mark) == 0)
            l.resize(l.size() - mark.size());
        shown.push_back(l);
    }
    EXPECT_EQ(shown, expected);
}

// The girder factor scales the girder panels, the other factor the rest; a
// girder factor below 0.0001 in magnitude switches the correction off.
// G1's element in panel 5 is made no girder panel (its node J on G2): its
// bending at end I stays the line's, the other factor applies to it. The
// wheel load is -100 above a METAL_E of 99,000,000 and -10 at it; the two
// elements of impact group 2 (span length 30 m) take the impact 1.125.
TEST_F(FatigueDesignRun, AnalysisFactorsOfGirderPanelsAndOthers) {
    struct Case {
        double girder, other;
        bool corrected;
        double metal_e = 2.0E8;
        std::int32_t group = 1;
        double load = -100.0 * kImpact;  // P times the impact
    };
    const Case cases[] = {
        {1.0, 1.0, true},
        {0.00005, 0.5, false},
        {-0.8, 0.5, true},
        {0.800000011920929, -0.3, true},
        {1.0, 1.0, true, 99000000.0, 1, -10.0 * kImpact},
        {1.0, 1.0, true, 2.0E8, 2, -100.0 * 1.125},
    };
    const double gamma1 = std::log10(20.0) + 1.5;
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.girder) + " " + std::to_string(c.metal_e) + " " + std::to_string(c.group));
        deck = std::make_unique<test::FatigueDeck>(dir / ("factors" + std::to_string(++k)));
        Model& m = *deck->m;
        m.FATIGUE_FACTOR_1 = c.girder;
        m.FATIGUE_FACTOR_2 = c.other;
        m.METAL_E = c.metal_e;
        m.IMPACT_SPAN_LENGTH(2, 1) = 30.0;
        const std::int32_t off = S::girder_element(1, 5), on = S::girder_element(1, 6);
        m.ELEMENT_NODES(off, 2) = S::node_of(2, 6);
        m.ELEMENT_IMPACT_GROUP(off) = m.ELEMENT_IMPACT_GROUP(on) = c.group;
        FatigueCurveTable t;
        ASSERT_EQ(deck->run(no_stop, &t), -1);
        EXPECT_FALSE(t.at(off).girder_panel);
        EXPECT_TRUE(t.at(on).girder_panel);
        const double f_off = c.corrected ? gamma1 * std::abs(c.other) : 1.0;
        const double f_on = c.corrected ? gamma1 * std::abs(c.girder) : 1.0;
        const FatigueComponent& r_off = t.at(off).lane[0].result[DESIGN_BENDING_I];
        const FatigueComponent& r_on = t.at(on).lane[0].result[DESIGN_BENDING_I];
        expect_close(r_off.minimum, 5.0 * c.load * f_off);
        expect_close(r_off.lower[0], 5.0 * c.load * f_off);
        expect_close(r_on.minimum, 4.6875 * c.load * f_on);
        expect_close(r_on.lower[0], 4.6875 * c.load * f_on);
        // Lengths and kept points are never scaled.
        EXPECT_EQ(r_on.lb1, 20.0);
        EXPECT_EQ(r_on.lb2, 20.0);
        expect_kept_curve(t.at(on).lane[0], 6, t.at(on).design_component, c.load);
    }
}

// The order of a lane's two wheel lines changes nothing.
TEST_F(FatigueDesignRun, WheelLinesEnterSymmetrically) {
    FatigueCurveTable t[2];
    for (int k = 0; k < 2; ++k) {
        deck = std::make_unique<test::FatigueDeck>(dir / ("order" + std::to_string(k)));
        if (k == 1) deck->set_lane(1, "LANE-1", -2, -1, 1, S::sways);
        ASSERT_EQ(deck->run(no_stop, &t[k]), -1);
    }
    for (std::int32_t e = 1; e <= S::elements; ++e) {
        const FatigueLaneCurve& a = t[0].at(e).lane[0];
        const FatigueLaneCurve& b = t[1].at(e).lane[0];
        EXPECT_EQ(a.position, b.position);
        for (std::size_t d = 0; d < 4; ++d) {
            EXPECT_EQ(a.value[d], b.value[d]) << e;
            EXPECT_EQ(a.result[d].upper, b.result[d].upper) << e;
            EXPECT_EQ(a.result[d].lower, b.result[d].lower) << e;
        }
    }
}

// Once an element's tables are written: a panel element keeps its
// positions, bending values and all results of the bending, its shear
// values freed and results reset; an element in no panel keeps nothing.
TEST(FatigueReleaseAfterTables, KeepsWhatTheFilesRead) {
    const auto make = [] {
        FatigueElement el;
        el.lane.resize(2);
        for (FatigueLaneCurve& lane : el.lane) {
            lane.position = {0.0, 1.25, 2.5};
            for (std::size_t d = 0; d < 4; ++d) {
                lane.value[d] = {1.0 + d, -2.0 - d, 0.5};
                FatigueComponent& r = lane.result[d];
                r.maximum = 3.0 + d;
                r.minimum = -4.0 - d;
                r.lb1 = 2.5;
                r.lb2 = -1.0;
                r.upper = {3.0 + d};
                r.lower = {-4.0 - d};
            }
        }
        return el;
    };
    FatigueElement panel = make();
    release_after_tables(panel, true);
    ASSERT_EQ(panel.lane.size(), 2u);
    for (const FatigueLaneCurve& lane : panel.lane) {
        EXPECT_EQ(lane.position, (std::vector<double>{0.0, 1.25, 2.5}));
        for (std::size_t d : {std::size_t{DESIGN_BENDING_I}, std::size_t{DESIGN_BENDING_J}}) {
            EXPECT_EQ(lane.value[d], (std::vector<double>{1.0 + d, -2.0 - d, 0.5}));
            const FatigueComponent& r = lane.result[d];
            EXPECT_EQ(r.maximum, 3.0 + d);
            EXPECT_EQ(r.minimum, -4.0 - d);
            EXPECT_EQ(r.lb1, 2.5);
            EXPECT_EQ(r.lb2, -1.0);
            EXPECT_EQ(r.upper, (std::vector<double>{3.0 + d}));
            EXPECT_EQ(r.lower, (std::vector<double>{-4.0 - d}));
        }
        for (std::size_t d : {std::size_t{DESIGN_SHEAR_I}, std::size_t{DESIGN_SHEAR_J}}) {
            EXPECT_TRUE(lane.value[d].empty());
            EXPECT_EQ(lane.value[d].capacity(), 0u);
            const FatigueComponent& r = lane.result[d];
            EXPECT_EQ(r.maximum, 0.0);
            EXPECT_EQ(r.minimum, 0.0);
            EXPECT_EQ(r.lb1, 0.0);
            EXPECT_EQ(r.lb2, 0.0);
            EXPECT_EQ(r.cycle_count(), 0);
            EXPECT_EQ(r.upper.capacity(), 0u);
            EXPECT_EQ(r.lower.capacity(), 0u);
        }
    }

    FatigueElement other = make();
    release_after_tables(other, false);
    EXPECT_TRUE(other.lane.empty());
    EXPECT_EQ(other.lane.capacity(), 0u);
}

}  // namespace
}  // namespace ortelan
