// The moving train of a [TRAIN] block through the whole program: the built
// ortelan-solverx on the bundled general model with a block appended, and on
// a plane grid of two girders with the train on the deck's centre line; a
// stop during the train in this process on the scripted backend.
//
// The grid (tests/fixtures/two_girder_deck_train_on_centre_line.abd): girders
// G1 and G2 4 m apart, simply supported over 20 m (cross beams C1..C9 every
// 2.5 m), EI = 2.0E8 x 0.05 = 1.0E7 kN m2, stiff cross beams, the deck line
// CL midway, no named case. The train "M-16" has two axles of 100 kN 10 m
// apart (spacings 10 and 30 m, one car), steps of 0.5 m, and asks for the
// displacement history of G1's midspan node G1-C5 twice: "変位　時刻歴出力" with
// a full-width blank, which the cleaned input copy turns into two blanks
// between the kind and the keyword, and "変位・時刻歴出力" as one word; the
// history is written once. The same deck also runs as a 3-D grid against
// its plane twin. A load on CL is the two
// girders' ordinates averaged, and a load at both girders of one cross beam
// loads each girder as a simple beam (symmetry), so every girder value is
// half the single simple beam's under the two axles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/command_line_analysis.h"
#include "shell/generated_model_names.h"
#include "shell/near_relative.h"
#include "shell/result_member_bytes.h"
#include "shell/stop_at_progress.h"
#include "stages/result_store_layout.h"
#include "support/program_run.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

constexpr double AXLE = 100.0, SPAN = 20.0, EI = 1.0E7;

// The records of a file with CR LF line ends, without them.
std::vector<std::string> records_of(const std::string& bytes) {
    std::vector<std::string> out = split_at(bytes, "\r\n");
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// The comma-separated fields of a record.
std::vector<std::string> fields_of(const std::string& record) { return split_at(record, ","); }

// The block of the train above, appended to an input; `route` its line 6.
std::string train_block(const std::string& route) {
    return "[TRAIN]\n速度 0.0\n衝撃 0.0\n移動間隔 0.5\n後続位置 0.0\n両数 1 1\n走行線 " + route +
           "\n列車名 M-16\n軸数 2\n後続荷重 0.0 0.0\n軸 10.0 100.0\n軸 30.0 100.0\n[END_TRAIN]\n";
}

class TrainRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    fs::path results(const std::string& stem, const std::string& suffix) const {
        return dir / (stem + "_計算結果") / (stem + suffix);
    }
    std::string text(const std::string& stem, const std::string& suffix) const {
        return from_cp932(read_file_bytes(results(stem, suffix)));
    }
    TempDir dir;
};

// ---------------------------------------------------------------- the general road

// A general model has neither girders nor deck lines: the route cannot be
// found, the block is refused with its message (the route line as the
// current line, the error count unchanged) and the run's warning, and the
// analysis goes on as without the block.
TEST_F(TrainRun, GeneralModelRefusesTheRouteAndKeepsItsResults) {
    const fs::path example = fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_girders.inp";
    fs::create_directories(dir / "plain");
    fs::copy_file(example, dir / "plain" / "bridge.inp");
    std::string block = train_block("G1");
    for (std::size_t at = block.find('\n'); at != std::string::npos; at = block.find('\n', at + 2))
        block.replace(at, 1, "\r\n");
    write_file_bytes(dir / "bridge.inp", read_file_bytes(example) + to_cp932(block));

    const ProgramRun plain = run_program(dir / "plain", {"bridge.inp"});
    ASSERT_EQ(plain.status, 0) << plain.output;
    const ProgramRun r = run_program(dir.path(), {"bridge.inp"});
    ASSERT_EQ(r.status, 0) << r.output << text("bridge", ".CHK");

    // The usual results: the solution's records are those of the run without
    // the block, and the listing holds its tables.
    for (const char* suffix : {".Z0D", ".Z0R", ".Z0F"}) {
        const std::string with = read_file_bytes(results("bridge", suffix));
        EXPECT_FALSE(with.empty()) << suffix;
        EXPECT_EQ(with, read_file_bytes(dir / "plain" / "bridge_計算結果" / (std::string("bridge") + suffix)))
            << suffix;
    }
    EXPECT_NE(text("bridge", ".OUT").find("RESULT OF DISPLACEMENT"), std::string::npos);

    // The message: an empty record, the block's free-format record, then
    // the route line (line 6) after four blanks.
    const std::string chk = text("bridge", ".CHK");
    const std::vector<std::string> chk_records = records_of(chk);
    const auto title = std::find(chk_records.begin(), chk_records.end(), "  Unknown input in 215.列車荷重[TRAIN] ");
    ASSERT_NE(title, chk_records.end()) << chk;
    EXPECT_TRUE(title != chk_records.begin() && (title - 1)->empty());
    const auto route = std::find_if(title + 1, chk_records.end(),
                                    [](const std::string& r) { return std::string(trim(r)) == "走行線 G1"; });
    ASSERT_NE(route, chk_records.end()) << chk;
    EXPECT_LE(route - title, 3);
    EXPECT_EQ(std::count(chk_records.begin(), chk_records.end(), "  Unknown input in 215.列車荷重[TRAIN] "), 1);
    const std::string warning = " Warning in 215.列車荷重[TRAIN] : not analysed (the block could not be read)";
    EXPECT_NE(chk.find(warning + "\r\n"), std::string::npos) << chk;
    EXPECT_EQ(chk.find(warning), chk.rfind(warning)) << "one warning per run\n" << chk;
    EXPECT_NE(chk.find("Number of Errors   =  0"), std::string::npos) << chk;
    // Standard error has it without its leading blank (the log holds both
    // output streams, in UTF-8).
    EXPECT_NE(r.output.find(warning.substr(1) + "\n"), std::string::npos) << r.output;
    EXPECT_EQ(plain.output.find("215."), std::string::npos);
}

// ---------------------------------------------------------------- the grid

class GridTrainRun : public TrainRun {
protected:
    void SetUp() override {
        TrainRun::SetUp();
        if (IsSkipped()) return;
        fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / "two_girder_deck_train_on_centre_line.abd", dir / "deck.abd");
    }
    // Node and element indices of the result records (the result store's
    // order).
    void read_generated_model() {
        GeneratedModelNames g =
            read_generated_model_names(read_file_bytes(results("deck", ".Z1D")), text("deck", "_KOVA_ABD.inn"));
        node = std::move(g.node);
        element = std::move(g.element);
    }
    // The CSV file of `suffix` in the results folder, as UTF-8 records.
    std::vector<std::string> csv(const std::string& suffix) const {
        return records_of(from_cp932(read_file_bytes(results("deck", suffix))));
    }

    std::map<std::string, int> node, element;
};

// The extremes file's five (node files) or seven (end-force file) records of
// one case and entity, from its first record on; empty when absent.
std::vector<std::string> extremes_of(const std::vector<std::string>& records, const std::string& case_name,
                                     const std::string& entity_key, const std::string& entity) {
    const std::string head = "荷重=," + case_name + "     ,,," + entity_key + "=," + entity;
    const auto at = std::find(records.begin(), records.end(), head);
    if (at == records.end()) return {};
    return {at, records.end()};
}

// The value of field `k` (0 the label) of a record, read as a number.
double field_value(const std::string& record, std::size_t k) {
    const std::vector<std::string> f = fields_of(record);
    return k < f.size() ? std::stod(f[k]) : std::nan("");
}

TEST_F(GridTrainRun, TwoAxlesOnTheCentreLineGiveHalfTheSimpleBeamOnEachGirder) {
    const ProgramRun r = run_program(dir.path(), {"deck.abd"});
    ASSERT_EQ(r.status, 0) << r.output << text("deck", ".CHK");
    EXPECT_EQ(text("deck", ".CHK").find("215."), std::string::npos) << text("deck", ".CHK");
    read_generated_model();
    ASSERT_TRUE(node.count("G1-C1") && node.count("G1-C5") && element.count("G1-C4&G1-C5"))
        << text("deck", "_KOVA_ABD.inn");

    // The train's cases follow the input's (none), and they are the store's.
    const StoreImage store = read_store_image(read_file_bytes(results("deck", ".Z1D")));
    ASSERT_TRUE(store.complete);
    const std::vector<std::string> names = {sj("M-16編成1両最大"), sj("M-16編成1両最小"), sj("M-16-最大"),
                                            sj("M-16-最小")};
    ASSERT_GE(store.case_names.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(store.case_names[k], names[k]) << k;
    const int MAX = 1, MIN = 2, ENV_MAX = 3, ENV_MIN = 4;

    // Section at 7.5 m, two axles 10 m apart: P (L - s/2)^2 / (2 L) with the
    // rear axle on it, half of it on G1. The plane grid bends its girders
    // about local y (components 5 and 11), and the frame core gives sagging
    // a positive end-I and a negative end-J moment, so both extremes are the
    // maximum case's (end J keeps the smallest value there); the minimum
    // case holds the unloaded span's 0.
    const double moment = 0.5 * AXLE * (SPAN - 5.0) * (SPAN - 5.0) / (2.0 * SPAN);
    EXPECT_EQ(moment, 281.25);
    const CaseMember forces = read_case_member(results("deck", ".Z3F"));
    ASSERT_EQ(forces.n, static_cast<std::int32_t>(element.size()));
    ASSERT_EQ(forces.m, 4);
    ASSERT_EQ(forces.nc, 12);
    ASSERT_FALSE(forces.v.empty());
    ASSERT_TRUE(element.count("G1-C3&G1-C4"));
    const int e = element.at("G1-C4&G1-C5"), before = element.at("G1-C3&G1-C4");
    EXPECT_TRUE(near_rel(forces(e, MAX, 5), moment)) << forces(e, MAX, 5);
    EXPECT_TRUE(near_rel(forces(e, ENV_MAX, 5), moment)) << forces(e, ENV_MAX, 5);
    EXPECT_TRUE(near_rel(forces(e, MIN, 5), 0.0, moment)) << forces(e, MIN, 5);
    EXPECT_TRUE(near_rel(forces(before, MAX, 11), -moment)) << forces(before, MAX, 11);

    // Reaction at G1's first support: (L - x) / L under both axles, largest
    // with the front axle at midspan (1 + 0.5) x P / 2; smallest once the
    // rear axle stands on the far support.
    const CaseMember reactions = read_case_member(results("deck", ".Z3R"));
    ASSERT_EQ(reactions.n, static_cast<std::int32_t>(node.size()));
    ASSERT_EQ(reactions.m, 4);
    ASSERT_EQ(reactions.nc, 6);
    ASSERT_FALSE(reactions.v.empty());
    const int support = node.at("G1-C1");
    EXPECT_TRUE(near_rel(reactions(support, MAX, 3), 75.0)) << reactions(support, MAX, 3);
    EXPECT_TRUE(near_rel(reactions(support, MIN, 3), 0.0, 75.0)) << reactions(support, MIN, 3);
    EXPECT_TRUE(near_rel(reactions(support, ENV_MAX, 3), 75.0)) << reactions(support, ENV_MAX, 3);
    EXPECT_TRUE(near_rel(reactions(support, ENV_MIN, 3), 0.0, 75.0)) << reactions(support, ENV_MIN, 3);

    // The extremes files at their printed precision (E15.6): the values and
    // the front-wheel positions at which they first occur.
    const double e_print = 5.0E-7;
    {
        const auto rec = extremes_of(csv("_最大最小時列車位置_曲げ.CSV"), "M-16編成1両最大", "要素", "G1-C4&G1-C5");
        ASSERT_GE(rec.size(), 7u) << "no extremes of G1-C4&G1-C5";
        EXPECT_EQ(rec[2].rfind("    左端,", 0), 0u) << rec[2];
        EXPECT_NEAR(field_value(rec[2], 5), moment, e_print * moment) << rec[2];
        EXPECT_NEAR(field_value(rec[3], 5), 17.5, e_print * 17.5) << rec[3];
    }
    const std::vector<std::string> reaction_file = csv("_最大最小時列車位置_反力.CSV");
    {
        const auto rec = extremes_of(reaction_file, "M-16編成1両最大", "節点", "G1-C1");
        ASSERT_GE(rec.size(), 5u) << "no maximum reaction of G1-C1";
        EXPECT_EQ(rec[1], "    方向,         FX,         FY,         FZ,         MX,         MY,         MZ,");
        EXPECT_EQ(rec[2].rfind("    反力,", 0), 0u) << rec[2];
        EXPECT_NEAR(field_value(rec[2], 3), 75.0, e_print * 75.0) << rec[2];
        EXPECT_NEAR(field_value(rec[3], 3), 10.0, e_print * 10.0) << rec[3];
        EXPECT_EQ(rec[4], " ");
    }
    {
        const auto rec = extremes_of(reaction_file, "M-16編成1両最小", "節点", "G1-C1");
        ASSERT_GE(rec.size(), 5u) << "no minimum reaction of G1-C1";
        EXPECT_NEAR(field_value(rec[2], 3), 0.0, e_print * 75.0) << rec[2];
        EXPECT_NEAR(field_value(rec[3], 3), 30.0, e_print * 30.0) << rec[3];
    }

    // The displacement history of G1-C5 (F12.6, in mm): with the front axle
    // at 15 m the axles stand 5 m from either support, and each deflects the
    // midspan by P/2 a (3 L^2 - 4 a^2) / (48 EI), a = 5, downward.
    const std::vector<std::string> history = csv("_時刻歴出力_変位.CSV");
    ASSERT_GE(history.size(), 4u);
    EXPECT_EQ(history[0], "");
    EXPECT_EQ(history[1], "節点=G1-C5     荷重=M-16編成1両");
    EXPECT_EQ(history[2], "前輪位置,Ux*1000,Uy*1000,Uz*1000,θx*1000,θy*1000,θz*1000");
    EXPECT_EQ(history[3], "");
    const double uz = -2.0 * (0.5 * AXLE) * 5.0 * (3.0 * SPAN * SPAN - 4.0 * 5.0 * 5.0) / (48.0 * EI) * 1000.0;
    EXPECT_NEAR(uz, -1.145833, 5.0E-7);
    const auto row = std::find_if(history.begin(), history.end(),
                                  [](const std::string& r) { return r.rfind("   15.000000,", 0) == 0; });
    ASSERT_NE(row, history.end());
    EXPECT_EQ(fields_of(*row).at(3), "   -1.145833");
    // One row per position, 0.0 to 30.5.
    EXPECT_EQ(history.size(), 4u + 62u);
    EXPECT_EQ(history.back().rfind("   30.500000,", 0), 0u) << history.back();

    // No other history was asked for.
    EXPECT_FALSE(fs::exists(results("deck", "_時刻歴出力_反力.CSV")));
    EXPECT_FALSE(fs::exists(results("deck", "_時刻歴出力_断面力.CSV")));
}

// The fixture's block with a full-width blank between the kind and the
// keyword only (the form its own comment line gives), and a reaction request
// for a node the deck does not have: the displacement history is written,
// the unknown node leaves one warning line in the check listing and on
// standard error, and the run ends as usual.
TEST_F(GridTrainRun, FullWidthBlankRequestIsReadAndAnUnknownNodeIsNamed) {
    std::string input = from_cp932(read_file_bytes(dir / "deck.abd"));
    const std::size_t one_word = input.find("変位・時刻歴出力 G1-C5\n");
    ASSERT_NE(one_word, std::string::npos);
    input.replace(one_word, std::string("変位・時刻歴出力 G1-C5\n").size(), "反力　時刻歴出力 G9-C5\n");
    write_file_bytes(dir / "deck.abd", to_cp932(input));

    const ProgramRun r = run_program(dir.path(), {"deck.abd"});
    ASSERT_EQ(r.status, 0) << r.output << text("deck", ".CHK");
    const std::vector<std::string> history = csv("_時刻歴出力_変位.CSV");
    ASSERT_GE(history.size(), 4u);
    EXPECT_EQ(history[1], "節点=G1-C5     荷重=M-16編成1両");
    EXPECT_EQ(history.size(), 4u + 62u);
    EXPECT_FALSE(fs::exists(results("deck", "_時刻歴出力_反力.CSV")));

    const std::string warning = "Warning in 215.列車荷重[TRAIN] : time history not written (no node G9-C5)";
    const std::vector<std::string> chk = records_of(text("deck", ".CHK"));
    EXPECT_EQ(std::count(chk.begin(), chk.end(), " " + warning), 1) << text("deck", ".CHK");
    EXPECT_NE(r.output.find(warning + "\n"), std::string::npos) << r.output;
}

// ---------------------------------------------------------------- a 3-D grid against its plane twin

// One analysis of the fixture's deck in a folder of its own, as a plane
// ("2D") or a 3-D grid ("3D"), with `axles` in place of the block's lines
// from the axle count to its end.
struct DeckRun {
    ProgramRun run;
    std::map<std::string, int> node, element;
    CaseMember d, r, f;
    std::vector<std::string> bending;  // the end-force extremes file, UTF-8 records
    std::string listing;               // the output listing, UTF-8
};

DeckRun analyse_deck(const fs::path& folder, const std::string& analysis, const std::string& axles) {
    fs::create_directories(folder);
    std::string input =
        from_cp932(read_file_bytes(fs::path(ORTELAN_FIXTURE_DIR) / "two_girder_deck_train_on_centre_line.abd"));
    input.replace(input.find("解析 2D"), std::string("解析 2D").size(), "解析 " + analysis);
    const std::size_t from = input.find("軸数 "), to = input.find("[END_TRAIN]");
    input.replace(from, to - from, axles);
    write_file_bytes(folder / "deck.abd", to_cp932(input));
    DeckRun k;
    k.run = run_program(folder, {"deck.abd"});
    const fs::path out = folder / "deck_計算結果";
    GeneratedModelNames g = read_generated_model_names(read_file_bytes(out / "deck.Z1D"),
                                                       from_cp932(read_file_bytes(out / "deck_KOVA_ABD.inn")));
    k.node = std::move(g.node);
    k.element = std::move(g.element);
    k.d = read_case_member(out / "deck.Z3D");
    k.r = read_case_member(out / "deck.Z3R");
    k.f = read_case_member(out / "deck.Z3F");
    k.bending = records_of(from_cp932(read_file_bytes(out / "deck_最大最小時列車位置_曲げ.CSV")));
    k.listing = from_cp932(read_file_bytes(out / "deck.OUT"));
    return k;
}

// The train's rows of every table of a listing, by table title, as numbers.
std::map<std::string, std::vector<std::vector<double>>> listed_train_rows(const std::string& listing) {
    std::map<std::string, std::vector<std::vector<double>>> rows;
    std::string title;
    for (const std::string& line : split_at(listing, "\r\n")) {
        if (line.find("明細表") != std::string::npos) title = std::string(trim(line));
        if (title.empty() || !line.starts_with(" M-16")) continue;
        std::vector<double> values;
        for (const std::string& word : split_at(line.substr(line.find_first_of(' ', 1)), " "))
            if (!word.empty()) values.push_back(std::stod(word));
        rows[title].push_back(values);
    }
    return rows;
}

// A 3-D grid bends its girders and cross beams about their local z axis,
// turned over against the plane grid's y (Mz = -My), and shears them along
// local y (Sy = the plane grid's Sz). Its train cases must hold what the
// plane twin's hold, turned over for the moments: the maximum case the
// largest My (the smallest Mz), in the members, the extremes file with its
// positions and the listing alike; displacements and reactions as they are.
// Hand values per girder (half of the train on the deck's centre line):
// PL/4 at midspan for one axle of 100 kN (250 kN m, and P L^3 / (48 EI)
// there), P a (L - a) / L at 7.5 m (234.375), and for the two axles 10 m
// apart P (L - s/2)^2 / (2 L) at 7.5 m (281.25).
TEST_F(TrainRun, ThreeDimensionalGridKeepsTheExtremesOfItsPlaneTwin) {
    struct Train {
        const char* name;
        std::string axles;
        double at_7_5, position_7_5, deflection, reaction;
    };
    const double half = 0.5 * AXLE;
    const std::vector<Train> trains = {
        {"one axle", "軸数 1\n後続荷重 0.0 0.0\n軸 10.0 100.0\n", half * 7.5 * 12.5 / SPAN, 7.5,
         -half * SPAN * SPAN * SPAN / (48.0 * EI), half},
        {"two axles", "軸数 2\n後続荷重 0.0 0.0\n軸 10.0 100.0\n軸 30.0 100.0\n",
         half * (SPAN - 5.0) * (SPAN - 5.0) / (2.0 * SPAN), 17.5,
         -2.0 * half * 5.0 * (3.0 * SPAN * SPAN - 4.0 * 5.0 * 5.0) / (48.0 * EI), 1.5 * half},
    };
    EXPECT_EQ(trains[0].at_7_5, 234.375);
    EXPECT_EQ(trains[1].at_7_5, 281.25);
    const double midspan = half * SPAN / 4.0;
    EXPECT_EQ(midspan, 250.0);
    const int MAX = 1, MIN = 2, ENV_MAX = 3;

    for (const Train& t : trains) {
        SCOPED_TRACE(t.name);
        const std::string folder = t.name[0] == 'o' ? "one" : "two";
        const DeckRun plane = analyse_deck(dir / (folder + "-plane"), "2D", t.axles);
        const DeckRun solid = analyse_deck(dir / (folder + "-3d"), "3D", t.axles);
        ASSERT_EQ(plane.run.status, 0) << plane.run.output;
        ASSERT_EQ(solid.run.status, 0) << solid.run.output;
        ASSERT_EQ(plane.f.m, 4);
        ASSERT_EQ(solid.f.m, 4);
        ASSERT_EQ(solid.element.size(), plane.element.size());
        ASSERT_TRUE(plane.element.count("G1-C4&G1-C5") && plane.element.count("G1-C5&G1-C6"));

        // The hand values: sagging is a positive end-I and a negative end-J
        // My in the plane grid, the opposite Mz in the 3-D grid, each in its
        // maximum case.
        const int p7 = plane.element.at("G1-C4&G1-C5"), p10 = plane.element.at("G1-C5&G1-C6");
        const int s7 = solid.element.at("G1-C4&G1-C5"), s10 = solid.element.at("G1-C5&G1-C6");
        for (int c : {MAX, ENV_MAX}) {
            EXPECT_TRUE(near_rel(plane.f(p7, c, 5), t.at_7_5)) << plane.f(p7, c, 5);
            EXPECT_TRUE(near_rel(solid.f(s7, c, 6), -t.at_7_5)) << solid.f(s7, c, 6);
            EXPECT_TRUE(near_rel(plane.f(p10, c, 5), midspan)) << plane.f(p10, c, 5);
            EXPECT_TRUE(near_rel(solid.f(s10, c, 6), -midspan)) << solid.f(s10, c, 6);
            EXPECT_TRUE(near_rel(plane.f(p7, c, 11), -midspan)) << plane.f(p7, c, 11);
            EXPECT_TRUE(near_rel(solid.f(s7, c, 12), midspan)) << solid.f(s7, c, 12);
        }
        EXPECT_TRUE(near_rel(solid.f(s7, MIN, 6), 0.0, t.at_7_5)) << solid.f(s7, MIN, 6);
        EXPECT_TRUE(near_rel(solid.f(s7, MIN, 12), 0.0, t.at_7_5)) << solid.f(s7, MIN, 12);

        // Every element and case: the moments turned over, the shears and
        // the torsion as they are.
        for (const auto& [name, pe] : plane.element) {
            ASSERT_TRUE(solid.element.count(name)) << name;
            const int se = solid.element.at(name);
            for (int c = 1; c <= 4; ++c) {
                SCOPED_TRACE(name + " case " + std::to_string(c));
                EXPECT_TRUE(near_rel(solid.f(se, c, 6), -plane.f(pe, c, 5), t.at_7_5));
                EXPECT_TRUE(near_rel(solid.f(se, c, 12), -plane.f(pe, c, 11), t.at_7_5));
                EXPECT_TRUE(near_rel(solid.f(se, c, 2), plane.f(pe, c, 3), AXLE));
                EXPECT_TRUE(near_rel(solid.f(se, c, 8), plane.f(pe, c, 9), AXLE));
                EXPECT_TRUE(near_rel(solid.f(se, c, 4), plane.f(pe, c, 4), t.at_7_5));
                EXPECT_TRUE(near_rel(solid.f(se, c, 10), plane.f(pe, c, 10), t.at_7_5));
            }
        }
        // Displacements and reactions of every node as the plane twin's.
        const int n5 = plane.node.at("G1-C5"), n1 = plane.node.at("G1-C1");
        EXPECT_NEAR(plane.d(n5, MAX, 3), t.deflection, 5.0E-10) << plane.d(n5, MAX, 3);
        EXPECT_TRUE(near_rel(plane.r(n1, MAX, 3), t.reaction)) << plane.r(n1, MAX, 3);
        for (const auto& [name, pn] : plane.node) {
            if (name.starts_with("k_Pt_")) continue;  // the generation's direction points of each kind
            ASSERT_TRUE(solid.node.count(name)) << name;
            const int sn = solid.node.at(name);
            for (int c = 1; c <= 4; ++c)
                for (int k = 1; k <= 6; ++k) {
                    SCOPED_TRACE(name + " case " + std::to_string(c) + " component " + std::to_string(k));
                    EXPECT_TRUE(near_rel(solid.d(sn, c, k), plane.d(pn, c, k), 1.0E-3));
                    EXPECT_TRUE(near_rel(solid.r(sn, c, k), plane.r(pn, c, k), AXLE));
                }
        }

        // The extremes file: end I at 7.5 m, the value with its position.
        const double e_print = 5.0E-7;
        const auto p_rec = extremes_of(plane.bending, "M-16編成1両最大", "要素", "G1-C4&G1-C5");
        const auto s_rec = extremes_of(solid.bending, "M-16編成1両最大", "要素", "G1-C4&G1-C5");
        ASSERT_GE(p_rec.size(), 7u);
        ASSERT_GE(s_rec.size(), 7u);
        EXPECT_NEAR(field_value(p_rec[2], 5), t.at_7_5, e_print * t.at_7_5) << p_rec[2];
        EXPECT_NEAR(field_value(s_rec[2], 6), -t.at_7_5, e_print * t.at_7_5) << s_rec[2];
        EXPECT_NEAR(field_value(p_rec[3], 5), t.position_7_5, e_print * 20.0) << p_rec[3];
        EXPECT_NEAR(field_value(s_rec[3], 6), t.position_7_5, e_print * 20.0) << s_rec[3];
        EXPECT_EQ(field_value(s_rec[2], 2), field_value(p_rec[2], 3)) << s_rec[2] << "\n" << p_rec[2];
        EXPECT_EQ(field_value(s_rec[3], 2), field_value(p_rec[3], 3)) << s_rec[3] << "\n" << p_rec[3];
        const auto s_min = extremes_of(solid.bending, "M-16編成1両最小", "要素", "G1-C4&G1-C5");
        ASSERT_GE(s_min.size(), 7u);
        EXPECT_NEAR(field_value(s_min[2], 6), 0.0, e_print * t.at_7_5) << s_min[2];

        // The listing: every table of the plane twin lists the same train
        // rows in the 3-D grid's listing (at its printed precision).
        const auto p_rows = listed_train_rows(plane.listing), s_rows = listed_train_rows(solid.listing);
        ASSERT_FALSE(p_rows.empty());
        for (const auto& [title, rows] : p_rows) {
            SCOPED_TRACE(title);
            ASSERT_TRUE(s_rows.count(title));
            const auto& other = s_rows.at(title);
            ASSERT_EQ(other.size(), rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                ASSERT_EQ(other[i].size(), rows[i].size()) << i;
                for (std::size_t j = 0; j < rows[i].size(); ++j) EXPECT_NEAR(other[i][j], rows[i][j], 1.0E-3) << i;
            }
        }
    }
}

// ---------------------------------------------------------------- a stop during the train

class TrainStop : public StopAtProgressRun {};

// The stop comes when the train's end-force kind begins.
TEST_F(TrainStop, StopInTheForceKindEndsTheRunUncompleted) {
    EXPECT_EQ(analyse_until_stop_at("two_girder_deck_train_on_centre_line.abd", "列車荷重(断面力の計算)：",
                                    StopAtProgressText::Match::whole),
              EXIT_USER_STOPPED);
    EXPECT_EQ(read_file_bytes(result(".TEM")).rfind("Begin to calculate\r\n", 0), 0u);
    // The node kinds were finished, the force kind was not.
    ASSERT_TRUE(fs::exists(result(".Z3R")));
    const CaseMember z3r = read_case_member(result(".Z3R"));
    ASSERT_GE(z3r.bytes, 12u);
    EXPECT_EQ(z3r.m, 4);
    EXPECT_FALSE(fs::exists(result(".Z3F")) && read_case_member(result(".Z3F")).m == 4);
}

}  // namespace
}  // namespace ortelan::test
