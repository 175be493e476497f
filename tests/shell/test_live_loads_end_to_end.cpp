// The road live loads through the whole program: the bundled grid example
// (two girders 3.0 m apart, simply supported over 20 m, cross beams at 0, 10
// and 20 m, steel) with its deck lines on the girder lines and live-load
// rows, run by the built ortelan-solverx on the console backend and in this
// process on the scripted backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/analysis_steps.h"
#include "shell/command_line_analysis.h"
#include "shell/result_member_bytes.h"
#include "stages/result_store_layout.h"
#include "support/program_run.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

constexpr double IMPACT = 9.0 / 7.0;  // steel on 20 m: 1 + 20 / 70

bool near_rel(double value, double expected) {
    return std::abs(value - expected) <= 1.0E-9 * std::max(std::abs(expected), 1.0);
}

std::string example_input(const std::string& grid_load) {
    std::string input = from_cp932(read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.abd"));
    input.insert(input.find("[LOAD_ELEM]"), "[GRID_LOAD]\n" + grid_load + "[END_GRID_LOAD]\n");
    return input;
}

// The example's alignment file with the deck lines on the girder lines
// (L1 on G1, L2 on G2).
std::string alignment() {
    std::string lines = read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.LI9");
    for (const std::string x : {"0.0", "10.0", "20.0"}) {
        lines.replace(lines.find("L1 " + x + " 4.0"), ("L1 " + x + " 4.0").size(), "L1 " + x + " 3.0");
        lines.replace(lines.find("L2 " + x + " -1.0"), ("L2 " + x + " -1.0").size(), "L2 " + x + " 0.0");
    }
    return lines;
}

const std::string DEAD_AND_BL = "GIRD 桁自重 G1 G2 S1 S3 10.0 10.0\nLIVE BL L1 L2\n";

class LiveLoadRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    ProgramRun analyse(const std::string& utf8_input, const std::string& lines) {
        write_file_bytes(dir / "grid.abd", to_cp932(utf8_input));
        write_file_bytes(dir / "grid.LI9", lines);
        return run_program(dir.path(), {"grid.abd"});
    }
    fs::path results(const std::string& extension) const { return dir / "grid_計算結果" / ("grid" + extension); }
    std::string text(const std::string& extension) const { return from_cp932(read_file_bytes(results(extension))); }

    TempDir dir;
};

// Each girder's midspan moment: the two girders' ordinates at a node are
// never negative and sum to the single girder's, so across the 3 m between
// them the transverse value is 3 x the single girder's ordinate, whatever
// the cross beams carry: P1 = 0.5 x 10 x 3 x D (L/4 - D/8) x 9/7 and P2 =
// 0.5 x 3.5 x 3 x L^2/8 x 9/7.
TEST_F(LiveLoadRun, BLiveLoadOnTheExampleMatchesBeamTheory) {
    const ProgramRun r = analyse(example_input(DEAD_AND_BL), alignment());
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");

    // The cross sections are listed in the check listing.
    const std::string chk = text(".CHK");
    EXPECT_NE(chk.find("集計区間数 ="), std::string::npos) << chk;
    EXPECT_NE(chk.find("B活荷重(L荷重)"), std::string::npos) << chk;
    EXPECT_EQ(chk.find("(T荷重)の載荷方法："), std::string::npos) << chk;

    const StoreImage store = read_store_image(read_file_bytes(results(".Z1D")));
    ASSERT_TRUE(store.complete);
    auto slot = [&](const char* utf8) {
        const auto at = std::find(store.case_names.begin(), store.case_names.end(), sj(utf8));
        return at == store.case_names.end() ? 0 : static_cast<int>(at - store.case_names.begin()) + 1;
    };
    const int p1 = slot("B活L荷重P1 最大"), p2 = slot("B活L荷重P2 最大"), total = slot("[死荷重合計]"),
              snow = slot("[雪荷重]"), with_dead = slot("(死+BL荷重)-最大");
    ASSERT_TRUE(p1 && p2 && total && snow && with_dead) << text(".OUT");

    // The elements of the generated model in the order of its [ELEMENT] rows.
    std::vector<std::string> elements;
    {
        const std::string inn = text("_KOVA_ABD.inn");
        const std::size_t begin = inn.find("[ELEMENT]"), end = inn.find("[END", begin);
        std::string block = inn.substr(begin, end - begin);
        std::size_t at = block.find('\n');
        while (at != std::string::npos && at + 1 < block.size()) {
            const std::size_t next = block.find('\n', at + 1);
            std::string line = block.substr(at + 1, (next == std::string::npos ? block.size() : next) - at - 1);
            std::string number, name;
            std::istringstream f(line);
            if (f >> number >> name) elements.push_back(name);
            at = next;
        }
    }
    auto element = [&](const std::string& name) {
        const auto at = std::find(elements.begin(), elements.end(), name);
        return at == elements.end() ? 0 : static_cast<int>(at - elements.begin()) + 1;
    };

    const CaseMember forces = read_case_member(results(".Z3F"));
    const double band = 0.5 * 10.0 * 3.0 * 37.5 * IMPACT, uniform = 0.5 * 3.5 * 3.0 * 50.0 * IMPACT;
    EXPECT_TRUE(near_rel(band, 723.2142857142857));
    for (const std::string g : {"G1", "G2"}) {
        // The moment at C2: end J of the girder's first element (component
        // 12), with the sign the frame core gives a downward load there.
        const int e = element(g + "-S1&" + g + "-C2");
        ASSERT_GT(e, 0) << g;
        EXPECT_TRUE(near_rel(forces(e, p1, 12), band)) << g << ": " << forces(e, p1, 12);
        EXPECT_TRUE(near_rel(forces(e, p2, 12), uniform)) << g << ": " << forces(e, p2, 12);
        EXPECT_TRUE(near_rel(forces(e, with_dead, 12), forces(e, total, 12) + forces(e, snow, 12) + band + uniform))
            << g << ": " << forces(e, with_dead, 12);
    }
}

// The B T load on the example with the carriageway's edges given as two more
// deck lines, L3 and L4, 0.375 m and 2.625 m from girder 1: exactly one
// vehicle fits, its wheels 0.625 m and 2.375 m from girder 1, symmetric
// about the deck's middle, so its sum is the two girders' ordinates added,
// the single girder's L/4 = 5 at midspan, whatever the cross beams carry.
TEST_F(LiveLoadRun, BTLoadOnTheExampleMatchesBeamTheory) {
    std::string lines = read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.LI9");
    lines.replace(lines.find("1 4 3"), 5, "1 6 3");
    lines.replace(lines.find("G1 G2 L1 L2"), 11, "G1 G2 L1 L2 L3 L4");
    for (const std::string x : {"0.0", "10.0", "20.0"}) {
        const std::string last = "L2 " + x + " -1.0 0.0";
        lines.insert(lines.find(last) + last.size(), "\nL3 " + x + " 2.625 0.0\nL4 " + x + " 0.375 0.0");
    }
    std::string input = example_input("GIRD 桁自重 G1 G2 S1 S3 10.0 10.0\nLIVE BT L3 L4\n");
    input.replace(input.find("2 L1 L2"), 7, "4 L1 L2 L3 L4");
    const ProgramRun r = analyse(input, lines);
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");

    const std::string chk = text(".CHK");
    EXPECT_NE(chk.find(" B 活荷重 (T荷重)の載荷方法："), std::string::npos) << chk;
    EXPECT_NE(chk.find("車輪間隔 = 1.75 m"), std::string::npos) << chk;
    EXPECT_EQ(chk.find("解析できません"), std::string::npos) << chk;

    const StoreImage store = read_store_image(read_file_bytes(results(".Z1D")));
    ASSERT_TRUE(store.complete);
    const auto at = std::find(store.case_names.begin(), store.case_names.end(), sj("B活T荷重 - 最大"));
    ASSERT_NE(at, store.case_names.end());
    const int t_max = static_cast<int>(at - store.case_names.begin()) + 1;

    // The girders' first elements in the generated model's [ELEMENT] rows.
    const std::string inn = text("_KOVA_ABD.inn");
    const std::size_t begin = inn.find("[ELEMENT]");
    std::istringstream rows(inn.substr(begin, inn.find("[END", begin) - begin));
    std::vector<std::string> elements;
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        std::string number, name;
        std::istringstream f(row);
        if (f >> number >> name) elements.push_back(name);
    }
    const CaseMember forces = read_case_member(results(".Z3F"));
    const double moment = 100.0 * 5.0 * IMPACT;
    EXPECT_TRUE(near_rel(moment, 642.8571428571));
    for (const std::string g : {"G1", "G2"}) {
        const auto e = std::find(elements.begin(), elements.end(), g + "-S1&" + g + "-C2");
        ASSERT_NE(e, elements.end()) << g;
        const int k = static_cast<int>(e - elements.begin()) + 1;
        EXPECT_TRUE(near_rel(forces(k, t_max, 12), moment)) << g << ": " << forces(k, t_max, 12);
    }
}

// The two-span deck of the cross-section listing (three girders, the deck
// edges and the carriageway's edge lines, cross beams every 10 m, spans
// 支点A-中間支点-支点B) given as a plane grid input with the B live load: the run
// ends normally and its check listing holds the listing the section builder
// writes for that deck.
TEST_F(LiveLoadRun, TwoSpanGridWritesTheSectionListing) {
    const std::vector<std::string> sways = {"支点A", "C2", "中間支点", "C4", "支点B"};
    const std::vector<std::pair<std::string, double>> points = {
        {"G1", 7.5}, {"G2", 4.5}, {"G3", 1.5}, {"地覆左", 9.0}, {"地覆右", 0.0}, {"左車道端", 8.5}, {"右車道端", 0.5}};
    std::ostringstream in;
    in << "TWO SPANS\n[GRID_COMMON]\nANALYSIS_TYPE 解析 2D\nMETAL_E_V 鋼材 2.0E8 0.3\nGIRDER_TYPE 桁種別 1\n"
          "[END_GRID_COMMON]\n[GRID_GRID]\nGIRDER_N_NAME 主桁 3 G1 G2 G3\n"
          "LINE_N_NAME 線 4 地覆左 地覆右 左車道端 右車道端\nSWAY_N_NAME 横桁 5";
    for (const std::string& s : sways) in << " " << s;
    in << "\n[END_GRID_GRID]\n[GRID_COOR]\n";
    for (std::size_t j = 0; j < sways.size(); ++j)
        for (const auto& [name, y] : points) in << name << " " << sways[j] << " " << 10 * j << " " << y << " 0\n";
    in << "[END_GRID_COOR]\n[GRID_SPAN]\n支点A 中間支点 支点B\n[END_GRID_SPAN]\n[GRID_SECTION]\n";
    for (const char* g : {"G1", "G2", "G3"}) in << g << " 支点A 支点B 0.05 0.01 0.01 0.003 1\n";
    for (const std::string& s : sways) in << s << " G1 G3 0.02 0.004 0.004 0.001 1\n";
    in << "[END_GRID_SECTION]\n[GRID_LOAD]\nGIRD 桁自重 G1 G3 支点A 支点B 10.0 10.0\nLIVE BL 左車道端 右車道端\n"
          "[END_GRID_LOAD]\n";
    write_file_bytes(dir / "grid.abd", to_cp932(in.str()));
    const ProgramRun r = run_program(dir.path(), {"grid.abd"});
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");

    std::vector<std::string> want, chk;
    std::istringstream golden(read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "tests" / "fixtures" /
                                              "live_sections_two_span_straight_deck.txt"));
    for (std::string line; std::getline(golden, line);) want.push_back(line);
    std::istringstream listing(text(".CHK"));
    for (std::string line; std::getline(listing, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        chk.push_back(line);
    }
    ASSERT_FALSE(want.empty());
    EXPECT_NE(std::search(chk.begin(), chk.end(), want.begin(), want.end()), chk.end()) << text(".CHK");
}

// A cross beam laid along the carriageway: C2 runs from G1 to G2 parallel to
// the reference line through the deck's middle, which so never crosses it.
// The cross sections cannot be laid: the box on standard error, status 1,
// and the run stays uncompleted.
TEST_F(LiveLoadRun, CrossBeamTheCarriagewayNeverMeetsEndsWithTheBox) {
    std::ostringstream in;
    in << "CROSS BEAM ALONG THE DECK\n[GRID_COMMON]\nANALYSIS_TYPE 解析 2D\nMETAL_E_V 鋼材 2.0E8 0.3\n"
          "GIRDER_TYPE 桁種別 1\n[END_GRID_COMMON]\n[GRID_GRID]\nGIRDER_N_NAME 主桁 2 G1 G2\n"
          "LINE_N_NAME 線 2 L1 L2\nSWAY_N_NAME 横桁 3 S1 C2 S3\n[END_GRID_GRID]\n[GRID_COOR]\n"
          "G1 S1 0 3 0\nG2 S1 0 0 0\nL1 S1 0 3 0\nL2 S1 0 0 0\n"
          "G1 C2 8 1.5 0\nG2 C2 12 1.5 0\nL1 C2 8 1.5 0\nL2 C2 12 1.5 0\n"
          "G1 S3 20 3 0\nG2 S3 20 0 0\nL1 S3 20 3 0\nL2 S3 20 0 0\n"
          "[END_GRID_COOR]\n[GRID_SPAN]\nS1 S3\n[END_GRID_SPAN]\n[GRID_SECTION]\n"
          "G1 S1 S3 0.05 0.01 0.01 0.003 1\nG2 S1 S3 0.05 0.01 0.01 0.003 1\n"
          "S1 G1 G2 0.02 0.004 0.004 0.001 1\nC2 G1 G2 0.02 0.004 0.004 0.001 1\n"
          "S3 G1 G2 0.02 0.004 0.004 0.001 1\n[END_GRID_SECTION]\n"
          "[GRID_LOAD]\nGIRD 桁自重 G1 G2 S1 S3 10.0 10.0\nLIVE BL L1 L2\n[END_GRID_LOAD]\n";
    write_file_bytes(dir / "grid.abd", to_cp932(in.str()));
    const ProgramRun r = run_program(dir.path(), {"grid.abd"});
    EXPECT_EQ(r.status, 1) << r.output << text(".CHK");
    EXPECT_NE(r.output.find("活荷重境界線交点座標ERROR？( 横桁・対傾構 = C2) See *.chk & Contact to the DISTRIBUTER !"),
              std::string::npos)
        << r.output;
    const std::string chk = text(".CHK");
    EXPECT_NE(chk.find(" 横断面と横桁，主桁との交点が存在しない:   横桁・対傾構 = C2\r\n"
                       " 101.最上・下側線名及び活荷重基準線名を確認してください！"),
              std::string::npos)
        << chk;
    // The run did not complete: the next analysis of the input calculates again.
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("Begin to calculate", 0), 0u);
}

// The in-process run on the scripted backend: the progress texts of the
// live-load loop in its order, kind by kind.
class LiveLoadSteps : public ScriptedFixture {
protected:
    class Recording : public ScriptedPlatform {
    public:
        void show_progress(const std::string& text) override {
            texts.push_back(from_cp932(text));
            ScriptedPlatform::show_progress(text);
        }
        std::vector<std::string> texts;
    };

    int analyse(const std::string& utf8_input) {
        write_file_bytes(dir / "grid.abd", to_cp932(utf8_input));
        write_file_bytes(dir / "grid.LI9", alignment());
        ShellState shell;
        return analyse_from_command_line(model, shell, files, dir / "grid.abd", dir.path()).value_or(-1);
    }
    std::string chk() const { return from_cp932(read_file_bytes(dir / "grid_計算結果" / "grid.CHK")); }

    Model model;
};

TEST_F(LiveLoadSteps, OnlyTheRequestedKindsRunInTheirOrder) {
    Recording& rec = install_scripted_as<Recording>();
    ASSERT_EQ(analyse(example_input("GIRD 桁自重 G1 G2 S1 S3 10.0 10.0\nLIVE BT L1 L2\nLIVE AL L1 L2\n")), -1);
    // The live-load texts shown, the node steps' with their percentage.
    std::vector<std::string> live;
    for (const std::string& t : rec.texts)
        if (t.find("活荷重 (") != std::string::npos) live.push_back(t);
    const std::vector<std::string> expected = {
        " A 活荷重 (L荷重) ：  横断面の作成", " A 活荷重 (L荷重) (変位の計算)：",   " A 活荷重 (L荷重) (反力の計算)：",
        " A 活荷重 (L荷重) (断面力の計算)：", " B 活荷重 (T荷重) ：  横断面の作成", " B 活荷重 (T荷重) (変位の計算)：",
        " B 活荷重 (T荷重) (反力の計算)：",   " B 活荷重 (T荷重) (断面力の計算)："};
    std::size_t next = 0;
    for (const std::string& t : live) {
        if (next < expected.size() && t.find(expected[next]) != std::string::npos) ++next;
        EXPECT_EQ(t.find(" B 活荷重 (L荷重) "), std::string::npos) << t;
        EXPECT_EQ(t.find(" A 活荷重 (T荷重) "), std::string::npos) << t;
    }
    EXPECT_EQ(next, expected.size()) << (live.empty() ? std::string("no live-load text") : live.back());
    // The B T load states its rule, the A L load states none.
    EXPECT_NE(chk().find(" B 活荷重 (T荷重)の載荷方法："), std::string::npos) << chk();
    EXPECT_EQ(chk().find("A 活荷重 (L荷重)の載荷方法："), std::string::npos) << chk();
}

TEST_F(LiveLoadSteps, BeforeCompositeRunShowsNoLiveLoadText) {
    Recording& rec = install_scripted_as<Recording>();
    std::string input = example_input(DEAD_AND_BL);
    input.insert(input.find("[END_GRID_COMMON]"), "GIRDER_TYPE 主桁 合成前\n");
    ASSERT_EQ(analyse(input), -1);
    for (const std::string& t : rec.texts) EXPECT_EQ(t.find("活荷重 ("), std::string::npos) << t;
}

}  // namespace
}  // namespace ortelan::test
