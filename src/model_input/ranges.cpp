/*
 * Turns a pair of range bounds, typed as numbers or names, and an increment into calls on matching
 * table entries. A rule reads both bounds as integers first, then either compares leading
 * characters of names, or replaces names by their table numbers and walks an arithmetic
 * progression. Table entries count from 1, so a lookup that fails gives -1 and callers test for an
 * index above 0. Lookups go through the indexes attached to a table when there are any, and
 * otherwise walk it.
 */
#include "model_input/ranges.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/lookup.h"
#include "model/model.h"
#include "runtime/free_read.h"

namespace ortelan {

RangeTable node_range_table(const Model& model) {
    return RangeTable{model.NUMBER_NODE, model.NODE_NUMBER, model.NODE_NAME};
}

RangeTable element_range_table(const Model& model) {
    return RangeTable{model.NUMBER_ELEMENT, model.ELEMENT_NUMBER, model.ELEMENT_NAME};
}

// Zero stands for "not a number": blank text and text that fails to read both give it, and
// apply_range_rule then tries the text as a name. A typed 0 is therefore treated like a name too.
std::int32_t bound_integer_value(std::string_view text) {
    if (trim(text).empty()) return 0;
    int value = 0;
    if (!read_free(text, value)) return 0;
    return value;
}

// The walk stops at the first match, so of several entries with the same name the lowest index is
// returned. Trailing blanks in the text do not matter.
std::int32_t find_name_index(const RangeTable& table, std::string_view text) {
    if (table.name_index != nullptr) return table.name_index->find(text);
    const std::string_view wanted = trim_right(text);
    if (wanted.size() > Name20::width) return -1;
    for (std::int32_t i = 1; i <= table.count; ++i)
        if (table.names(i).trimmed() == wanted) return i;
    return -1;
}

std::int32_t find_number_index(const RangeTable& table, std::int32_t number) {
    if (table.number_index != nullptr) return table.number_index->find(number);
    return find_integer_index(table.count, table.numbers, number);
}

NameIndex::NameIndex(const RangeTable& table) : names_(table.count, table.names) {}

std::int32_t NameIndex::find(std::string_view text) const {
    // A trimmed name is at most 20 bytes, so a longer text finds nothing.
    const std::int32_t i = names_.find_silently(text);
    return i > 0 ? i : -1;
}

// The table handed out points at the two indexes inside this object, so it may be used only while
// the object exists and stays in place.
IndexedRangeTable::IndexedRangeTable(const RangeTable& table)
    : names_(table), numbers_(table.count, table.numbers), table_{table.count, table.numbers, table.names} {
    table_.name_index = &names_;
    table_.number_index = &numbers_;
}

namespace {

// The numeric rule's progression: first value, step and count (64 bits, so
// no bound or increment overflows).
struct Progression {
    std::int64_t first = 0;
    std::int64_t step = 1;
    std::int64_t count = 0;
};

// A last value at or below the first leaves just the first number, whatever the increment.
// Otherwise a zero increment counts as 1, and a negative one gives an empty progression unless its
// absolute value is asked for.
Progression range_progression(std::int32_t first, std::int32_t last, std::int32_t increment,
                              bool absolute_negative_increment) {
    std::int64_t k = increment;
    if (absolute_negative_increment && k < 0) k = -k;
    if (k == 0) k = 1;
    std::int64_t lo = first;
    std::int64_t hi = last;
    if (hi <= lo) {
        k = 1;
        hi = lo;
    }
    Progression p;
    p.first = lo;
    p.step = k;
    // From 1 to 10 by 4 this is (9 + 4) / 4 = 3, for the numbers 1, 5 and 9; the last bound is
    // visited only if a step lands on it. With a negative step the quotient is never above 0.
    p.count = (hi - lo + k) / k;  // truncated toward zero, as integer division does
    if (p.count < 0) p.count = 0;
    return p;
}

}  // namespace

// Numbers come in ascending order, and the walk ends early once visit returns false.
void for_each_range_number(std::int32_t first, std::int32_t last, std::int32_t increment,
                           bool absolute_negative_increment, const std::function<bool(std::int32_t)>& visit) {
    const Progression p = range_progression(first, last, increment, absolute_negative_increment);
    for (std::int64_t i = 0; i < p.count; ++i) {
        const std::int64_t n = p.first + i * p.step;
        if (n < INT32_MIN || n > INT32_MAX) break;
        if (!visit(static_cast<std::int32_t>(n))) break;
    }
}

// Calls hit with table indexes in ascending order of their numbers. Absent numbers go to miss if
// it is given; without it they are passed over.
void for_each_range_entry(const RangeTable& table, std::int32_t first, std::int32_t last, std::int32_t increment,
                          bool absolute_negative_increment, const std::function<void(std::int32_t index)>& hit,
                          const std::function<void(std::int32_t number)>& miss) {
    const Progression p = range_progression(first, last, increment, absolute_negative_increment);
    if (p.count <= 0) return;

    // With miss given, absent numbers have to be reported one by one, so even a range far longer
    // than the table is walked number by number.
    if (miss || p.count <= table.count) {
        // Many numbers are looked up through an index of the table's first
        // entries; a few by walking the table.
        std::optional<IntegerIndex> built;
        // Building the index costs a pass over the table, which pays only when both the range and
        // the table are more than a few entries long.
        if (table.number_index == nullptr && p.count > 16 && table.count > 16)
            built.emplace(table.count, table.numbers);
        const IntegerIndex* index = built ? &*built : table.number_index;
        for_each_range_number(first, last, increment, absolute_negative_increment, [&](std::int32_t n) {
            const std::int32_t i = index ? index->find(n) : find_number_index(table, n);
            if (i > 0)
                hit(i);
            else if (miss)
                miss(n);
            return true;
        });
        return;
    }

    // A range longer than the table: take the numbers the table holds (first
    // entry of each), keep those on the progression, in ascending order.
    std::vector<std::pair<std::int32_t, std::int32_t>> held;  // number, first index
    held.reserve(static_cast<std::size_t>(std::max(table.count, 0)));
    for (std::int32_t i = 1; i <= table.count; ++i) held.emplace_back(table.numbers(i), i);
    // The sort must be stable: entries with equal numbers stay in table order, so the loop below
    // meets the lowest index first, the one a lookup would find.
    std::stable_sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::int64_t last_value = p.first + (p.count - 1) * p.step;
    // This start value lies outside the 32-bit range, so the first entry can never pass for a
    // repeat.
    std::int64_t previous = INT64_MIN;
    for (const auto& [number, index] : held) {
        if (number == previous) continue;  // a later entry with the same number is never found
        previous = number;
        if (number < p.first || number > last_value) continue;
        if ((number - p.first) % p.step != 0) continue;
        hit(index);
    }
}

// Counts the leading characters two names share, with short texts read as if filled up with
// blanks. "AB1" and "AB2" give 2. Two equal names give 20, or with the cut their own length, so
// that "AB" twice gives 2; a blank first text then gives 0.
std::int32_t shared_prefix_length(std::string_view first_text, std::string_view last_text, bool cut_at_first_length) {
    auto at = [](std::string_view s, std::size_t k) { return k < s.size() ? s[k] : ' '; };
    std::int32_t p = 21;
    for (std::size_t k = 0; k < Name20::width; ++k) {
        if (at(first_text, k) != at(last_text, k)) {
            p = static_cast<std::int32_t>(k) + 1;
            break;
        }
    }
    if (cut_at_first_length) {
        const auto limit = static_cast<std::int32_t>(trim_right(first_text).size()) + 1;
        if (p > limit) p = limit;
    }
    return p - 1;
}

// Unlike the number lookups, this hits entries in table order and includes those with repeated
// names. A text shorter than the length is filled with blanks, which the names must then match as
// well.
void for_each_prefix_entry(const RangeTable& table, std::string_view text, std::int32_t length,
                           const std::function<void(std::int32_t index)>& hit) {
    if (length < 1) return;
    const auto n = static_cast<std::size_t>(std::min<std::int32_t>(length, static_cast<std::int32_t>(Name20::width)));
    std::string wanted(text.substr(0, std::min(text.size(), n)));
    wanted.resize(n, ' ');
    for (std::int32_t i = 1; i <= table.count; ++i)
        if (std::string_view(table.names(i).padded()).substr(0, n) == wanted) hit(i);
}

RangeOutcome apply_range_rule(const RangeTable& table, std::string_view first_text, std::string_view last_text,
                              std::int32_t increment, const std::function<void(std::int32_t index)>& hit,
                              const std::function<void(std::int32_t number)>& miss) {
    std::int32_t first = bound_integer_value(first_text);
    std::int32_t last = bound_integer_value(last_text);
    // One positive number among the bounds is enough for number mode; the other may still be a
    // name.
    const bool number_mode = first >= 1 || last >= 1;

    // Two names with a negative increment select by shared beginning: "BEAM1" and "BEAM9" take the
    // entries whose names start with "BEAM". Miss is not called for such a selection, and the
    // outcome is Applied even if nothing was hit.
    if (!number_mode && increment < 0) {
        const std::int32_t length = shared_prefix_length(first_text, last_text, true);
        if (length == 0)
            for_each_range_entry(table, first, last, increment, false, hit, miss);
        else
            for_each_prefix_entry(table, first_text, length, hit);
        return RangeOutcome::Applied;
    }

    auto name_to_number = [&](std::int32_t& bound, std::string_view text) {
        // Only a bound that read as 0 is looked up as a name. A negative one stays as it is and
        // leaves the rule unresolved, as does a name the table does not hold.
        if (bound != 0) return;
        const std::int32_t i = find_name_index(table, text);
        if (i > 0) bound = table.numbers(i);
    };
    name_to_number(first, first_text);
    name_to_number(last, last_text);
    if (first < 1 || last < 1) return RangeOutcome::Unresolved;

    if (number_mode) {
        // The bounds are not swapped here, so a last number below the first selects the first
        // number only.
        for_each_range_entry(table, first, last, increment, true, hit, miss);
    } else {
        if (last < first) std::swap(first, last);
        // The step equals the whole distance, so two names select just their own two numbers and
        // the given increment plays no part: 10 and 40 give (30 + 30) / 30 = 2 numbers. Swapping
        // first keeps the lower one from being the only one visited.
        for_each_range_entry(table, first, last, last - first, true, hit, miss);
    }
    return RangeOutcome::Applied;
}

}  // namespace ortelan
