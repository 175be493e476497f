/*
 * Fills the node table and then the element table from their text blocks, one row at a time. Each
 * reader first empties its table and then looks for its block; when the block is absent it returns
 * with a count of 0 and leaves the presence mark alone. A row is parsed into local variables,
 * checked, and stored at count + 1 only after it has passed, so a refused row leaves no
 * half-filled entry. The two readers share the error count in the state, but elements keep their
 * end nodes as user numbers and are not compared with the node table here.
 */
#include "model_input/read_coordinate_element.h"

#include <cstdint>
#include <string>

#include "model/model.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

struct CoordinateTexts {
    std::string unknown = to_cp932(" 112・211.座標[COORDINATE] unknown input ");
    std::string full = to_cp932(" 112・211.座標[COORDINATE] more nodes than the node table holds, MAX of NODE =");
    std::string heading = to_cp932("! 節点番号         ") +
                          to_cp932("節点名                   X 座標           Y 座標           Z 座標 ");
};

struct ElementTexts {
    std::string unknown = to_cp932("102-113・212部材関連[ELEMENT] unknown input ");
    std::string boundary = to_cp932("102-113・212部材関連 [ELEMENT] unknown input ELEMENT BOUNDARY");
    std::string full = to_cp932("102-113・212部材関連[ELEMENT] more elements than the element table holds, MAX of ELEMENT =");
    std::string heading_1 = to_cp932("! 要素番号      要素名") +
                            to_cp932("     節点I 端     節点J 端  節点3  断面番号 材料番号 左結合 右結合");
    std::string heading_2 = to_cp932("! 要素番号      要素名") +
                            to_cp932("     節点I 端     節点J 端  節点3  左端結合 右端結合              ");
    std::string heading_3 = to_cp932("! 要素番号      要素名") +
                            to_cp932("     節点I 端     節点J 端  節点3 (以上３ケース, どちもok)        ");
};

// The texts are converted once, on the first call, and live until the program ends, so references
// to them stay valid.
const CoordinateTexts& coordinate_texts() {
    static const CoordinateTexts t;
    return t;
}
const ElementTexts& element_texts() {
    static const ElementTexts t;
    return t;
}

// Accepts exactly six characters, each 0 or 1: "000011" passes, "00011" and "000012" do not.
// read_element relies on this length when it reads positions 0 to 5 of a code.
bool valid_release_code(const std::string& code) {
    if (code.size() != 6) return false;
    for (char c : code)
        if (c != '0' && c != '1') return false;
    return true;
}

void read_coordinate(Model& m, WorkFileSet& files, GeneralModelReadState& state) {
    const CoordinateTexts& t = coordinate_texts();
    m.NUMBER_NODE = 0;
    // Clears the numbers over the whole capacity, but not names or coordinates. Loops over nodes
    // must therefore stop at NUMBER_NODE.
    for (std::int32_t i = 1; i <= m.MAX_NODE; ++i) m.NODE_NUMBER(i) = 0;

    BlockInput block(files);
    if (!block.find(COORDINATE_HEADER)) return;
    InputEchoTrace echo(files);
    echo.write_header(block.header_line());
    echo.write(t.heading);

    TextFile& chk = files.chk();
    for_each_block_row(block, &echo, [&](const std::string& row) {
        int number = 0;
        Name20 name;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        if (!read_free(row, number, name, x, y, z)) {
            report_unknown_input(chk, t.unknown, row, state.READ_ERROR_COUNT);
            return;
        }
        // Checked after the parse, so an unreadable row is reported as unknown input even when the
        // table is full. With MAX_NODE = 3, the fourth readable row and each one after it add one
        // error.
        if (m.NUMBER_NODE >= m.MAX_NODE) {
            report_capacity_error(chk, t.full, m.MAX_NODE, row, state.READ_ERROR_COUNT);
            return;
        }
        const std::int32_t i = m.NUMBER_NODE + 1;
        m.NODE_NUMBER(i) = number;
        m.NODE_NAME(i) = name;
        m.NODE_COORD(i, 1) = x;
        m.NODE_COORD(i, 2) = y;
        m.NODE_COORD(i, 3) = z;
        echo.write(format_line("(I10,4X,A20,3E17.6)", {number, name, x, y, z}));
        m.NUMBER_NODE = i;
        state.COORDINATE_GIVEN = 1;
    });
}

void read_element(Model& m, WorkFileSet& files, GeneralModelReadState& state) {
    const ElementTexts& t = element_texts();
    m.NUMBER_ELEMENT = 0;
    for (std::int32_t e = 1; e <= m.MAX_ELEMENT; ++e) {
        m.ELEMENT_NUMBER(e) = 0;
        // The short form writes no release codes, so these zeros are what such an element keeps.
        for (int k = 1; k <= 12; ++k) m.ELEMENT_RELEASE(e, k) = 0;
    }

    BlockInput block(files);
    if (!block.find(ELEMENT_HEADER)) return;
    InputEchoTrace echo(files);
    echo.write_header(block.header_line());
    echo.write(t.heading_1);
    echo.write(t.heading_2);
    echo.write(t.heading_3);

    TextFile& chk = files.chk();
    for_each_block_row(block, &echo, [&](const std::string& row) {
        // The forms are tried in order on the same fields: a form that fails
        // part way leaves its values for the next one to overwrite.
        int number = 0;
        Name20 name;
        int node_i = 0;
        int node_j = 0;
        int node_k = 0;
        int section = 0;
        int material = 0;
        std::string left(6, ' ');
        std::string right(6, ' ');
        enum class Form { None, Long, Release, Short } form = Form::None;
        // The long form must come first because read_free accepts a row with fields left over.
        // Tried as Release, a long row ending "3 1 000011 000000" would have 3 and 1 taken for the
        // two codes and be refused. A Release row has two fields too few for Long and falls
        // through to its own form.
        if (read_free(row, number, name, node_i, node_j, node_k, section, material, text_item(left, 6),
                      text_item(right, 6)))
            form = Form::Long;
        else if (read_free(row, number, name, node_i, node_j, node_k, text_item(left, 6), text_item(right, 6)))
            form = Form::Release;
        else if (read_free(row, number, name, node_i, node_j, node_k))
            form = Form::Short;

        if (form == Form::None) {
            report_unknown_input(chk, t.unknown, row, state.READ_ERROR_COUNT);
            return;
        }
        // The short form has no codes, and left and right may hold leftovers of the two failed
        // attempts, so they are checked only for the other forms.
        if (form != Form::Short && !(valid_release_code(left) && valid_release_code(right))) {
            report_unknown_input(chk, t.boundary, row, state.READ_ERROR_COUNT);
            return;
        }
        if (m.NUMBER_ELEMENT >= m.MAX_ELEMENT) {
            report_capacity_error(chk, t.full, m.MAX_ELEMENT, row, state.READ_ERROR_COUNT);
            return;
        }

        const std::int32_t e = m.NUMBER_ELEMENT + 1;
        m.ELEMENT_NUMBER(e) = number;
        m.ELEMENT_NAME(e) = name;
        m.ELEMENT_NODES(e, 1) = node_i;
        m.ELEMENT_NODES(e, 2) = node_j;
        m.ELEMENT_NODES(e, 3) = node_k;
        switch (form) {
            case Form::Long:
                echo.write(format_line("(I10,1X,A14,3I10,2I7,A8,A7,2X)",
                                       {number, name, node_i, node_j, node_k, section, material, left, right}));
                // Only this form carries section and material. For the others the entries stay as
                // read_general_model cleared them, to be settled by a later block.
                m.ELEMENT_SECTION(e) = section;
                m.ELEMENT_MATERIAL(e) = material;
                state.TYPE_GIVEN = 1;
                break;
            case Form::Release:
                echo.write(format_line("(I10,1X,A14,3I10,A10,A7,2X)",
                                       {number, name, node_i, node_j, node_k, left, right}));
                break;
            default:
                echo.write(format_line("(I10,1X,A14,3I10)", {number, name, node_i, node_j, node_k}));
                break;
        }
        if (form != Form::Short) {
            for (int k = 1; k <= 6; ++k) {
                // The left code fills releases 1 to 6 and the right code 7 to 12. For example left
                // "000011" sets 5 and 6, and right "000010" sets 11.
                m.ELEMENT_RELEASE(e, k) = left[static_cast<std::size_t>(k - 1)] == '1' ? 1 : 0;
                m.ELEMENT_RELEASE(e, 6 + k) = right[static_cast<std::size_t>(k - 1)] == '1' ? 1 : 0;
            }
        }
        m.NUMBER_ELEMENT = e;
        state.ELEMENT_GIVEN = 1;
    });
}

}  // namespace

void read_coordinate_and_element(Model& model, WorkFileSet& files, GeneralModelReadState& state) {
    read_coordinate(model, files, state);
    read_element(model, files, state);
}

}  // namespace ortelan
