/*
 * Checks a model after reading and tells the caller whether to stop: required blocks, references,
 * stiffness values, coincident and unused nodes, faulty or duplicate elements, and elements lying
 * along one another. check_general_model runs the steps in order, and errors present after the
 * block test end it at once. Findings go through one CheckListing, which writes to the check
 * listing and raises the error and warning counts in the state shared with the readers.
 * check_element_node_lists decides which elements are fit for geometry, and the steps after it
 * skip the others. finish turns the counts into a message box and the result.
 */
#include "model_input/check_general_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/element_axes.h"
#include "model/input_stop.h"
#include "model/model.h"
#include "model/progress.h"
#include "model_input/read_spring_element.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// Message texts converted to CP932, the encoding of the listing, when the object is built. Most
// names ending in _2 hold the line that follows another message, which may be an English literal
// in the function that writes it.
struct CheckTexts {
    std::string state_word = to_cp932("データを");
    std::string stage_elements = to_cp932("チェック中：　要素, 材料");
    std::string stage_nodes = to_cp932("チェック中：　節点座標, 要素に関連する節点番号");
    std::string stage_node_lists = to_cp932("チェック中：　入力してない節点，要素");
    std::string stage_third_points = to_cp932("チェック中：　要素の第３点(k点)");
    std::string stage_overlaps = to_cp932("チェック中：　要素の重なる可能性");

    std::string no_coordinate_2 = to_cp932("Please input [COOR] 節点の座標の入力していない");
    std::string no_element_2 = to_cp932("        要素に関連する節点番号は入力ていない");
    std::string no_type = to_cp932("Error:  [TYPE　断面・材料名]    is not being inputed");

    std::string section_name = to_cp932("  断面名=");
    std::string material_error = to_cp932(" Error: E or G or ν of MATERIAL is 0");
    std::string material_negative = to_cp932(" Error: E or G or ν of MATERIAL is negative");
    std::string material_name = to_cp932("  材料名      = ");

    std::string small_iy = to_cp932("警告： 部材の剛度Iyは1.0E-6以下です．  断面名=");
    std::string small_iy_2 = to_cp932("   通常の場合は，部材の剛度Iyは実剛度Iyを入力して下さい!");
    std::string small_a = to_cp932("警告： 部材の面積は1.0E-6以下です．  断面名=");
    std::string small_a_2 = to_cp932("   立体解析の場合は，部材の面積は実面積を入力して下さい!");
    std::string small_iz = to_cp932("警告： 部材の剛度Izは1.0E-6以下です．  断面名=");
    std::string small_iz_2 = to_cp932("   立体解析の場合は，部材の剛度Izは実剛度Izを入力して下さい!");
    std::string no_real_iy = to_cp932("警告： 全て部材の剛度Iyは1.0E-6以下です．");
    std::string no_real_iy_2 = to_cp932("   通常の場合は，各部材の剛度Iyは実剛度Iyを入力して下さい!");
    std::string no_real_a = to_cp932("警告： 全て部材の面積は1.0E-6以下です．");
    std::string no_real_a_2 = to_cp932("   立体解析の場合は，各部材の面積は実面積を入力して下さい!");
    std::string no_real_iz = to_cp932("警告： 全て部材の剛度Izは1.0E-6以下です．");
    std::string no_real_iz_2 = to_cp932("   立体解析の場合は，各部材の剛度Izは実剛度Izを入力して下さい!");

    std::string node_name = to_cp932("  節点=");
    std::string same_coordinates = to_cp932("      **** 節点 i, jの座標は同じ");
    std::string unused_node = to_cp932("      **** 節点 i は要素に関連してない. ");
    std::string wrong_node_list = to_cp932("      **** 要素節点 1 or 2 or 3 は誤る");
    std::string same_element = to_cp932("  ** 要素 J, 要素 K 同じになってる");
    std::string zero_length_2 = to_cp932("      **** 要素の両端の節点は同じ座標です（要素の長さ 0）");

    std::string third_point = to_cp932("Error **** 要素の第３点(k点) 入力エラー!");
    std::string element_label = to_cp932("  要素   = ");
    std::string left_node = to_cp932("  左節点 = ");
    std::string right_node = to_cp932("  右節点 = ");
    std::string k_node = to_cp932("  k 節点 = ");
    std::string two_in_line = to_cp932("Error **** 要素 ie1,ie2 重なる可能性がある! (2 element are in A LINE) ");
    std::string three_in_line =
        to_cp932("Error **** 三つの要素 ie1,ie2,ie3 重なる可能性がある! (3 element are in A LINE) ");
    // Replaces three_in_line rather than following it: used when the first two elements meet at
    // the second end of the earlier one.
    std::string three_in_line_2 = to_cp932("Error **** Element i,j,k is in A LINE. 重なる可能性がある!");
    std::string left_end = to_cp932("  左節点=");
    std::string right_end = to_cp932("  右節点=");

    std::string warning_question = to_cp932("<はい>： 終了；　　<いいえ>：継続");
};

// The one object is built at the first call and lives until the program ends, so references to its
// strings may be kept.
const CheckTexts& texts() {
    static const CheckTexts t;
    return t;
}

// The listings of the check: every line is a free-format line.
class CheckListing {
public:
    // The counts live in the caller's state, so errors and warnings that the readers counted are
    // already in them when the check begins. Both references must outlive this object.
    CheckListing(WorkFileSet& files, GeneralModelReadState& state) : files_(files), state_(state) {}

    void line(std::initializer_list<FmtItem> items) { files_.chk().write_line(free_line(items)); }
    void blank() { files_.chk().write_line(blank_line()); }
    // Only counts; the lines of a finding are written separately, so a new check has to call this
    // or warning() once for each finding it lists.
    void error() { ++state_.READ_ERROR_COUNT; }
    void warning() { ++state_.READ_WARNING_COUNT; }
    WorkFileSet& files() { return files_; }
    GeneralModelReadState& state() { return state_; }

private:
    WorkFileSet& files_;
    GeneralModelReadState& state_;
};

void show_stage(WorkFileSet& files, const std::string& text) {
    platform().set_status_text(texts().state_word);
    show_status_progress(files.TEXT_WINDOW_UNIT, -1, std::string_view(text));
}


// The user's answer is dropped when no pointer is given, as for the boxes that have just an OK
// button.
void show_box(const std::string& text, const std::string& caption, MessageButtons buttons, int default_button,
              MessageAnswer* answer = nullptr) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.buttons = buttons;
    box.icon = MessageIcon::Information;
    box.default_button = default_button;
    const MessageAnswer a = platform().message_box(box);
    if (answer) *answer = a;
}

// Elements refer to nodes by their position in the node table, counted from 1, not by the user's
// node number. Zero, negative and too large positions are unknown nodes.
bool valid_node(const Model& m, std::int32_t n) { return n >= 1 && n <= m.NUMBER_NODE; }

// An unknown node gives an empty name, and node_number_of gives 0, so a faulty element can still
// be listed with whatever nodes it has.
std::string_view node_name_of(const Model& m, std::int32_t n) {
    return valid_node(m, n) ? m.NODE_NAME(n).trimmed() : std::string_view();
}
std::int32_t node_number_of(const Model& m, std::int32_t n) { return valid_node(m, n) ? m.NODE_NUMBER(n) : 0; }

// Does not test the range: the node must already have passed valid_node, as must both nodes given
// to coordinate_distance.
Point3 node_point(const Model& m, std::int32_t n) {
    Point3 p;
    for (int k = 1; k <= 3; ++k) p(k) = m.NODE_COORD(n, k);
    return p;
}

double coordinate_distance(const Model& m, std::int32_t i, std::int32_t j) {
    return std::abs(m.NODE_COORD(i, 3) - m.NODE_COORD(j, 3)) + std::abs(m.NODE_COORD(i, 2) - m.NODE_COORD(j, 2)) +
           std::abs(m.NODE_COORD(i, 1) - m.NODE_COORD(j, 1));
}

Point3 cross(const Point3& a, const Point3& b) {
    Point3 c;
    c(1) = a(2) * b(3) - a(3) * b(2);
    c(2) = a(3) * b(1) - a(1) * b(3);
    c(3) = a(1) * b(2) - a(2) * b(1);
    return c;
}

Point3 difference(const Point3& a, const Point3& b) {
    Point3 c;
    for (int k = 1; k <= 3; ++k) c(k) = a(k) - b(k);
    return c;
}

// Used on cross products, which vanish when two vectors lie along one line. Each component is
// tested by itself, and a component that is not a number makes the result false.
bool all_below(const Point3& v, double limit) {
    return std::abs(v(1)) < limit && std::abs(v(2)) < limit && std::abs(v(3)) < limit;
}

// An unordered pair of node indices as a hash key.
std::uint64_t pair_key(std::int32_t a, std::int32_t b) {
    // Ordering the two makes both directions of an element give one key: (7, 3) and (3, 7) both
    // put 3 in the upper half and 7 in the lower.
    if (a > b) std::swap(a, b);
    // The step through the unsigned 32-bit type keeps the sign bits of a negative index from
    // spreading into the upper half; unknown nodes can get here, since the duplicate search covers
    // all elements.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// ---------------------------------------------------------------- step 1

// A required block that gave nothing: an error, a blank line and its lines.
void report_missing_block(CheckListing& out, std::initializer_list<std::string_view> lines) {
    // One missing block is one error, however many lines describe it.
    out.error();
    out.blank();
    for (const std::string_view line : lines) out.line({line});
}

// Returns true when the run has to stop; the box and the listing have then been shown already.
bool check_required_blocks(CheckListing& out, bool is_grid_model) {
    const CheckTexts& t = texts();
    GeneralModelReadState& s = out.state();
    if (s.COORDINATE_GIVEN == 0)
        report_missing_block(out, {"Error:       [COOR] of node is not being inputed", t.no_coordinate_2});
    if (s.ELEMENT_GIVEN == 0)
        report_missing_block(out, {"Error:  [ELEMENT]   node is not being inputed", t.no_element_2});
    if (s.BOUNDARY_GIVEN == 0) report_missing_block(out, {"Error:  [BOUNDARY]    is not being inputed"});
    if (s.SECTION_GIVEN == 0) report_missing_block(out, {"Error:  [SECTION]     is not being inputed"});
    if (s.MATERIAL_GIVEN == 0) report_missing_block(out, {"Error:  [MATERIAL]    is not being inputed"});
    if (s.TYPE_GIVEN == 0) report_missing_block(out, {t.no_type});
    // Loads or displacements alone are enough, and a grid model may come without either.
    if (s.DISPLACEMENTS_GIVEN == 0 && s.LOADS_GIVEN == 0 && !is_grid_model)
        report_missing_block(out, {"Error:  [DISPLACEMENT] & [LOAD]  "
                                   "is not being inputed. ",
                                   "      (AT LEAST ONE OF THEM SHOULD BE INPUTED) "});
    // The count includes the readers' own errors, so a model with all its blocks present still
    // stops here when a row was refused. The later steps therefore start with no errors counted.
    if (s.READ_ERROR_COUNT <= 0) return false;

    out.blank();
    out.blank();
    out.line({"Number of Errors   = ", s.READ_ERROR_COUNT});
    out.blank();
    out.line({"Number of Warnings = ", s.READ_WARNING_COUNT + out.files().UNCOUNTED_WARNING_COUNT});
    static const std::string box = std::string("Error in Your Data,") + std::string(SEE_CHECK_LISTING_LOWER);
    show_box(with_check_listing_path(box, out.files()), std::string(INPUT_STOP_CAPTION), MessageButtons::Ok, 0);
    show_check_listing(out.files());
    return true;
}

// ---------------------------------------------------------------- steps 2-4

// Whether element e is one that [SPRING_ELEMENT] made and still holds its
// matrix row in place of a material: those elements stand last in the table,
// the k-th of them with material -k on the pseudo section. A negative
// material given to any other element (the long form of [ELEMENT] stores its
// numbers as given) names no matrix and is an unknown material.
bool is_spring_element(const Model& m, std::int32_t springs, std::int32_t e) {
    // With 10 elements and 3 springs the first spring is element 8, and element 9 has to hold
    // material -(9 - 8 + 1) = -2.
    const std::int32_t first = m.NUMBER_ELEMENT - springs + 1;
    return springs > 0 && e >= first && m.ELEMENT_MATERIAL(e) == -(e - first + 1) &&
           is_spring_pseudo_section(m, m.ELEMENT_SECTION(e));
}

// Section and material are tested independently, so one element can add two errors. Both are
// positions in their tables, counted from 1.
void check_element_references(CheckListing& out, const Model& m) {
    const std::int32_t springs = out.state().NUMBER_SPRING_ELEMENT;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        const std::int32_t section = m.ELEMENT_SECTION(e);
        const std::int32_t material = m.ELEMENT_MATERIAL(e);
        // As long as the text of the section message, so that the element's name starts in the
        // column where its number starts in the line above.
        const std::string blanks(43, ' ');
        // The springs' pseudo section has no beam constants: a beam given its
        // position (the long form of [ELEMENT] takes positions) is refused
        // rather than analysed with A = 0.
        const bool beam_on_spring_section =
            section >= 1 && section <= m.NUMBER_SECTION && is_spring_pseudo_section(m, section) &&
            !is_spring_element(m, springs, e);
        if (section < 1 || section > m.NUMBER_SECTION || beam_on_spring_section) {
            out.error();
            out.line({" Error: The Section of  ELEMENT is unknown,", " ELEMENT NO. = ", m.ELEMENT_NUMBER(e)});
            out.line({blanks, " ELEMENT NAME = ", m.ELEMENT_NAME(e).trimmed()});
        }
        // A spring element holds its matrix's row, negated, in place of a
        // material; it has no material to refer to.
        if (!is_spring_element(m, springs, e) && (material < 1 || material > m.NUMBER_MATERIAL)) {
            out.error();
            out.line({" Error: The Material of  ELEMENT is unknown,", " ELEMENT NO. = ", m.ELEMENT_NUMBER(e)});
            out.line({blanks, " ELEMENT NAME = ", m.ELEMENT_NAME(e).trimmed()});
        }
    }
}

// One value of a section against the small-stiffness limit: at or below it
// a warning (in a grid model only), above it a real value of its role.
void test_small_value(CheckListing& out, double value, bool is_grid_model, const std::string& warning,
                      const std::string& advice, std::string_view name, bool& real) {
    // A value equal to the limit still counts as small. Outside a grid model it gives no line of
    // its own, but `real` stays as it was, so the closing warning of warn_when_none_real can still
    // come.
    if (value <= SMALL_STIFFNESS_LIMIT) {
        if (!is_grid_model) return;
        out.warning();
        out.line({warning, name});
        out.line({advice});
    } else {
        // The flag is set and not reset, so one section with an ordinary value is enough to
        // suppress the closing warning for that role.
        real = true;
    }
}

// No section has a real value of a role: a warning whatever the model.
void warn_when_none_real(CheckListing& out, bool real, const std::string& warning, const std::string& advice) {
    if (real) return;
    out.warning();
    out.line({warning});
    out.line({advice});
}

void check_sections(CheckListing& out, const Model& m, bool model_3d, bool is_grid_model) {
    const CheckTexts& t = texts();
    bool real_iy = false, real_a = false, real_iz = false;
    for (std::int32_t s = 1; s <= m.NUMBER_SECTION; ++s) {
        // The springs' section is recognised by its name and left out; its missing beam constants
        // would otherwise be errors. When no other section exists, the flags stay false and the
        // closing warnings are written.
        if (m.SECTION_NAME(s) == std::string_view("SPRING_ELEMENT")) continue;
        const std::string_view name = m.SECTION_NAME(s).trimmed();
        const double area = m.SECTION_AREA(s);
        const double constants[4] = {area, m.SECTION_IY(s), m.SECTION_IZ(s), m.SECTION_J(s)};
        // Written as a negation so that a value that is not a number fails as well. One negative
        // constant decides the wording: an area of -1 with Iy = 0 is reported as negative. J is
        // tested here but not against the small-stiffness limit below.
        if (std::any_of(std::begin(constants), std::end(constants), [](double v) { return !(v > 0.0); })) {
            // A negative constant is named so; zero (or no number) is the
            // constant not given.
            const bool negative =
                std::any_of(std::begin(constants), std::end(constants), [](double v) { return v < 0.0; });
            out.error();
            out.line({negative ? " Error: AREA or Iy or Iz or J is negative" : " Error: AREA or Iy or Iz or J is 0.0",
                      "  Section NO = ", s});
            out.line({std::string(34, ' '), t.section_name, name});
        }
        // A plane model needs only Iy here; the area, Iz and the section's flag play no part in
        // the small-value test.
        if (!model_3d) {
            test_small_value(out, m.SECTION_IY(s), is_grid_model, t.small_iy, t.small_iy_2, name, real_iy);
            continue;
        }
        // The flag exchanges the two bending constants before the test, so the warning speaks of
        // the role a constant plays and not of the field it is stored in.
        const bool swap = is_true(m.SECTION_FLAG(s));
        const double iy = swap ? m.SECTION_IZ(s) : m.SECTION_IY(s);
        const double iz = swap ? m.SECTION_IY(s) : m.SECTION_IZ(s);
        test_small_value(out, iy, is_grid_model, t.small_iy, t.small_iy_2, name, real_iy);
        test_small_value(out, area, is_grid_model, t.small_a, t.small_a_2, name, real_a);
        test_small_value(out, iz, is_grid_model, t.small_iz, t.small_iz_2, name, real_iz);
    }
    warn_when_none_real(out, real_iy, t.no_real_iy, t.no_real_iy_2);
    // In a plane model these two flags were not touched and are still false, so testing them would
    // warn about each such model.
    if (model_3d) {
        warn_when_none_real(out, real_a, t.no_real_a, t.no_real_a_2);
        warn_when_none_real(out, real_iz, t.no_real_iz, t.no_real_iz_2);
    }
}

void check_materials(CheckListing& out, const Model& m) {
    const CheckTexts& t = texts();
    for (std::int32_t k = 1; k <= m.NUMBER_MATERIAL; ++k) {
        // Both values must be above zero, so a ν of exactly 0 is an error as well. A value that is
        // not a number also fails and is listed with the wording for 0.
        if (m.MATERIAL_E(k) > 0.0 && m.MATERIAL_NU(k) > 0.0) continue;
        const bool negative = m.MATERIAL_E(k) < 0.0 || m.MATERIAL_NU(k) < 0.0;
        out.error();
        out.line({negative ? t.material_negative : t.material_error, "  Material NO = ", k});
        out.line({std::string(37, ' '), t.material_name, m.MATERIAL_NAME(k).trimmed()});
    }
}

// ---------------------------------------------------------------- step 5

// Pairs i < j of structural nodes whose coordinates coincide, in the order of
// i, then j. Nodes are put into cells of the coincidence limit's size; a
// coincident pair lies in neighbouring cells.
std::vector<std::pair<std::int32_t, std::int32_t>> find_coincident_nodes(const Model& m,
                                                                         const std::vector<bool>& structural) {
    // Cell numbers stay doubles, because a large coordinate divided by a small limit could
    // overflow an integer.
    struct CellKey {
        double x, y, z;
        // The hash must agree with this comparison: 0.0 and -0.0 compare equal, and std::hash
        // gives equal keys the same value.
        bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        std::size_t operator()(const CellKey& k) const {
            const std::hash<double> h;
            std::size_t v = h(k.x);
            // The multiplication is done before the exclusive or and makes the order of the
            // coordinates count, so that (1, 2, 0) and (2, 1, 0) do not fall together by design.
            v = v * 1000003u ^ h(k.y);
            v = v * 1000003u ^ h(k.z);
            return v;
        }
    };
    // floor, not truncation: half a limit below zero falls in cell -1 and half a limit above in
    // cell 0. Truncation would put both in cell 0 and make that cell twice as wide as the others.
    auto cell = [&](std::int32_t n) {
        return CellKey{std::floor(m.NODE_COORD(n, 1) / COINCIDENT_NODE_LIMIT),
                       std::floor(m.NODE_COORD(n, 2) / COINCIDENT_NODE_LIMIT),
                       std::floor(m.NODE_COORD(n, 3) / COINCIDENT_NODE_LIMIT)};
    };
    std::unordered_map<CellKey, std::vector<std::int32_t>, CellHash> cells;
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
        if (structural[static_cast<std::size_t>(n)]) cells[cell(n)].push_back(n);

    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    std::vector<CellKey> seen;
    std::vector<std::int32_t> partners;
    for (std::int32_t i = 1; i <= m.NUMBER_NODE; ++i) {
        if (!structural[static_cast<std::size_t>(i)]) continue;
        const CellKey c = cell(i);
        seen.clear();
        partners.clear();
        // When the sum of the differences is below the limit, so is each single difference, and
        // each cell number then differs by at most 1. The 27 cells around a node are therefore
        // enough, and nodes need not be compared with the whole table.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    // Far from zero a cell number plus one is the same
                    // number: each cell is visited once.
                    const CellKey k{c.x + dx, c.y + dy, c.z + dz};
                    if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
                    seen.push_back(k);
                    // find is used because the [] operator would add an empty cell for each
                    // neighbour that holds no node.
                    const auto it = cells.find(k);
                    if (it == cells.end()) continue;
                    // Taking only j > i lists a pair once and keeps a node from being paired with
                    // itself.
                    for (std::int32_t j : it->second)
                        if (j > i && coordinate_distance(m, i, j) < COINCIDENT_NODE_LIMIT) partners.push_back(j);
                }
        // Partners are gathered cell by cell, so their order follows the positions in space;
        // sorting restores the table order that the listing keeps.
        std::sort(partners.begin(), partners.end());
        for (std::int32_t j : partners) pairs.emplace_back(i, j);
    }
    return pairs;
}

void check_nodes(CheckListing& out, const Model& m, bool is_grid_model) {
    const CheckTexts& t = texts();
    // Indexed by node position, so entry 0 is unused. Nodes whose name begins with a direction
    // keyword are left out of both the coincidence test and the unused-node test.
    std::vector<bool> structural(static_cast<std::size_t>(m.NUMBER_NODE) + 1, false);
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
        structural[static_cast<std::size_t>(n)] = !is_direction_keyword_node(m.NODE_NAME(n).padded());

    // Two nodes at one point are only a warning; an element that joins two such nodes becomes an
    // error in check_element_node_lists.
    for (const auto& [i, j] : find_coincident_nodes(m, structural)) {
        out.warning();
        out.blank();
        out.line({"Warning **** Node i = Node j "});
        out.line({"  Node i=", m.NODE_NUMBER(i), t.node_name, m.NODE_NAME(i).trimmed()});
        out.line({"  Node j=", m.NODE_NUMBER(j), t.node_name, m.NODE_NAME(j).trimmed()});
        out.line({t.same_coordinates});
        out.line({"  i: ", m.NODE_COORD(i, 1), m.NODE_COORD(i, 2), m.NODE_COORD(i, 3)});
        out.line({"  j: ", m.NODE_COORD(j, 1), m.NODE_COORD(j, 2), m.NODE_COORD(j, 3)});
    }

    // A node counts as used when it is an end or the third point of some element. Unknown
    // positions are skipped here, because they would index outside the list, and are reported in
    // the next step.
    std::vector<bool> used(static_cast<std::size_t>(m.NUMBER_NODE) + 1, false);
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
        for (int k = 1; k <= 3; ++k) {
            const std::int32_t n = m.ELEMENT_NODES(e, k);
            if (valid_node(m, n)) used[static_cast<std::size_t>(n)] = true;
        }
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
        if (!structural[static_cast<std::size_t>(n)] || used[static_cast<std::size_t>(n)]) continue;
        // The exemption goes by the user's node number, not by the position n in the table.
        if (is_grid_model && m.NODE_NUMBER(n) > GRID_EXEMPT_NODE_NUMBER) continue;
        out.warning();
        out.blank();
        out.line({"Warning **** Node i is not associated with any ", "Element,    i=", m.NODE_NUMBER(n), t.node_name,
                  m.NODE_NAME(n).trimmed()});
        out.line({t.unused_node});
    }
}

// ---------------------------------------------------------------- step 6

void write_node_list(CheckListing& out, const Model& m, std::int32_t e) {
    out.line({"      **** Inputed Nodes = ", node_number_of(m, m.ELEMENT_NODES(e, 1)),
              node_number_of(m, m.ELEMENT_NODES(e, 2)), node_number_of(m, m.ELEMENT_NODES(e, 3))});
}
void write_node_names(CheckListing& out, const Model& m, std::int32_t e) {
    for (int k = 1; k <= 3; ++k) out.line({texts().node_name, node_name_of(m, m.ELEMENT_NODES(e, k))});
}

// Whether both ends of the element are nodes at the same point (distinct
// nodes; the same node twice is reported as a faulty node list).
bool zero_length(const Model& m, std::int32_t e) {
    // The order of the tests matters: the coordinates are read only after both nodes have proved
    // valid.
    const std::int32_t i = m.ELEMENT_NODES(e, 1), j = m.ELEMENT_NODES(e, 2);
    return i != j && valid_node(m, i) && valid_node(m, j) && coordinate_distance(m, i, j) < COINCIDENT_NODE_LIMIT;
}

// Fills `geometric`, indexed by element position, for the steps that follow: true means that all
// three node positions can be looked up and that two different end nodes do not coincide.
void check_element_node_lists(CheckListing& out, const Model& m, std::vector<bool>& geometric) {
    const CheckTexts& t = texts();
    const std::string blanks(43, ' ');
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        const std::int32_t n1 = m.ELEMENT_NODES(e, 1), n2 = m.ELEMENT_NODES(e, 2), n3 = m.ELEMENT_NODES(e, 3);
        const bool valid = valid_node(m, n1) && valid_node(m, n2) && valid_node(m, n3);
        // Validity and repetition are tested separately: nodes (0, 5, 5) give two errors. An
        // element with valid but repeated nodes, such as (4, 4, 7), stays marked true, so the
        // later steps must cope with two equal ends.
        geometric[static_cast<std::size_t>(e)] = valid;
        if (!valid) {
            out.error();
            out.blank();
            out.line({"Error **** Node 1,2 or 3 is not corrected", " for Element,    J=", m.ELEMENT_NUMBER(e)});
            out.line({blanks, " ELEMENT NAME=", m.ELEMENT_NAME(e).trimmed()});
            write_node_list(out, m, e);
            write_node_names(out, m, e);
            out.line({"  ** Some of above node is not inputed"});
        }
        if (n1 == n2 || n1 == n3 || n2 == n3) {
            out.error();
            out.blank();
            out.line({"Error **** Node 1,2, & 3 is mistake for ", " Element  J,    J=", m.ELEMENT_NUMBER(e)});
            out.line({blanks, " ELEMENT NAME=", m.ELEMENT_NAME(e).trimmed()});
            write_node_list(out, m, e);
            out.line({t.wrong_node_list});
            out.line({"      **** There is same node in a element"});
            write_node_names(out, m, e);
        } else if (zero_length(m, e)) {
            // The frame core can give such an element neither axes nor
            // stiffness; the third-point test would only name it obliquely.
            out.error();
            out.blank();
            out.line({"Error **** Node 1 and 2 are at the same point", " for Element,    J=", m.ELEMENT_NUMBER(e)});
            out.line({blanks, " ELEMENT NAME=", m.ELEMENT_NAME(e).trimmed()});
            write_node_list(out, m, e);
            out.line({t.zero_length_2});
            write_node_names(out, m, e);
            // Takes the element out of the later steps, which would otherwise report the same
            // fault again.
            geometric[static_cast<std::size_t>(e)] = false;
        }
    }

    // Duplicate elements: same three nodes, or the two ends exchanged with
    // the same third node. Candidates share their unordered end pair.
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> by_ends;
    // Elements with unknown nodes take part too, since only positions are compared here and no
    // coordinates. Elements are added in table order, so each list is ascending and the first of a
    // pair is the lower one.
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
        by_ends[pair_key(m.ELEMENT_NODES(e, 1), m.ELEMENT_NODES(e, 2))].push_back(e);
    struct Finding {
        std::int32_t j, k;
    };
    std::vector<Finding> findings;
    for (const auto& [key, list] : by_ends) {
        (void)key;
        for (std::size_t a = 0; a < list.size(); ++a)
            for (std::size_t b = a + 1; b < list.size(); ++b) {
                const std::int32_t j = list[a], k = list[b];
                // Nodes (3, 8, 5) and (8, 3, 5) are the same element, while (3, 8, 5) and (3, 8,
                // 6) are not, because the third point differs. Three equal elements 2, 5 and 9
                // give three findings: 2-5, 2-9 and 5-9.
                const bool same_third = m.ELEMENT_NODES(j, 3) == m.ELEMENT_NODES(k, 3);
                if (same_third && m.ELEMENT_NODES(j, 1) == m.ELEMENT_NODES(k, 1) &&
                    m.ELEMENT_NODES(j, 2) == m.ELEMENT_NODES(k, 2))
                    findings.push_back({j, k});
                if (same_third && m.ELEMENT_NODES(j, 1) == m.ELEMENT_NODES(k, 2) &&
                    m.ELEMENT_NODES(j, 2) == m.ELEMENT_NODES(k, 1))
                    findings.push_back({j, k});
            }
    }
    // The hash map yields its groups in no fixed order; without the sort the order of the listing
    // could change from one build to another.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.j != b.j ? a.j < b.j : a.k < b.k; });
    for (const Finding& f : findings) {
        out.error();
        out.blank();
        out.line({"Error **** Element J is the same as Element K)"});
        out.line({"  J=", m.ELEMENT_NUMBER(f.j), "     K=", m.ELEMENT_NUMBER(f.k)});
        out.line({t.same_element});
        out.line({std::string(17, ' '), " ELEMENT NAME=", m.ELEMENT_NAME(f.j).trimmed(), " ",
                  m.ELEMENT_NAME(f.k).trimmed()});
    }
}

// ---------------------------------------------------------------- steps 7, 8

void write_element_ends(CheckListing& out, const Model& m, const char* label, std::int32_t e) {
    out.line({label, m.ELEMENT_NAME(e).trimmed()});
    out.line({texts().left_end, node_name_of(m, m.ELEMENT_NODES(e, 1))});
    out.line({texts().right_end, node_name_of(m, m.ELEMENT_NODES(e, 2))});
}

void check_third_points(CheckListing& out, const Model& m, const std::vector<bool>& geometric) {
    const CheckTexts& t = texts();
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        if (!geometric[static_cast<std::size_t>(e)]) continue;
        const std::int32_t n1 = m.ELEMENT_NODES(e, 1), n2 = m.ELEMENT_NODES(e, 2), n3 = m.ELEMENT_NODES(e, 3);
        const Point3 p1 = node_point(m, n1), p2 = node_point(m, n2);
        Point3 p3 = node_point(m, n3);
        // p3 is a local copy, so a point worked out from the third node's name does not alter the
        // node's coordinates in the model.
        resolve_k_point(m.NODE_NAME(n3).padded(), p1, p2, p3);
        // With p1 = (0, 0, 0) and p2 = (2, 0, 0), a third point at (5, 0, 0) gives a zero product
        // and is an error, while (0, 1, 0) gives (0, 0, 2). The product grows with both lengths,
        // so the limit is not a pure angle: short elements come below it more easily.
        if (!all_below(cross(difference(p2, p1), difference(p3, p1)), COLLINEARITY_LIMIT)) continue;
        out.error();
        out.blank();
        out.line({t.third_point});
        out.line({t.element_label, m.ELEMENT_NAME(e)});
        out.line({t.left_node, node_name_of(m, n1)});
        out.line({t.right_node, node_name_of(m, n2)});
        out.line({t.k_node, node_name_of(m, n3)});
    }
}

// Elements at each node (as an end), in table order.
std::vector<std::vector<std::int32_t>> elements_at_nodes(const Model& m, const std::vector<bool>& geometric) {
    // Built once and used by both line tests, so that each element is compared with its neighbours
    // and not with the whole table. Entry 0 is unused.
    std::vector<std::vector<std::int32_t>> at(static_cast<std::size_t>(m.NUMBER_NODE) + 1);
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        if (!geometric[static_cast<std::size_t>(e)]) continue;
        const std::int32_t a = m.ELEMENT_NODES(e, 1), b = m.ELEMENT_NODES(e, 2);
        at[static_cast<std::size_t>(a)].push_back(e);
        // An element whose two ends are the same node would otherwise stand twice in that node's
        // list.
        if (b != a) at[static_cast<std::size_t>(b)].push_back(e);
    }
    return at;
}

// Calls visit(J, K) for every pair J < K of elements that share an end, in
// the order of J, then K.
template <typename Visit>
void for_each_pair_sharing_an_end(const Model& m, const std::vector<bool>& geometric,
                                  const std::vector<std::vector<std::int32_t>>& at, Visit visit) {
    std::vector<std::int32_t> partners;
    for (std::int32_t j = 1; j <= m.NUMBER_ELEMENT; ++j) {
        // Elements not marked may hold unknown nodes, which would index outside `at`.
        if (!geometric[static_cast<std::size_t>(j)]) continue;
        partners.clear();
        for (int end = 1; end <= 2; ++end)
            for (std::int32_t e : at[static_cast<std::size_t>(m.ELEMENT_NODES(j, end))])
                if (e > j) partners.push_back(e);
        // The two ends give two lists, and an element that shares both ends with j is in both.
        // Sorting puts the repeats side by side, which unique needs, and gives the promised order
        // of K.
        std::sort(partners.begin(), partners.end());
        partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
        for (std::int32_t k : partners) visit(j, k);
    }
}

bool unit_vector(const Model& m, std::int32_t from, std::int32_t to, Point3& u) {
    const Point3 d = difference(node_point(m, to), node_point(m, from));
    const double length = std::sqrt(d(1) * d(1) + d(2) * d(2) + d(3) * d(3));
    // An element whose two ends are the same node gets here with length 0; the negated test also
    // refuses a length that is not a number. `u` is left unset, so callers must look at the result
    // first.
    if (!(length > 0.0)) return false;
    for (int k = 1; k <= 3; ++k) u(k) = d(k) / length;
    return true;
}

// Warns when two elements leave their shared node in the same direction, so that the shorter lies
// on the longer.
void check_two_in_line(CheckListing& out, const Model& m, const std::vector<bool>& geometric,
                       const std::vector<std::vector<std::int32_t>>& at) {
    const CheckTexts& t = texts();
    for_each_pair_sharing_an_end(m, geometric, at, [&](std::int32_t j, std::int32_t k) {
        const std::int32_t j1 = m.ELEMENT_NODES(j, 1), j2 = m.ELEMENT_NODES(j, 2);
        const std::int32_t k1 = m.ELEMENT_NODES(k, 1), k2 = m.ELEMENT_NODES(k, 2);
        // The last equal pair of ends decides the shared node.
        std::int32_t shared = 0, j_other = 0, k_other = 0;
        // Each row holds one end of j, one end of k, then the other end of j and the other end of
        // k. The first two are compared; the last two are the far ends if they match.
        const std::array<std::array<std::int32_t, 4>, 4> tests = {{
            {j1, k1, j2, k2}, {j1, k2, j2, k1}, {j2, k1, j1, k2}, {j2, k2, j1, k1}}};
        // There is no early exit on purpose of the last match: for j = (3, 8) and k = (3, 8) the
        // first and the last row match, leaving node 8 as shared and node 3 as the far end of
        // both.
        for (const auto& c : tests)
            if (c[0] == c[1]) {
                shared = c[0];
                j_other = c[2];
                k_other = c[3];
            }
        // Node positions start at 1, so 0 can stand for no shared node.
        if (shared == 0) return;
        Point3 uj, uk;
        if (!unit_vector(m, shared, j_other, uj) || !unit_vector(m, shared, k_other, uk)) return;
        double largest = 0.0;
        // Both vectors point away from the shared node. On a line with nodes at 0, 4 and 10,
        // elements 0-4 and 0-10 share node 0 and give +1 and +1, a difference of 0. Elements 0-4
        // and 4-10 share node 4 and give -1 and +1, a difference of 2: a beam that simply
        // continues is not an overlap.
        for (int c = 1; c <= 3; ++c) largest = std::max(largest, std::abs(uj(c) - uk(c)));
        if (!(largest < COLLINEARITY_LIMIT)) return;
        out.warning();
        out.blank();
        out.line({t.two_in_line});
        write_element_ends(out, m, "  ie1   =", j);
        write_element_ends(out, m, "  ie2   =", k);
    });
}

// Looks for three elements that form a closed triangle whose corners lie on one line, since one of
// them then covers the other two. A triangle needs three ends shared in pairs, so it is enough to
// take a pair j, k that meets and look up an element between their far ends.
void check_three_in_line(CheckListing& out, const Model& m, const std::vector<bool>& geometric,
                         const std::vector<std::vector<std::int32_t>>& at) {
    const CheckTexts& t = texts();
    // Elements by their unordered end pair, ascending.
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> by_ends;
    // Adding the elements in table order keeps each list ascending, which the binary search in
    // `closing` relies on.
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
        if (geometric[static_cast<std::size_t>(e)])
            by_ends[pair_key(m.ELEMENT_NODES(e, 1), m.ELEMENT_NODES(e, 2))].push_back(e);
    // The first element after k joining nodes a and b, or 0.
    auto closing = [&](std::int32_t k, std::int32_t a, std::int32_t b) -> std::int32_t {
        const auto it = by_ends.find(pair_key(a, b));
        if (it == by_ends.end()) return 0;
        // Only an element after k is taken, so j < k < l and a triangle is not found again from
        // another of its pairs. For a list 4, 9, 12 and k = 9 the result is 12; for k = 12 it is
        // 0.
        const auto pos = std::upper_bound(it->second.begin(), it->second.end(), k);
        return pos == it->second.end() ? 0 : *pos;
    };
    // The product grows with the lengths of the two sides, as in check_third_points.
    auto collinear = [&](std::int32_t corner, std::int32_t a, std::int32_t b) {
        const Point3 p = node_point(m, corner);
        return all_below(cross(difference(node_point(m, a), p), difference(node_point(m, b), p)), COLLINEARITY_LIMIT);
    };
    // The closing element l is listed first, as ie1, although it has the highest position of the
    // three.
    auto report = [&](const std::string& message, std::int32_t l, std::int32_t j, std::int32_t k) {
        out.warning();
        out.blank();
        out.line({message});
        write_element_ends(out, m, "  ie1   =", l);
        write_element_ends(out, m, "  ie2   =", j);
        write_element_ends(out, m, "  ie3   =", k);
    };

    for_each_pair_sharing_an_end(m, geometric, at, [&](std::int32_t j, std::int32_t k) {
        const std::int32_t j1 = m.ELEMENT_NODES(j, 1), j2 = m.ELEMENT_NODES(j, 2);
        const std::int32_t k1 = m.ELEMENT_NODES(k, 1), k2 = m.ELEMENT_NODES(k, 2);
        // Here j's first end is the shared corner, so the closing element has to join j's second
        // end to the far end of k.
        if (j1 == k1 || j1 == k2) {
            const std::int32_t other = j1 == k1 ? k2 : k1;
            const std::int32_t l = closing(k, other, j2);
            if (l > 0 && collinear(j1, j2, other)) report(t.three_in_line, l, j, k);
        }
        // With j = (1, 2) and k = (2, 3) the shared corner is node 2 and `other` is 3, so an
        // element joining 3 and 1 closes the triangle. It is reported when nodes 1, 2 and 3 lie on
        // one line.
        if (j2 == k1 || j2 == k2) {
            const std::int32_t other = j2 == k1 ? k2 : k1;
            const std::int32_t l = closing(k, other, j1);
            if (l > 0 && collinear(j2, j1, other)) report(t.three_in_line_2, l, j, k);
        }
    });
}

// ---------------------------------------------------------------- step 9

bool finish(CheckListing& out) {
    const CheckTexts& t = texts();
    WorkFileSet& files = out.files();
    const GeneralModelReadState& s = out.state();
    for (int i = 0; i < 3; ++i) out.blank();
    out.line({"   Number of Errors   = ", s.READ_ERROR_COUNT});
    out.blank();
    // The warnings that no reader counts are in the totals, not in the
    // question below: they were there before the reading and change nothing.
    const std::int32_t warnings = s.READ_WARNING_COUNT + files.UNCOUNTED_WARNING_COUNT;
    out.line({"   Number of Warnings = ", warnings});
    out.blank();
    write_window_line(files, blank_line());
    write_window_line(files, free_line({"   Number of Errors   = ", s.READ_ERROR_COUNT}));
    write_window_line(files, blank_line());
    write_window_line(files, free_line({"   Number of Warnings = ", warnings}));
    write_window_line(files, blank_line());

    bool stop = false;
    if (s.READ_ERROR_COUNT > 0) {
        static const std::string box = std::string("Error in Your Data,") + std::string(SEE_CHECK_LISTING_UPPER);
        show_box(with_check_listing_path(box, files), "PRESS <OK> KEY TO Exit ...", MessageButtons::Ok, 0);
        stop = true;
    } else if (s.READ_WARNING_COUNT > 0) {
        static const std::string box = std::string("Warning in Your Data, Do you want") +
                                       " to Exit & Correct *.ABD ! (detail see *.chk) " + "\n\n" +
                                       t.warning_question;
        // Preset for the call and then overwritten with the user's answer; only Yes stops the run.
        MessageAnswer answer = MessageAnswer::No;
        show_box(box, "Press <Yes> to Exit, <No> to Continue ...", MessageButtons::YesNo, 2, &answer);
        stop = answer == MessageAnswer::Yes;
    }
    // Comes after the box, and also when the user has chosen to continue. With neither errors nor
    // counted warnings, no box and no listing appear.
    if (s.READ_ERROR_COUNT > 0 || s.READ_WARNING_COUNT > 0) show_check_listing(files);
    return stop;
}

}  // namespace

bool is_direction_keyword_node(std::string_view node_name) {
    // Nine bytes are the keyword with its sign, so "k_Pt_DIR+Z" matches whatever follows. The
    // comparison is exact in case, and a shorter name simply does not match.
    const std::string_view head = node_name.substr(0, std::min<std::size_t>(node_name.size(), 9));
    return head == "k_Pt_DIR-" || head == "k_Pt_DIR+";
}

// True tells the caller to stop. The steps take the model as const, so the check leaves it
// unchanged; what it changes is the two counts in `state`.
bool check_general_model(Model& m, WorkFileSet& files, GeneralModelReadState& state, bool model_3d,
                         bool is_grid_model) {
    const CheckTexts& t = texts();
    CheckListing out(files, state);

    // The box and the listing were already shown in there, so finish is not called as well.
    if (check_required_blocks(out, is_grid_model)) return true;

    show_stage(files, t.stage_elements);
    check_element_references(out, m);
    check_sections(out, m, model_3d, is_grid_model);
    check_materials(out, m);

    show_stage(files, t.stage_nodes);
    check_nodes(out, m, is_grid_model);

    show_stage(files, t.stage_node_lists);
    // Starts all false, with entry 0 unused, and has to be filled by the next call before any step
    // that reads node coordinates through an element.
    std::vector<bool> geometric(static_cast<std::size_t>(m.NUMBER_ELEMENT) + 1, false);
    check_element_node_lists(out, m, geometric);

    show_stage(files, t.stage_third_points);
    check_third_points(out, m, geometric);
    // Must follow check_element_node_lists, since it uses the marks to decide which elements may
    // be indexed by their nodes.
    const auto at = elements_at_nodes(m, geometric);
    check_two_in_line(out, m, geometric, at);

    show_stage(files, t.stage_overlaps);
    check_three_in_line(out, m, geometric, at);

    return finish(out);
}

}  // namespace ortelan
