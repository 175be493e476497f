/*
 * Provides the working layer for the arch rows of the grid input: row classification, numbering,
 * appending to the model tables, name lookup and error listing. The constructor indexes the
 * existing nodes by number, and append_node keeps that index in step with the node table, so
 * duplicate checks see old and new nodes alike. Mistakes in a row are written to the check listing
 * and counted in errors, and reading goes on; a full node, element or section table goes to
 * stop_generation instead. The arch numbers have to be reserved before free numbers are handed
 * out, because the search skips just what has been entered by then.
 */
#include "grid_input/arch_reading.h"

#include <string>
#include <string_view>

#include "grid_convert/generated_model_text.h"
#include "grid_input/grid_block_frame.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

bool begins_with_any(std::string_view row, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
        if (starts_with(row, key)) return true;
    return false;
}

struct Texts {
    std::string number_taken = to_cp932(" 225.[ARCH]: 節点番号が重複する: ");
    std::string taken_by = to_cp932("   既存の節点: ");
    std::string arch_table_full = to_cp932(" 225.[ARCH]: 支柱位置とAR_SWAYのアーチ横桁が多すぎる, MAX_SWAY = ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

}  // namespace

ArchPoint mean_of_four(const ArchPoint& a, const ArchPoint& b, const ArchPoint& c, const ArchPoint& d) {
    return {(a.x + b.x + c.x + d.x) / 4.0, (a.y + b.y + c.y + d.y) / 4.0, (a.z + b.z + c.z + d.z) / 4.0};
}

// The first matching test decides the kind. A row that matches none comes back as Other and is not
// reported here.
ArchRowKind arch_row_kind(std::string_view row) {
    // The column row is also taken as "AR_GI_CO" and "ar_Gi_co".
    if (begins_with_any(row, {"AR_Gi_CO", "ar_gi_co", "AR_GI_CO", "ar_Gi_co"})) return ArchRowKind::Column;
    if (has_key(row, "GIRDER_LA")) return ArchRowKind::GirderLateral;
    if (has_key(row, "AR_SWAY")) return ArchRowKind::Sway;
    if (has_key(row, "AR_LA")) return ArchRowKind::ArchLateral;
    if (has_key(row, "AR_SECT")) return ArchRowKind::Section;
    return ArchRowKind::Other;
}

bool is_none_word(std::string_view word) { return has_key(word, "NONE"); }

// Drops the first two bytes after left adjustment without checking that they are "AR", so "AR12"
// gives a text beginning with "12".
std::string arch_name_tail(const Name20& name) {
    const std::string text = adjust_left(name.padded());
    return text.size() > 2 ? text.substr(2) : std::string();
}

ArchReading::ArchReading(Model& model, WorkFileSet& work_files, const GridNumbering& grid_numbering)
    : m(model), files(work_files), chk(work_files.chk()), numbering(grid_numbering) {
    // try_emplace leaves an existing entry alone, so if a number occurs twice the lookup returns
    // the node with the lower index.
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) node_index_.try_emplace(m.NODE_NUMBER(n), n);
    // No cross beam is a column position yet.
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) m.ARCH_INT_1(s) = -1;
}

// Girder 2 and cross beam 15 give 2015 when the girder comes first, else 1502. Codes stay distinct
// while the trailing part is below its multiplier: cross beams under 1000, or girders under 100.
std::int32_t ArchReading::grid_code(std::int32_t g, std::int32_t s) const {
    return numbering.girder_first ? 1000 * g + s : 100 * s + g;
}

// A negative map entry marks a grid point that has a node; zero and positive entries count as no
// node.
bool ArchReading::grid_point_has_node(std::int32_t g, std::int32_t s) const { return m.GRID_POINT_MAP(g, s) < 0; }

ArchPoint ArchReading::girder_point(std::int32_t g, std::int32_t s) const {
    return {girder_point_at_sway(m, g, s, 1), girder_point_at_sway(m, g, s, 2), girder_point_at_sway(m, g, s, 3)};
}

// Covers the existing cross beams plus one extra position per AR_SWAY row: with 10 cross beams and
// 3 rows, s runs to 13 on every girder. Free nodes then stay off these numbers even before the
// arch nodes exist.
void ArchReading::reserve_arch_numbers(std::int32_t sway_rows) {
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY + sway_rows; ++s) {
            reserved_.insert(arch_node_number(g, s));
            reserved_.insert(third_point_number(g, s));
        }
}

bool ArchReading::number_unavailable(std::int32_t number) const {
    return reserved_.count(number) > 0 || node_index_.count(number) > 0;
}

// Returns the wanted number itself when it is free; with 500 and 501 taken, asking for 500 gives
// 502. The result is not claimed here: it counts as taken once append_node has indexed it.
std::int32_t ArchReading::free_number_from(std::int32_t wanted) const {
    std::int32_t n = wanted;
    while (number_unavailable(n)) ++n;
    return n;
}

std::int32_t ArchReading::next_long_column_number() {
    // Storing the result makes the next search start one higher, so two calls give different
    // numbers even when no node was added in between.
    long_column_ = free_number_from(long_column_ + 1);
    return long_column_;
}

// The enum value is the base of its own number run, and the increment comes before the return: a
// base of 5000 would give 5001 first, then 5002.
std::int32_t ArchReading::next_element_number(ArchCounter counter) {
    const auto base = static_cast<std::int32_t>(counter);
    auto [it, inserted] = element_counters_.try_emplace(base, base);
    return ++it->second;
}

// Takes the count before the new entry is added. With a capacity of 100, a count of 99 passes and
// slot 100 is filled, while a count of 100 stops.
void ArchReading::require_room(std::int32_t count, std::int32_t capacity, std::string_view table,
                               std::string_view name) {
    if (count < capacity) return;
    stop_generation(files, {free_line({"225.[ARCH]: the ", table, " table is full, ", name, " =", capacity})});
}

std::int32_t ArchReading::append_node(std::int32_t number, std::string_view name, const ArchPoint& p) {
    require_room(m.NUMBER_NODE, m.MAX_NODE, "node", "MAX_NODE");
    const std::int32_t n = ++m.NUMBER_NODE;
    m.NODE_NUMBER(n) = number;
    m.NODE_NAME(n) = Name20(name);
    m.NODE_COORD(n, 1) = p.x;
    m.NODE_COORD(n, 2) = p.y;
    m.NODE_COORD(n, 3) = p.z;
    // node_index_ covers the nodes of the whole model, made_ just those appended here. made_node
    // relies on the difference: it returns 0 for a node that was there before.
    node_index_.try_emplace(number, n);
    made_.try_emplace(number, n);
    return n;
}

// For nodes whose number is prescribed: a number in use is an error, not a reason to move on. It
// returns 0 in that case, so test the result before using it as an index. Reserved numbers are
// accepted, since the arch nodes themselves are added this way.
std::int32_t ArchReading::add_fixed_node(std::int32_t number, std::string_view name, const ArchPoint& p) {
    if (const std::int32_t other = node_with_number(number); other > 0) {
        const Texts& t = texts();
        chk.write_line(blank_line());
        chk.write_line(free_line({t.number_taken, number, " ", trim_right(cut_to_width(name, Name20::width))}));
        chk.write_line(free_line({t.taken_by, m.NODE_NUMBER(other), " ", m.NODE_NAME(other).trimmed()}));
        ++errors;
        return 0;
    }
    return append_node(number, name, p);
}

// Cannot meet a duplicate, because it moves up to the next free number; the node may therefore
// carry a higher number than wanted.
std::int32_t ArchReading::add_free_node(std::int32_t wanted, std::string_view name, const ArchPoint& p) {
    return append_node(free_number_from(wanted), name, p);
}

// The node arguments are stored as given, and the rib code passes node numbers here, not table
// indexes. The return value is the table index of the element.
std::int32_t ArchReading::add_element(std::int32_t number, std::string_view name, std::int32_t node_i,
                                      std::int32_t node_j, std::int32_t node_k, std::int32_t section,
                                      std::int32_t material) {
    require_room(m.NUMBER_ELEMENT, m.MAX_ELEMENT, "element", "MAX_ELEMENT");
    const std::int32_t e = ++m.NUMBER_ELEMENT;
    m.ELEMENT_NUMBER(e) = number;
    m.ELEMENT_NAME(e) = Name20(name);
    m.ELEMENT_NODES(e, 1) = node_i;
    m.ELEMENT_NODES(e, 2) = node_j;
    m.ELEMENT_NODES(e, 3) = node_k;
    m.ELEMENT_SECTION(e) = section;
    m.ELEMENT_MATERIAL(e) = material;
    // Releases start cleared, so a caller that wants one must set it after this call.
    for (std::int32_t k = 1; k <= 12; ++k) m.ELEMENT_RELEASE(e, k) = 0;
    return e;
}

// Returns the index in the section table, not the number passed in. ELEMENT_SECTION holds that
// index for the ribs.
std::int32_t ArchReading::add_section(std::int32_t number, std::string_view name, double area, double iy, double iz,
                                      double j) {
    require_room(m.NUMBER_SECTION, m.MAX_SECTION, "section", "MAX_SECTION");
    const std::int32_t k = ++m.NUMBER_SECTION;
    m.SECTION_NUMBER(k) = number;
    m.SECTION_NAME(k) = Name20(name);
    m.SECTION_AREA(k) = area;
    m.SECTION_IY(k) = iy;
    m.SECTION_IZ(k) = iz;
    m.SECTION_J(k) = j;
    m.SECTION_FLAG(k) = LOGICAL_TRUE;
    return k;
}

std::int32_t ArchReading::made_node(std::int32_t number) const {
    const auto it = made_.find(number);
    return it == made_.end() ? 0 : it->second;
}

std::int32_t ArchReading::node_with_number(std::int32_t number) const {
    const auto it = node_index_.find(number);
    return it == node_index_.end() ? 0 : it->second;
}

ArchPoint ArchReading::node_point(std::int32_t node) const {
    return {m.NODE_COORD(node, 1), m.NODE_COORD(node, 2), m.NODE_COORD(node, 3)};
}

// Unlike require_room this counts an error against the row and lets the run go on, so the caller
// must skip the row on false.
bool ArchReading::arch_table_has_room(std::string_view row) {
    if (number_arch < m.MAX_SWAY) return true;
    report_error({texts().arch_table_full + std::to_string(m.MAX_SWAY)}, row);
    return false;
}

void ArchReading::row_error(std::string_view message, std::string_view row) {
    chk.write_line(blank_line());
    chk.write_line(blank_line());
    chk.write_line(free_line({trim_right(message)}));
    chk.write_line(std::string(trim_right(row)));
    chk.write_line(blank_line());
    ++errors;
}

std::int32_t ArchReading::find_name(std::string_view name, std::int32_t count, const Vec<Name20>& names,
                                    std::string_view message) {
    return find_line_index(name, errors, &chk, count, names, message);
}

void ArchReading::report_missing(std::string_view text, std::string_view word, std::string_view row) {
    report_not_found(std::string(text) + "element is not existed: ", word, row);
}

void ArchReading::report_not_found(std::string_view head, std::string_view word, std::string_view row) {
    chk.write_line(head);
    chk.write_line(free_line({"   Your input is: ", trim_right(word)}));
    chk.write_line("    ");
    chk.write_line(std::string(trim_right(row)));
    ++errors;
}

// Has three outcomes: 0 for the word NONE, the index of a known section, or one past the last
// section for an unknown name. The last keeps an error apart from NONE but is not a usable index.
std::int32_t ArchReading::find_section(std::string_view word, std::string_view text, std::string_view row) {
    if (is_none_word(word)) return 0;
    const std::int32_t k = find_line_index_silently(word, m.NUMBER_SECTION, m.SECTION_NAME);
    if (k > 0) return k;
    report_missing(text, word, row);
    return m.NUMBER_SECTION + 1;
}

std::int32_t ArchReading::find_material(std::string_view word, std::string_view text, std::string_view row,
                                        std::int32_t section) {
    const std::int32_t k = find_line_index_silently(word, m.NUMBER_MATERIAL, m.MATERIAL_NAME);
    if (k > 0) return k;
    // A row whose section is NONE needs no valid material. An unknown section still counts as one:
    // with 5 sections it comes back as 6, so a wrong material in the same row is listed as well.
    if (section > 0) report_missing(text, word, row);
    return m.NUMBER_MATERIAL + 1;
}

// Several message lines make up one error, so the count rises by one however many are passed.
void ArchReading::report_error(const std::vector<std::string>& lines, std::string_view row) {
    for (const std::string& line : lines) chk.write_line(free_line({line}));
    chk.write_line("    ");
    chk.write_line(std::string(trim_right(row)));
    ++errors;
}

}  // namespace ortelan
