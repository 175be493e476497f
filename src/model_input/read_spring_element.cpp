/*
 * Turns the rows of one input block into entries of the element table, each with a 6 x 6 stiffness
 * matrix of its own. A definition row passes the name and room checks, then takes the next element
 * and matrix positions. A coupling row changes the matrix of the spring accepted last, so row
 * order matters. Rejected rows are listed in the check listing and raise the shared error count,
 * while reading goes on. The section all springs refer to is appended after the rows, and the
 * error count is tested last.
 */
#include "model_input/read_spring_element.h"

#include <algorithm>
#include <string>

#include "model/model.h"
#include "model_input/ranges.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

// Width of the name fields of a definition row.
constexpr std::size_t SPRING_NAME_WIDTH = 256;
// Value on the diagonal of a spring matrix that its row does not set.
constexpr double SPRING_DIAGONAL_DEFAULT = 1.0E100;

struct SpringTexts {
    std::string block_title = to_cp932("216.連成バネ[SPRING_ELEMENT] ");
    std::string coupling_error = to_cp932(" 216.連成バネ ERROR");
    std::string name_used = to_cp932(" 216.連成バネ Name of element is used before: ");
    std::string node_missing = to_cp932(" 216.連成バネ Node of element is not existed: ");
    std::string element_full = to_cp932(" 216.連成バネ more elements than the element table holds, MAX of ELEMENT =");
    std::string spring_full = to_cp932(" 216.連成バネ more spring elements than the spring table holds, MAX of SPRING =");
    std::string section_full = to_cp932(" 216.連成バネ no room for the section SPRING_ELEMENT, MAX of SECTION =");
    std::string count_title = to_cp932("216.連成バネ SPRING_ELEMENT ");
    std::string stop_text = to_cp932("216.連成バネ Error in Your Data,");
};

// Built on the first call and kept until the program ends, so the texts are converted once and the
// returned reference stays valid.
const SpringTexts& spring_texts() {
    static const SpringTexts t;
    return t;
}

const std::string& pseudo_section_name() {
    static const std::string name = "SPRING_ELEMENT";
    return name;
}

// The rows this block lists stand behind four blanks.
constexpr std::string_view SPRING_ROW_LEAD = "    ";

// Compares the first 11 characters with the keyword in all upper or all lower case. Mixed case
// such as "Spring_K_ij" does not match, and the row is then read as a definition row.
bool is_coupling_row(std::string_view row) {
    const std::string_view key = row.substr(0, std::min<std::size_t>(row.size(), 11));
    return key == "SPRING_K_IJ" || key == "spring_k_ij";
}

}  // namespace

// The range test comes first, so 0, a negative position or one beyond the table gives false
// without touching the section arrays. Number and name must both match.
bool is_spring_pseudo_section(const Model& model, std::int32_t s) {
    return s >= 1 && s <= model.NUMBER_SECTION && model.SECTION_NUMBER(s) == SPRING_SECTION_NUMBER &&
           model.SECTION_NAME(s) == pseudo_section_name();
}

// Nodes and beam elements must already be in the model: the numbering base, the duplicate name
// test and the end node lookup all use them.
void read_spring_element(Model& m, WorkFileSet& files, GeneralModelReadState& state) {
    const SpringTexts& t = spring_texts();
    TextFile& chk = files.chk();

    // 1. Numbering base.
    std::int32_t base = 0;
    // With a largest element number of 120 the base is 60000 and the first spring becomes 60001;
    // with 70000 it becomes 70001.
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) base = std::max(base, m.ELEMENT_NUMBER(e));
    base = std::max(base, SPRING_ELEMENT_NUMBER_BASE);

    // 2. Every matrix of the capacity: 0 with 1.0E100 on the diagonal.
    for (std::int32_t s = 1; s <= m.MAX_SPRING; ++s)
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j) m.SPRING_ELEMENT_K(s, i, j) = i == j ? SPRING_DIAGONAL_DEFAULT : 0.0;
    std::int32_t springs = 0;
    // The section position the spring elements refer to.
    const std::int32_t pseudo_section = m.NUMBER_SECTION + 1;

    BlockInput block(files);
    if (block.find(SPRING_ELEMENT_HEADER)) {
        // Names are looked up by index: the node table does not change in
        // this block, and each spring element is taken into the element
        // names' index as it is added.
        const IndexedRangeTable indexed_nodes(node_range_table(m));
        const RangeTable& nodes = indexed_nodes.table();
        NameIndex element_names(element_range_table(m));
        // The counters are captured by reference and carry over from row to row. A return in here
        // leaves only the current row.
        for_each_block_row(block, nullptr, [&](const std::string& row) {
            if (is_coupling_row(row)) {
                std::string keyword;
                int i = 0;
                int j = 0;
                double value = 0.0;
                // The indices are checked before use because they address a 6 x 6 matrix counted
                // from 1.
                if (!read_free(row, keyword, i, j, value) || i < 1 || i > 6 || j < 1 || j > 6) {
                    write_unknown_input_in(chk, t.block_title, row);
                    ++state.READ_ERROR_COUNT;
                    return;
                }
                if (springs == 0 || springs > m.MAX_SPRING) {
                    // No spring element defined yet to act on: listed, not counted.
                    chk.write_line("");
                    chk.write_line(free_line({t.coupling_error}));
                    return;
                }
                // Both halves are written to keep the matrix symmetric: indices 1 and 5 set (1,5)
                // and (5,1). With i equal to j the row replaces a diagonal value of the definition
                // row.
                m.SPRING_ELEMENT_K(springs, i, j) = value;
                m.SPRING_ELEMENT_K(springs, j, i) = value;
                return;
            }

            std::string name;
            std::string node_names[3];
            double k[6] = {};
            if (!read_free(row, text_item(name, SPRING_NAME_WIDTH), text_item(node_names[0], SPRING_NAME_WIDTH),
                           text_item(node_names[1], SPRING_NAME_WIDTH), text_item(node_names[2], SPRING_NAME_WIDTH),
                           item_span(k, 6))) {
                write_unknown_input_in(chk, t.block_title, row);
                ++state.READ_ERROR_COUNT;
                return;
            }

            // a. The name of an element defined before.
            const std::int32_t used = element_names.find(name);
            // Names are compared with beam elements and earlier springs alike, as both share the
            // element table.
            if (used > 0) {
                ++state.READ_ERROR_COUNT;
                chk.write_line("");
                chk.write_line(free_line({t.name_used}));
                chk.write_line(free_line({std::string(SPRING_ROW_LEAD) + std::string(m.ELEMENT_NAME(used).trimmed())}));
                return;
            }
            // Room in the element and spring tables, and for the element's number.
            if (m.NUMBER_ELEMENT >= m.MAX_ELEMENT) {
                report_capacity_error(chk, t.element_full, m.MAX_ELEMENT, row, state.READ_ERROR_COUNT,
                                      SPRING_ROW_LEAD);
                return;
            }
            if (springs >= m.MAX_SPRING) {
                report_capacity_error(chk, t.spring_full, m.MAX_SPRING, row, state.READ_ERROR_COUNT, SPRING_ROW_LEAD);
                return;
            }
            // One more increment of base would overflow a signed integer, which is undefined in
            // C++. Like the checks above, this comes before any counter changes, so a rejected row
            // leaves no half-made element.
            if (base == INT32_MAX) {
                write_unknown_input_in(chk, t.block_title, row);
                ++state.READ_ERROR_COUNT;
                return;
            }

            // b. The new element.
            ++springs;
            const std::int32_t e = ++m.NUMBER_ELEMENT;
            m.ELEMENT_NUMBER(e) = ++base;
            m.ELEMENT_NAME(e) = name;
            // Only the position is passed, so the name is stored in the table first.
            element_names.add(e);
            for (int k_end = 1; k_end <= 12; ++k_end) m.ELEMENT_RELEASE(e, k_end) = 0;

            // c. End nodes by name, as user node numbers.
            for (int n = 0; n < 3; ++n) {
                const std::int32_t node = find_name_index(nodes, node_names[n]);
                if (node > 0) {
                    m.ELEMENT_NODES(e, n + 1) = m.NODE_NUMBER(node);
                    continue;
                }
                // An unknown node does not end the row: the other names are still looked up, so
                // one row can report up to three errors. The element keeps its place in the table.
                m.ELEMENT_NODES(e, n + 1) = 0;
                ++state.READ_ERROR_COUNT;
                static const std::string your_input = "   Your input is: ";
                chk.write_line("");
                chk.write_line(free_line({t.node_missing}));
                chk.write_line(free_line({your_input + std::string(trim(node_names[n]))}));
                chk.write_line(std::string(SPRING_ROW_LEAD) + std::string(trim(row)));
            }

            // d. Section, matrix and impact group.
            m.ELEMENT_SECTION(e) = pseudo_section;
            m.ELEMENT_MATERIAL(e) = -springs;
            // All six diagonal defaults are replaced, also by a zero from the row. Off-diagonal
            // terms stay 0 until a coupling row sets them.
            for (int d = 1; d <= 6; ++d) m.SPRING_ELEMENT_K(springs, d, d) = k[d - 1];
            m.ELEMENT_IMPACT_GROUP(e) = 1;
        });
    }

    // Set outside the block test, so an absent block gives 0.
    state.NUMBER_SPRING_ELEMENT = springs;

    // 7. The pseudo section.
    if (springs > 0) {
        if (pseudo_section > m.MAX_SECTION) {
            ++state.READ_ERROR_COUNT;
            chk.write_line("");
            chk.write_line(free_line({t.section_full, m.MAX_SECTION}));
        } else {
            // The elements already hold this position: with 4 sections before, they refer to 5,
            // and the count rises to 5 only here. No section may be added in between.
            m.NUMBER_SECTION = pseudo_section;
            m.SECTION_NAME(pseudo_section) = pseudo_section_name();
            m.SECTION_NUMBER(pseudo_section) = SPRING_SECTION_NUMBER;
        }
    }

    // 8. The first stop of the reading.
    if (state.READ_ERROR_COUNT > 0) {
        static const std::string errors = "Number of Errors = ";
        chk.write_line(blank_line());
        chk.write_line(free_line({t.count_title}));
        write_count_line(chk, errors, state.READ_ERROR_COUNT);
        chk.write_line(blank_line());
        stop_reading(files, t.stop_text, SEE_CHECK_LISTING_UPPER);
    }
}

}  // namespace ortelan
