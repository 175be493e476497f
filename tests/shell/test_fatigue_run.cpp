// The fatigue design through the whole program: the built ortelan-solverx
// on a plane grid of two girders with one fatigue lane whose wheel lines are
// the girders themselves, the same deck analysed without influence lines, a
// stop during the design in this process on the scripted backend, Cancel in
// the retry box of the hand-over file, and a before-composite run.
//
// The deck (tests/fixtures/two_girder_deck_fatigue_lane.abd): girders G1 and
// G2 4 m apart, one simple span of 20 m (cross beams C1..C9 every 2.5 m),
// steel E = 2.0E8 (so the fatigue T load's wheel is P = -100), no named
// case; the [TRAIN] block keeps it a grid model. Lane F1 runs with its wheel
// lines on G1 and G2 from C1 to C9, without a settings row: girder factor
// 1.0 (two girders), count 2000, impact over the span's 20 m, i = 1 + 10 /
// (20 + 50). Both wheels stand at the same station, so each girder carries
// its own wheel exactly and behaves as a simple beam of 20 m under P x i.
//
// The element of G1 from a = 10 m: its end-I moment under the wheel at x is
// x (L - a) / L for x <= a, largest at x = a: 5 x 100 x i = 571.43, of one
// sign over the whole lane (Lb1 = Lb2 = 20 m, one cycle), corrected by
// log10(20) + 1.5 = 2.80103 to a range of 1600.5886. The element of G1 from
// 7.5 m has an end-I shear that changes sign along the lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/command_line_analysis.h"
#include "shell/near_relative.h"
#include "shell/stop_at_progress.h"
#include "shell/time_dependent_grid_input.h"
#include "stages/result_store_layout.h"
#include "support/program_run.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

constexpr double SPAN = 20.0, WHEEL = 100.0;

// The corrected end-I moment range of the element from 10 m (see above).
double bending_range_at_midspan() {
    const double impact = 1.0 + 10.0 / (SPAN + 50.0);
    const double ordinate = 10.0 * (SPAN - 10.0) / SPAN;
    return WHEEL * impact * ordinate * (std::log10(SPAN) + 1.5);
}

const char* const DAT_SUFFIX = "_Quillborough疲労設計用.DAT";
const std::string NOT_ANALYSED =
    " Warning in 214.疲労荷重[FATIGUE] : not analysed (no influence lines of a grid model)";

// The records of a CP932 text with CR LF line ends, without them (bytes).
std::vector<std::string> records_of(const std::string& bytes) { return split_at(bytes, "\r\n"); }

// The fixture's input with a node load in place of the lines from "[TRAIN]"
// to "[END_TRAIN]": without named cases and without a train the deck is
// analysed as a general model, which needs a load of its own.
std::string without_train_block(const std::string& input) {
    const std::size_t from = input.find("[TRAIN]\r\n");
    const std::string end = "[END_TRAIN]\r\n";
    const std::size_t to = input.find(end);
    if (from == std::string::npos || to == std::string::npos) return input;
    return input.substr(0, from) + "[LOAD_NODE]\r\nP_G1_C5 G1-C5 G1-C5 0 FZ -100.0\r\n[END_LOAD_NODE]\r\n" +
           input.substr(to + end.size());
}

// The fixture's input as a before-composite data set.
std::string before_composite(const std::string& input) {
    const std::string after = "[GRID_COMMON]\r\n";
    const std::size_t at = input.find(after);
    if (at == std::string::npos) return input;
    return input.substr(0, at + after.size()) + sj("GIRDER_TYPE 主桁 合成前\r\n") + input.substr(at + after.size());
}

// ---------------------------------------------------------------- the listing

// The records of one element's tables in the special listing: from its
// heading's name line to the next rule (CP932 bytes).
std::vector<std::string> element_tables(const std::vector<std::string>& spe, const std::string& name) {
    std::string padded = name;
    padded.insert(0, 20 - std::min<std::size_t>(20, name.size()), ' ');
    const std::string heading = sj("要素名") + std::string(14, ' ') + padded;
    const std::string rule(65, '-');
    std::vector<std::string> out;
    for (std::size_t i = 0; i < spe.size(); ++i) {
        if (spe[i].rfind(heading, 0) != 0) continue;
        for (std::size_t k = i; k < spe.size() && spe[k] != rule; ++k) out.push_back(spe[k]);
        break;
    }
    return out;
}

// Cell k (1: bending I, 2: shear I, 3: bending J, 4: shear J) of the first
// row of `tables` with the 14-byte label; nullopt when there is none.
std::optional<std::string> cell(const std::vector<std::string>& tables, const std::string& utf8_label, int k) {
    const std::string label = sj(utf8_label);
    const std::size_t at = 16 + 12 * static_cast<std::size_t>(k - 1) + (k >= 3 ? 1 : 0);
    for (const std::string& row : tables)
        if (row.rfind(label, 0) == 0 && label.size() == 14 && row.size() >= at + 12) return row.substr(at, 12);
    return std::nullopt;
}

// ---------------------------------------------------------------- the result file

// One lane of a panel's element block.
struct PanelLane {
    std::int32_t points = 0;
    double maximum[2] = {}, minimum[2] = {}, lb1[2] = {}, lb2[2] = {};
    std::vector<std::pair<double, double>> cycles[2];  // b_I, b_J: (upper, lower)
};

struct ResultFile {
    std::int32_t M = 0, lanes = 0;
    std::string version;
    std::int32_t count = 0;
    double factor_girder = 0.0, factor_other = 0.0;
    std::string lane_name;
    std::int32_t lane_lines[4] = {};
    // The girder panels (g, s) with an element, lane 1 of each.
    std::vector<std::pair<std::pair<int, int>, PanelLane>> girder_panels;
    bool complete = false;
};

// The header, the lanes and the girder panels of a one-lane result file of
// `girders` girders on `sways` cross beams.
ResultFile read_result_file(const std::string& bytes, int girders, int sways) {
    ByteCursor r(bytes);
    ResultFile f;
    f.M = r.i32();
    f.lanes = r.i32();
    f.version = r.text(99);
    f.count = r.i32();
    f.factor_girder = r.f64();
    f.factor_other = r.f64();
    if (f.lanes != 1) return f;
    f.lane_name = r.text(20);
    for (std::int32_t& line : f.lane_lines) line = r.i32();
    for (int panel = 0; panel < girders * (sways - 1) && r.ok(); ++panel) {
        const int g = r.i32(), s = r.i32();
        if (g == 0) continue;
        PanelLane lane;
        lane.points = r.i32();
        for (std::int32_t k = 0; k < 3 * lane.points && r.ok(); ++k) r.f64();
        for (double* pair : {lane.maximum, lane.minimum, lane.lb1, lane.lb2}) {
            pair[0] = r.f64();
            pair[1] = r.f64();
        }
        for (auto& cycles : lane.cycles) {
            const std::int32_t n = r.i32();
            for (std::int32_t k = 0; k < n && r.ok(); ++k) {
                const double upper = r.f64();
                cycles.emplace_back(upper, r.f64());
            }
        }
        f.girder_panels.push_back({{g, s}, lane});
    }
    f.complete = r.ok();
    return f;
}

// The words of a record, between blanks.
std::vector<std::string> words_of(const std::string& record) {
    std::vector<std::string> words;
    for (std::string& w : split_at(record, " "))
        if (!w.empty()) words.push_back(std::move(w));
    return words;
}

// Field i (0-based) of a record of F10.x fields.
double field(const std::string& record, std::size_t i) {
    return record.size() >= 10 * (i + 1) ? std::strtod(record.substr(10 * i, 10).c_str(), nullptr) : std::nan("");
}

// ---------------------------------------------------------------- runs of the program

class FatigueRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
        input = read_file_bytes(fs::path(ORTELAN_FIXTURE_DIR) / "two_girder_deck_fatigue_lane.abd");
    }
    fs::path results(const std::string& suffix) const { return dir / "deck_計算結果" / ("deck" + suffix); }
    std::string text(const std::string& suffix) const { return from_cp932(read_file_bytes(results(suffix))); }

    TempDir dir;
    std::string input;
};

TEST_F(FatigueRun, LaneOnBothGirdersGivesTheSimpleSpanRanges) {
    write_file_bytes(dir / "deck.abd", input);
    const ProgramRun r = run_program(dir.path(), {"deck.abd"});
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    EXPECT_EQ(text(".CHK").find("214."), std::string::npos) << text(".CHK");
    const double range = bending_range_at_midspan();
    EXPECT_NEAR(range, 1600.588569, 5.0E-7);

    // The tables, at their printed precision.
    const std::vector<std::string> spe = records_of(read_file_bytes(results(".SPE")));
    const std::vector<std::string> midspan = element_tables(spe, "G1-C5&G1-C6");
    ASSERT_FALSE(midspan.empty()) << text(".SPE");
    EXPECT_EQ(cell(midspan, "最大断面力範囲", 1), "  0.1601E+04");
    EXPECT_EQ(cell(midspan, "補正係数用 Lb1", 1), "  0.2000E+02");
    EXPECT_EQ(cell(midspan, "同時載荷用 Lb2", 1), "  0.2000E+02");
    const std::vector<std::string> before = element_tables(spe, "G1-C4&G1-C5");
    ASSERT_FALSE(before.empty()) << text(".SPE");
    EXPECT_EQ(cell(before, "同時載荷用 Lb2", 2), sj("   正負交番 "));

    ASSERT_TRUE(fs::exists(results(DAT_SUFFIX)));
    ASSERT_TRUE(fs::exists(results(".ZFA")));
    // The hand-over file: both girders with all eight panels, girder 1's
    // panels of 2.5 m, and the panel from 10 m with its one cycle of b_I.
    const std::vector<std::string> dat = records_of(read_file_bytes(results(DAT_SUFFIX)));
    ASSERT_EQ(dat.size(), 1u + 2u * (1u + 8u * 2u)) << text(DAT_SUFFIX);
    EXPECT_EQ(dat[0], "    2    8    8");
    EXPECT_EQ(dat[1], "    1");
    EXPECT_EQ(dat[2], "    2.5000");
    const std::string& length = dat[2 + 2 * 4];
    const std::string& lane = dat[3 + 2 * 4];
    EXPECT_EQ(length, "    2.5000");
    EXPECT_NEAR(field(lane, 0) - field(lane, 1), 1600.59, 1.0E-6) << lane;
    EXPECT_EQ(lane.substr(20, 20), "      0.00      0.00") << lane;

    // The result file.
    const ResultFile zfa = read_result_file(read_file_bytes(results(".ZFA")), 2, 9);
    EXPECT_EQ(zfa.M, 41);
    ASSERT_EQ(zfa.lanes, 1);
    EXPECT_EQ(zfa.version,
              sj("疲労設計_VERSION_20110325") + std::string(99 - sj("疲労設計_VERSION_20110325").size(), ' '));
    EXPECT_EQ(zfa.count, 2000);
    EXPECT_EQ(zfa.factor_girder, 1.0);
    EXPECT_EQ(zfa.lane_name, "F1" + std::string(18, ' '));
    EXPECT_EQ(zfa.lane_lines[0], -1);
    EXPECT_EQ(zfa.lane_lines[1], -2);
    EXPECT_EQ(zfa.lane_lines[2], 1);
    EXPECT_EQ(zfa.lane_lines[3], 9);
    ASSERT_TRUE(zfa.complete);
    ASSERT_EQ(zfa.girder_panels.size(), 16u);
    const auto& [panel, p] = zfa.girder_panels[4];
    EXPECT_EQ(panel, std::make_pair(1, 5));
    EXPECT_GT(p.points, 0);
    // The girders bend with their section flag false: the file writes the
    // negated values, maximum and minimum exchanged, so the range keeps its
    // sign and the first value is the larger.
    EXPECT_TRUE(near_rel(p.maximum[0] - p.minimum[0], range)) << p.maximum[0] << " " << p.minimum[0];
    EXPECT_TRUE(near_rel(p.maximum[0], range)) << p.maximum[0];
    EXPECT_TRUE(near_rel(p.lb1[0], SPAN)) << p.lb1[0];
    EXPECT_TRUE(near_rel(p.lb2[0], SPAN)) << p.lb2[0];
    ASSERT_EQ(p.cycles[0].size(), 1u);
    EXPECT_TRUE(near_rel(p.cycles[0][0].first - p.cycles[0][0].second, range))
        << p.cycles[0][0].first << " " << p.cycles[0][0].second;
    // G2 carries the same wheel as G1.
    const auto& [panel2, q] = zfa.girder_panels[12];
    EXPECT_EQ(panel2, std::make_pair(2, 5));
    EXPECT_TRUE(near_rel(q.maximum[0] - q.minimum[0], range)) << q.maximum[0] << " " << q.minimum[0];

    // The run completed.
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
}

// The same deck analysed as a 3-D grid: its members bend about their local z
// axis, turned over against the plane grid's y (Mz = -My), so its stored
// bending curves run the other way. Its tables list what the plane twin's
// list (the moment of the element from 10 m between 0 and minus the range,
// as the wheel's P = -100 gives it), and its result file holds the twin's
// values; the word of every record is the same, every number the same at
// its printed precision.
TEST_F(FatigueRun, ThreeDimensionalGridListsTheTablesOfItsPlaneTwin) {
    const std::string solid_input = [&] {
        std::string text = input;
        text.replace(text.find(sj("解析 2D")), sj("解析 2D").size(), sj("解析 3D"));
        return text;
    }();
    fs::create_directories(dir / "plane");
    write_file_bytes(dir / "plane" / "deck.abd", input);
    write_file_bytes(dir / "deck.abd", solid_input);
    ASSERT_EQ(run_program(dir / "plane", {"deck.abd"}).status, 0);
    const ProgramRun r = run_program(dir.path(), {"deck.abd"});
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    const std::vector<std::string> spe = records_of(read_file_bytes(results(".SPE")));
    const std::vector<std::string> plane = records_of(read_file_bytes(dir / "plane" / "deck_計算結果" / "deck.SPE"));

    const double range = bending_range_at_midspan();
    const std::vector<std::string> midspan = element_tables(spe, "G1-C5&G1-C6");
    ASSERT_FALSE(midspan.empty()) << text(".SPE");
    EXPECT_EQ(cell(midspan, "最小変動断面力", 1), " -0.1601E+04");
    EXPECT_NEAR(std::stod(cell(midspan, "最大変動断面力", 1).value_or("nan")), 0.0, 1.0E-4 * range);
    EXPECT_EQ(cell(midspan, "最大断面力範囲", 1), "  0.1601E+04");

    ASSERT_EQ(spe.size(), plane.size());
    for (std::size_t i = 0; i < spe.size(); ++i) {
        const std::vector<std::string> words = words_of(spe[i]), twin = words_of(plane[i]);
        ASSERT_EQ(words.size(), twin.size()) << i << ": " << from_cp932(spe[i]) << "\n" << from_cp932(plane[i]);
        for (std::size_t k = 0; k < words.size(); ++k) {
            char* end = nullptr;
            const double v = std::strtod(words[k].c_str(), &end);
            if (*end != '\0') {
                EXPECT_EQ(words[k], twin[k]) << i;
            } else {
                EXPECT_NEAR(v, std::stod(twin[k]), 1.0E-4 * std::max(std::abs(v), 1.0))
                    << i << ": " << from_cp932(spe[i]) << "\n"
                    << from_cp932(plane[i]);
            }
        }
    }

    // The result file's sign rule already gives both grids one convention.
    const ResultFile zfa = read_result_file(read_file_bytes(results(".ZFA")), 2, 9);
    ASSERT_TRUE(zfa.complete);
    ASSERT_EQ(zfa.girder_panels.size(), 16u);
    const PanelLane& p = zfa.girder_panels[4].second;
    EXPECT_TRUE(near_rel(p.maximum[0], range)) << p.maximum[0];
    EXPECT_TRUE(near_rel(p.minimum[0], 0.0, range)) << p.minimum[0];
}

// Without the [TRAIN] block and without named cases the deck is analysed as
// a general model: there are no influence lines to move the load over, and
// the run says so and completes.
TEST_F(FatigueRun, DeckWithoutInfluenceLinesWarnsAndWritesNoFatigueFiles) {
    write_file_bytes(dir / "deck.abd", without_train_block(input));
    const ProgramRun r = run_program(dir.path(), {"deck.abd"});
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    // One record of the check listing is the warning, whole.
    const std::vector<std::string> chk = records_of(read_file_bytes(results(".CHK")));
    EXPECT_EQ(std::count(chk.begin(), chk.end(), sj(NOT_ANALYSED)), 1) << text(".CHK");
    EXPECT_NE(r.output.find(NOT_ANALYSED.substr(1) + "\n"), std::string::npos) << r.output;
    // The warning comes after the model check's totals; totals of the run
    // follow it, in the listing and on the console, and count it.
    const auto warning_at = std::find(chk.begin(), chk.end(), sj(NOT_ANALYSED));
    const auto warnings_in = [](auto from, auto to) {
        int total = -1;
        for (auto it = from; it != to; ++it)
            if (const std::size_t at = it->find("Number of Warnings ="); at != std::string::npos)
                total = std::stoi(it->substr(at + 20));
        return total;
    };
    const int checked = warnings_in(chk.begin(), warning_at);
    ASSERT_GE(checked, 0) << text(".CHK");
    EXPECT_EQ(warnings_in(warning_at, chk.end()), checked + 1) << text(".CHK");
    const std::vector<std::string> console = split_at(r.output, "\n");
    EXPECT_EQ(warnings_in(console.begin(), console.end()), checked + 1) << r.output;
    EXPECT_FALSE(fs::exists(results(DAT_SUFFIX)));
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
}

// The hand-over file's name is taken by a folder: the retry box comes up,
// the unattended console answers Cancel, and the run ends as a file error
// with its line in the check listing and without the completion marker.
TEST_F(FatigueRun, CancelInTheRetryBoxEndsAsAFileError) {
    write_file_bytes(dir / "deck.abd", input);
    fs::create_directories(results(DAT_SUFFIX));
    const ProgramRun r = run_program(dir.path(), {"deck.abd"});
    EXPECT_EQ(r.status, 4) << r.output;
    const std::vector<std::string> chk = records_of(text(".CHK"));
    const std::string tail =
        std::string("deck") + DAT_SUFFIX + " was not written (Cancel in the write-error box); the run ends.";
    bool found = false;
    for (const std::string& line : chk)
        found = found || (line.rfind(" Write Error: ", 0) == 0 && line.size() >= tail.size() &&
                          line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
    EXPECT_TRUE(found) << text(".CHK");
    EXPECT_TRUE(fs::is_directory(results(DAT_SUFFIX)));
    EXPECT_EQ(read_file_bytes(results(".TEM")).find("OK FINISHED"), std::string::npos);
}

// A before-composite run writes no section-force hand-over file; its fatigue
// file makes the hand-over set this run's, so the files of an earlier run
// go.
TEST_F(FatigueRun, BeforeCompositeRunWritesItsFileAndRemovesEarlierMembers) {
    write_file_bytes(dir / "deck.abd", before_composite(input));
    fs::create_directories(dir / "deck_計算結果");
    const char* const earlier[] = {"_Quillboroughたわみ用.GDL", "_Quillborough断面力用沈下無し.GRL",
                                   "_Quillborough断面力用沈下あり.GSL"};
    for (const char* suffix : earlier) write_file_bytes(results(suffix), "earlier\r\n");
    const ProgramRun r = run_program(dir.path(), {"deck.abd"});
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    EXPECT_NE(r.output.find("合成前"), std::string::npos) << r.output;
    ASSERT_TRUE(fs::exists(results(DAT_SUFFIX)));
    const std::vector<std::string> dat = records_of(read_file_bytes(results(DAT_SUFFIX)));
    ASSERT_FALSE(dat.empty());
    EXPECT_EQ(dat[0], "    2    8    8");
    for (const char* suffix : earlier) EXPECT_FALSE(fs::exists(results(suffix))) << suffix;
}

// A creep, shrinkage and temperature run has no fatigue design, and so no
// word about one: two girders on three cross beams 10 m apart with its
// section and slab-force blocks, and a lane over both girders.
TEST_F(FatigueRun, TimeDependentRunHasNoFatigueDesign) {
    const TimeDependentGridInput deck = time_dependent_grid_input("TWO GIRDERS, TIME-DEPENDENT STAGES, A FATIGUE LANE",
                                                                  "[FATIGUE]\nF1 G1 G2\n[END_FATIGUE]\n");
    write_file_bytes(dir / "deck.abd", to_cp932(deck.input));
    write_file_bytes(dir / "deck.LI9", deck.alignment);
    const ProgramRun r = run_program(dir.path(), {"deck.abd"});
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    EXPECT_EQ(text(".CHK").find("214."), std::string::npos) << text(".CHK");
    EXPECT_EQ(r.output.find("214."), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(results(DAT_SUFFIX)));
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
}

// ---------------------------------------------------------------- a stop during the design

class FatigueStop : public StopAtProgressRun {};

// The stop comes at the design's first progress display with a percentage,
// while its first pass runs.
TEST_F(FatigueStop, StopInTheFirstPassEndsTheRunUncompleted) {
    EXPECT_EQ(analyse_until_stop_at("two_girder_deck_fatigue_lane.abd", "T 荷重の計算：",
                                    StopAtProgressText::Match::after_percentage),
              EXIT_USER_STOPPED);
    EXPECT_EQ(read_file_bytes(result(".TEM")).rfind("Begin to calculate\r\n", 0), 0u);
    EXPECT_FALSE(fs::exists(result(DAT_SUFFIX)));
    // No fatigue table was written.
    EXPECT_EQ(read_file_bytes(result(".SPE")).find(sj("車線総数")), std::string::npos);
    // The step showed its status and its progress text without a
    // percentage, then the stop came during the design's first pass.
    const std::vector<std::string> log = scripted->log();
    const auto status = std::find(log.begin(), log.end(), "status_text|疲労");
    const auto progress = std::find(status, log.end(), "progress|T 荷重の計算：");
    const auto first_pass = std::find_if(progress, log.end(), [](const std::string& line) {
        return line.starts_with("progress|") && line.find("%T 荷重の計算：") != std::string::npos;
    });
    EXPECT_NE(status, log.end());
    EXPECT_NE(progress, log.end());
    EXPECT_NE(first_pass, log.end());
    EXPECT_EQ(model.IL_BLOCK_FORCE.size(), 0u);
}

}  // namespace
}  // namespace ortelan::test
