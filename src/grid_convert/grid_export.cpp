/*
 * Writes a model back out as the fixed-column text of a grid input file, using names instead of
 * node and element numbers. The head part writes the title, settings, options, grid names and the
 * stretches where one girder runs on another's nodes. The tail part writes grid sections,
 * coordinates and removed panels, then the nodes, elements and sections outside the grid, and the
 * supports. The steps run as open, head, tail, close on one TextFile and one Model. The head must
 * come first because it sets SWAY_MINUS_MARK, which the tail reads. The tail renames elements and
 * sections, so an export changes the Model.
 */
#include "grid_convert/grid_export.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "grid_convert/generate_general_model.h"
#include "grid_convert/generated_model_text.h"
#include "grid_convert/ucg_conversion.h"
#include "grid_convert/ucg_model_text.h"
#include "model/lookup.h"
#include "model/output_files.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// A literal line of the export followed by `blanks` trailing blanks (CP932).
std::string literal(std::string_view utf8, std::size_t blanks = 0) { return to_cp932(utf8) + std::string(blanks, ' '); }

struct Texts {
    std::array<std::string, 4> common_head = {
        literal("[GRID_COMMON]         入力必須"),
        literal("! タイプ              説明文                                         入力データ", 4),
        literal("  LINE_FILE_EXT_NAME  線形FILE拡張子(NONE_LI9_LL2_ABL)                   NO", 8),
        literal("  ANALYSIS_TYPE       解析タイプ(立体_平面)                            平面構造\u3000", 2)};
    std::string girder_type_lead = literal("  GIRDER_TYPE         主桁タイプ(非合成_合成前_合成後_初期結果)        ");
    // The order must match the index kind in write_common_block: 0, 1, 2. The three words are six
    // bytes each, so the line has the same length for all of them.
    std::array<std::string, 3> girder_type_word = {literal("非合成"), literal("合成前"), literal("合成後")};
    std::string before_file_lead = literal("  FILENAME_BEFORE     合成前(初期結果)ファイル名", 20);
    std::array<std::string, 6> common_tail = {
        literal("  MATERIAL_TYPE\u3000     材料タイプ(メタル_PC_RC_メタル+PC_メタル+RC_混合)  メタル", 4),
        literal("  METAL_E_v\u3000\u3000\u3000     メタル定数(ヤング係数とポアソン比)           2.0E8,   0.3000", 1),
        literal("  CONCRETE_E_v \u3000     コンクリート定数(ヤング係数とポアソン比)     2.5E7,   0.1667", 1),
        literal("  UPPER_LINE_NAME     最上側ライン名                                      L1", 7),
        literal("  CENTER_LINE_NAME    道路中心線                                          CL", 7),
        literal("[END_GRID_COMMON]", 14)};

    std::array<std::string, 5> option = {
        literal("[GRID_OPTION]         入力任意"),
        literal("! タイプ              \u3000              説明文                       OPTION"),
        literal(" CALCULATING_SEQUENCE_OF_GIRDER_SWAY  主桁横桁順番自動計算         YES"),
        literal(" NUMBER_NODE_CASE_GIRDER_FIRST        格点番号主桁番号前横桁後     NO"),
        literal("[END_GRID_OPTION]", 2)};

    std::string grid_head = literal("[GRID_GRID]      入力必須");
    std::string grid_columns = literal("! タイプ         説明文            入力データ");
    std::string girder_label = literal(" GIRDER_N_NAME  主桁本数_主桁名 ");
    std::string line_label = literal(" LINE_N_NAME    橋面線本数_線名 ");
    std::string sway_label = literal(" SWAY_N_NAME    横桁本数_横桁名 ");
    std::string grid_end = literal("[END_GRID_GRID]  横桁名前 - 付場合は横桁の剛度は無視される.");

    std::string eda_head = literal("[GRID_EDA]   入力任意");
    std::string eda_columns =
        literal("!  対象主桁\u3000 横桁から  \u3000\u3000開始横桁     横桁まで     終了横桁    一致主桁");
    std::string eda_included = literal("含む");
    std::string eda_end = literal("[END_GRID_EDA]  入力行数制限なし. (開始横桁or終了横桁: 0=含まず, 1=含む)");

    std::array<std::string, 3> section_head = {
        literal("[GRID_SECTION]  [MATERIAL]なしの場合：材料番号 1 = メタル; 2 = コンクリート"),
        literal("!   主桁=+0 -> 全桁；      横桁始=0 -> 最左側横桁；   横桁終=0 -> 最右側横桁"),
        literal("! 主桁  横桁始 横桁終      面積AREA       剛度Iy       剛度Iz     ねじり J   材料番号")};
    std::array<std::string, 2> section_sway_head = {
        literal("!   横桁=-0 -> 全横桁；    主桁始=0 -> 最上側主桁；   主桁終=0 -> 最下側主桁"),
        literal("! 横桁  主桁始 主桁終      面積AREA       剛度Iy       剛度Iz     ねじり J   材料番号")};
    std::string section_end = literal("[END GRID_SECTION]");

    std::string coor_head = literal("[GRID_COOR]  入力任意");
    std::string coor_girder_columns = literal("!  主桁orLINE    横桁           X 座標       Y 座標       Z 座標");
    std::string coor_line_columns = literal("!        LINE    横桁           X 座標       Y 座標       Z 座標");
    std::string coor_end = literal("[END_GRID_COOR] 入力行数制限なし, 平面格子の場合はZ 座標を0.0にする.", 1);

    std::array<std::string, 2> sway_del_head = {literal("[GRID_SWAY_DEL]  入力任意: 横桁の一部を削除"),
                                                literal("!      横桁始  横桁終      主桁始      主桁終")};
    std::string sway_del_end = literal("[END GRID_SWAY_DEL]", 3);

    std::array<std::string, 2> node_head = {literal("[NODE]     入力任意: その他の格点 (格点自動番号付け)"),
                                            literal("!格点名(番号)           X 座標          Y 座標          Z 座標")};
    std::string node_end = literal("[END NODE]", 3);

    std::array<std::string, 2> element_head = {
        literal("[ELEMENT]  入力任意: その他の部材 (部材番号自動付け)"),
        literal("!部材名(番号)  節点名(番号)I     節点J      節点K  断面名(番号) 材料名(番号) 左端結合 左端結合")};
    std::string element_end = literal("[END ELEMENT]", 3);

    std::array<std::string, 2> other_section_head = {
        literal("[SECTION]  入力任意: その他の断面 (断面番号自動付け)"),
        literal("!断面名(番号)            面積AREA       剛度Iy           剛度Iz          ねじり J")};
    std::string other_section_end = literal("[END SECTION]", 3);

    std::array<std::string, 2> boundary_head = {
        literal("[BOUNDARY] 入力必須: (境界条件 UX,UY,UZ,RX,RY,RZ, 全部=ALL, 全並進=ALL_U, 全回転=ALL_R)"),
        literal("!   格点名(番号)        拘束方向(1～6)")};
    std::string boundary_end = literal("[END BOUNDARY]   Rx,y,z, = θx,y,z, また UX_UY は Ux=Uy=0 とする");

    std::string open_failure_tail = " is opened by other program,  Please close and try again  !";
};

const Texts& texts() {
    // Built on the first call and kept until the program ends. OptionalBlock relies on this, since
    // it holds references into these texts and not copies.
    static const Texts t;
    return t;
}

void write_all(TextFile& out, std::span<const std::string> lines) {
    for (const std::string& l : lines) out.write_line(l);
}

// Names in fields of 6 after 35 blanks, eight to a line.
void write_grid_names(TextFile& out, std::span<const FmtItem> names) {
    // When the names outnumber the eight fields, the format starts over on a new line: ten names
    // give a line of eight and a line of two, both indented by 35 blanks.
    static const Format f("(35X,8A6)");
    out.write_lines(format_records(f, names));
}

void write_grid_name_group(TextFile& out, const std::string& label, std::int32_t count,
                           std::span<const FmtItem> names) {
    static const Format f("(1X,A,I12)");
    out.write_line(format_line(f, {label, count}));
    write_grid_names(out, names);
}

// Model tables count from 1, so the item at index 0 is names(1).
std::vector<FmtItem> name_items(const Vec<Name20>& names, std::int32_t count) {
    std::vector<FmtItem> items;
    // A negative count is raised to 0 first; cast to size_t as it stands, it would ask for a huge
    // reservation. The loop below then adds nothing.
    items.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 1; i <= count; ++i) items.emplace_back(names(i));
    return items;
}

void write_common_block(const Model& m, TextFile& out, std::string_view input_base_name) {
    const Texts& t = texts();
    write_all(out, t.common_head);
    // Any type other than the first two counts as after-composite, the same fallback as in
    // grid_export_path, so the text and the file suffix agree. With the base name "BR1", kind 2
    // adds a line naming "BR1_BEFORE", which is the file grid_export_path calls "BR1_BEFORE.ABD";
    // a change to that suffix has to be made in both places.
    const std::size_t kind = m.GIRDER_TYPE == GIRDER_NON_COMPOSITE      ? 0
                             : m.GIRDER_TYPE == GIRDER_BEFORE_COMPOSITE ? 1
                                                                        : 2;
    out.write_line(t.girder_type_lead + t.girder_type_word[kind] + std::string(6, ' '));
    // The after-composite export names the before-composite export of the
    // same input.
    if (kind == 2) out.write_line(t.before_file_lead + std::string(trim_right(input_base_name)) + "_BEFORE");
    write_all(out, t.common_tail);
}

// [GRID_GRID]; a cross beam without any element is listed with a leading "-"
// and marked in SWAY_MINUS_MARK.
void write_grid_block(Model& m, TextFile& out) {
    const Texts& t = texts();
    out.write_line(t.grid_head);
    out.write_line(t.grid_columns);
    const std::vector<FmtItem> girders = name_items(m.GIRDER_NAME, m.NUMBER_GIRDER);
    write_grid_name_group(out, t.girder_label, m.NUMBER_GIRDER, girders);
    const std::vector<FmtItem> lines = name_items(m.LINE_NAME, m.NUMBER_LINE);
    write_grid_name_group(out, t.line_label, m.NUMBER_LINE, lines);

    std::vector<std::string> sway_names;
    sway_names.reserve(static_cast<std::size_t>(std::max(m.NUMBER_SWAY, 0)));
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        bool has_element = false;
        // Panel g lies between girders g and g + 1, so there is one panel fewer than girders. With
        // a single girder there are no panels, and all cross beams get the "-".
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1 && !has_element; ++g) has_element = m.SWAY_ELEMENT(g, s) > 0;
        // Set for both outcomes, so a mark left from an earlier export cannot survive.
        // write_sway_del_block uses it to pass over cross beams that are already switched off as a
        // whole.
        m.SWAY_MINUS_MARK(s) = to_logical(!has_element);
        // The "-" tells the reader of the file to ignore the cross beam's stiffness, as the
        // block's end line says. It takes up one byte of the six-byte name field, which leaves
        // five for the name itself. SWAY_NAME in the model stays without the mark, and later
        // blocks write the plain name.
        sway_names.push_back(has_element ? m.SWAY_NAME(s).padded() : Name20("-" + m.SWAY_NAME(s).padded()).padded());
    }
    std::vector<FmtItem> sways(sway_names.begin(), sway_names.end());
    write_grid_name_group(out, t.sway_label, m.NUMBER_SWAY, sways);
    out.write_line(t.grid_end);
}

// The first girder k != g, in ascending order, that owns its point at cross
// beam s on the node of girder g there; 0 when there is none.
std::int32_t matching_girder(const Model& m, std::int32_t g, std::int32_t s) {
    // Requiring an own point (a map value above 0) keeps two girders that both borrow the same
    // node from being matched to each other. The ascending search makes the lowest girder number
    // win when several qualify.
    for (std::int32_t k = 1; k <= m.NUMBER_GIRDER; ++k)
        if (k != g && m.GRID_NODE(k, s) == m.GRID_NODE(g, s) && m.GRID_POINT_MAP(k, s) > 0) return k;
    return 0;
}

// The girder, the first and last cross beam of the stretch, both included, and the girder whose
// nodes it uses. All four are numbers counted from 1.
struct BranchRun {
    std::int32_t girder, first, last, partner;
};

// The stretches on which a girder without points of its own runs through the
// nodes of another girder. Per girder, a run starts at a cross beam without
// an own point and takes its matching girder m; it ends before the next own
// point, before a cross beam matched by another girder, or at the last cross
// beam when that one is matched. A run that reaches the last cross beam
// without a match there gives no row.
std::vector<BranchRun> find_branch_runs(const Model& m) {
    std::vector<BranchRun> runs;
    const std::int32_t last_sway = m.NUMBER_SWAY;
    // Example with six cross beams: girder 3 has own points at 1 and 6, lies on girder 1 at 2 and
    // 3 and on girder 2 at 4 and 5. The scan from a = 2 meets girder 2 at s = 4, so b = 3 and the
    // run {3, 2, 3, 1} is stored. The next scan starts at a = 4 with match 2, meets the own point
    // at s = 6, and stores {3, 4, 5, 2}.
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        std::int32_t search_from = 0;
        std::int32_t a = 0;
        std::int32_t match = 0;
        // The match at the cross beam looked at last. After the scan it is compared with match to
        // tell whether the partner stayed the same up to the end of the run.
        std::int32_t current = 0;
        bool find_start = true;
        for (;;) {
            if (find_start) {
                // A start needs a map value of exactly 0, while the scan below ends a run at a
                // value above 0. A negative value therefore neither starts a run nor counts as an
                // own point.
                a = search_from + 1;
                while (a <= last_sway && m.GRID_POINT_MAP(g, a) != 0) ++a;
                if (a > last_sway) break;
                match = matching_girder(m, g, a);
                // If the very next cross beam has an own point, the scan stops before it looks up
                // a match. With this assignment current still equals match, and the one-beam run
                // is followed by a normal search.
                current = match;
            }
            std::int32_t b = 0;
            bool ended = false;
            // Starts one past a, so any b found here is at least a. The next start lies beyond b,
            // which is why the outer loop moves forward on each pass and comes to an end.
            for (std::int32_t s = a + 1; s <= last_sway; ++s) {
                if (m.GRID_POINT_MAP(g, s) > 0) {
                    b = s - 1;
                    ended = true;
                    break;
                }
                current = matching_girder(m, g, s);
                if (s == last_sway && current > 0) {
                    b = s;
                    ended = true;
                    break;
                }
                if (current > 0 && current != match) {
                    b = s - 1;
                    ended = true;
                    break;
                }
            }
            // The scan passed the last cross beam without finding an end, so there is nothing
            // further along this girder to search.
            if (!ended) break;
            // A stretch with match 0 has no partner to name and is dropped, but the search still
            // goes on behind it.
            if (b >= a && match > 0) runs.push_back({g, a, b, match});
            if (current == match) {
                // The partner was the same to the end, so the search for the next cross beam
                // without an own point resumes at b + 1.
                search_from = b;
                find_start = true;
            } else if (b + 1 < last_sway) {
                // The partner changed at b + 1. That cross beam becomes the new start together
                // with the match already found there, and find_start stays false so that neither
                // is looked up again.
                a = b + 1;
                match = current;
                find_start = false;
            } else {
                break;
            }
        }
    }
    return runs;
}

// Writes nothing at all when no girder has a map value of 0. If such points exist but
// find_branch_runs gives no run, the head and end lines still appear, without rows between them.
void write_eda_block(const Model& m, TextFile& out) {
    bool any_borrowed = false;
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER && !any_borrowed; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY && !any_borrowed; ++s) any_borrowed = m.GRID_POINT_MAP(g, s) == 0;
    if (!any_borrowed) return;
    const Texts& t = texts();
    static const Format f("(5X,6(4X,A8))");
    out.write_line(t.eda_head);
    out.write_line(t.eda_columns);
    for (const BranchRun& r : find_branch_runs(m))
        out.write_line(format_line(f, {m.GIRDER_NAME(r.girder), m.SWAY_NAME(r.first), t.eda_included,
                                       m.SWAY_NAME(r.last), t.eda_included, m.GIRDER_NAME(r.partner)}));
    out.write_line(t.eda_end);
}

// The names of an element's three nodes, found by node number through the
// node numbers' index. A number that no node carries leaves its name as the
// element before left it.
class WorkingNames {
public:
    // Keeps references to both arguments, so the model and the index must outlive this object.
    WorkingNames(const Model& m, const IntegerIndex& node_index) : m_(m), numbers_(node_index) {}

    // Here count may be 1 to 3, the size of names_. With 2, the third name stays as an earlier
    // call left it, so it must not be read after such a call.
    void take(std::int32_t e, int count) {
        for (int k = 1; k <= count; ++k)
            if (const std::int32_t n = numbers_.find(m_.ELEMENT_NODES(e, k)); n > 0)
                names_[static_cast<std::size_t>(k - 1)] = m_.NODE_NAME(n);
    }
    const Name20& operator[](int k) const { return names_[static_cast<std::size_t>(k - 1)]; }

private:
    const Model& m_;
    const IntegerIndex& numbers_;
    std::array<Name20, 3> names_{};
};

// Not the function of the same name in generated_model_text.h, which takes the TextFile first and
// writes [SECTION]. Section values are read at the element's number e, so this export relies on
// each element having its own section under the same number. The trailing 1 is the material, metal
// according to the block's heading.
void write_section_block(const Model& m, TextFile& out, WorkingNames& nodes) {
    const Texts& t = texts();
    static const Format girder_row("(4X,3A6,4(1X,F12.6),I8)");
    static const Format sway_row("(4X,3A6,4(1X,E15.8),I8)");
    write_all(out, t.section_head);
    // A girder element spans cross beams s and s + 1, hence the loop to NUMBER_SWAY - 1. The row
    // gives the girder and the two cross-beam names split from the end nodes' names. An entry of 0
    // or less means no element there, and no row.
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s) {
            const std::int32_t e = m.GIRDER_ELEMENT(g, s);
            if (e <= 0) continue;
            nodes.take(e, 2);
            const std::string from = split_member_name("SWAY", nodes[1].padded());
            const std::string to = split_member_name("SWAY", nodes[2].padded());
            out.write_line(format_line(girder_row, {m.GIRDER_NAME(g), from, to, m.SECTION_AREA(e), m.SECTION_IY(e),
                                                    m.SECTION_IZ(e), m.SECTION_J(e), 1}));
        }
    write_all(out, t.section_sway_head);
    // The same with the roles exchanged: the row gives the cross beam and the girder names at both
    // ends. The values use E15.8 instead of F12.6, which keeps eight digits even for very small
    // stiffnesses.
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1; ++g) {
            const std::int32_t e = m.SWAY_ELEMENT(g, s);
            if (e <= 0) continue;
            nodes.take(e, 2);
            const std::string from = split_member_name("GIRDER", nodes[1].padded());
            const std::string to = split_member_name("GIRDER", nodes[2].padded());
            out.write_line(format_line(sway_row, {m.SWAY_NAME(s), from, to, m.SECTION_AREA(e), m.SECTION_IY(e),
                                                  m.SECTION_IZ(e), m.SECTION_J(e), 1}));
        }
    out.write_line(t.section_end);
    out.write_line(blank_line());
}

void write_coor_block(const Model& m, TextFile& out) {
    const Texts& t = texts();
    static const Format row("(9X,2A8,3(1X,F12.6))");
    out.write_line(t.coor_head);
    out.write_line(t.coor_girder_columns);
    // Unlike write_grid_coor_block, this lists a girder at all cross beams, including those where
    // it has no point of its own.
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
            out.write_line(format_line(row, {m.GIRDER_NAME(g), m.SWAY_NAME(s), m.GIRDER_POINT(g, s, 1),
                                             m.GIRDER_POINT(g, s, 2), m.GIRDER_POINT(g, s, 3)}));
    out.write_line(t.coor_line_columns);
    for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
            out.write_line(format_line(row, {m.LINE_NAME(l), m.SWAY_NAME(s), m.LINE_POINT(l, s, 1),
                                             m.LINE_POINT(l, s, 2), m.LINE_POINT(l, s, 3)}));
    out.write_line(t.coor_end);
    out.write_line(blank_line());
}

// A block whose head is written before its first row and whose end line and
// blank line follow its last; a block without rows writes nothing.
class OptionalBlock {
public:
    // Head and end are held by reference and must outlive the block; the callers pass members of
    // texts().
    OptionalBlock(TextFile& out, std::span<const std::string> head, const std::string& end)
        : out_(out), head_(head), end_(end) {}
    void row(const std::string& line) {
        if (!started_) write_all(out_, head_);
        started_ = true;
        out_.write_line(line);
    }
    // Has to be called after the last row. There is no destructor that does it, so a started block
    // would otherwise lack its end line.
    void finish() {
        if (!started_) return;
        out_.write_line(end_);
        out_.write_line(blank_line());
    }

private:
    TextFile& out_;
    std::span<const std::string> head_;
    const std::string& end_;
    bool started_ = false;
};

// Panels without an element on the cross beams that have some: one row per
// panel whose left girder owns its point there.
void write_sway_del_block(const Model& m, TextFile& out) {
    const Texts& t = texts();
    static const Format row("(8X,A8,4X,A8,4X,A8,4X,A8)");
    OptionalBlock block(out, t.sway_del_head, t.sway_del_end);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        // A cross beam without any element already carries "-" in [GRID_GRID]; listing its panels
        // here would repeat that.
        if (is_true(m.SWAY_MINUS_MARK(s))) continue;
        // The row names one cross beam as both start and end, and two neighbouring girders. If
        // cross beam 3 has elements except between girders 2 and 3, and girder 2 owns its point
        // there, the row gives cross beam 3 twice, then girders 2 and 3.
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1; ++g)
            if (m.SWAY_ELEMENT(g, s) <= 0 && m.GRID_POINT_MAP(g, s) > 0)
                block.row(format_line(row, {m.SWAY_NAME(s), m.SWAY_NAME(s), m.GIRDER_NAME(g), m.GIRDER_NAME(g + 1)}));
    }
    block.finish();
}

// Decides for three blocks at once: elements of another kind get rows in [ELEMENT] and [SECTION],
// and their presence brings the orientation point into [NODE]. The test must stay the same for all
// of them, or rows would name entries that are not listed.
bool is_grid_element(const Model& m, std::int32_t e) { return m.ELEMENT_GRID_KIND(e) == 1; }

// The nodes that are no grid node. The orientation point (the last node) is
// the third node of every element: it is listed when [ELEMENT] rows name it,
// so that the export reads back as a grid input.
void write_node_block(const Model& m, TextFile& out, bool with_orientation_point) {
    const Texts& t = texts();
    static const Format row("(A12,2X,3F16.6)");
    OptionalBlock block(out, t.node_head, t.node_end);
    // With 50 nodes, node 50 is the orientation point: the loop ends at 50 when it is wanted and
    // at 49 when it is not.
    const std::int32_t last = with_orientation_point ? m.NUMBER_NODE : m.NUMBER_NODE - 1;
    for (std::int32_t n = 1; n <= last; ++n) {
        // Grid nodes are recognised by a name beginning with "G". The last node is exempt from
        // this test, so the orientation point is listed whatever its name is.
        if (n < m.NUMBER_NODE && m.NODE_NAME(n).padded().starts_with('G')) continue;
        block.row(
            format_line(row, {m.NODE_NAME(n).trimmed(), m.NODE_COORD(n, 1), m.NODE_COORD(n, 2), m.NODE_COORD(n, 3)}));
    }
    block.finish();
}

// Every element is named again (node I, "&", node J); the elements that are
// no girder or cross-beam element of the grid get an [ELEMENT] row.
void write_element_block(Model& m, TextFile& out, WorkingNames& nodes) {
    const Texts& t = texts();
    static const Format row("(A16,3A11,1X,A16,1X,A8,3X,A6,2X,A6)");
    static const std::string steel = "STEEL";
    OptionalBlock block(out, t.element_head, t.element_end);
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        nodes.take(e, 3);
        // Done before the grid test, so grid elements are renamed in the model too, although they
        // get no row here.
        m.ELEMENT_NAME(e) = join_generated_name({nodes[1].padded(), "&", nodes[2].padded()});
        // The section takes the element's name, which links the [ELEMENT] row to its [SECTION]
        // row. write_other_section_block prints this name and so has to run after this function.
        m.SECTION_NAME(e) = m.ELEMENT_NAME(e);
        if (is_grid_element(m, e)) continue;
        block.row(format_line(
            row, {m.ELEMENT_NAME(e).trimmed(), nodes[1].trimmed(), nodes[2].trimmed(), nodes[3].trimmed(),
                  m.SECTION_NAME(e).trimmed(), steel, element_end_code(m, e, 1), element_end_code(m, e, 2)}));
    }
    block.finish();
}

void write_other_section_block(const Model& m, TextFile& out) {
    const Texts& t = texts();
    static const Format row("(A16,1X,4F16.6)");
    OptionalBlock block(out, t.other_section_head, t.other_section_end);
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        if (is_grid_element(m, e)) continue;
        block.row(format_line(
            row, {m.SECTION_NAME(e).trimmed(), m.SECTION_AREA(e), m.SECTION_IY(e), m.SECTION_IZ(e), m.SECTION_J(e)}));
    }
    block.finish();
}

// The rigid supports: on the first cross beam (node numbers 100..199) held
// along the bridge too.
void write_boundary_block(const Model& m, TextFile& out) {
    const Texts& t = texts();
    static const Format row("(A20,3X,A20)");
    OptionalBlock block(out, t.boundary_head, t.boundary_end);
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
        if (!is_ucg_rigid_support(m, n)) continue;
        block.row(format_line(row, {m.NODE_NAME(n).trimmed(), ucg_support_condition(m, n)}));
    }
    block.finish();
}

}  // namespace

std::filesystem::path grid_export_path(const std::filesystem::path& results_folder, std::string_view input_base_name,
                                       std::int32_t girder_type) {
    // The base name loses its trailing blanks before the suffix is added, so "BR1  " with the
    // non-composite type gives "BR1_ABD.ABD".
    const std::string_view suffix = girder_type == GIRDER_NON_COMPOSITE      ? "_ABD.ABD"
                                    : girder_type == GIRDER_BEFORE_COMPOSITE ? "_BEFORE.ABD"
                                                                             : "_AFTER.ABD";
    return results_folder / to_fs_path(std::string(trim_right(input_base_name)) + std::string(suffix));
}

void open_grid_export(WorkFileSet& files, TextFile& out, const std::filesystem::path& path) {
    const Texts& t = texts();
    // The message for a failed open is the path without trailing blanks, followed by the fixed
    // text.
    open_output_or_end(files, out, path, std::string(trim_right(path_message_text(path))) + t.open_failure_tail);
}

void write_grid_export_head(Model& m, TextFile& out, std::string_view input_base_name) {
    const Texts& t = texts();
    out.write_line(trim_right(m.TITLE));
    write_common_block(m, out, input_base_name);
    out.write_line(blank_line());
    write_all(out, t.option);
    out.write_line(blank_line());
    write_grid_block(m, out);
    out.write_line(blank_line());
    write_eda_block(m, out);
    // Written whether or not [GRID_EDA] was, so a model without that block has two blank lines in
    // a row here.
    out.write_line(blank_line());
}

void write_grid_export_tail(Model& m, TextFile& out, const IntegerIndex& node_index) {
    // One object serves the section and element blocks, so a name kept for an unknown node number
    // can come from the block before. The index must be built over the node numbers of this same
    // model.
    WorkingNames nodes(m, node_index);
    write_section_block(m, out, nodes);
    write_coor_block(m, out);
    write_sway_del_block(m, out);
    // Found out ahead of the element block because [NODE] comes first in the file and must already
    // know whether [ELEMENT] rows will name the orientation point.
    bool has_other_elements = false;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT && !has_other_elements; ++e)
        has_other_elements = !is_grid_element(m, e);
    write_node_block(m, out, has_other_elements);
    write_element_block(m, out, nodes);
    write_other_section_block(m, out);
    write_boundary_block(m, out);
}

void close_grid_export(WorkFileSet& files, TextFile& out, const std::filesystem::path& path) {
    // Cut off whatever a longer export of an earlier run left beyond this one.
    const bool written = out.end_file() && !out.failed();
    close_output_or_end(files, out, path, written, out.error());
}

}  // namespace ortelan
