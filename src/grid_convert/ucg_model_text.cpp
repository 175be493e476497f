/*
 * Turns a finished grid model into the text blocks of a model file: materials, coordinates,
 * elements, type ranges, sections, supports and grid coordinate rows. write_ucg_model_text runs
 * one writer per block on the same output; the fixed wording comes from texts() and
 * shared_model_texts(), the values from the Model. Two of its steps also change the Model, since
 * the name of material 1 and the element and section names are set on the way.
 * ucg_settlement_lines stands apart and returns its rows instead of writing them, but picks its
 * nodes by the same rigid support test as the support block.
 */
#include "grid_convert/ucg_model_text.h"

#include <initializer_list>
#include <optional>
#include <string_view>

#include "grid_convert/generate_general_model.h"
#include "grid_convert/generated_model_text.h"
#include "grid_convert/ucg_conversion.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// A support node's vertical entry holds -1; no other code is written.
constexpr std::int32_t RIGID_SUPPORT_CODE = -1;

// The Japanese wording is converted to code page 932 once, when the struct is built, and the
// writers put it out unchanged. Widths differ from line to line (72, 73, 84) and are part of the
// output.
struct Texts {
    std::string banner = "! ORTELAN_SOLVERX VERSION 2001 ";
    std::string material_banner = to_cp932("!********************          材料特性の入力        ******************* ");
    std::string material_header = to_cp932("[MATERIAL]    材料番号       材料名      YOUNG  E          POSSION_RATIO ");
    // Material 1 is always steel of 2.0E8 and 0.3, whatever the table holds.
    std::string default_material = "                1            STEEL          2.0E8                    0.3 ";
    std::string material_end = fit_to_width("[END MATERIAL]", 73);
    std::string steel = "STEEL";

    std::string coordinate_banner =
        to_cp932("!**********************        節点座標の入力      *********************");
    std::string coordinate_header = fit_to_width("[COORDINATE]", 72);
    std::string coordinate_columns =
        " " + to_cp932("!   節点番号   節点名                        X 座標           Y 座標           Z 座標");

    std::string element_banner = to_cp932("!**********************       要素節点の入力      **********************");
    std::string element_header = " " + fit_to_width("[ELEMENT]", 84);
    std::string element_columns =
        " " + to_cp932("! 要素番号        要素名        節点１番号  節点２番号  節点３番号  A端解放  B端解放");

    std::string section_header = fit_to_width("[SECTION]", 72);
    std::string section_columns =
        " " + to_cp932("!   断面番号   断面名                面積AREA     剛度Iy     剛度Iz    ねじりJ ");

    std::string boundary_banner = to_cp932("!*********************    境界条件の入力 (R=θ)   **********************");
    std::string boundary_legend = to_cp932("!拘束方向(1～6)=UX,UY,UZ,RX,RY,RZ,  全部=ALL, 全並進=ALL_U, 全回転=ALL_R");
    std::string boundary_header = to_cp932("[BOUNDARY]   開始番号     節点終了番号         節点増分   拘束方向(1～6)");
    std::string boundary_end =
        fit_to_width(to_cp932("[END BOUNDARY]  Rx,y,z, = θx,y,z, また UX_UY は Ux=Uy=0 とする"), 72);
    // Supports on cross beam 1 also hold UX; those on the other cross beams leave UX free. UY, UZ
    // and RZ are held in both cases.
    std::string first_sway_condition = "UX_UY_UZ_RZ";
    std::string other_sway_condition = "UY_UZ_RZ";

    std::string settlement_header = to_cp932("[GRID_TINNKA]  入力任意: 支点沈下");
    std::string settlement_end = to_cp932("[END GRID_TINNKA]  入力行数任意");
};

// The static is built on the first call and lives until the program ends, so references into it,
// such as the one ucg_support_condition returns, stay valid.
const Texts& texts() {
    static const Texts t;
    return t;
}

// The blank line between two blocks, then the heading of the next.
void open_block(TextFile& out, std::initializer_list<std::string_view> heading) {
    // The separator comes before the heading, so the material block, which comes first, does not
    // use this function.
    out.write_line(shared_model_texts().blanks_72);
    for (std::string_view line : heading) out.write_line(line);
}

// Row 1 is fixed text, so the loop starts at 2. Rows keep their material number when others are
// left out: with no modulus for material 2 and one for material 3, the row after the fixed one is
// numbered 3. Each row carries the name STEEL, whatever name the table holds.
void write_zuc_material(TextFile& out, Model& m) {
    const Texts& t = texts();
    out.write_line(t.banner);
    out.write_line(t.material_banner);
    out.write_line(t.material_header);
    out.write_line(t.default_material);
    // A material without a modulus of its own is left out.
    for (std::int32_t k = 2; k <= m.NUMBER_MATERIAL; ++k)
        if (m.MATERIAL_E(k) > 0.0)
            out.write_line(format_line("(I12,A20,2E16.4)", {k, t.steel, m.MATERIAL_E(k), m.MATERIAL_NU(k)}));
    out.write_line(t.material_end);
    // Brings the model's name for material 1 in line with the row just written; this is why the
    // function needs a Model it can change.
    m.MATERIAL_NAME(1) = t.steel;
}

void write_zuc_coordinate(TextFile& out, const Model& m) {
    const Texts& t = texts();
    open_block(out, {t.coordinate_banner, t.coordinate_header, t.coordinate_columns});
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
        out.write_line(format_line("(I12,2X,A20,3F17.4)", {m.NODE_NUMBER(n), m.NODE_NAME(n), m.NODE_COORD(n, 1),
                                                           m.NODE_COORD(n, 2), m.NODE_COORD(n, 3)}));
    out.write_line(shared_model_texts().coordinate_end);
}

// Prints ELEMENT_NAME as it stands, so name_ucg_elements must have run before.
void write_zuc_element(TextFile& out, const Model& m) {
    const Texts& t = texts();
    open_block(out, {t.element_banner, t.element_header, t.element_columns});
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
        out.write_line(
            format_line("(I10,1X,A20,3I12,3X,A6,3X,A6)",
                        {m.ELEMENT_NUMBER(e), m.ELEMENT_NAME(e), m.ELEMENT_NODES(e, 1), m.ELEMENT_NODES(e, 2),
                         m.ELEMENT_NODES(e, 3), element_end_code(m, e, 1), element_end_code(m, e, 2)}));
    out.write_line(shared_model_texts().element_end);
}

// The element's section index stands as it is.
void write_zuc_type(TextFile& out, const Model& m) {
    out.write_line(shared_model_texts().blanks_72);
    write_type_ranges(out, m, [](const Model& model, std::int32_t e) { return model.ELEMENT_SECTION(e); });
}

// Section e belongs to element e.
void write_zuc_section(TextFile& out, const Model& m) {
    const Texts& t = texts();
    // Only Iy and J come from the model; the area and Iz columns both get
    // DEFAULT_SECTION_CONSTANT.
    open_block(out, {shared_model_texts().section_banner, t.section_header, t.section_columns});
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
        // The record ends in one blank.
        out.write_line(
            format_line("(I12,2X,A20,4(1X,E15.8))", {e, m.SECTION_NAME(e), DEFAULT_SECTION_CONSTANT, m.SECTION_IY(e),
                                                     DEFAULT_SECTION_CONSTANT, m.SECTION_J(e)}) +
            " ");
    out.write_line(shared_model_texts().section_end);
}

// One row per rigid support node.
void write_zuc_boundary(TextFile& out, const Model& m) {
    const Texts& t = texts();
    open_block(out, {t.boundary_banner, t.boundary_legend, t.boundary_header});
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
        if (!is_ucg_rigid_support(m, n)) continue;
        const std::int32_t number = m.NODE_NUMBER(n);
        // Start and end number are the same with increment 1, so each range covers exactly one
        // node.
        out.write_line(format_line("(4X,3I17,A17)", {number, number, 1, ucg_support_condition(m, n)}));
    }
    out.write_line(t.boundary_end);
}

// Every girder has a row at every cross beam: minus the cross beam stands
// for a node it has none at.
std::optional<std::int32_t> girder_node_or_sway(const Model& m, std::int32_t g, std::int32_t s) {
    // The optional always holds a value here: a grid point of cross beam 5 without a node gives
    // -5.
    return m.GRID_NODE(g, s) > 0 ? m.GRID_NODE(g, s) : -s;
}

constexpr GridCoorLayout ZUC_GRID_COOR{"(I5,2X,I8,3X,A6,3F16.4)", girder_node_or_sway};

}  // namespace

// n is the node's 1-based position, not its node number. Each node has six codes in a row and the
// third is the vertical one: node 1 uses entry 3, node 2 entry 9.
bool is_ucg_rigid_support(const Model& m, std::int32_t n) {
    return m.BOUNDARY_CODE(6 * (n - 1) + 3) == RIGID_SUPPORT_CODE;
}

// n is again the position; the cross beam is worked out from the node number stored there, not
// looked up in the grid.
const std::string& ucg_support_condition(const Model& m, std::int32_t n) {
    const Texts& t = texts();
    return card_node_sway(m.NODE_NUMBER(n)) == 1 ? t.first_sway_condition : t.other_sway_condition;
}

// Joins the names of an element's first two nodes; the third node plays no part. The node numbers
// go through node_index to get positions, and a number it does not find leaves the name in hand
// unchanged, which is blank until a first node is found.
void name_ucg_elements(Model& m, const IntegerIndex& node_index) {
    // The working names carry over from one element to the next.
    std::string name_i(20, ' ');
    std::string name_j(20, ' ');
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        if (const std::int32_t n = node_index.find(m.ELEMENT_NODES(e, 1)); n > 0) name_i = m.NODE_NAME(n).padded();
        if (const std::int32_t n = node_index.find(m.ELEMENT_NODES(e, 2)); n > 0) name_j = m.NODE_NAME(n).padded();
        // Only the first name loses its trailing blanks, so that the "&" follows it directly: "A1"
        // and "B1" give "A1&B1" and then the padding of the second name.
        m.ELEMENT_NAME(e) = std::string(trim_right(adjust_left(name_i))) + "&" + adjust_left(name_j);
        m.SECTION_NAME(e) = m.ELEMENT_NAME(e);
    }
}

// The order of the calls is the order of the blocks in the output.
void write_ucg_model_text(TextFile& out, Model& m, const IntegerIndex& node_index) {
    write_zuc_material(out, m);
    write_zuc_coordinate(out, m);
    // Must come before the element and section blocks, which print the names set here.
    name_ucg_elements(m, node_index);
    write_zuc_element(out, m);
    write_zuc_type(out, m);
    write_zuc_section(out, m);
    write_zuc_boundary(out, m);
    write_grid_coor_block(out, m, ZUC_GRID_COOR);
}

// Without cards the result is empty, with no heading either. Otherwise the rows follow the order
// of the cards and, within a card, the node order.
std::vector<std::string> ucg_settlement_lines(const Model& m, const std::vector<UcgSettlementCard>& cards) {
    std::vector<std::string> lines;
    if (cards.empty()) return lines;
    const Texts& t = texts();
    // The rigid supports in node order, found once for all cards.
    std::vector<std::int32_t> supports;
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
        if (is_ucg_rigid_support(m, n)) supports.push_back(n);
    lines.push_back(shared_model_texts().blanks_72);
    lines.push_back(t.settlement_header);
    for (const UcgSettlementCard& card : cards) {
        // The case name is built from the card's number: case 3 becomes "P3".
        const Name20 case_name("P" + std::to_string(card.case_number));
        // The card settles the support downwards in mm; the row holds the
        // vertical displacement in m.
        const double displacement = -(card.settlement_mm / 1000.0);
        // Each support on the card's cross beam gets its own row with the same displacement, so 12
        // mm gives -0.012 for all of them. A card whose cross beam has no rigid support adds no
        // row.
        for (std::int32_t n : supports)
            if (card_node_sway(m.NODE_NUMBER(n)) == card.sway)
                lines.push_back(format_line("(A20,A20,F10.3)", {case_name, m.NODE_NAME(n).trimmed(), displacement}));
    }
    lines.push_back(t.settlement_end);
    return lines;
}

}  // namespace ortelan
