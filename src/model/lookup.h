#pragma once
// Lookups shared by the model input and the frame core: a user node number to
// its node index, and an integer to its position in a table.
#include <cstdint>
#include <string_view>

#include "model/work_files.h"
#include "runtime/arrays.h"

namespace ortelan {

// The index 1..count of the first entry of node_numbers equal to
// node_number, or -1 when there is none (also for a count of 0 or less).
//
// A miss is an input error unless owner_number is -1 (the callers' silent
// probe): the check listing gets the trimmed title, the line "The NODE is not
// existed, Node =" with the number, and, when owner_number is positive, the
// line "for element No =" with owner_name (the referring element's name);
// error_count grows by one. When it then exceeds 999 the program ends on the
// fatal input path ("Too Many Errors (>999) in Your Data,").
std::int32_t find_node_index(WorkFileSet& files, std::int32_t count, const Vec<std::int32_t>& node_numbers,
                             std::int32_t node_number, std::string_view owner_name, std::int32_t& error_count,
                             std::string_view title, std::int32_t owner_number);

// The first position 1..count whose entry equals value, else -1 (also for a
// count of 0 or less).
std::int32_t find_integer_index(std::int32_t count, const Vec<std::int32_t>& table, std::int32_t value);

}  // namespace ortelan
