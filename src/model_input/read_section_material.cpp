/*
 * Fills the section and material tables and assigns their entries to elements. [SECTION] and
 * [MATERIAL] share one row reader, which appends rows in the order read; [TYPE] rows then turn
 * section and material numbers or names into table positions and store these per element. The two
 * tables must therefore be read before [TYPE], as read_type_section_material does. The blocks add
 * their errors to READ_ERROR_COUNT in the shared state, and the reading stops only after all three
 * were tried.
 */
#include "model_input/read_section_material.h"

#include <string>

#include "model/lookup.h"
#include "model/model.h"
#include "model_input/ranges.h"
#include "model_input/read_spring_element.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

// Width of the name fields of [SECTION] and [MATERIAL] rows, and of the text
// fields of a [TYPE] row.
constexpr std::size_t TABLE_NAME_WIDTH = 32;
constexpr std::size_t TYPE_TEXT_WIDTH = 256;

// The wording in which the two constant tables differ, so that one reader can serve both.
struct TableTexts {
    std::string check_line;
    std::string unknown;
    std::string bad_number;
    std::string too_many;
    std::string max_label;
    std::string input_label;
};

// Built at the first call and kept, so the CP932 conversion runs once and the returned reference
// stays valid.
const TableTexts& section_texts() {
    static const TableTexts t{
        to_cp932("-------------------------   Check  [SECTION]  ") + "------------------------- ",
        to_cp932("121.断面定数 [SECTION] unknown input "),
        to_cp932(" Error in 121.断面定数[SECTION_GENERAL],  i>=1"),
        to_cp932(" Error in 121.断面定数[SECTION_GENERAL], more rows than MAX of SECTION"),
        "     MAX of SECTION   =",
        "     INPUT SECTION  i =",
    };
    return t;
}

const TableTexts& material_texts() {
    static const TableTexts t{
        to_cp932("-------------------------   Check  [MATERIAL]  ") + "------------------------ ",
        to_cp932(" 121.断面定数　[MATERIAL] unknown input "),
        to_cp932(" Error in 121.断面定数　[MATERIAL], i>=1 "),
        to_cp932(" Error in 121.断面定数　[MATERIAL], more rows than MAX of Material "),
        "     MAX of Material  =",
        "     INPUT MATERIAL i =",
    };
    return t;
}

// The two kinds of constant rows: number, name, and two ([MATERIAL]) or four
// ([SECTION]) constants.
enum class TableKind { Section, Material };

// A row passes three stages: parsing, the echo with the given mark, and the check of number and
// capacity. A row that fails the last one is not stored, yet its block still counts as given.
void read_constant_table(Model& m, WorkFileSet& files, GeneralModelReadState& state, TableKind kind) {
    const bool section = kind == TableKind::Section;
    const TableTexts& t = section ? section_texts() : material_texts();
    BlockInput block(files);
    if (!block.find(section ? SECTION_HEADER : MATERIAL_HEADER)) return;
    InputEchoTrace echo(files);
    echo.write_header(block.header_line());

    TextFile& chk = files.chk();
    // A reference into the model, so the increment below is what makes a new row visible. The
    // count is not reset here; rows go behind the entries already present.
    std::int32_t& count = section ? m.NUMBER_SECTION : m.NUMBER_MATERIAL;
    const std::int32_t capacity = section ? m.MAX_SECTION : m.MAX_MATERIAL;
    for_each_block_row(block, &echo, [&](const std::string& row) {
        int number = 0;
        std::string name;
        double c[4] = {};
        // A material row supplies two constants and a section row four; the same array serves
        // both.
        const bool read = section ? read_free(row, number, text_item(name, TABLE_NAME_WIDTH), item_span(c, 4))
                                  : read_free(row, number, text_item(name, TABLE_NAME_WIDTH), item_span(c, 2));
        if (!read) {
            report_unknown_input(chk, t.unknown, row, state.READ_ERROR_COUNT);
            return;
        }
        if (section)
            echo.write(format_line("(1X,I11,1X,A12,4E12.5)", {number, name, c[0], c[1], c[2], c[3]}));
        else
            echo.write(format_line("(1X,I11,1X,A12,4E12.5)", {number, name, c[0], c[1]}));
        (section ? state.SECTION_GIVEN : state.MATERIAL_GIVEN) = 1;

        // The table is full once count equals capacity. A number below 1 decides the message when
        // both conditions hold.
        if (number < 1 || count >= capacity) {
            chk.write_line(free_line({number < 1 ? t.bad_number : t.too_many}));
            chk.write_line(free_line({t.max_label, capacity}));
            chk.write_line(free_line({t.input_label, number}));
            ++state.READ_ERROR_COUNT;
            return;
        }
        // The position follows the reading order, not the user number: a first row numbered 20 is
        // stored at 1. Numbers are not checked for duplicates, and both rows are kept.
        const std::int32_t i = ++count;
        if (section) {
            m.SECTION_NUMBER(i) = number;
            m.SECTION_NAME(i) = name;
            m.SECTION_AREA(i) = c[0];
            m.SECTION_IY(i) = c[1];
            m.SECTION_IZ(i) = c[2];
            m.SECTION_J(i) = c[3];
        } else {
            m.MATERIAL_NUMBER(i) = number;
            m.MATERIAL_NAME(i) = name;
            m.MATERIAL_E(i) = c[0];
            m.MATERIAL_NU(i) = c[1];
        }
    });
}

// The first user section (never the pseudo section) whose trimmed name
// equals the trimmed text; -1 when none.
std::int32_t find_section_by_name(const Model& m, std::string_view text) {
    const std::string_view wanted = trim_right(text);
    for (std::int32_t s = 1; s <= m.NUMBER_SECTION; ++s)
        if (!is_spring_pseudo_section(m, s) && m.SECTION_NAME(s).trimmed() == wanted) return s;
    return -1;
}

// Blanks at the end are ignored on both sides, and of several equal names the first one counts.
std::int32_t find_material_by_name(const Model& m, std::string_view text) {
    const std::string_view wanted = trim_right(text);
    for (std::int32_t i = 1; i <= m.NUMBER_MATERIAL; ++i)
        if (m.MATERIAL_NAME(i).trimmed() == wanted) return i;
    return -1;
}

// A section or material field of the text form: a number other than 0 is
// looked up by number, anything else by name (-1 when the name is unknown).
std::int32_t type_text_position(const Model& m, std::string_view text, bool section) {
    // A text that yields 0 counts as a name, so an entry cannot be addressed by the number 0 in
    // this form.
    const std::int32_t number = bound_integer_value(text);
    if (number != 0) return section ? type_section_position(m, number) : type_material_position(m, number);
    return section ? find_section_by_name(m, text) : find_material_by_name(m, text);
}

}  // namespace

// With sections numbered 10 and 20 at positions 1 and 2, number 20 gives 2. A number that no user
// section carries is returned unchanged as a position, so 7 stays 7, unless that position is a
// spring pseudo section, which gives 0.
std::int32_t type_section_position(const Model& m, std::int32_t number) {
    for (std::int32_t s = 1; s <= m.NUMBER_SECTION; ++s)
        if (!is_spring_pseudo_section(m, s) && m.SECTION_NUMBER(s) == number) return s;
    return is_spring_pseudo_section(m, number) ? 0 : number;
}

// Falls back to the number itself like the section lookup, but has no pseudo entries to exclude.
std::int32_t type_material_position(const Model& m, std::int32_t number) {
    const std::int32_t i = find_integer_index(m.NUMBER_MATERIAL, m.MATERIAL_NUMBER, number);
    return i > 0 ? i : number;
}

void read_section(Model& model, WorkFileSet& files, GeneralModelReadState& state) {
    read_constant_table(model, files, state, TableKind::Section);
}

void read_material(Model& model, WorkFileSet& files, GeneralModelReadState& state) {
    read_constant_table(model, files, state, TableKind::Material);
}

// Each row is tried as five integers first and as text only when that fails. Both forms end in the
// same assignment, applied to the elements the row selects, so a later row overrides an earlier
// one for the same element.
void read_type(Model& m, WorkFileSet& files, GeneralModelReadState& state) {
    static const std::string unknown = " [TYPE] unknown input ";
    BlockInput block(files);
    if (!block.find(TYPE_HEADER)) return;
    InputEchoTrace echo(files);
    echo.write_header(block.header_line());

    TextFile& chk = files.chk();
    // The element table does not change in this block (only sections and
    // materials are set): names and numbers are looked up by index.
    const IndexedRangeTable indexed_elements(element_range_table(m));
    const RangeTable& elements = indexed_elements.table();
    for_each_block_row(block, &echo, [&](const std::string& row) {
        std::int32_t section = 0;
        std::int32_t material = 0;
        // Captures section and material by reference: both must hold their final positions before
        // an element walk starts.
        auto assign = [&](std::int32_t e) {
            m.ELEMENT_SECTION(e) = section;
            m.ELEMENT_MATERIAL(e) = material;
        };

        // Number form: five integers; never an error.
        int first = 0;
        int last = 0;
        int increment = 0;
        int section_number = 0;
        int material_number = 0;
        if (read_free(row, first, last, increment, section_number, material_number)) {
            echo.write(format_line("(5I10)", {first, last, increment, section_number, material_number}));
            section = type_section_position(m, section_number);
            material = type_material_position(m, material_number);
            state.TYPE_GIVEN = 1;
            for_each_range_entry(elements, first, last, increment, true, assign);
            return;
        }

        // Text form.
        std::string first_text;
        std::string last_text;
        std::string section_text;
        std::string material_text;
        // Reads the increment again, and first and last are set anew further down, so nothing from
        // the failed number form is used.
        if (!read_free(row, text_item(first_text, TYPE_TEXT_WIDTH), text_item(last_text, TYPE_TEXT_WIDTH), increment,
                       text_item(section_text, TYPE_TEXT_WIDTH), text_item(material_text, TYPE_TEXT_WIDTH))) {
            report_unknown_input(chk, unknown, row, state.READ_ERROR_COUNT);
            return;
        }
        echo.write(format_line("(1X,A17,A17,I9,1X,A17,A17)",
                               {first_text, last_text, increment, section_text, material_text}));

        section = type_text_position(m, section_text, true);
        material = type_text_position(m, material_text, false);
        // Tested before the block is marked as given, so a row with an unknown section or material
        // name changes no element.
        if (section == -1 || material == -1) {
            report_unknown_input(chk, unknown, row, state.READ_ERROR_COUNT);
            return;
        }

        first = bound_integer_value(first_text);
        last = bound_integer_value(last_text);
        // Has to be taken before the names are resolved, since afterwards both bounds are numbers
        // and the two cases look alike. One numeric bound is enough for number mode.
        const bool number_mode = first >= 1 || last >= 1;
        auto name_to_number = [&](int& bound, const std::string& text) {
            // A bound that was already a number is left alone, even a negative one, which the test
            // below then rejects.
            if (bound != 0) return;
            const std::int32_t e = find_name_index(elements, text);
            // Stores the element's user number rather than its table index, because the range walk
            // takes the same kind of bounds as the number form.
            if (e > 0) bound = m.ELEMENT_NUMBER(e);
        };
        name_to_number(first, first_text);
        name_to_number(last, last_text);
        if (first < 1 || last < 1) {
            report_unknown_input(chk, unknown, row, state.READ_ERROR_COUNT);
            return;
        }
        // For two names with increment 0 the step becomes the distance between them: elements 3
        // and 11 give 8.
        if (!number_mode && increment == 0) increment = last - first;

        state.TYPE_GIVEN = 1;
        // In number mode a negative increment still goes through the range walk; the prefix search
        // is reserved for two names.
        if (number_mode || increment >= 0) {
            for_each_range_entry(elements, first, last, increment, true, assign);
            return;
        }
        // Two names and a negative increment: the elements whose names begin
        // with what the two names share (no cut at the first name's length).
        const std::int32_t length = shared_prefix_length(first_text, last_text, false);
        // Names that share no beginning offer no prefix to search for, so their element numbers
        // serve as range bounds instead.
        if (length == 0)
            for_each_range_entry(elements, first, last, increment, false, assign);
        else
            for_each_prefix_entry(elements, last_text, length, assign);
    });
}

// The defaults are written up to the table capacity, not just the current count, and before any
// row is read; done later, they would overwrite the constants from the input.
void read_type_section_material(Model& m, WorkFileSet& files, GeneralModelReadState& state) {
    for (std::int32_t s = 1; s <= m.MAX_SECTION; ++s) {
        m.SECTION_AREA(s) = SECTION_DEFAULT_AREA;
        m.SECTION_IY(s) = SECTION_DEFAULT_IY;
        m.SECTION_IZ(s) = SECTION_DEFAULT_IZ;
        m.SECTION_J(s) = SECTION_DEFAULT_J;
    }
    for (std::int32_t i = 1; i <= m.MAX_MATERIAL; ++i) {
        m.MATERIAL_E(i) = 0.0;
        m.MATERIAL_NU(i) = 0.0;
    }

    TextFile& chk = files.chk();
    write_check_heading(chk, section_texts().check_line);
    read_section(m, files, state);
    write_check_heading(chk, material_texts().check_line);
    read_material(m, files, state);
    write_check_heading(chk, "-------------------------     Check  [TYPE]    ", "-------------------------");
    read_type(m, files, state);

    // The count lives in the state and is not cleared here, so errors already counted there on
    // entry stop the reading too.
    if (state.READ_ERROR_COUNT > 0) {
        static const std::string chk_label = "   [TYPE] [SECTION] [MATERIAL] Number of Errors = ";
        static const std::string window_label = "   Number of Errors = ";
        static const std::string stop_text = "[TYPE] [SECTION] [MATERIAL] Error in Your Data,";
        chk.write_line(blank_line());
        chk.write_line(blank_line());
        write_count_line(chk, chk_label, state.READ_ERROR_COUNT);
        chk.write_line(blank_line());
        chk.write_line(blank_line());
        // The total is repeated in the window, while the individual messages stay in the check
        // listing that the stop text points to.
        write_window_line(files, blank_line());
        write_window_line(files, free_line({window_label, state.READ_ERROR_COUNT}));
        write_window_line(files, blank_line());
        write_window_line(files, blank_line());
        stop_reading(files, stop_text, SEE_CHECK_LISTING_LOWER);
    }
}

}  // namespace ortelan
