/*
 * Turns user numbers and names from the input into 1-based table positions, either by scanning a
 * table or through hash maps filled once for repeated lookups. Both node lookups pass their search
 * result to one shared report step, so the scan and the map lead to the same listing lines and the
 * same error count. The name map answers hits itself and sends a miss through the linear scan,
 * which writes the report. The error count belongs to the caller and carries on from one lookup to
 * the next.
 */
#include "model/lookup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/input_stop.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

std::int32_t find_integer_index(std::int32_t count, const Vec<std::int32_t>& table, std::int32_t value) {
    for (std::int32_t i = 1; i <= count; ++i)
        if (table(i) == value) return i;
    // Integer lookups signal a miss with -1 while the name lookups use 0, so a test for "found"
    // that suits both is > 0.
    return -1;
}

IntegerIndex::IntegerIndex(std::int32_t count, const Vec<std::int32_t>& table) {
    // A negative count must not reach the cast: as a size_t it would become a huge number and the
    // reserve would throw.
    first_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 1; i <= count; ++i) first_.emplace(table(i), i);  // keeps the first
}

std::int32_t IntegerIndex::find(std::int32_t value) const {
    const auto it = first_.find(value);
    return it == first_.end() ? -1 : it->second;
}

// Only a reference to the names is stored, so the table must outlive this index.
LineNameIndex::LineNameIndex(std::int32_t count, const Vec<Name20>& names) : count_(count), names_(names) {
    // The map covers no more than the table holds: a count of 30 over 20 names gives n = 20, and a
    // count of -1 gives 0.
    const std::int64_t n = std::max<std::int64_t>(std::min<std::int64_t>(count, names.extent()), 0);
    first_.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 1; i <= n; ++i) first_.emplace(names(i).trimmed(), i);  // keeps the first
}

std::int32_t LineNameIndex::find(std::string_view name, std::int32_t& error_count, TextFile* listing,
                                 std::string_view message) const {
    // A hit returns before error_count or the listing is touched.
    if (const std::int32_t i = find_silently(name); i > 0) return i;
    // A miss is reported by the lookup itself, which finds no entry either.
    return find_line_index(name, error_count, listing, count_, names_, message);
}

std::int32_t LineNameIndex::find_silently(std::string_view name) const {
    const auto it = first_.find(trim_right(name));
    return it == first_.end() ? 0 : it->second;
}

void LineNameIndex::add(std::int32_t index) {
    first_.emplace(names_(index).trimmed(), index);  // keeps the first
    // The count has to grow with the map, since the scan behind a miss runs over count_ entries.
    // With a count of 5, add(6) makes it 6, and a later add(3) leaves it at 6.
    count_ = std::max(count_, index);
}

namespace {

// The report of a node number that no node bears (see find_node_index).
std::int32_t report_missing_node(WorkFileSet& files, std::int32_t found, std::int32_t node_number,
                                 std::string_view owner_name, std::int32_t& error_count, std::string_view title,
                                 std::int32_t owner_number) {
    // The silent probe passes the -1 of the search straight on, with nothing written or counted.
    if (found > 0 || owner_number == -1) return found;

    TextFile& chk = files.chk();
    chk.write_line(free_line({trim_right(title)}));
    chk.write_line(format_line("(6X,A,I15)", {"The NODE is not existed, Node =", node_number}));
    ++error_count;
    // The owner number only switches this line on; what is printed is the owner's name. With 0 the
    // miss is still counted and reported, but without naming an element.
    if (owner_number > 0)
        chk.write_line(format_line("(6X,A31,A20)", {"         for element No       =", fit_to_width(owner_name, 20)}));
    // Tested after the increment, so the 1000th error ends the run once its own lines are in the
    // listing.
    if (error_count > 999) {
        static const std::string text =
            std::string("Too Many Errors (>999) in Your Data,") + " See *.chk & Correct *.abd, Then try again !  ";
        static const std::string caption = "PRESS <ENTER> KEY TO Exit ...";
        stop_on_input_error(files, text, caption);
    }
    return -1;
}

}  // namespace

std::int32_t find_node_index(WorkFileSet& files, std::int32_t count, const Vec<std::int32_t>& node_numbers,
                             std::int32_t node_number, std::string_view owner_name, std::int32_t& error_count,
                             std::string_view title, std::int32_t owner_number) {
    return report_missing_node(files, find_integer_index(count, node_numbers, node_number), node_number, owner_name,
                               error_count, title, owner_number);
}

std::int32_t find_node_index(WorkFileSet& files, const IntegerIndex& node_numbers, std::int32_t node_number,
                             std::string_view owner_name, std::int32_t& error_count, std::string_view title,
                             std::int32_t owner_number) {
    return report_missing_node(files, node_numbers.find(node_number), node_number, owner_name, error_count, title,
                               owner_number);
}

std::int32_t find_line_index(std::string_view name, std::int32_t& error_count, TextFile* listing, std::int32_t count,
                             const Vec<Name20>& names, std::string_view message) {
    const std::string_view sought = trim_right(name);
    for (std::int32_t i = 1; i <= count; ++i)
        if (names(i).trimmed() == sought) return i;
    // Leaving before the increment keeps a silent counter at -1; raised to 0 it would make the
    // next lookup report.
    if (error_count == -1 || listing == nullptr || !listing->is_open()) return 0;

    static const std::string entered = to_cp932("  入力した線(主桁,横桁)名 = ");
    static const std::string missing = to_cp932(" は存在しない！");
    ++error_count;
    std::string line(trim_right(message));
    line += entered;
    line += sought;
    line += missing;
    listing->write_line(trim_right(cut_to_width(line, LINE_LOOKUP_MESSAGE_WIDTH)));
    return 0;
}

std::int32_t find_line_index_silently(std::string_view name, std::int32_t count, const Vec<Name20>& names) {
    // The counter is taken by reference, so the silent mark needs a variable of its own.
    std::int32_t silent = -1;
    return find_line_index(name, silent, nullptr, count, names, {});
}

// For "G1-C2", 'G' gives "G1" and 'S' gives "C2", each padded to the width. Only the first hyphen
// divides, so 'S' on "G1-C2-X" gives "C2-X".
std::string split_member_name(std::string_view kind, std::string_view name, std::size_t width) {
    const std::string full = fit_to_width(name, 20);
    // A CP932 trail byte is never 0x2D, so the byte search finds only real
    // hyphens.
    const std::size_t hyphen = full.find('-');
    std::string_view part;
    if (!kind.empty() && kind.front() == 'S') {
        if (hyphen != std::string::npos) part = std::string_view(full).substr(hyphen + 1);
    } else if (!kind.empty() && kind.front() == 'G') {
        // Without a hyphen, find returns npos and substr then takes the whole name.
        part = std::string_view(full).substr(0, hyphen);
    }
    return fit_to_width(part, width);
}

double divide_guarded(double a, double b) {
    if (std::fabs(b) > 1.0E-100) return a / b;
    // For example -3 / 0 gives -1.0E200 and 0 / 0 gives 1.0E200. A negative zero also passes >=
    // 0.0 and counts as positive.
    return (a >= 0.0) == (b >= 0.0) ? 1.0E200 : -1.0E200;
}

}  // namespace ortelan
