#pragma once
// Lookups shared by the model input, the frame core and the grid readers: a
// user node number to its node index, an integer to its position in a table,
// a girder, cross-beam or line name to its index; and the guarded division
// of the grid geometry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/work_files.h"
#include "runtime/arrays.h"
#include "runtime/cp932.h"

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

// The positions of entries 1..count of an integer table by value, built once
// for many lookups: find() gives what find_integer_index gives (the first
// position of a value, -1 for none). The table must not change meanwhile.
class IntegerIndex {
public:
    IntegerIndex(std::int32_t count, const Vec<std::int32_t>& table);
    std::int32_t find(std::int32_t value) const;

private:
    std::unordered_map<std::int32_t, std::int32_t> first_;
};

// find_node_index with the node numbers' index.
std::int32_t find_node_index(WorkFileSet& files, const IntegerIndex& node_numbers, std::int32_t node_number,
                             std::string_view owner_name, std::int32_t& error_count, std::string_view title,
                             std::int32_t owner_number);

// Bytes of the not-found line of find_line_index.
inline constexpr std::size_t LINE_LOOKUP_MESSAGE_WIDTH = 256;

// The index 1..count of the first entry of `names` equal to `name`, both with
// trailing blanks removed (byte for byte: case and leading blanks count), or 0
// when there is none (always for a count of 0 or less).
//
// A miss is reported unless error_count is -1 (a silent lookup, used to try
// a second table after a first one) or `listing` is null or not open: 1 is
// added to error_count and `listing` gets one line, the trimmed `message`
// (the caller's context, such as "[GRID_COMMON]: 道路中心線入力エラー: "
// with the name), "  入力した線(主桁,横桁)名 = ", the trimmed name and
// " は存在しない！", cut to 256 bytes on a character boundary. The caller's
// message is not changed, so a prefix set once serves every lookup.
std::int32_t find_line_index(std::string_view name, std::int32_t& error_count, TextFile* listing, std::int32_t count,
                             const Vec<Name20>& names, std::string_view message);

// The silent form of find_line_index: the index, or 0 with nothing reported.
std::int32_t find_line_index_silently(std::string_view name, std::int32_t count, const Vec<Name20>& names);

// Entries 1..count of a name table by their trimmed text, built once for the
// many lookups of a block or a transfer: find() gives what find_line_index
// gives (the first index of the name, else 0, with the miss reported in the
// same way), find_silently() what find_line_index_silently gives. The names
// must not change meanwhile.
class LineNameIndex {
public:
    LineNameIndex(std::int32_t count, const Vec<Name20>& names);
    std::int32_t find(std::string_view name, std::int32_t& error_count, TextFile* listing,
                      std::string_view message) const;
    std::int32_t find_silently(std::string_view name) const;
    // Takes in entry `index` appended to the names (the count grows to it),
    // unless an earlier entry holds its name.
    void add(std::int32_t index);

private:
    std::int32_t count_;
    const Vec<Name20>& names_;
    std::unordered_map<std::string_view, std::int32_t> first_;
};

// A part of a grid node name (girder name, "-", cross-beam name), by the first
// character of `kind`: 'S' the part after the first "-" (blank when there is
// none), 'G' the part before it (the whole name when there is none); any
// other kind gives blanks. The name is taken as its first 20 bytes; the part
// is cut or blank-padded to `width` bytes (cut on a character boundary).
std::string split_member_name(std::string_view kind, std::string_view name, std::size_t width = 20);

// a / b, or 1.0E200 with the sign of a·b (zero counting as positive) when
// |b| <= 1.0E-100.
double divide_guarded(double a, double b);

}  // namespace ortelan
