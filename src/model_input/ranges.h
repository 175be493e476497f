#pragma once
// Ranges of nodes and elements in the general blocks: a first bound, a last
// bound and an increment select a set of table entries. A bound is a number
// when its text reads as a whole integer, otherwise a name; a negative
// increment between two names selects every entry whose name begins with the
// characters the two names share.
//
// The rule as [BOUNDARY] applies it to nodes is apply_range_rule(); the
// pieces (numeric rule, name lookup, prefix length and selection) are exposed
// for the blocks that depart from it in their own ways ([TYPE]).
//
// Names are CP932; positions and lengths count bytes.
#include <cstdint>
#include <functional>
#include <string_view>

#include "model/lookup.h"
#include "runtime/arrays.h"
#include "runtime/cp932.h"

namespace ortelan {

struct Model;
class NameIndex;

// The table a range runs over: entries 1..count of numbers and names. A block
// that looks up many rows against a table that does not change meanwhile
// hands the table's indices along (see IndexedRangeTable); the lookups give
// the same entries with or without them.
struct RangeTable {
    std::int32_t count;
    const Vec<std::int32_t>& numbers;
    const Vec<Name20>& names;
    const NameIndex* name_index = nullptr;
    const IntegerIndex* number_index = nullptr;
};

// NODE_NUMBER / NODE_NAME over 1..NUMBER_NODE.
RangeTable node_range_table(const Model& model);
// ELEMENT_NUMBER / ELEMENT_NAME over 1..NUMBER_ELEMENT.
RangeTable element_range_table(const Model& model);

// The integer a bound text reads as (free format, one integer item), or 0
// when it does not read as one ("A1", "1.5", blank).
std::int32_t bound_integer_value(std::string_view text);

// Position 1..count of the first entry whose name, trailing blanks removed,
// equals the text, trailing blanks removed (exact, case-sensitive); -1 when
// none. A text longer than 20 bytes (after trimming) never matches.
std::int32_t find_name_index(const RangeTable& table, std::string_view text);

// Position of the first entry holding `number`, -1 when none.
std::int32_t find_number_index(const RangeTable& table, std::int32_t number);

// The entries of a table by their names, trailing blanks removed, for many
// lookups: find() gives what find_name_index gives (the first entry of a
// name wins, as the linear search gave). The keys point into the table's
// names, so entries 1..count must not change while the index is used; an
// entry appended to the table is taken in with add().
// (the grid readers' LineNameIndex, with the misses of this file: -1).
class NameIndex {
public:
    explicit NameIndex(const RangeTable& table);
    std::int32_t find(std::string_view text) const;
    // Takes in entry `index` appended to the table, unless an earlier entry
    // holds its name.
    void add(std::int32_t index) { names_.add(index); }

private:
    LineNameIndex names_;
};

// A table with its name and number indices, built once for a block whose
// table does not change while its rows are read; table() is what the range
// routines are handed.
class IndexedRangeTable {
public:
    explicit IndexedRangeTable(const RangeTable& table);
    IndexedRangeTable(const IndexedRangeTable&) = delete;
    IndexedRangeTable& operator=(const IndexedRangeTable&) = delete;
    const RangeTable& table() const { return table_; }

private:
    NameIndex names_;
    IntegerIndex numbers_;
    RangeTable table_;
};

// The numeric rule: calls visit(n) for n = first, first + k, ... in that order.
// A negative k is first replaced by its absolute value when
// absolute_negative_increment is set (number mode); k = 0 counts as 1; when
// last is not greater than first only first is visited; otherwise (last -
// first + k) / k numbers (truncated; none when that is 0 or less). Visiting
// stops early when visit returns false.
void for_each_range_number(std::int32_t first, std::int32_t last, std::int32_t increment,
                           bool absolute_negative_increment, const std::function<bool(std::int32_t)>& visit);

// The numeric rule over a table: for every number of the range in order, the
// first entry holding it is handed to hit(index); a number held by no entry
// goes to miss(number) when miss is given, else it is passed over silently
// (then the walk is done from the table's side when the range is longer than
// the table, with the same result, so a huge range costs nothing).
void for_each_range_entry(const RangeTable& table, std::int32_t first, std::int32_t last, std::int32_t increment,
                          bool absolute_negative_increment, const std::function<void(std::int32_t index)>& hit,
                          const std::function<void(std::int32_t number)>& miss = {});

// Length L (0..20) of the prefix that two bound texts share: positions 1..20
// are compared (a position beyond a text's end counts as a blank); p is the
// first position that differs, or 21. With cut_at_first_length, p is lowered
// to the trimmed length of the first text plus one when it exceeds that.
// L = p - 1.
std::int32_t shared_prefix_length(std::string_view first_text, std::string_view last_text, bool cut_at_first_length);

// Calls hit(i) for every entry i = 1..count, in table order, whose name's
// first `length` bytes equal the first `length` bytes of `text` (blank-padded
// to 20). length 1..20.
void for_each_prefix_entry(const RangeTable& table, std::string_view text, std::int32_t length,
                           const std::function<void(std::int32_t index)>& hit);

// How apply_range_rule ended.
enum class RangeOutcome {
    Applied,     // the entries of the range were handed to hit (possibly none)
    Unresolved,  // a name matched nothing, or a bound is 0 or less: the block's
                 // fallback (or its unknown input) decides
};

// The shared rule for a line whose bounds were read as texts (up to 32 bytes
// each) with the increment:
// - either bound reads as an integer of 1 or more: number mode; otherwise a
//   negative increment gives prefix mode; otherwise name mode;
// - number and name mode: a bound that is exactly 0 is looked up as a name and
//   becomes that entry's number; when both bounds are then 1 or more, name
//   mode orders the two numbers and runs from the smaller to the larger with
//   increment (larger - smaller), so it selects the two named entries only,
//   and number mode runs the numeric rule with the increment given (a
//   negative one taken as its absolute value); otherwise Unresolved;
// - prefix mode: L = shared_prefix_length(first, last, true); L = 0 runs the
//   numeric rule on the two integer values with the increment as given;
//   otherwise every entry whose name begins with those L bytes is selected.
// Numbers of the range that no entry holds go to miss (or are passed over).
RangeOutcome apply_range_rule(const RangeTable& table, std::string_view first_text, std::string_view last_text,
                              std::int32_t increment, const std::function<void(std::int32_t index)>& hit,
                              const std::function<void(std::int32_t number)>& miss = {});

}  // namespace ortelan
