// Input pre-scan: capacities of block and card-image inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model/model_counts.h"
#include "model_input/block_frame.h"
#include "runtime/workfile.h"
#include "shell/prescan.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

namespace fs = std::filesystem;
using test::read_file_bytes;
using test::sj;
using test::TempDir;
using test::write_file_bytes;

// Records from UTF-8 lines, as CP932.
std::vector<std::string> records(std::initializer_list<const char*> utf8) {
    std::vector<std::string> r;
    for (const char* l : utf8) r.push_back(sj(l));
    return r;
}

struct Scan {
    ModelCounts c;
    std::vector<std::string> check;
};

Scan scan_block(const std::vector<std::string>& r) {
    Scan s;
    s.c.GIRDER_TYPE = 9;  // whatever the previous analysis left
    prescan_block_records(r, s.c, s.check);
    return s;
}

// A general model: 10 nodes, 9 elements, no grid blocks.
TEST(PrescanBlock, GeneralModelCapacities) {
    std::vector<std::string> r = records({"TITLE", "  [COORDINATE]"});
    for (int i = 1; i <= 10; ++i) r.push_back(std::to_string(i) + " N" + std::to_string(i) + " 0 0 0");
    r.push_back("[END]");
    r.push_back("[ELEMENT]");
    for (int i = 1; i <= 9; ++i) r.push_back("  E" + std::to_string(i) + " N1 N2 S1 M1");
    r.push_back("[END]");
    Scan s = scan_block(r);
    EXPECT_EQ(s.c.GIRDER_TYPE, 1);
    EXPECT_EQ(s.c.MAX_GIRDER, 1);
    EXPECT_EQ(s.c.MAX_SWAY, 1);
    EXPECT_EQ(s.c.MAX_CROSS, 101);
    EXPECT_EQ(s.c.MAX_LINE, 100);
    EXPECT_EQ(s.c.MAX_DECK_LOAD, 1);
    EXPECT_EQ(s.c.MAX_POINT_LOAD, 1);
    EXPECT_EQ(s.c.MAX_LIVE_SECTION, 204);
    EXPECT_EQ(s.c.MAX_ELEMENT, 110);
    EXPECT_EQ(s.c.MAX_NODE, 113);
    EXPECT_EQ(s.c.MAX_LOCAL_AXIS, 2);
    EXPECT_EQ(s.c.MAX_LOAD_CASE, 2);
    EXPECT_EQ(s.c.MAX_SPRING, 1);
    EXPECT_TRUE(s.check.empty());
}

// Spring elements: every row but the coupling rows "SPRING_K_IJ" is one
// element and one spring (a row "SPRING_KX" is a definition row to the reader).
TEST(PrescanBlock, SpringRowsAndLocalAxes) {
    Scan s = scan_block(records({"T", "[SPRING_ELEMENT]", "SP1 N1 N2 N3 1 1 1 1 1 1", "SPRING_K_IJ 1 2 5.0",
                                 "  spring_k_ij 2 3 5.0", "SPRING_KX N1 N2 N3 1 1 1 1 1 1", "[END]", "   [LOCAL_AXIS]",
                                 "A1 1 0 0 0 1 0 0 0 1", "A2 1 0 0 0 1 0 0 0 1", "[END]"}));
    EXPECT_EQ(s.c.MAX_SPRING, 3);
    EXPECT_EQ(s.c.MAX_ELEMENT, 1 + 2 + 100);
    EXPECT_EQ(s.c.MAX_LOCAL_AXIS, 4);
}

// The grid of 3 girders, 5 deck lines and 4 cross beams (entries in the order
// GI, SW, LI; a long name list runs on over the next record; a fourth entry is
// not looked at).
std::vector<std::string> grid_input(std::initializer_list<const char*> more) {
    std::vector<std::string> r = records({"TITLE", "[GRID_GRID]", " GIRDER_N_NAME  主桁 3 G1 G2", "   G3",
                                          "SWAY_N_NAME 横桁 4 C1 C2 C3 C4", "LINE_N_NAME  線 5 L1 L2 L3 L4 L5",
                                          "GIRDER_N_NAME x 7 A B C D E F G", "[END]"});
    for (const char* l : more) r.push_back(sj(l));
    return r;
}

TEST(PrescanBlock, GridCapacities) {
    Scan s = scan_block(grid_input({"[GRID_LOAD]", "LINE_L 舗装 L1 L2 0.5 1.0", "SURFACE 床版 L1 L5 1 1 25",
                                    "-  C1 C2 1.0", "POINT P1 G1 C2 10", "PO P2 G2 C2 10", "LIVE B活荷重", "[END]"}));
    EXPECT_EQ(s.c.MAX_SWAY, 9);
    EXPECT_EQ(s.c.MAX_CROSS, 109);
    EXPECT_EQ(s.c.MAX_GIRDER, 3);
    EXPECT_EQ(s.c.MAX_LINE, 108);
    EXPECT_EQ(s.c.MAX_LIVE_SECTION, 413);
    EXPECT_EQ(s.c.MAX_ELEMENT, 143);
    EXPECT_EQ(s.c.MAX_NODE, 155);
    EXPECT_EQ(s.c.MAX_DECK_LOAD, 3 + 15 + 1);
    EXPECT_EQ(s.c.MAX_POINT_LOAD, 2 + 24);
    EXPECT_TRUE(s.check.empty());
}

TEST(PrescanBlock, ArchBlockRaisesNodesAndElements) {
    Scan s = scan_block(grid_input({"[ARCH]", "[END]"}));
    // S' = 9, G' = 3, E1 = 143, N1 = 155.
    EXPECT_EQ(s.c.MAX_ELEMENT, 8 * 27 + 2 * (2 * 27 - 2 * 9 + 143));
    EXPECT_EQ(s.c.MAX_NODE, 6 * 27 + 2 * (27 + 155));
}

TEST(PrescanBlock, GridNodeAndElementBlocksAreCounted) {
    Scan s = scan_block(grid_input({"[NODE]", "K1 1 2 3", "K2 1 2 3", "[END]", "[ELEMENT]", "EX K1 K2 S M", "[END]"}));
    EXPECT_EQ(s.c.MAX_ELEMENT, 143 + 1);
    EXPECT_EQ(s.c.MAX_NODE, 155 + 2);
}

TEST(PrescanBlock, UnusableGridGridEntryIsReportedAndCounted) {
    Scan s = scan_block(records({"T", "[GRID_GRID]", "GIRDER_N_NAME 主桁 2 G1 G2", "  XX_N_NAME a 3 A B C",
                                 "SWAY_N_NAME 横桁 3 C1 C2 C3", "LINE_N_NAME 線 2 L1 L2"}));
    EXPECT_EQ(s.c.MAX_GIRDER, 2);
    EXPECT_EQ(s.c.MAX_SWAY, 2 * 3 + 1);
    EXPECT_EQ(s.c.MAX_LINE, 2 + 100);  // the line entry was the fourth
    ASSERT_EQ(s.check.size(), 4u);
    EXPECT_EQ(s.check[0], "");
    EXPECT_EQ(s.check[1], sj("  Unknown input in 102.主桁横桁ライン名[GRID_GRID] "));
    EXPECT_EQ(s.check[2], "    ");
    EXPECT_EQ(s.check[3], "XX_N_NAME a 3 A B C");
}

// Division rows of [GRID_COOR] on the grid with 4 cross beams: MAX_SWAY is
// K x 4 + 1.
TEST(PrescanBlock, CrossBeamDivisionRows) {
    struct Case {
        std::vector<const char*> rows;
        std::int32_t max_sway;
        bool message;
    };
    const Case cases[] = {
        {{}, 9, false},
        {{"横桁追加 全横桁 5"}, 21, false},
        {{"横桁追加 全横桁 1"}, 9, true},                  // refused by the reader: K stays 2
        {{"横桁追加 C2 4"}, 9, false},                     // a cross-beam name is no division row
        {{"横桁追加 全横桁 3", "横桁追加 C2 8"}, 13, false},  // the second row is refused
        {{"0 0 3"}, 13, false},
        {{"0,0,3"}, 13, false},
        {{"0 0 3 2.5 1.0"}, 9, false},        // a point row
        {{"0 0 101"}, 9, false},              // refused, no division-count message
        {{"0 0 3", "0 0 4"}, 49, false},      // every accepted row divides again
        {{"横桁追加 全横桁 3 0.5"}, 401, false},  // with a pitch, up to 100 parts per panel
        {{"0 0 3 0.0005"}, 13, false},        // a pitch below 0.001 is not used
        {{"0 0 100 1.0", "0 0 100 1.0", "0 0 2"}, 4001, false},  // bounded factor
    };
    for (const Case& k : cases) {
        std::vector<std::string> r = grid_input({"[GRID_COOR]", "G1 C1 0.0 0.0 0.0"});
        for (const char* row : k.rows) r.push_back(sj(row));
        r.push_back("[END]");
        Scan s = scan_block(r);
        std::string label = k.rows.empty() ? "none" : k.rows[0];
        EXPECT_EQ(s.c.MAX_SWAY, k.max_sway) << label;
        EXPECT_EQ(s.c.MAX_CROSS, k.max_sway + 100) << label;
        EXPECT_EQ(!s.check.empty(), k.message) << label;
    }
}

TEST(PrescanBlock, DivisionCountMessage) {
    Scan s = scan_block(grid_input({"[GRID_COOR]", "   横桁追加  全横桁  1   ", "[END]"}));
    ASSERT_EQ(s.check.size(), 5u);
    EXPECT_EQ(s.check[0], "");
    EXPECT_EQ(s.check[1], sj("  Unknown input in 112.座標入力[GRID_COOR] "));
    EXPECT_EQ(s.check[2], sj("   2 <= 一括分割数 <= 100  "));
    EXPECT_EQ(s.check[3], "    ");
    EXPECT_EQ(s.check[4], sj("横桁追加  全横桁  1"));
}

TEST(PrescanBlock, GirderTypeWords) {
    struct Case {
        const char* value;
        std::int32_t type;
    };
    const Case cases[] = {{"合成前", 2}, {"合成後", 3}, {"初期結果", 4}, {"非合成", 1}, {"合成2", 5},
                          {"合成２", 5}, {"BEFORE", 2}, {"af", 3},       {"st", 4},     {"1", 1}};
    for (const Case& k : cases) {
        Scan s = scan_block({sj("T"), "[GRID_COMMON]", "ANALYSIS 解析 3D",
                             sj(std::string("  GIRDER_TYPE  主桁 ") + k.value), "GIRDER_TYPE x 3", "[END]"});
        EXPECT_EQ(s.c.GIRDER_TYPE, k.type) << k.value;
    }
    // The grid reader takes the header in column 1 only.
    Scan s = scan_block(records({"T", " [GRID_COMMON]", "GIRDER_TYPE 主桁 合成前", "[END]"}));
    EXPECT_EQ(s.c.GIRDER_TYPE, 1);
}

TEST(PrescanBlock, CaseNamesAndLivePairs) {
    const char* rows[] = {"D  N1 N1 1 FZ 10", "活荷A N1 N1 1 FZ 10", "D N2 N2 1 FZ 5"};
    std::vector<std::string> load = records({"T", "[LOAD_NODE]"});
    std::vector<std::string> settle = records({"T", "[GRID_TINNKA]"});
    for (const char* row : rows) load.push_back(sj(row)), settle.push_back(sj(row));
    EXPECT_EQ(scan_block(load).c.MAX_LOAD_CASE, 4);
    EXPECT_EQ(scan_block(settle).c.MAX_LOAD_CASE, 3);
}

TEST(PrescanBlock, CaseNamesAcrossBlocks) {
    // An element-load header before the node loads does not end the node-load
    // scan; names shared by the load blocks count once; a settlement case is
    // "沈下" + name and so never shares a load case's slot.
    Scan s = scan_block(records({"T", "[LOAD_ELEM]", "E1 EL1 EL1 1 -3 1 1 0 -1", "D EL1 EL1 1 -3 1 1 0 -1", "[END]",
                                 "  [LOAD_NODE]", "D N1 N1 1 FZ 10", "N2 N1 N1 1 FZ 10", "[END]", "[DISPLACEMENT]",
                                 "N2 N1 N1 1 UZ 0.01", "[END]", "[GRID_TINNKA]", "D C1 -0.01", "[END]"}));
    // E1, D, N2, 沈下D
    EXPECT_EQ(s.c.MAX_LOAD_CASE, 5);
}

TEST(PrescanBlock, SettlementNamesAreCutAsTheReaderCutsThem) {
    // "沈下" takes 4 bytes: names agreeing in their first 16 bytes share a case.
    Scan s = scan_block(records({"T", "[GRID_TINNKA]", "ABCDEFGHIJKLMNOP1 C1 -0.01", "ABCDEFGHIJKLMNOP2 C1 -0.01",
                                 "ABCDEFGHIJKLMNO C1 -0.01", "[END]"}));
    EXPECT_EQ(s.c.MAX_LOAD_CASE, 3);
    // A double-byte character that would be split at byte 20 is left out.
    Scan t = scan_block(records({"T", "[GRID_TINNKA]", "ABCDEFGHIJKLMNO漢1 C1 -0.01", "ABCDEFGHIJKLMNO漢2 C1 -0.01",
                                 "[END]"}));
    EXPECT_EQ(t.c.MAX_LOAD_CASE, 2);
}

TEST(PrescanBlock, ManyCaseNamesHaveNoFixedLimit) {
    std::vector<std::string> r = records({"T", "[LOAD_NODE]"});
    for (int i = 0; i < 6000; ++i) r.push_back("CASE" + std::to_string(i) + " N1 N1 1 FZ 1");
    EXPECT_EQ(scan_block(r).c.MAX_LOAD_CASE, 6001);
}

// The card-image example: CONTROL figures 500 nodes, 800 elements, 30 cross
// beams, 5 girders; 510 "POINT" and 780 "MEMBER" cards.
std::vector<std::string> ucg_input(const std::string& title) {
    std::vector<std::string> r = {"HEADER              SI", title,
                                  "CONTROL     500  800    1   30    5    0    0"};
    for (int i = 0; i < 500; ++i) r.push_back("POINT     " + std::to_string(i));
    for (int i = 0; i < 10; ++i) r.push_back("POINT LOAD");
    for (int i = 0; i < 780; ++i) r.push_back("MEMBER    " + std::to_string(i));
    r.push_back("END");
    for (int i = 0; i < 50; ++i) r.push_back("MEMBER    after the end");
    return r;
}

TEST(PrescanUcg, CardImageCapacities) {
    ModelCounts c;
    c.GIRDER_TYPE = 3;
    prescan_ucg_records(ucg_input("TITLE     BRIDGE"), c);
    EXPECT_EQ(c.MAX_NODE, 710);
    EXPECT_EQ(c.MAX_ELEMENT, 980);
    EXPECT_EQ(c.MAX_SWAY, 1000);
    EXPECT_EQ(c.MAX_CROSS, 1000);
    EXPECT_EQ(c.MAX_GIRDER, 20);
    EXPECT_EQ(c.MAX_LINE, 220);
    EXPECT_EQ(c.MAX_DECK_LOAD, 140);
    EXPECT_EQ(c.MAX_POINT_LOAD, 1000);
    EXPECT_EQ(c.MAX_LIVE_SECTION, 25200);
    EXPECT_EQ(c.MAX_LOAD_CASE, 100);
    EXPECT_EQ(c.MAX_LOCAL_AXIS, 1);
    EXPECT_EQ(c.GIRDER_TYPE, 1);

    std::string pre(50, ' ');
    pre.replace(44, 3, "PRE");
    prescan_ucg_records(ucg_input(pre), c);
    EXPECT_EQ(c.GIRDER_TYPE, 2);
}

TEST(PrescanUcg, LargeControlFiguresAndNoControl) {
    ModelCounts c;
    prescan_ucg_records({"H", "T", "CONTROL    900012000    1 2000   30", "END"}, c);
    EXPECT_EQ(c.MAX_NODE, 9002);
    EXPECT_EQ(c.MAX_ELEMENT, 12001);
    EXPECT_EQ(c.MAX_SWAY, 2001);
    EXPECT_EQ(c.MAX_CROSS, 2001);
    EXPECT_EQ(c.MAX_GIRDER, 31);
    EXPECT_EQ(c.MAX_LIVE_SECTION, (2001 + 50) * (31 + 4));

    prescan_ucg_records({"H", "T", "END"}, c);
    EXPECT_EQ(c.MAX_NODE, 200);
    EXPECT_EQ(c.MAX_ELEMENT, 200);
    EXPECT_EQ(c.MAX_SWAY, 1000);
    EXPECT_EQ(c.MAX_GIRDER, 20);
}

// Through the files: the input kind comes from the extension; messages reach
// the check listing.
TEST(PrescanInput, DispatchesOnTheExtension) {
    TempDir dir;
    write_file_bytes(dir / "in.txt",
                     sj("T\r\n[GRID_GRID]\r\nGI a 2 G1 G2\r\nSW b 2 C1 C2\r\nLINE c 0\r\n[GRID_COOR]\r\n"
                        "横桁追加 全横桁 200\r\n[END]\r\n"));
    TextFile input, check;
    ASSERT_TRUE(input.open(dir / "in.txt"));
    ASSERT_TRUE(check.open(dir / "x.chk"));

    ModelCounts c;
    c.MAX_SPRING = 7;
    prescan_input(check, input, ".txt", c);
    EXPECT_EQ(c.MAX_SPRING, 1);
    EXPECT_EQ(c.MAX_GIRDER, 0);

    prescan_input(check, input, ".ABD", c);
    EXPECT_EQ(c.MAX_GIRDER, 2);
    EXPECT_EQ(c.MAX_SWAY, 5);
    check.close();
    EXPECT_NE(read_file_bytes(dir / "x.chk").find(sj("横桁追加 全横桁 200\r\n")), std::string::npos);

    prescan_input(check, input, "ucg", c);
    EXPECT_EQ(c.MAX_SWAY, 1000);
    EXPECT_EQ(c.GIRDER_TYPE, 1);
}

// The tables the capacities would take are bounded: a CONTROL card declaring
// 99999 of everything, or capacities at the 32-bit limit (whose sizes must
// not wrap round), is refused with the figures; an ordinary input is not.
TEST(PrescanBound, CapacitiesBeyondTheTableBoundAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        bool refused;
    };
    const Case cases[] = {
        {"no CONTROL card", {"H", "T", "END"}, false},
        {"500 nodes, 30 cross beams, 5 girders", {"H", "T", "CONTROL     500  800    0   30    5", "END"}, false},
        {"99999 of everything", {"H", "T", "CONTROL   99999999999999999999999999999999999", "END"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ModelCounts c;
        prescan_ucg_records(k.cards, c);
        set_fixed_capacities(c);
        const std::vector<std::string> lines = capacity_bound_error(c);
        EXPECT_EQ(!lines.empty(), k.refused);
        if (!k.refused) continue;
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[0].find(sj("モデルが大きすぎます")), std::string::npos);
        EXPECT_NE(lines[0].find("8192 MB"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("MAX_NODE = 100001"), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find("MAX_GIRDER = 100000  MAX_SWAY = 100000"), std::string::npos) << lines[2];
    }

    ModelCounts c;
    std::vector<std::string> check;
    prescan_block_records({"T"}, c, check);
    set_fixed_capacities(c);
    EXPECT_TRUE(capacity_bound_error(c).empty());
    c.MAX_NODE = c.MAX_ELEMENT = c.MAX_LOAD_CASE = c.MAX_SECTION = c.MAX_MATERIAL = 2'147'483'647;
    EXPECT_EQ(capacity_bound_error(c).size(), 3u);
}

// A general model's lines that look like block headers but are none are
// pointed out in the check listing, once each, before anything else; the
// capacities are those of the same input without the warning. A grid input
// is checked against the headers of a grid input, and the bundled inputs
// get no such line at all.
TEST(PrescanInput, GeneralModelLinesLikeHeadersAreWarnedOf) {
    TempDir dir;
    const std::string text = "T\r\n[Coordinate]\r\n1 N1 0 0 0\r\n2 N2 1 0 0\r\n[END]\r\n[ELEMENT]\r\n1 E1 1 2 1\r\n[END]\r\n";
    write_file_bytes(dir / "in.inp", text);
    TextFile input, check;
    ASSERT_TRUE(input.open(dir / "in.inp"));
    ASSERT_TRUE(check.open(dir / "x.chk"));
    ModelCounts c;
    EXPECT_EQ(prescan_input(check, input, ".inp", c), 1);
    const std::int32_t nodes = c.MAX_NODE;
    EXPECT_EQ(prescan_input(check, input, ".abd", c), 1);
    check.close();
    EXPECT_EQ(c.MAX_NODE, nodes);
    EXPECT_EQ(read_file_bytes(dir / "x.chk"),
              " Warning:  line \"[Coordinate]\" is no block header; it resembles [COORDINATE] (a header is written all "
              "in upper or all in lower case)\r\n"
              " Warning:  line \"[Coordinate]\" is no block header\r\n");

    // The bundled inputs of each kind, against the headers of their kind.
    const struct {
        const char* extension;
        const char* example;
        std::span<const NamedBlockHeader> headers;
    } kinds[] = {{".inp", "two_span_girders.inp", general_model_headers()},
                 {".abd", "two_girder_grid.abd", grid_input_headers()}};
    for (const auto& kind : kinds) {
        std::vector<fs::path> inputs = {fs::path(ORTELAN_SOURCE_DIR) / "examples" / kind.example};
        for (const auto& entry : fs::directory_iterator(ORTELAN_FIXTURE_DIR))
            if (entry.path().extension() == kind.extension) inputs.push_back(entry.path());
        for (const fs::path& input : inputs) {
            TextFile in;
            ASSERT_TRUE(in.open(input));
            EXPECT_EQ(unknown_header_warnings(read_prescan_records(in), kind.headers), std::vector<std::string>{})
                << input;
        }
    }
}

// Grid headers: mixed case, a letter missing or two swapped, indented where
// the grid reader wants column 1; the blocks that pass through to the general
// model and the end lines are headers.
TEST(PrescanInput, GridLinesLikeHeadersNameTheGridHeadersTheyResemble) {
    struct Case {
        const char* line;
        const char* warning;  // nullptr: no warning
    } cases[] = {
        {"[GRID_SECTION]", nullptr},
        {"[grid_section]", nullptr},
        {"  [LOAD_ELEM]", nullptr},
        {"[GRID_SLAB_LOAD_STEP]", nullptr},
        {"[END_GRID_SECTION]", nullptr},
        {"[Grid_Section]",
         " Warning:  line \"[Grid_Section]\" is no block header; it resembles [GRID_SECTION] (a header is written all "
         "in upper or all in lower case)"},
        {"[GIRD_SECTION]", " Warning:  line \"[GIRD_SECTION]\" is no block header; it resembles [GRID_SECTION]"},
        {"[GRID_SECION]", " Warning:  line \"[GRID_SECION]\" is no block header; it resembles [GRID_SECTION]"},
        {" [GRID_COMMON]",
         " Warning:  line \"[GRID_COMMON]\" is no block header; it resembles [GRID_COMMON] (that header begins in "
         "column 1)"},
        {"[COORDINATE]", " Warning:  line \"[COORDINATE]\" is no block header"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> w = unknown_header_warning(c.line, grid_input_headers());
        if (c.warning == nullptr)
            EXPECT_FALSE(w.has_value()) << c.line << ": " << w.value_or("");
        else
            EXPECT_EQ(w.value_or("(none)"), c.warning) << c.line;
    }
}

}  // namespace
}  // namespace ortelan
