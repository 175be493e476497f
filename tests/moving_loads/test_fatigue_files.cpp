// The fatigue design's two files written from a curve table set in code: the
// result records on the .ZFA member (layout, panels, the sign rule of a
// section whose axes are not exchanged) and the hand-over file of the girder
// design program (counts, lengths, the two largest cycles, the write failure
// and Cancel in the retry box).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "listings/handover_files.h"
#include "model/model.h"
#include "moving_loads/fatigue_curve_table.h"
#include "moving_loads/fatigue_files.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"
#include "stages/result_store_layout.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;

// Cycles as (upper, lower) pairs.
using Cycles = std::vector<std::pair<double, double>>;

FatigueComponent component(double maximum, double minimum, double lb1, double lb2, const Cycles& cycles) {
    FatigueComponent c;
    c.maximum = maximum;
    c.minimum = minimum;
    c.lb1 = lb1;
    c.lb2 = lb2;
    for (const auto& [upper, lower] : cycles) {
        c.upper.push_back(upper);
        c.lower.push_back(lower);
    }
    return c;
}

// A deck grid of `girders` x `sways` with an element in every girder panel
// (GIRDER_ELEMENT, girders outer) and then in every cross-beam panel
// (SWAY_ELEMENT, cross beams outer), each 2.5 m long; the curve table holds
// every element with `lanes` empty lanes, section flag true.
struct PanelDeck {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    FatigueCurveTable t;

    PanelDeck(std::int32_t girders, std::int32_t sways, std::int32_t lanes) {
        const std::int32_t elements = girders * (sways - 1) + (girders - 1) * sways;
        test::size_model_tables(*m, {.nodes = girders * sways,
                                     .elements = std::max(elements, 1),
                                     .girders = girders,
                                     .sways = sways,
                                     .cross_beams = sways});
        m->NUMBER_GIRDER = girders;
        m->NUMBER_SWAY = sways;
        m->NUMBER_NODE = girders * sways;
        for (std::int32_t g = 1; g <= girders; ++g)
            for (std::int32_t s = 1; s < sways; ++s) m->GIRDER_ELEMENT(g, s) = add_element();
        for (std::int32_t s = 1; s <= sways; ++s)
            for (std::int32_t g = 1; g < girders; ++g) m->SWAY_ELEMENT(g, s) = add_element();
        m->NUMBER_FATIGUE_LANE = lanes;
        for (std::int32_t L = 1; L <= lanes; ++L) {
            m->FATIGUE_LANE_NAME(L) = sj("車線" + std::to_string(L));
            for (std::int32_t k = 1; k <= 4; ++k) m->FATIGUE_LANE_LINES(L, k) = 10 * L + k;
        }
        t.M = 3;
        t.element.resize(static_cast<std::size_t>(m->NUMBER_ELEMENT));
        for (FatigueElement& e : t.element) {
            e.section_flag = true;
            e.design_component = fatigue_design_components(true);
            e.lane.resize(static_cast<std::size_t>(lanes));
        }
    }

    std::int32_t add_element() {
        const std::int32_t e = ++m->NUMBER_ELEMENT;
        m->ELEMENT_LENGTH(e) = 2.5;
        return e;
    }
    FatigueLaneCurve& lane(std::int32_t e, std::int32_t L) { return t.at(e).lane[static_cast<std::size_t>(L - 1)]; }
};

class FatigueFiles : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_CHK, WF_ZFA}));
        files.RESULTS_FOLDER = dir.path();
    }
    void TearDown() override {
        clear_injected_write_failure();
        ScriptedFixture::TearDown();
    }

    test::ByteCursor result_records() {
        files.binary(WF_ZFA).flush();
        return test::ByteCursor(test::read_file_bytes(dir / "bridge.ZFA"));
    }
    std::filesystem::path handover_path() const { return handover_file_path(files, "bridge  ", HandoverFile::Fatigue); }
    // The hand-over file's lines (CR LF checked and dropped).
    std::vector<std::string> handover_lines() {
        const std::string bytes = test::read_file_bytes(handover_path());
        EXPECT_TRUE(bytes.ends_with("\r\n"));
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(bytes.substr(start, end - start));
        EXPECT_EQ(start, bytes.size()) << "a line without CR LF";
        return lines;
    }
    int write_handover(const PanelDeck& d) {
        return exit_status_of([&] { write_fatigue_handover_file(*d.m, d.t, files, "bridge  "); });
    }
};

// ---------------------------------------------------------------- result file

// One girder panel, one lane: the header, the version, the settings and the
// lane at their byte offsets, then the element block; the scratch records the
// member held before are cut. An element whose section flag is false is
// written negated with maximum and minimum exchanged (its first pair still
// the larger) and each cycle as (-lower, -upper); lengths keep their sign.
TEST_F(FatigueFiles, ResultFileLayoutAndTheSignRule) {
    struct Case {
        bool section_flag;
        std::vector<double> points;    // per point: position, b_I, b_J
        std::vector<double> extremes;  // max b_I, max b_J, min b_I, min b_J
        std::vector<std::int32_t> counts;
        std::vector<double> cycles_i, cycles_j;
    };
    const Case cases[] = {
        {true,
         {0.0, 1.5, -3.0, 1.25, -2.0, 4.0, 2.5, 0.5, 0.0},
         {10.0, 4.0, -5.0, -1.0},
         {2, 1},
         {10.0, -5.0, 3.0, 1.0},
         {4.0, -1.0}},
        {false,
         {0.0, -1.5, 3.0, 1.25, 2.0, -4.0, 2.5, -0.5, -0.0},
         {5.0, 1.0, -10.0, -4.0},
         {2, 1},
         {5.0, -10.0, -1.0, -3.0},
         {1.0, -4.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section_flag ? "section flag true" : "section flag false");
        PanelDeck d(1, 2, 1);
        d.m->FATIGUE_LANE_NAME(1) = sj("上り車線");
        d.m->FATIGUE_LANE_LINES(1, 1) = 3;
        d.m->FATIGUE_LANE_LINES(1, 2) = -2;
        d.m->FATIGUE_LANE_LINES(1, 3) = 1;
        d.m->FATIGUE_LANE_LINES(1, 4) = 2;
        d.m->FATIGUE_COUNT = 2001;
        d.m->FATIGUE_FACTOR_1 = -0.8;
        d.m->FATIGUE_FACTOR_2 = 0.7;
        d.t.M = 41;
        FatigueElement& e = d.t.at(1);
        e.section_flag = c.section_flag;
        FatigueLaneCurve& lane = d.lane(1, 1);
        lane.position = {0.0, 1.25, 2.5};
        lane.value[DESIGN_BENDING_I] = {1.5, -2.0, 0.5};
        lane.value[DESIGN_BENDING_J] = {-3.0, 4.0, 0.0};
        lane.value[DESIGN_SHEAR_I] = {99.0, 99.0, 99.0};
        lane.result[DESIGN_BENDING_I] = component(10.0, -5.0, 2.5, -1.0, {{10.0, -5.0}, {3.0, 1.0}});
        lane.result[DESIGN_BENDING_J] = component(4.0, -1.0, 3.0, 2.5, {{4.0, -1.0}});
        lane.result[DESIGN_SHEAR_I] = component(77.0, -77.0, 9.0, 9.0, {{77.0, -77.0}});

        // Scratch records longer than the final ones.
        BinaryFile& zfa = files.binary(WF_ZFA);
        ASSERT_TRUE(zfa.rewind());
        const std::string scratch(4096, 'x');
        ASSERT_TRUE(zfa.write_bytes(scratch.data(), scratch.size()));

        write_fatigue_result_file(*d.m, d.t, files);
        test::ByteCursor r = result_records();
        EXPECT_EQ(r.i32(), 41);
        EXPECT_EQ(r.i32(), 1);
        ASSERT_EQ(r.at(), 8u);
        EXPECT_EQ(r.text(99), sj("疲労設計_VERSION_20110325") + std::string(99 - 25, ' '));
        ASSERT_EQ(r.at(), 107u);
        EXPECT_EQ(r.i32(), 2001);
        EXPECT_EQ(r.f64(), -0.8);
        EXPECT_EQ(r.f64(), 0.7);
        ASSERT_EQ(r.at(), 127u);
        EXPECT_EQ(r.text(20), sj("上り車線") + std::string(12, ' '));
        EXPECT_EQ(r.i32(), 3);
        EXPECT_EQ(r.i32(), -2);
        EXPECT_EQ(r.i32(), 1);
        EXPECT_EQ(r.i32(), 2);
        ASSERT_EQ(r.at(), 163u);
        EXPECT_EQ(r.i32(), 1);  // g
        EXPECT_EQ(r.i32(), 1);  // s
        ASSERT_EQ(r.i32(), 3);  // K
        const std::vector<double> points = r.f64s(9);
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(r.f64s(4), c.extremes);
        EXPECT_EQ(r.f64s(4), (std::vector<double>{2.5, 3.0, -1.0, 2.5}));  // Lb1, Lb2
        EXPECT_EQ(r.i32(), c.counts[0]);
        EXPECT_EQ(r.f64s(4), c.cycles_i);
        EXPECT_EQ(r.i32(), c.counts[1]);
        EXPECT_EQ(r.f64s(2), c.cycles_j);
        EXPECT_TRUE(r.at_end()) << "the file goes on after the last panel, or ends early";
        // A negated zero stays a zero of the other sign.
        EXPECT_EQ(std::signbit(points[8]), !c.section_flag);
    }
}

// Girder panels (g outer), then cross-beam panels (s outer); a deleted panel
// and an element index the table does not hold write 0, 0; the outer
// girders' elements (not girder-panel elements, as on a deck with dummy outer
// girders) are written in their panels; a lane without panels writes K = 0
// and no cycles.
TEST_F(FatigueFiles, ResultFilePanelsInTheirOrder) {
    PanelDeck d(3, 4, 2);
    d.m->GIRDER_ELEMENT(2, 2) = -1;
    d.m->SWAY_ELEMENT(1, 3) = -1;
    d.m->SWAY_ELEMENT(2, 4) = d.m->NUMBER_ELEMENT + 5;
    for (std::int32_t e = 1; e <= d.m->NUMBER_ELEMENT; ++e) {
        d.t.at(e).girder_panel = false;
        // Lane 1 has one point, a maximum that names the element and a cycle;
        // lane 2 runs over no panel.
        FatigueLaneCurve& lane = d.lane(e, 1);
        lane.position = {0.0};
        lane.value[DESIGN_BENDING_I] = {0.0};
        lane.value[DESIGN_BENDING_J] = {0.0};
        lane.result[DESIGN_BENDING_I] = component(e, 0.0, 0.0, 0.0, {{static_cast<double>(e), 0.0}});
    }

    write_fatigue_result_file(*d.m, d.t, files);
    test::ByteCursor r = result_records();
    r.i32();
    ASSERT_EQ(r.i32(), 2);
    r.text(99);
    r.i32();
    r.f64s(2);
    for (std::int32_t L = 1; L <= 2; ++L) {
        EXPECT_EQ(r.text(20), d.m->FATIGUE_LANE_NAME(L).padded());
        EXPECT_EQ(r.i32s(4), (std::vector<std::int32_t>{10 * L + 1, 10 * L + 2, 10 * L + 3, 10 * L + 4}));
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> written;
    std::vector<std::int32_t> elements;
    while (r.ok() && r.at() < r.size()) {
        const std::int32_t g = r.i32(), s = r.i32();
        written.emplace_back(g, s);
        if (g == 0) continue;
        ASSERT_EQ(r.i32(), 1);
        r.f64s(3);
        elements.push_back(static_cast<std::int32_t>(r.f64()));
        r.f64s(7);
        ASSERT_EQ(r.i32(), 1);
        EXPECT_EQ(r.f64(), elements.back());
        EXPECT_EQ(r.f64(), 0.0);
        ASSERT_EQ(r.i32(), 0);
        // Lane 2: K = 0, eight zeros, no cycles.
        ASSERT_EQ(r.i32(), 0);
        EXPECT_EQ(r.f64s(8), std::vector<double>(8, 0.0));
        ASSERT_EQ(r.i32(), 0);
        ASSERT_EQ(r.i32(), 0);
        ASSERT_FALSE(HasFailure());
    }
    const std::vector<std::pair<std::int32_t, std::int32_t>> panels = {
        {1, 1}, {1, 2}, {1, 3}, {2, 1}, {0, 0}, {2, 3}, {3, 1}, {3, 2}, {3, 3},  // girders
        {1, 1}, {2, 1}, {1, 2}, {2, 2}, {0, 0}, {2, 3}, {1, 4}, {0, 0}};         // cross beams
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(written, panels);
    // Girder 1 holds elements 1-3, girder 2 elements 4 and 6, girder 3
    // elements 7-9; the cross beams 10-16 (14 deleted, 17 out of range).
    EXPECT_EQ(elements, (std::vector<std::int32_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16}));
}

TEST_F(FatigueFiles, ResultFileThatCannotBeWrittenEndsWithStatus4) {
    PanelDeck d(2, 9, 1);
    inject_write_failure(".ZFA", 200);
    const int status = exit_status_of([&] { write_fatigue_result_file(*d.m, d.t, files); });
    clear_injected_write_failure();
    EXPECT_EQ(status, 4);
    const auto chk = chk_lines();
    ASSERT_EQ(chk.size(), 1u);
    EXPECT_EQ(chk[0].rfind(" Write Error: " + (dir / "bridge.ZFA").string() + " could not be written completely: ", 0),
              0u)
        << chk[0];
}

// ---------------------------------------------------------------- hand-over file

// Two girders of 8 panels, girder 2 without panel 5, one lane: the counts,
// each girder's number, per occupied panel its length and the lane record.
TEST_F(FatigueFiles, HandoverFileCountsGirdersAndPanels) {
    PanelDeck d(2, 9, 1);
    d.m->GIRDER_ELEMENT(2, 5) = 0;
    for (std::int32_t g = 1; g <= 2; ++g)
        for (std::int32_t s = 1; s <= 8; ++s) {
            const std::int32_t e = 8 * (g - 1) + s;
            d.m->ELEMENT_LENGTH(e) = 2.5 + 0.25 * (s - 1) + 10.0 * (g - 1);
            d.lane(e, 1).result[DESIGN_BENDING_I] = component(0.0, 0.0, 0.0, 0.0, {{static_cast<double>(e), -1.0}});
        }
    ASSERT_EQ(write_handover(d), -1);
    const auto lines = handover_lines();
    ASSERT_EQ(lines.size(), 1u + 1 + 8 * 2 + 1 + 7 * 2);
    EXPECT_EQ(lines[0], "    2    8    7");
    EXPECT_EQ(lines[1], "    1");
    EXPECT_EQ(lines[2], "    2.5000");
    EXPECT_EQ(lines[3], "      1.00     -1.00      0.00      0.00      0.00      0.00      0.00      0.00");
    EXPECT_EQ(lines[16], "    4.2500");
    EXPECT_EQ(lines[17], "      8.00     -1.00      0.00      0.00      0.00      0.00      0.00      0.00");
    EXPECT_EQ(lines[18], "    2");
    std::vector<std::string> girder_2;
    for (std::size_t k = 19; k < lines.size(); k += 2) girder_2.push_back(lines[k]);
    EXPECT_EQ(girder_2, (std::vector<std::string>{"   12.5000", "   12.7500", "   13.0000", "   13.2500", "   13.7500",
                                                  "   14.0000", "   14.2500"}));
    EXPECT_EQ(lines.back(), "     16.00     -1.00      0.00      0.00      0.00      0.00      0.00      0.00");
}

// The lane record: the largest and second largest cycle of each bending
// component by range (the first on ties), values as stored whatever the
// section flag, 0.00 for a missing cycle, asterisks for a value too wide.
TEST_F(FatigueFiles, HandoverLaneRecordTakesTheTwoLargestCycles) {
    struct Case {
        const char* what;
        Cycles b_i, b_j;
        const char* line;
    };
    const Case cases[] = {
        {"ranges 15, 15, 60 and 6, 6",
         {{10.0, -5.0}, {20.0, 5.0}, {30.0, -30.0}},
         {{7.0, 1.0}, {8.0, 2.0}},
         "     30.00    -30.00     10.00     -5.00      7.00      1.00      8.00      2.00"},
        {"one cycle, none",
         {{4.5, -1.25}},
         {},
         "      4.50     -1.25      0.00      0.00      0.00      0.00      0.00      0.00"},
        {"too wide, negative zero",
         {{12345678.0, -0.0}},
         {{-0.001, -2.0}, {9999999.99, 0.0}},
         "**********     -0.00      0.00      0.009999999.99      0.00     -0.00     -2.00"},
        {"a lane without panels",
         {},
         {},
         "      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelDeck d(1, 2, 1);
        d.t.at(1).section_flag = false;
        d.lane(1, 1).result[DESIGN_BENDING_I] = component(0.0, 0.0, 0.0, 0.0, c.b_i);
        d.lane(1, 1).result[DESIGN_BENDING_J] = component(0.0, 0.0, 0.0, 0.0, c.b_j);
        d.lane(1, 1).result[DESIGN_SHEAR_I] = component(0.0, 0.0, 0.0, 0.0, {{500.0, -500.0}});
        ASSERT_EQ(write_handover(d), -1);
        const auto lines = handover_lines();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3], c.line);
    }
}

TEST_F(FatigueFiles, HandoverCountsOfMoreThan20GirdersGoOnInANewLine) {
    PanelDeck d(21, 2, 1);
    d.m->GIRDER_ELEMENT(21, 1) = 0;
    ASSERT_EQ(write_handover(d), -1);
    const auto lines = handover_lines();
    ASSERT_GE(lines.size(), 2u);
    std::string first = "   21";
    for (int g = 1; g <= 19; ++g) first += "    1";
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], "    1    0");
    EXPECT_EQ(lines[2], "    1");
    EXPECT_EQ(lines.size(), 2u + 21 + 20 * 2);
}

// A write that fails part-way removes the file, names it in the check
// listing and ends with status 4.
TEST_F(FatigueFiles, HandoverWriteFailureRemovesTheFile) {
    PanelDeck d(2, 9, 1);
    test::write_file_bytes(handover_path(), "earlier\r\n");
    inject_write_failure(".DAT", 50);
    const int status = write_handover(d);
    clear_injected_write_failure();
    EXPECT_EQ(status, 4);
    EXPECT_FALSE(std::filesystem::exists(handover_path()));
    const auto chk = chk_lines();
    ASSERT_EQ(chk.size(), 1u);
    EXPECT_EQ(
        from_cp932(chk[0]).rfind(" Write Error: " + handover_path().string() + " could not be written completely: ", 0),
        0u)
        << from_cp932(chk[0]);
}

// A file that cannot be opened shows the retry box with its own text; OK
// tries again, Cancel leaves a line in the check listing and ends with
// status 4.
TEST_F(FatigueFiles, HandoverCancelInTheRetryBoxEndsWithStatus4) {
    PanelDeck d(1, 2, 1);
    const std::filesystem::path path = handover_path();
    std::filesystem::create_directory(path);
    scripted->script_message_answer(MessageAnswer::Ok);
    scripted->script_message_answer(MessageAnswer::Cancel);
    EXPECT_EQ(write_handover(d), 4);
    const auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 2u);
    const std::string head = "message_box|Write Error  （キャンセルの場合は終了します）|" + path.string() +
                             " is opened by other program,    Please close and try again  !";
    for (const auto& box : boxes) EXPECT_EQ(box.rfind(head, 0), 0u) << box;
    const auto chk = chk_lines();
    ASSERT_EQ(chk.size(), 1u);
    EXPECT_EQ(from_cp932(chk[0]),
              " Write Error: " + path.string() + " was not written (Cancel in the write-error box); the run ends.");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace ortelan
