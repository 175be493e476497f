// The fatigue design on a two-girder simple span built in code (see
// fatigue_design_fixture.h): the raw curves of the first pass against the
// closed-form lines, the kept curves and their corrected results, the lanes
// without panels, the panels beyond the last span, scratch records that
// disagree or end early, the stop, and that the worker count changes no
// byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "moving_loads/fatigue_design.h"
#include "moving_loads/fatigue_design_fixture.h"
#include "moving_loads/fatigue_design_passes.h"
#include "runtime/cp932.h"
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
Scratch parse_scratch(const std::string& bytes) {
    Scratch s;
    std::size_t at = 0;
    auto i32 = [&] {
        std::int32_t v = 0;
        EXPECT_LE(at + 4, bytes.size());
        if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
        at += 4;
        return v;
    };
    auto f64 = [&] {
        double v = 0.0;
        EXPECT_LE(at + 8, bytes.size());
        if (at + 8 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 8);
        at += 8;
        return v;
    };
    s.elements = i32();
    s.lanes = i32();
    while (at < bytes.size()) {
        ScratchLane r;
        r.element = i32();
        r.lane = i32();
        r.first = i32();
        r.last = i32();
        for (std::int32_t p = r.first; p < r.last; ++p) {
            r.panel.push_back(i32());
            r.count.push_back(i32());
            for (std::int32_t k = 0; k < r.count.back(); ++k) {
                r.x.push_back(f64());
                std::array<double, 12> v{};
                for (double& c : v) c = f64();
                r.f.push_back(v);
            }
        }
        s.records.push_back(r);
    }
    return s;
}

// The raw value of component c of G1's (or G2's) element in panel `es`
// at load position x, as computed: the line times P and the impact, and at
// the element's own cross beams the shear of the two panels met there
// averaged (the element's side of the unit jump in its own panel), while
// the lane's ends take their one panel's value.
double raw_value(std::int32_t c, std::int32_t es, double x, double impact = kImpact) {
    const double a = S::station(es), b = S::station(es + 1);
    double v = S::line(c, a, b, x);
    if (c == 3 && x == a) v = a == 0.0 ? (kL - a) / kL : (-a / kL + (kL - a) / kL) / 2.0;
    if (c == 9 && x == b) v = b == kL ? b / kL : (b / kL - (kL - b) / kL) / 2.0;
    return v * -100.0 * impact;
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
    int second_pass(test::FatigueDeck& d, const FatigueRun& run, FatigueCurveTable& t) {
        try {
            run_fatigue_second_pass(*d.m, d.files, d.options, run, t, true);
            return -1;
        } catch (const ProgramEnd& e) {
            return e.status();
        }
    }
    Scratch scratch(test::FatigueDeck& d) {
        d.files.binary(WF_ZFA).flush();
        return parse_scratch(test::read_file_bytes(d.path(WF_ZFA)));
    }
    std::vector<std::string> chk(test::FatigueDeck& d) {
        d.files.chk().flush();
        std::vector<std::string> lines;
        read_text_lines(d.path(WF_CHK), lines);
        return lines;
    }

    std::unique_ptr<test::FatigueDeck> deck;
    std::atomic<bool> no_stop{false};
};

TEST_F(FatigueDesignRun, RawCurvesFollowTheClosedFormLines) {
    FatigueRun run;
    ASSERT_EQ(first_pass(*deck, run, no_stop), -1);
    EXPECT_EQ(run.planning.M, 41);
    EXPECT_DOUBLE_EQ(run.planning.shortest_panel, 2.5);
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
            EXPECT_DOUBLE_EQ(r.x[i], positions[i]);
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

// Component d of a kept lane curve against the raw closed form at its
// kept positions (end J negated).
void expect_kept_curve(const FatigueLaneCurve& lane, std::int32_t es, const std::array<std::int32_t, 4>& design) {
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
            const double raw = raw_value(c, es, x);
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

}  // namespace
}  // namespace ortelan
