// The train analysis of a stage on a two-girder deck built in code: girders
// G1 and G2 4 m apart, cross beams every 2.5 m over a 20 m simple span,
// influence lines written as records with the closed-form lines of the span
// (each girder's for loads on it, 0 for the other), and the [TRAIN] block in
// the cleaned input. Checked: the cases and their values in the rewritten
// members, the envelope, the refusals (too many cases, no grid lines), the
// stop, the members' checks, and that neither the worker count nor the
// memory budget changes a byte written.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "influence/case_result_file.h"
#include "model/model.h"
#include "moving_loads/train_analysis.h"
#include "moving_loads/train_results.h"
#include "moving_loads/two_girder_deck.h"
#include "runtime/cp932.h"
#include "support/scripted_fixture.h"

namespace ortelan {
namespace {

using S = test::TwoGirderDeckShape;

double moment_line(double a, double x) { return x <= a ? x * (S::span - a) / S::span : a * (S::span - x) / S::span; }

// The block of the M-16 train of two axles of 100 kN, spacings 10 and 30 m,
// step 0.5 m, offset 3 m, `cars` (line 5) on `route` (line 6), followed by
// `more` lines.
std::string train_block(const std::string& route, const std::string& cars = "1 1", const std::string& more = "",
                        const std::string& axles = "AX1 10.0 100.0\nAX2 30.0 100.0\n") {
    return "TWO GIRDERS\n[TRAIN]\nL1 0\nL2 0\nSTEP 0.5\nOFFSET 3.0\nCARS " + cars + "\nROUTE " + route +
           "\nNAME M-16\nAXLES 2\nTRAIL 0.0 0.0\n" + axles + more;
}

// The field `field` (1-6 after the record's label) of record `offset` (0 the
// case's first record) of the case `case_name` (CP932) and entity `entity`
// in an extremes file; empty when the block is not there.
std::string extremes_field(const std::filesystem::path& csv, std::string_view case_name, const std::string& kind_word,
                           const std::string& entity, std::size_t offset, std::size_t field) {
    std::vector<std::string> lines;
    read_text_lines(csv, lines);
    const std::string first =
        to_cp932("荷重=,") + std::string(case_name) + "     ,,," + to_cp932(kind_word + "=,") + entity;
    for (std::size_t i = 0; i + offset < lines.size(); ++i) {
        if (lines[i] != first) continue;
        const std::vector<std::string> fields = test::split_at(lines[i + offset], ",");
        return field < fields.size() ? fields[field] : std::string();
    }
    return {};
}

// The run's model, work files and influence lines in one folder.
class Deck {
public:
    explicit Deck(const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::create_directories(folder);
        make_model();
        files.RESULTS_FOLDER = folder;
        test::open_work_members(files, folder_, "bridge", {WF_CHK, WF_Z2D, WF_Z2R, WF_Z2F, WF_Z3D, WF_Z3R, WF_Z3F});
        write_lines();
    }
    ~Deck() { files.close_all(); }

    // (Re)opens member k as bridge.<extension> in the deck's folder.
    void open(int k) { test::open_work_members(files, folder_, "bridge", {k}); }
    void set_input(const std::string& utf8) {
        const auto slot = static_cast<std::size_t>(WF_INPUT);
        files.WORK_FILE_NAME[slot] = folder_ / "bridge.INP";
        files.text(WF_INPUT).close();
        test::write_file_bytes(files.WORK_FILE_NAME[slot], to_cp932(utf8));
        files.CLEANED_INPUT_FILE = files.WORK_FILE_NAME[slot];
        files.text(WF_INPUT).open(files.WORK_FILE_NAME[slot]);
    }

    // The named cases before the train: `count` cases whose values in every
    // member are entity + case / 10 + component / 1000.
    void set_earlier_cases(std::int32_t count, std::int32_t header_cases = 0) {
        m->NUMBER_CASE_NAME = count;
        for (std::int32_t c = 1; c <= count; ++c) m->CASE_NAME(c) = "CASE" + std::to_string(c);
        const std::int32_t written = header_cases > 0 ? header_cases : count;
        for (int k : {WF_Z3D, WF_Z3R, WF_Z3F}) {
            const std::int32_t n = k == WF_Z3F ? S::elements : S::nodes, nc = k == WF_Z3F ? 12 : 6;
            Cube<double> image(n, written, nc);
            for (std::int32_t e = 1; e <= n; ++e)
                for (std::int32_t c = 1; c <= written; ++c)
                    for (std::int32_t q = 1; q <= nc; ++q) image(e, c, q) = e + c / 10.0 + q / 1000.0;
            write_case_results(files, k, CaseResultHeader{n, written, nc}, image);
        }
    }

    // Runs the analysis: -1 returned true, -2 returned false, else the exit
    // status.
    int run(const std::atomic<bool>& stop) {
        try {
            return run_train_analysis(*m, files, error_count, options, warning, stop) ? -1 : -2;
        } catch (const ProgramEnd& e) {
            return e.status();
        }
    }

    // Member k as written: its header and values.
    Cube<double> member(int k, CaseResultHeader& h) {
        BinaryFile& f = files.binary(k);
        f.flush();
        EXPECT_TRUE(read_case_result_header(f, h));
        Cube<double> image(std::max(h.entity_count, 1), std::max(h.case_count, 1), std::max(h.component_count, 1));
        EXPECT_TRUE(read_case_result_records(f, h, image));
        return image;
    }
    std::string bytes(const std::filesystem::path& p) { return test::read_file_bytes(p); }
    // The check listing's lines so far.
    std::vector<std::string> chk_lines() { return test::work_member_lines(files, WF_CHK); }

    std::unique_ptr<Model> m;
    WorkFileSet files;
    TrainAnalysisOptions options;
    TrainWarning warning;
    std::int32_t error_count = 0;

private:
    void make_model() {
        m = test::make_two_girder_model(2);
        options.INPUT_BASE_NAME = "bridge";
        options.IS_GRID_MODEL = true;
        options.worker_threads = 1;
    }

    // The closed-form lines: end forces of the girder elements (the section
    // moment at end I in component 5, minus that at end J in component 11),
    // the support reactions (component 3), and the midspan displacement of
    // G1 (component 3: -0.000008 under a load at that node only).
    void write_lines() {
        auto write = [&](int k, std::int32_t entities, std::int32_t nc, auto value) {
            BinaryFile& f = files.binary(k);
            f.rewind();
            for (std::int32_t t = 1; t <= entities; ++t) {
                f.write_i32(t);
                for (std::int32_t g = 1; g <= S::girders; ++g)
                    for (std::int32_t s = 1; s <= S::sways; ++s)
                        for (std::int32_t c = 1; c <= nc; ++c) f.write_f64(value(t, g, s, c));
            }
            f.end_file();
            f.flush();
        };
        // Records are node-major by node index, which runs girder by girder.
        write(WF_Z2F, S::elements, 12, [](std::int32_t e, std::int32_t g, std::int32_t s, std::int32_t c) {
            if (e > S::girder_elements) return 0.0;
            const std::int32_t eg = (e - 1) / (S::sways - 1) + 1, es = (e - 1) % (S::sways - 1) + 1;
            if (g != eg) return 0.0;
            if (c == 5) return moment_line(S::station(es), S::station(s));
            if (c == 11) return -moment_line(S::station(es + 1), S::station(s));
            return 0.0;
        });
        write(WF_Z2R, S::nodes, 6, [](std::int32_t n, std::int32_t g, std::int32_t s, std::int32_t c) {
            const std::int32_t ng = (n - 1) / S::sways + 1, ns = (n - 1) % S::sways + 1;
            if (g != ng || c != 3) return 0.0;
            if (ns == 1) return (S::span - S::station(s)) / S::span;
            if (ns == S::sways) return S::station(s) / S::span;
            return 0.0;
        });
        write(WF_Z2D, S::nodes, 6, [](std::int32_t n, std::int32_t g, std::int32_t s, std::int32_t c) {
            return n == S::node_of(1, 5) && g == 1 && s == 5 && c == 3 ? -0.000008 : 0.0;
        });
    }

    std::filesystem::path folder_;
};

class TrainAnalysisRun : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        deck = std::make_unique<Deck>(dir / "run");
    }
    void TearDown() override {
        deck.reset();
        ScriptedFixture::TearDown();
    }
    std::unique_ptr<Deck> deck;
    std::atomic<bool> no_stop{false};
};

TEST_F(TrainAnalysisRun, OneRouteCasesValuesAndEnvelope) {
    deck->set_input(train_block("G1", "1 1", "反力　時刻歴出力 G1-C1\n"));
    deck->set_earlier_cases(2);
    Model& m = *deck->m;
    ASSERT_EQ(deck->run(no_stop), -1);
    ASSERT_EQ(m.NUMBER_CASE_NAME, 6);  // NC0 + 4
    EXPECT_EQ(m.CASE_NAME(3).trimmed(), to_cp932("M-16編成1両最大"));
    EXPECT_EQ(m.CASE_NAME(4).trimmed(), to_cp932("M-16編成1両最小"));
    EXPECT_EQ(m.CASE_NAME(5).trimmed(), to_cp932("M-16-最大"));
    EXPECT_EQ(m.CASE_NAME(6).trimmed(), to_cp932("M-16-最小"));
    EXPECT_EQ(m.CASE_OUTPUT_ORDER(5), 5);

    CaseResultHeader h;
    const Cube<double> f = deck->member(WF_Z3F, h);
    ASSERT_EQ(h, (CaseResultHeader{S::elements, 6, 12}));
    // The earlier cases are kept.
    EXPECT_EQ(f(7, 2, 4), 7 + 0.2 + 0.004);
    // End I of the G1 element starting at 7.5 m, end J of the one ending there.
    const std::int32_t starting = S::girder_element(1, 4), ending = S::girder_element(1, 3);
    EXPECT_EQ(f(starting, 3, 5), 562.5);
    EXPECT_EQ(f(ending, 3, 11), -562.5);
    EXPECT_EQ(f(starting, 5, 5), 562.5);  // the envelope of one formation
    // Both at front 17.5 (end I: record 4, end J: record 6).
    const auto bending = train_csv_path(deck->files, "bridge", TrainKind::Force, false);
    EXPECT_EQ(extremes_field(bending, to_cp932("M-16編成1両最大"), "要素", "E4", 3, 5), "   0.175000E+02");
    EXPECT_EQ(extremes_field(bending, to_cp932("M-16編成1両最大"), "要素", "E3", 5, 5), "   0.175000E+02");
    // Girder 2 carries nothing.
    for (std::int32_t c = 3; c <= 6; ++c) EXPECT_EQ(f(S::girder_element(2, 4), c, 5), 0.0);

    const Cube<double> r = deck->member(WF_Z3R, h);
    ASSERT_EQ(h, (CaseResultHeader{S::nodes, 6, 6}));
    EXPECT_EQ(r(S::node_of(1, 1), 3, 3), 150.0);
    EXPECT_EQ(r(S::node_of(1, 1), 4, 3), 0.0);
    // A node without support has no reaction cases.
    EXPECT_EQ(r(S::node_of(1, 5), 3, 3), 0.0);
    EXPECT_EQ(r(S::node_of(1, 5), 5, 3), 0.0);

    // The displacement that stays below 1 mm keeps its extreme.
    const Cube<double> d = deck->member(WF_Z3D, h);
    ASSERT_EQ(h, (CaseResultHeader{S::nodes, 6, 6}));
    EXPECT_EQ(d(S::node_of(1, 5), 3, 3), -0.000008 * 100.0);
    EXPECT_EQ(d(S::node_of(1, 5), 5, 3), -0.000008 * 100.0);
    EXPECT_EQ(deck->error_count, 0);

    // The reaction extremes of G1-C1 with their positions, and its history:
    // 62 positions from 0.0 to 30.5.
    std::vector<std::string> lines;
    read_text_lines(train_csv_path(deck->files, "bridge", TrainKind::Reaction, false), lines);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], to_cp932("荷重=,M-16編成1両最大     ,,,節点=,G1-C1"));
    EXPECT_EQ(lines[2], to_cp932("    反力,   0.000000E+00,   0.000000E+00,   0.150000E+03,   0.000000E+00,"
                                 "   0.000000E+00,   0.000000E+00,"));
    EXPECT_EQ(lines[3], to_cp932("    位置,   0.000000E+00,   0.000000E+00,   0.100000E+02,   0.000000E+00,"
                                 "   0.000000E+00,   0.000000E+00,"));
    lines.clear();
    read_text_lines(train_csv_path(deck->files, "bridge", TrainKind::Reaction, true), lines);
    ASSERT_EQ(lines.size(), 4u + 62u);
    EXPECT_TRUE(lines[4].starts_with("    0.000000,"));
    EXPECT_TRUE(lines[4 + 20].starts_with("   10.000000,    0.000000,    0.000000,  150.000000,"));
    EXPECT_TRUE(lines.back().starts_with("   30.500000,"));
    // Without requests of their kinds only the extremes files are written.
    EXPECT_FALSE(std::filesystem::exists(train_csv_path(deck->files, "bridge", TrainKind::Force, true)));
    EXPECT_TRUE(std::filesystem::exists(train_csv_path(deck->files, "bridge", TrainKind::Force, false)));
}

TEST_F(TrainAnalysisRun, DoubleTrackRunsTheSecondTrainBothWays) {
    deck->set_input(train_block("G1 G2"));
    // The driver has closed the cleaned input after the model's reading.
    deck->files.text(WF_INPUT).close();
    Model& m = *deck->m;
    ASSERT_EQ(deck->run(no_stop), -1);
    ASSERT_EQ(m.NUMBER_CASE_NAME, 6);
    EXPECT_EQ(m.CASE_NAME(1).trimmed(), to_cp932("M-16同向1両最大"));
    EXPECT_EQ(m.CASE_NAME(3).trimmed(), to_cp932("M-16異向1両最大"));
    CaseResultHeader h;
    const Cube<double> f = deck->member(WF_Z3F, h);
    ASSERT_EQ(h, (CaseResultHeader{S::elements, 6, 12}));
    const std::int32_t g2 = S::girder_element(2, 4), g1 = S::girder_element(1, 4);
    EXPECT_EQ(f(g2, 1, 5), 562.5);
    EXPECT_EQ(f(g2, 3, 5), 562.5);
    EXPECT_EQ(f(g1, 1, 5), 562.5);
    EXPECT_EQ(f(g1, 5, 5), 562.5);
    // Train 2 starts 3 m behind train 1, or 3 m beyond the far end coming
    // the other way: G2's section at 7.5 m peaks at fronts 20.5 and 15.5.
    const auto bending = train_csv_path(deck->files, "bridge", TrainKind::Force, false);
    EXPECT_EQ(extremes_field(bending, to_cp932("M-16同向1両最大"), "要素", "E12", 3, 5), "   0.205000E+02");
    EXPECT_EQ(extremes_field(bending, to_cp932("M-16異向1両最大"), "要素", "E12", 3, 5), "   0.155000E+02");
}

// A K train on one route: two cars whatever the block's counts, pass 1 in
// the direction of the step's sign (down here), pass 2 the other way. The
// cars' axles stand 10, 30, 10 m apart, so the pass runs from 20 down to
// -50.5 (142 positions) and the section at 7.5 m peaks with the front axle
// on it heading down (7.5), with the rear axle on it heading up (17.5).
TEST_F(TrainAnalysisRun, LocomotiveTrainRunsTwoCarsBothWays) {
    deck->set_input(
        "TWO GIRDERS\n[TRAIN]\nL1 0\nL2 0\nSTEP -0.5\nOFFSET 3.0\nCARS 1 1\nROUTE G1\nNAME K-16\n"
        "AXLES 2\nTRAIL 0.0 0.0\nAX1 10.0 100.0\nAX2 30.0 100.0\n反力　時刻歴出力 G1-C1\n");
    Model& m = *deck->m;
    // A node of no element is skipped: its displacement stays 0.0.
    m.NODE_UNUSED(S::node_of(1, 5)) = LOGICAL_TRUE;
    ASSERT_EQ(deck->run(no_stop), -1);
    ASSERT_EQ(m.NUMBER_CASE_NAME, 6);
    CaseResultHeader h;
    const Cube<double> f = deck->member(WF_Z3F, h);
    const std::int32_t starting = S::girder_element(1, 4);
    EXPECT_EQ(f(starting, 1, 5), 562.5);
    EXPECT_EQ(f(starting, 3, 5), 562.5);
    const auto bending = train_csv_path(deck->files, "bridge", TrainKind::Force, false);
    EXPECT_EQ(extremes_field(bending, m.CASE_NAME(1).trimmed(), "要素", "E4", 3, 5), "   0.750000E+01");
    EXPECT_EQ(extremes_field(bending, m.CASE_NAME(3).trimmed(), "要素", "E4", 3, 5), "   0.175000E+02");
    const Cube<double> d = deck->member(WF_Z3D, h);
    EXPECT_EQ(d(S::node_of(1, 5), 1, 3), 0.0);
    EXPECT_EQ(d(S::node_of(1, 5), 5, 3), 0.0);

    std::vector<std::string> lines;
    read_text_lines(train_csv_path(deck->files, "bridge", TrainKind::Reaction, true), lines);
    ASSERT_EQ(lines.size(), 2u * (4u + 142u));
    EXPECT_TRUE(lines[4].starts_with("   20.000000,"));
    EXPECT_TRUE(lines[4 + 141].starts_with("  -50.500000,"));
    EXPECT_TRUE(lines[146 + 4].starts_with("    0.000000,"));
    EXPECT_TRUE(lines.back().starts_with("   70.500000,"));
}

// Two formations whose maxima differ: each component's envelope goes the way
// of its per-pass rule (end I the larger, end J the smaller).
TEST_F(TrainAnalysisRun, EnvelopeTakesTheMoreExtremeFormation) {
    deck->set_input(train_block("G1", "1 2", "", "AX1 5.0 100.0\nAX2 5.0 100.0\n"));
    ASSERT_EQ(deck->run(no_stop), -1);
    ASSERT_EQ(deck->m->NUMBER_CASE_NAME, 6);
    CaseResultHeader h;
    const Cube<double> f = deck->member(WF_Z3F, h);
    const std::int32_t starting = S::girder_element(1, 4), ending = S::girder_element(1, 3);
    EXPECT_EQ(f(starting, 1, 5), 750.0);   // two axles 5 m apart
    EXPECT_EQ(f(starting, 3, 5), 1000.0);  // four axles
    EXPECT_EQ(f(starting, 5, 5), 1000.0);  // envelope maximum
    EXPECT_EQ(f(ending, 1, 11), -750.0);
    EXPECT_EQ(f(ending, 3, 11), -1000.0);
    EXPECT_EQ(f(ending, 5, 11), -1000.0);
}

TEST_F(TrainAnalysisRun, MoreCasesThanTheTableHoldsAreRefused) {
    deck->set_input(train_block("G1 G2", "0 1000"));
    deck->set_earlier_cases(10);
    ASSERT_EQ(deck->run(no_stop), -1);
    EXPECT_EQ(deck->m->NUMBER_CASE_NAME, 10);
    EXPECT_TRUE(deck->m->CASE_NAME(11).blank());
    EXPECT_EQ(deck->error_count, 1);
    const std::vector<std::string> expected = {
        "", to_cp932("  Unknown input in 215.列車荷重[TRAIN] "), "    ", "ROUTE G1 G2",
        to_cp932(" Warning in 215.列車荷重[TRAIN] : not analysed (more than 4001 load cases)")};
    const std::vector<std::string> lines = deck->chk_lines();
    EXPECT_EQ(lines, expected);
}

TEST_F(TrainAnalysisRun, WithoutGridLinesNothingIsReadOrAppended) {
    deck->set_input(train_block("G1"));
    deck->set_earlier_cases(2);
    deck->options.IS_GRID_MODEL = false;
    // Lines a read would choke on: a record of another entity.
    for (int k : {WF_Z2D, WF_Z2R, WF_Z2F}) {
        BinaryFile& f = deck->files.binary(k);
        f.rewind();
        f.write_i32(99);
        f.end_file();
        f.flush();
    }
    const std::string before = deck->bytes(deck->files.WORK_FILE_NAME[WF_Z3F]);
    ASSERT_EQ(deck->run(no_stop), -1);
    EXPECT_EQ(deck->m->NUMBER_CASE_NAME, 2);
    EXPECT_TRUE(deck->m->CASE_NAME(3).blank());
    EXPECT_EQ(deck->bytes(deck->files.WORK_FILE_NAME[WF_Z3F]), before);
    const std::vector<std::string> lines = deck->chk_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              to_cp932(" Warning in 215.列車荷重[TRAIN] : not analysed (no influence lines of a grid model)"));
}

// A scripted platform that raises the stop flag when the end-force kind
// shows its first progress with a percentage.
class StopInForceKind : public ScriptedPlatform {
public:
    explicit StopInForceKind(std::atomic<bool>& flag) : flag_(flag) {}
    void show_progress(const std::string& text) override {
        ScriptedPlatform::show_progress(text);
        const bool force =
            text.find(to_cp932("断面力の計算")) != std::string::npos || text.find("断面力の計算") != std::string::npos;
        if (force && text.size() > 3 && text[3] == '%') flag_.store(true);
    }

private:
    std::atomic<bool>& flag_;
};

TEST_F(TrainAnalysisRun, StopInTheForceKindLeavesItsMemberAndTheCount) {
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        deck = std::make_unique<Deck>(dir / ("stop" + std::to_string(workers)));
        std::atomic<bool> stop{false};
        install_scripted_as<StopInForceKind>(stop);
        deck->set_input(train_block("G1"));
        deck->set_earlier_cases(2);
        deck->options.worker_threads = workers;
        const std::string forces = deck->bytes(deck->files.WORK_FILE_NAME[WF_Z3F]);
        ASSERT_EQ(deck->run(stop), -2);
        EXPECT_EQ(deck->m->NUMBER_CASE_NAME, 2);
        CaseResultHeader h;
        deck->member(WF_Z3D, h);
        EXPECT_EQ(h.case_count, 6);
        deck->member(WF_Z3R, h);
        EXPECT_EQ(h.case_count, 6);
        EXPECT_EQ(deck->bytes(deck->files.WORK_FILE_NAME[WF_Z3F]), forces);
    }
}

TEST_F(TrainAnalysisRun, MembersThatDisagreeEndTheRun) {
    // A case-result header of 7 cases with 6 in the table: status 5.
    deck->set_input(train_block("G1"));
    deck->set_earlier_cases(6, 7);
    EXPECT_EQ(deck->run(no_stop), EXIT_INTERNAL_ERROR);

    // End-force lines cut inside a record: status 4.
    deck = std::make_unique<Deck>(dir / "cut");
    deck->set_input(train_block("G1"));
    const auto path = deck->files.WORK_FILE_NAME[WF_Z2F];
    deck->files.binary(WF_Z2F).close();
    const std::string whole = test::read_file_bytes(path);
    const std::size_t record = 4 + 8 * static_cast<std::size_t>(S::nodes) * 12;
    test::write_file_bytes(path, whole.substr(0, 2 * record + 100));
    deck->open(WF_Z2F);
    EXPECT_EQ(deck->run(no_stop), EXIT_FILE_ERROR);

    // A record of another entity than the next one expected: status 5.
    deck = std::make_unique<Deck>(dir / "swapped");
    deck->set_input(train_block("G1"));
    const auto reactions = deck->files.WORK_FILE_NAME[WF_Z2R];
    deck->files.binary(WF_Z2R).close();
    std::string lines = test::read_file_bytes(reactions);
    const std::int32_t other = 2;
    std::memcpy(lines.data(), &other, sizeof other);
    test::write_file_bytes(reactions, lines);
    deck->open(WF_Z2R);
    EXPECT_EQ(deck->run(no_stop), EXIT_INTERNAL_ERROR);
}

// The members and the comma-separated files do not depend on the worker
// count, the entity block or the memory budget.
TEST_F(TrainAnalysisRun, BytesDoNotDependOnWorkersOrBudget) {
    const std::string requests =
        "変位　時刻歴出力 G1-C5\n反力　時刻歴出力 G1-C1\n断面力時刻歴出力 E4\n断面力時刻歴出力 E20\n";
    struct Setting {
        const char* name;
        int workers;
        std::int64_t budget;
        std::int32_t block;
    };
    const Setting settings[] = {
        {"one", 1, TRAIN_ORDINATE_BUDGET, 100}, {"many", 4, TRAIN_ORDINATE_BUDGET, 7}, {"streamed", 3, 0, 5}};
    std::map<std::string, std::string> reference;
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        Deck d(dir / s.name);
        d.set_input(train_block("G1 G2", "1 3", requests, "AX1 4.0 100.0\nAX2 6.0 80.0\n"));
        d.set_earlier_cases(3);
        d.options.worker_threads = s.workers;
        d.options.memory_budget = s.budget;
        d.m->INFLUENCE_BLOCK = s.block;
        ASSERT_EQ(d.run(no_stop), -1);
        EXPECT_EQ(d.m->NUMBER_CASE_NAME, 3 + 12 + 2);
        for (int k : {WF_Z3D, WF_Z3R, WF_Z3F}) d.files.binary(k).flush();
        std::map<std::string, std::string> produced;
        for (const auto& entry : std::filesystem::directory_iterator(dir / s.name)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".Z3D") || name.ends_with(".Z3R") || name.ends_with(".Z3F") || name.ends_with(".CSV"))
                produced[name] = test::read_file_bytes(entry.path());
        }
        EXPECT_EQ(produced.size(), 3u + 6u);
        if (reference.empty())
            reference = produced;
        else
            EXPECT_TRUE(produced == reference);
    }
}

}  // namespace
}  // namespace ortelan
