// The grid input export of a card-image conversion: the hand-checked export
// of the two-span grid, the composite states, cross beams without elements,
// branch girders, long name lists, a member outside the grid read back as a
// grid input, and the open and write failures.
#include "grid_convert/grid_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "grid_convert/cleaned_copy.h"
#include "grid_convert/grid_export_loads.h"
#include "grid_convert/two_span_grid.h"
#include "grid_convert/ucg_conversion_files.h"
#include "grid_input/read_grid_input.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;

class GridExport : public ScriptedFixture {
protected:
    // The tables as the reading leaves them for `shape` (fill_plane_grid),
    // with room for `other_nodes` and `other_elements`, the members marked as
    // elements of the grid and named "OLD NAME", every cross beam marked
    // minus and no deck load in the 16 rows.
    void build(const PlaneGridShape& shape, int other_nodes = 0, int other_elements = 0) {
        Model& m = model;
        const int ng = shape.girders;
        const int ns = static_cast<int>(shape.sways.size());
        const int nl = static_cast<int>(shape.lines.size());
        free_model_arrays(m);
        size_model_tables(m, {.nodes = ng * ns + 1 + other_nodes,
                              .elements = ng * (ns - 1) + (ng - 1) * ns + other_elements,
                              .lines = nl,
                              .girders = ng,
                              .sways = ns,
                              .cross_beams = ns,
                              .deck_loads = 16});
        fill_plane_grid(m, shape, other_nodes);
        m.TITLE = to_cp932("TITLE:  TWO-SPAN PLANE GRID, TWO GIRDERS  単位: kN, m, kN･m");
        for (int k = 1; k <= 4; ++k) m.DECK_LOAD_TYPE_CODE(k) = k;
        m.NUMBER_DECK_LOAD = 16;  // every row empty: no load card
        // The export sets the marks again.
        for (int s = 1; s <= ns; ++s) m.SWAY_MINUS_MARK(s) = LOGICAL_TRUE;
        for (int e = 1; e <= m.NUMBER_ELEMENT; ++e) mark_member(e, true);
    }

    void add_node(int n, int number, const std::string& name, double x, double y) {
        model.NODE_NUMBER(n) = number;
        model.NODE_NAME(n) = name;
        model.NODE_COORD(n, 1) = x;
        model.NODE_COORD(n, 2) = y;
    }

    // A member from node number i to j with its own section; an element of
    // the grid unless told otherwise (as the conversion files mark them).
    int add_member(int node_i, int node_j, double iy, double j = 0.001, bool grid = true) {
        const int e = add_grid_member(model, node_i, node_j, iy, j);
        mark_member(e, grid);
        return e;
    }
    void mark_member(int e, bool grid) {
        model.ELEMENT_GRID_KIND(e) = grid ? 1 : 0;
        model.ELEMENT_NAME(e) = "OLD NAME";
    }

    // Girder g has no point of its own at cross beam s: it runs through the
    // node of girder `partner` there.
    void borrow_point(int g, int s, int partner) {
        model.GRID_NODE(g, s) = model.GRID_NODE(partner, s);
        model.GRID_POINT_MAP(g, s) = 0;
    }

    std::filesystem::path export_path() const { return grid_export_path(dir.path(), "bridge", model.GIRDER_TYPE); }

    // Writes the export as the conversion files do (head, deck loads, tail,
    // close) with the check listing open; the exit status when the run
    // ended, -1 when it returned.
    int write_export() {
        if (!files.chk().is_open()) open_members("bridge", {WF_CHK});
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] {
            const std::filesystem::path path = export_path();
            TextFile out;
            open_grid_export(files, out, path);
            write_grid_export_head(model, out, "bridge");
            write_grid_export_loads(model, out);
            write_grid_export_tail(model, out, IntegerIndex(model.NUMBER_NODE, model.NODE_NUMBER));
            close_grid_export(files, out, path);
        });
    }

    // The export's lines as UTF-8.
    Lines export_lines() {
        Lines lines;
        EXPECT_TRUE(read_text_lines(export_path(), lines)) << export_path();
        for (std::string& l : lines) l = from_cp932(l);
        return lines;
    }

    // The export's lines from the one that begins with `first` up to the one
    // that begins with `last`, both included; none when `first` is missing.
    Lines block(std::string_view first, std::string_view last) {
        Lines out;
        for (const std::string& l : export_lines()) {
            if (out.empty() && !l.starts_with(first)) continue;
            out.push_back(l);
            if (l.starts_with(last)) break;
        }
        return out;
    }

    std::string chk_text() {
        files.chk().flush();
        return from_cp932(read_file_bytes(files.WORK_FILE_NAME[WF_CHK]));
    }

    Model model;
};

TEST_F(GridExport, TwoSpanGridWritesTheHandCheckedExportOverAnEarlierOne) {
    build(two_span_grid_shape());
    for (int e = 1; e <= model.NUMBER_ELEMENT; ++e) model.ELEMENT_GRID_KIND(e) = 0;  // the conversion marks them
    // Settlement case 1 moves the pier, case 2 (support 3, beyond the spans)
    // the end.
    set_two_spans(model);
    open_members("two_span_grid", {WF_CHK, WF_ZUC});
    files.RESULTS_FOLDER = dir.path();
    const std::filesystem::path path = dir / "two_span_grid_ABD.ABD";
    write_file_bytes(path, std::string(50000, 'x') + "\r\n");  // a longer export of an earlier run
    const UcgCards cards = two_span_grid_cards();

    ASSERT_EQ(exit_status_of([&] {
                  write_ucg_conversion_files(model, files, cards,
                                             UcgInputNames{"two_span_grid", (dir / "two_span_grid").string(), {}});
              }),
              -1)
        << chk_text();
    EXPECT_EQ(read_file_bytes(path),
              golden_listing_bytes(std::filesystem::path(ORTELAN_FIXTURE_DIR) / "ucg" / "two_span_grid_ABD.ABD"));
    for (int s = 1; s <= 5; ++s) EXPECT_FALSE(is_true(model.SWAY_MINUS_MARK(s))) << s;
    EXPECT_TRUE(calls("message_box").empty());
}

struct CompositeCase {
    std::int32_t girder_type;
    const char* file;
    Lines type_lines;  // [GRID_COMMON] from the girder type to the material type
};

class CompositeState : public GridExport, public ::testing::WithParamInterface<CompositeCase> {};

TEST_P(CompositeState, NamesTheFileAndTheStateAndTheBeforeCompositeExport) {
    const CompositeCase& c = GetParam();
    build(two_span_grid_shape());
    model.GIRDER_TYPE = c.girder_type;
    ASSERT_EQ(write_export(), -1) << chk_text();
    EXPECT_EQ(export_path(), dir / c.file);
    EXPECT_EQ(block("  GIRDER_TYPE", "  MATERIAL_TYPE"), c.type_lines);
}

const std::string TYPE_LEAD = "  GIRDER_TYPE         主桁タイプ(非合成_合成前_合成後_初期結果)        ";
const std::string MATERIAL_LINE = "  MATERIAL_TYPE　     材料タイプ(メタル_PC_RC_メタル+PC_メタル+RC_混合)  メタル    ";

INSTANTIATE_TEST_SUITE_P(
    Table, CompositeState,
    ::testing::Values(CompositeCase{1, "bridge_ABD.ABD", {TYPE_LEAD + "非合成      ", MATERIAL_LINE}},
                      CompositeCase{2, "bridge_BEFORE.ABD", {TYPE_LEAD + "合成前      ", MATERIAL_LINE}},
                      CompositeCase{
                          3,
                          "bridge_AFTER.ABD",
                          {TYPE_LEAD + "合成後      ",
                           "  FILENAME_BEFORE     合成前(初期結果)ファイル名                    bridge_BEFORE",
                           MATERIAL_LINE}}));

TEST_F(GridExport, CrossBeamsWithoutElementsAreMarkedAndMissingPanelsDeleted) {
    // C1 has no cross-beam member at all; C2 lacks the one from G1 to G2; at
    // S1 girder G1 runs through the node of G2 (no member between them), a
    // panel whose left girder has no point of its own.
    PlaneGridShape shape{
        3, {"S1", "C1", "C2", "S2"}, {{"L1", 7.0}, {"R1", -1.0}}, {1, 4}, {{1, 2}, {2, 2}, {1, 3}, {1, 1}}};
    build(shape);
    borrow_point(1, 1, 2);
    ASSERT_EQ(write_export(), -1) << chk_text();

    EXPECT_EQ(block("  SWAY_N_NAME", "[END_GRID_GRID]"),
              (Lines{"  SWAY_N_NAME    横桁本数_横桁名            4",
                     "                                   S1    -C1   C2    S2    ",
                     "[END_GRID_GRID]  横桁名前 - 付場合は横桁の剛度は無視される."}));
    const std::vector<Logical> marks = {model.SWAY_MINUS_MARK(1), model.SWAY_MINUS_MARK(2), model.SWAY_MINUS_MARK(3),
                                        model.SWAY_MINUS_MARK(4)};
    EXPECT_EQ(marks, (std::vector<Logical>{LOGICAL_FALSE, LOGICAL_TRUE, LOGICAL_FALSE, LOGICAL_FALSE}));
    EXPECT_EQ(block("[GRID_SWAY_DEL]", "[END GRID_SWAY_DEL]"),
              (Lines{"[GRID_SWAY_DEL]  入力任意: 横桁の一部を削除", "!      横桁始  横桁終      主桁始      主桁終",
                     "        C2          C2          G1          G2      ", "[END GRID_SWAY_DEL]   "}));
}

struct BranchCase {
    const char* what;
    std::vector<std::pair<int, int>> borrowed;  // (cross beam, partner) of girder 3
    Lines rows;
};

class BranchGirders : public GridExport, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(BranchGirders, ListTheStretchesOnAnotherGirder) {
    const BranchCase& c = GetParam();
    build({3, {"S1", "C1", "C2", "C3", "S2"}, {{"L1", 7.0}, {"R1", -1.0}}, {1, 5}, {}});
    for (const auto& [s, partner] : c.borrowed) borrow_point(3, s, partner);
    ASSERT_EQ(write_export(), -1) << chk_text();

    Lines between;
    bool inside = false;
    for (const std::string& l : export_lines()) {
        if (l.starts_with("[GRID_LOAD]")) break;
        if (inside) between.push_back(l);
        inside = inside || l.starts_with("[END_GRID_GRID]");
    }
    Lines want = {" "};
    if (!c.rows.empty()) {
        want.push_back("[GRID_EDA]   入力任意");
        want.push_back("!  対象主桁　 横桁から  　　開始横桁     横桁まで     終了横桁    一致主桁");
        want.insert(want.end(), c.rows.begin(), c.rows.end());
        want.push_back("[END_GRID_EDA]  入力行数制限なし. (開始横桁or終了横桁: 0=含まず, 1=含む)");
    }
    want.push_back(" ");
    EXPECT_EQ(between, want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BranchGirders,
    ::testing::Values(BranchCase{"none", {}, {}},
                      BranchCase{"leaves_g2_at_the_fourth_cross_beam",
                                 {{1, 2}, {2, 2}, {3, 2}, {4, 2}},
                                 {"         G3          S1              含む    C3              含む    G2      "}},
                      BranchCase{"joins_g2_up_to_the_last_cross_beam",
                                 {{3, 2}, {4, 2}, {5, 2}},
                                 {"         G3          C2              含む    S2              含む    G2      "}},
                      BranchCase{"runs_on_g2_then_on_g1",
                                 {{1, 2}, {2, 2}, {3, 1}, {4, 1}},
                                 {"         G3          S1              含む    C1              含む    G2      ",
                                  "         G3          C2              含む    C3              含む    G1      "}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(GridExport, ElevenGirdersContinueTheirNamesOnASecondLine) {
    PlaneGridShape shape{11, {"S1", "S2"}, {{"L1", 31.0}, {"R1", -1.0}}, {1, 2}, {}};
    build(shape);
    ASSERT_EQ(write_export(), -1) << chk_text();
    EXPECT_EQ(block("  GIRDER_N_NAME", "  LINE_N_NAME"),
              (Lines{"  GIRDER_N_NAME  主桁本数_主桁名           11",
                     "                                   G1    G2    G3    G4    G5    G6    G7    G8    ",
                     "                                   G9    G10   G11   ",
                     "  LINE_N_NAME    橋面線本数_線名            2"}));
}

TEST_F(GridExport, MemberOutsideTheGridIsListedWithItsNodesAndReadsBackAsAGridInput) {
    // A bracing member from G1-C1 to a node on no girder, hinged at its far end.
    build(two_span_grid_shape(), 1, 1);
    model.NUMBER_NODE = 12;
    add_node(11, 205, "N_205", 10.0, 1.5);
    const int bracing = add_member(201, 205, 0.002, 0.0005, false);
    for (int k = 10; k <= 12; ++k) model.ELEMENT_RELEASE(bracing, k) = 1;
    ASSERT_EQ(write_export(), -1) << chk_text();

    EXPECT_EQ(model.ELEMENT_NAME(1), "G1-S1&G1-C1");
    EXPECT_EQ(model.ELEMENT_NAME(bracing), "G1-C1&N_205");
    EXPECT_EQ(model.SECTION_NAME(bracing), "G1-C1&N_205");
    EXPECT_EQ(block("[NODE]", "[END SECTION]"),
              (Lines{"[NODE]     入力任意: その他の格点 (格点自動番号付け)",
                     "!格点名(番号)           X 座標          Y 座標          Z 座標",
                     "       N_205         10.000000        1.500000        0.000000",
                     "        k_Pt         42.400000        7.200000        0.000000", "[END NODE]   ", " ",
                     "[ELEMENT]  入力任意: その他の部材 (部材番号自動付け)",
                     "!部材名(番号)  節点名(番号)I     節点J      節点K  断面名(番号) 材料名(番号) 左端結合 左端結合",
                     "     G1-C1&N_205      G1-C1      N_205       k_Pt      G1-C1&N_205    STEEL   000000  000111",
                     "[END ELEMENT]   ", " ", "[SECTION]  入力任意: その他の断面 (断面番号自動付け)",
                     "!断面名(番号)            面積AREA       剛度Iy           剛度Iz          ねじり J",
                     "     G1-C1&N_205         0.000001        0.002000        0.000001        0.000500",
                     "[END SECTION]   "}));

    // The export read as a grid input gives the member the same nodes,
    // section constants and end codes.
    files.close_all();
    Model grid;
    size_model_tables(grid, {.nodes = 30,
                             .elements = 40,
                             .lines = 6,
                             .girders = 4,
                             .sways = 8,
                             .cross_beams = 8,
                             .deck_loads = 20,
                             .point_loads = 2});
    ASSERT_NO_FATAL_FAILURE(make_cleaned_copy(export_path(), dir / "copy.inn"));
    open_member(WF_INPUT, dir / "copy.inn");
    open_members("copy", {WF_OUT, WF_CHK, WF_TEM, WF_ZAB});
    open_member(WF_Z1D, dir / "copy.Z1D");
    files.TEXT_WINDOW_UNIT = 1;
    GridInputNames names;
    names.INPUT_DIRECTORY = to_cp932(dir.path().string() + "/");
    names.INPUT_BASE_NAME = "copy";
    names.INPUT_STEM = names.INPUT_DIRECTORY + names.INPUT_BASE_NAME;
    ASSERT_EQ(exit_status_of([&] { read_grid_input(grid, files, names, 1); }), -1) << chk_text();

    const std::int32_t e = find_line_index_silently("G1-C1&N_205", grid.NUMBER_ELEMENT, grid.ELEMENT_NAME);
    ASSERT_GT(e, 0);
    struct Node {
        std::string name;
        double x, y, z;
        bool operator==(const Node&) const = default;
    };
    std::vector<Node> nodes;
    for (int k = 1; k <= 3; ++k) {
        const std::int32_t n = find_integer_index(grid.NUMBER_NODE, grid.NODE_NUMBER, grid.ELEMENT_NODES(e, k));
        ASSERT_GT(n, 0) << k;
        nodes.push_back({std::string(grid.NODE_NAME(n).trimmed()), grid.NODE_COORD(n, 1), grid.NODE_COORD(n, 2),
                         grid.NODE_COORD(n, 3)});
    }
    EXPECT_EQ(nodes,
              (std::vector<Node>{{"G1-C1", 10.0, 3.0, 0.0}, {"N_205", 10.0, 1.5, 0.0}, {"k_Pt", 42.4, 7.2, 0.0}}));
    const std::int32_t section = grid.ELEMENT_SECTION(e);
    ASSERT_GT(section, 0);
    EXPECT_EQ(grid.SECTION_AREA(section), 0.000001);
    EXPECT_EQ(grid.SECTION_IY(section), 0.002);
    EXPECT_EQ(grid.SECTION_IZ(section), 0.000001);
    EXPECT_EQ(grid.SECTION_J(section), 0.0005);
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(grid.ELEMENT_RELEASE(e, k), k >= 10 ? 1 : 0) << k;
}

// Removes the folder that stands where the export should be when the retry
// box is shown, and answers OK, as a user who cleared the way would.
class ClearsTheWay : public ScriptedPlatform {
public:
    explicit ClearsTheWay(std::filesystem::path folder) : folder_(std::move(folder)) {}
    MessageAnswer message_box(const MessageBoxRequest& box) override {
        std::filesystem::remove(folder_);
        script_message_answer(MessageAnswer::Ok);
        return ScriptedPlatform::message_box(box);
    }

private:
    std::filesystem::path folder_;
};

TEST_F(GridExport, FolderInTheWayAsksToCloseAndEndsOnCancelOrRetriesOnOk) {
    build(two_span_grid_shape());
    const std::filesystem::path path = export_path();
    std::filesystem::create_directory(path);

    scripted->script_message_answer(MessageAnswer::Cancel);
    EXPECT_EQ(write_export(), EXIT_FILE_ERROR);
    const Lines boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("message_box|Write Error  （キャンセルの場合は終了します）|" + path.string() +
                                 " is opened by other program,  Please close and try again  !\\nIs a directory|"
                                 "ok_cancel|stop|",
                             0),
              0u)
        << boxes[0];
    EXPECT_NE(chk_text().find(" Write Error: " + path.string() +
                              " was not written (Cancel in the write-error box); the run ends."),
              std::string::npos)
        << chk_text();
    EXPECT_TRUE(std::filesystem::is_directory(path));

    install_scripted_as<ClearsTheWay>(path);
    EXPECT_EQ(write_export(), -1) << chk_text();
    EXPECT_EQ(calls("message_box").size(), 1u);
    const Lines lines = export_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "TITLE:  TWO-SPAN PLANE GRID, TWO GIRDERS  単位: kN, m, kN･m");
    EXPECT_EQ(lines.back(), " ");
}

TEST_F(GridExport, FailedWriteRemovesTheExportAndEndsWithStatus4) {
    build(two_span_grid_shape());
    inject_write_failure("bridge_ABD.ABD", 3000);
    const int status = write_export();
    clear_injected_write_failure();
    EXPECT_EQ(status, EXIT_FILE_ERROR);
    EXPECT_FALSE(std::filesystem::exists(export_path()));
    EXPECT_NE(chk_text().find(" Write Error: " + export_path().string() + " could not be written completely: "),
              std::string::npos)
        << chk_text();
    EXPECT_NE(chk_text().find("No space left on device"), std::string::npos) << chk_text();
}

}  // namespace
}  // namespace ortelan::test
