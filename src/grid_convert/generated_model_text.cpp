/*
 * Turns the tables of a beam model into fixed-column CP932 text blocks for nodes, elements,
 * element-to-section ranges, sections and the grid's named points. Each block writer walks its
 * table from 1 to the model's count and formats one record per entry, between banner and end lines
 * that are built once and reused. The writers only read the model, except the element writer,
 * which also leaves the largest element number in it. Grid point records go through a layout that
 * supplies the record format and decides which girder points appear. With the generated layout,
 * GRID_POINT_MAP must already hold node numbers instead of ownership codes.
 */
#include "grid_convert/generated_model_text.h"

#include <algorithm>
#include <vector>

#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// Six flags in the form element_end_code returns. With TRUSS_PIN set it replaces the codes of both
// ends, and ELEMENT_RELEASE is not read.
constexpr std::string_view TRUSS_END_CODE = "011111";

// Texts holding Japanese are converted to CP932 here, because the records are laid out in bytes
// and a kanji takes two.
struct Texts {
    std::string blanks_76 = std::string(76, ' ');

    std::string coordinate_banner =
        to_cp932("!************************        節点座標の入力      ***********************");
    std::string coordinate_header = fit_to_width("[COORDINATE]", 76);
    std::string coordinate_columns = to_cp932("!      節点番号 節点名                 X 座標") +
                                     to_cp932("             Y 座標             Z 座標          ");

    std::string element_banner =
        to_cp932("!************************       要素節点の入力      ************************");
    std::string element_header = fit_to_width("     [ELEMENT]", 76);
    std::string element_columns = to_cp932("!    要素番号 要素名                  節点I 端") +
                                  to_cp932("    節点J 端      節点k点   左端結合 右端結合");

    std::string type_banner = to_cp932("!********************    断面番号 & 材料番号の入力   ****************** ");
    std::string type_header = to_cp932("[TYPE]             開始番号   終了番号   要素増分   断面番号   材料番号 ");
    // Converted before it is fitted, so that the width of 72 counts CP932 bytes; the full-width
    // blank alone takes two.
    std::string type_end = fit_to_width(to_cp932("[END TYPE]　"), 72);

    std::string section_header =
        to_cp932("[SECTION] 断面番号 断面名            ") + to_cp932("面積AREA     剛度Iy     剛度Iz    ねじりJ ");

    std::string grid_banner = to_cp932("!**********************   主桁と橋面線上座標   ************************ ");
    std::string grid_header = fit_to_width("[GRID_COOR]", 72);
    std::string grid_end = fit_to_width("[END_GRID_COOR]", 72);
    std::string sway_rule = "!" + std::string(70, '-') + " ";
    std::string sway_word = to_cp932("横桁");
    std::string point_columns = to_cp932("!番号      節点   線番号          X 座標          Y 座標          Z 座標");
};

// Built on the first call and kept until the program ends, so references to its strings stay
// valid.
const Texts& texts() {
    static const Texts t;
    return t;
}

// A count line and the names under it, ten to a line in 6-byte fields.
void write_name_list(TextFile& out, std::int32_t count, std::string_view label, const Vec<Name20>& names) {
    out.write_line(format_line("(I5,3X,A)", {count, label}));
    std::vector<FmtItem> items;
    for (std::int32_t i = 1; i <= count; ++i) items.emplace_back(names(i));
    // The format repeats for each ten names: 23 names give lines of 10, 10 and 3.
    out.write_lines(format_records("(12X,10A6)", std::span<const FmtItem>(items)));
}

// The grid generation writes only the girders that own their point.
std::optional<std::int32_t> owned_point_node(const Model& m, std::int32_t g, std::int32_t s) {
    // Relies on set_grid_node_numbers having run: a positive entry is then the node number and 0
    // means the girder does not own the point. Before that step owned points hold negative codes
    // and would be dropped, while positive codes of shared or merged points would be printed as
    // nodes.
    if (m.GRID_POINT_MAP(g, s) <= 0) return std::nullopt;
    return m.GRID_POINT_MAP(g, s);
}

// A record is 5+2+8+3+6+3×16 = 72 bytes, the width of the block's other fixed lines.
constexpr GridCoorLayout GENERATED_GRID_COOR{"(I5,2X,I8,3X,A6,3F16.6)", owned_point_node};

// An element's section by its number; 0 for an element without a section.
std::int32_t section_number_of(const Model& m, std::int32_t e) {
    const std::int32_t k = m.ELEMENT_SECTION(e);
    // ELEMENT_SECTION holds a table index, not a section number; the range test keeps an unset or
    // stray index from being used as a subscript.
    return k >= 1 && k <= m.NUMBER_SECTION ? m.SECTION_NUMBER(k) : 0;
}

}  // namespace

const SharedModelTexts& shared_model_texts() {
    static const SharedModelTexts t{
        .blanks_72 = std::string(72, ' '),
        .coordinate_end = fit_to_width("[END_COORDINATE]", 72),
        .element_end = fit_to_width("[END_ELEMENT]", 72),
        .section_banner = to_cp932("!********************          断面特性の入力        ****************** "),
        // The text is 73 bytes with its trailing blanks; the field keeps 72.
        .section_end = fit_to_width(to_cp932("[END Section]　"), 72),
    };
    return t;
}

// Goes from cross beam to cross line through SWAY_CROSS_INDEX, then reads coordinate k (1 x, 2 y,
// 3 z). A cross line outside the table yields COORDINATE_NOT_GIVEN, but s itself is not tested and
// must be a valid cross beam.
double girder_point_at_sway(const Model& m, std::int32_t g, std::int32_t s, int k) {
    const std::int32_t c = m.SWAY_CROSS_INDEX(s);
    return m.GIRDER_POINT.contains(g, c, k) ? m.GIRDER_POINT(g, c, k) : COORDINATE_NOT_GIVEN;
}

double line_point_at_sway(const Model& m, std::int32_t l, std::int32_t s, int k) {
    const std::int32_t c = m.SWAY_CROSS_INDEX(s);
    return m.LINE_POINT.contains(l, c, k) ? m.LINE_POINT(l, c, k) : COORDINATE_NOT_GIVEN;
}

// End 1 reads flags 1 to 6 and end 2 flags 7 to 12: for end 2, k = 1 gives 6×1+1 = 7.
std::string element_end_code(const Model& m, std::int32_t e, int end) {
    std::string code;
    for (int k = 1; k <= 6; ++k) {
        const std::int32_t flag = m.ELEMENT_RELEASE(e, 6 * (end - 1) + k);
        // A flag that is not a single digit becomes one asterisk, so the code keeps its six
        // characters and the columns stay aligned.
        code.push_back(flag >= 0 && flag <= 9 ? static_cast<char>('0' + flag) : '*');
    }
    return code;
}

void write_coordinate_block(TextFile& out, const Model& m) {
    const Texts& t = texts();
    out.write_line(t.blanks_76);
    out.write_line(t.coordinate_banner);
    out.write_line(t.coordinate_header);
    out.write_line(t.coordinate_columns);
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
        out.write_line(format_line("(I15,1X,A20,3E19.10)", {m.NODE_NUMBER(n), m.NODE_NAME(n), m.NODE_COORD(n, 1),
                                                            m.NODE_COORD(n, 2), m.NODE_COORD(n, 3)}));
    out.write_line(shared_model_texts().coordinate_end);
    out.write_line(t.blanks_76);
}

void write_element_block(TextFile& out, Model& m) {
    const Texts& t = texts();
    out.write_line(t.element_banner);
    out.write_line(t.element_header);
    out.write_line(t.element_columns);
    m.GRID_ELEMENT_NUMBER_MAX = 0;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        // The first element sets the maximum outright, so the starting 0 remains only when there
        // are no elements. Numbers 1001, 1002 and 31001 leave 31001.
        m.GRID_ELEMENT_NUMBER_MAX =
            e == 1 ? m.ELEMENT_NUMBER(e) : std::max(m.GRID_ELEMENT_NUMBER_MAX, m.ELEMENT_NUMBER(e));
        // A truss model pins every element at both ends.
        const std::string end_i = m.TRUSS_PIN ? std::string(TRUSS_END_CODE) : element_end_code(m, e, 1);
        const std::string end_j = m.TRUSS_PIN ? std::string(TRUSS_END_CODE) : element_end_code(m, e, 2);
        out.write_line(format_line("(1X,I12,1X,A20,3I12,5X,A6,3X,A6)",
                                   {m.ELEMENT_NUMBER(e), m.ELEMENT_NAME(e), m.ELEMENT_NODES(e, 1),
                                    m.ELEMENT_NODES(e, 2), m.ELEMENT_NODES(e, 3), end_i, end_j}));
    }
    out.write_line(shared_model_texts().element_end);
    out.write_line(shared_model_texts().blanks_72);
}

// Each element gets a range of its own, with start and end equal and increment 1, so the numbers
// need not be consecutive. The callback supplies the section number. A record is 27+4×11 = 71
// bytes, and the added blank makes 72.
void write_type_ranges(TextFile& out, const Model& m, std::int32_t (*section_of)(const Model& m, std::int32_t e)) {
    const Texts& t = texts();
    out.write_line(t.type_banner);
    out.write_line(t.type_header);
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
        out.write_line(format_line("(I27,4(1X,I10))", {m.ELEMENT_NUMBER(e), m.ELEMENT_NUMBER(e), 1, section_of(m, e),
                                                       m.ELEMENT_MATERIAL(e)}) +
                       " ");
    out.write_line(t.type_end);
}

void write_type_block(TextFile& out, const Model& m) {
    write_type_ranges(out, m, section_number_of);
    // Written here and not in write_type_ranges, whose other callers decide for themselves what
    // follows the end line.
    out.write_line(shared_model_texts().blanks_72);
}

void write_section_block(TextFile& out, const Model& m) {
    const Texts& t = texts();
    out.write_line(shared_model_texts().section_banner);
    out.write_line(t.section_header);
    // Sections are written in table order whether or not an element refers to them.
    for (std::int32_t k = 1; k <= m.NUMBER_SECTION; ++k)
        // The record ends in one blank (99 columns).
        out.write_line(
            format_line("(I12,1X,A20,1X,4(1X,E15.8))", {m.SECTION_NUMBER(k), m.SECTION_NAME(k), m.SECTION_AREA(k),
                                                        m.SECTION_IY(k), m.SECTION_IZ(k), m.SECTION_J(k)}) +
            " ");
    out.write_line(shared_model_texts().section_end);
}

void write_grid_coor_block(TextFile& out, const Model& m) { write_grid_coor_block(out, m, GENERATED_GRID_COOR); }

// The layout's format serves both girder and line records, so it must accept two integers, a name
// and three reals in that order.
void write_grid_coor_block(TextFile& out, const Model& m, const GridCoorLayout& layout) {
    const Texts& t = texts();
    const std::string& blanks_72 = shared_model_texts().blanks_72;
    out.write_line(blanks_72);
    out.write_line(t.grid_banner);
    out.write_line(t.grid_header);
    write_name_list(out, m.NUMBER_GIRDER, ":   NUMBER_GIRDER ", m.GIRDER_NAME);
    write_name_list(out, m.NUMBER_SWAY, ":   NUMBER_SWAY   ", m.SWAY_NAME);
    write_name_list(out, m.NUMBER_LINE, ":   NUMBER_LINE   ", m.LINE_NAME);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        out.write_line(t.sway_rule);
        out.write_line(format_line("(I5,7X,A6,A)", {s, m.SWAY_NAME(s), t.sway_word}));
        out.write_line(t.point_columns);
        // A girder without a node from the layout gets no record at this cross beam. Z comes from
        // GIRDER_POINT, so it can differ from the node's Z in the coordinate block, which
        // add_grid_nodes sets to 0 unless ANALYSIS_TYPE_3D is set.
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
            if (const std::optional<std::int32_t> node = layout.girder_node(m, g, s))
                out.write_line(format_line(layout.point_format,
                                           {g, *node, m.GIRDER_NAME(g), girder_point_at_sway(m, g, s, 1),
                                            girder_point_at_sway(m, g, s, 2), girder_point_at_sway(m, g, s, 3)}));
        // Lines have no node, so 0 fills that column, and every line is listed at every cross
        // beam, with COORDINATE_NOT_GIVEN where the table has no point.
        for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l)
            out.write_line(
                format_line(layout.point_format, {l, 0, m.LINE_NAME(l), line_point_at_sway(m, l, s, 1),
                                                  line_point_at_sway(m, l, s, 2), line_point_at_sway(m, l, s, 3)}));
    }
    out.write_line(t.grid_end);
    out.write_line(blanks_72);
}

}  // namespace ortelan
