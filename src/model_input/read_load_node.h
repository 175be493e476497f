#pragma once
// Block [LOAD_NODE] (also written [LOAD]): concentrated forces and moments at
// nodes per named load case, and the two rules that every load block of the
// general model shares:
//
// - the case slot of a line: a case name seen before keeps its slot; a new
//   one takes the next slot, and a "活荷..." case created by [LOAD_NODE] or
//   [LOAD_ELEM] takes two adjacent slots of the same name (its loads go to the
//   first);
// - the name selection: the two name fields of a line select one or two
//   entries by name (increment 0 or more), or, with a negative increment,
//   every entry whose name begins with the bytes the two names share.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "model_input/block_frame.h"
#include "model_input/ranges.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// ---------------------------------------------------------------- case slots

// Whether a case name begins with "活荷" (a live-load case, which the load
// blocks give two slots).
bool is_live_load_case_name(std::string_view name);

struct LoadCaseSlot {
    std::int32_t slot = 0;          // 1..NUMBER_LOAD_CASE, or 0 when a new case did not fit
    bool created = false;           // the case is new
    std::int32_t refused_slot = 0;  // when slot is 0: the slot the new case would have taken
};

// The slot of `case_name` (compared with LOAD_CASE_NAME 1..NUMBER_LOAD_CASE,
// trailing blanks ignored, first equal one). A new case is appended; with
// make_pairs a "活荷" name takes two slots. A new case that would reach
// beyond MAX_LOAD_CASE is not added (slot 0); the caller reports it.
LoadCaseSlot take_load_case_slot(Model& model, std::string_view case_name, bool make_pairs);

// ---------------------------------------------------------------- name selection

// The entries the two name fields of a load line select.
struct NameSelection {
    // False: increment 0 or more and a name that names no entry (or one whose
    // number is below 1); the line is rejected.
    bool selected = false;
    // Prefix selection: the entries are in `indices`, in table order.
    bool by_prefix = false;
    std::vector<std::int32_t> indices;
    // Otherwise the user numbers to visit, lower first (one visit when equal).
    // Under a negative increment without a shared prefix both are 0.
    std::int32_t lower = 0;
    std::int32_t higher = 0;

    // The number the case-limit messages name: the lower number, 0 under
    // prefix selection.
    std::int32_t from_number() const { return by_prefix ? 0 : lower; }
};

NameSelection select_by_names(const RangeTable& table, std::string_view first_name, std::string_view second_name,
                              std::int32_t increment);

// Hands every selected entry to act: under prefix selection the entries in
// table order; otherwise the numbers lower and higher (once when equal), each
// turned into an entry by index_of (a result below 1 is passed over; index_of
// reports a missing number where its block does).
void for_each_selected(const NameSelection& selection, const std::function<std::int32_t(std::int32_t number)>& index_of,
                       const std::function<void(std::int32_t index)>& act);

// ---------------------------------------------------------------- one load line

// The case-limit lines of a new case that did not fit: `title`,
// "     MAX of LOAD CASE =" with MAX_LOAD_CASE, "     INPUT CASE    NO =" with
// the slot it would have taken and, when from_label is not empty, from_label
// with from_number; one error is counted.
void report_case_limit(TextFile& chk, std::string_view title, std::int32_t max_load_case, std::int32_t refused_slot,
                       std::int32_t& error_count, std::string_view from_label = {}, std::int32_t from_number = 0);

// What a load block gives the steps that every one of its read lines takes.
struct LoadLineTexts {
    std::string_view unknown;      // unknown-input message (a name that selects nothing)
    std::string_view limit_title;  // first case-limit line
    std::string_view limit_from;   // case-limit line of the lower selected number
    bool make_pairs = false;       // "活荷" cases take two slots
    std::string_view new_case;     // status text of a new case (+ name + ")"); empty: none
};

// A load line as the load blocks read it: case name, the two name fields and
// the increment.
struct LoadLineNames {
    std::string_view case_name;
    std::string_view first_name;
    std::string_view second_name;
    std::int32_t increment = 0;
};

// The steps every read line of [LOAD_NODE], [LOAD_ELEM] and [DISPLACEMENT]
// takes before its values are stored: the name selection over `table` (a
// line that selects nothing is unknown input), the case slot (a new case
// that does not fit gives the case-limit lines), the status text of a new
// case, and the block's given mark. False when the line goes no further.
bool take_load_line(Model& model, WorkFileSet& files, const RangeTable& table, const LoadLineTexts& texts,
                    std::string_view row, const LoadLineNames& line, NameSelection& selection, LoadCaseSlot& slot,
                    std::int32_t& error_count, std::int32_t& given);

// ---------------------------------------------------------------- component words

// A component keyword of [LOAD_NODE] or [DISPLACEMENT] (a field of 5 bytes,
// compared over all five): its code 1-6 (one component), 0 (all six), 7 (the
// first three), 8 (the last three), or -1 when the word is no keyword.
// `letters` are the two initials of the force and the moment words: "FM" for
// loads (FX .. MZ, ALL_F, ALL_M), "UR" for displacements (UX .. RZ, ALL_U,
// ALL_R).
std::int32_t component_keyword_code(std::string_view field, std::string_view letters);

// The components (1..6) a component code writes.
struct ComponentRange {
    int first = 0;
    int last = -1;
};
ComponentRange components_of_code(std::int32_t code);

// ---------------------------------------------------------------- the block

// ---------------------------------------------------------------- node value rows

// The rows of [LOAD_NODE] and [DISPLACEMENT]: case name, two node names,
// increment, component keyword and value, stored into `values` (row
// 6 x (node - 1) + component, column = the case slot).
struct NodeValueRows {
    LoadLineTexts line;
    std::string_view letters;       // component keyword initials ("FM", "UR")
    std::string_view lookup_title;  // title of a missing node's report
};

// Reads the rows of a found block (header already echoed) up to its end.
void read_node_value_rows(Model& model, WorkFileSet& files, BlockInput& block, InputEchoTrace& echo,
                          const NodeValueRows& rows, Mat<double>& values, std::int32_t& error_count,
                          std::int32_t& given);

// Reads [LOAD_NODE] (the first line beginning "[LOA" or "[loa" whose bytes 6-7
// are not "_E"/"_e"). Clears NODE_LOAD (6 x NUMBER_NODE rows, every case
// column) first. Adds its errors to error_count and sets loads_given to 1 for
// every line that obtained its case slot.
void read_load_node(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& loads_given);

}  // namespace ortelan
