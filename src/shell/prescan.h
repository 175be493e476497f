#pragma once
// Input pre-scan: the capacities of the working tables, counted from the
// cleaned input copy before any table exists.
//
// The pre-scan counts block rows and names and turns them into capacities with
// fixed margins; it never rejects an input. Each block is found the way its
// reader finds it (same prefixes, same column rules, same row keys), so a
// block that a reader accepts is always counted. A grid input's load blocks
// reach the general-model readers through the pass-through copy, which finds
// headers on the left-adjusted line; where that copy and the reader could pick
// different blocks, both are counted (the capacities are upper bounds).
//
// The scans rewind the input and leave its position undefined; every later
// reader rewinds it again. A read error ends the input as end of file does.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_counts.h"
#include "runtime/workfile.h"

namespace ortelan {

// Length of a record as the pre-scan reads it (a longer line is cut).
inline constexpr std::size_t PRESCAN_RECORD_LENGTH = 512;

// Largest factor by which the [GRID_COOR] division rows are taken to multiply
// the cross-beam panels (the reader itself rejects more cross beams than its
// capacity allows).
inline constexpr std::int64_t MAX_DIVISION_FACTOR = 1000;

// Runs the pre-scan for the input kind given by the first letter of the input
// extension (with or without its dot): "U"/"u" the card-image pre-scan;
// "A"/"a"/"I"/"i" the block pre-scan; any other letter scans nothing.
// MAX_SPRING is set to 1 first. Messages go to the check listing; for a
// grid input or a general model first one warning for each line that looks
// like a block header of its kind but is none (unknown_header_warning, with
// grid_input_headers or general_model_headers). Returns the number of those
// warnings.
int prescan_input(TextFile& check_listing, TextFile& input, std::string_view input_extension, ModelCounts& counts);

// Grid (.abd) and general-model (.inp) inputs: sets GIRDER_TYPE, MAX_GIRDER,
// MAX_LINE, MAX_SWAY, MAX_CROSS, MAX_DECK_LOAD, MAX_POINT_LOAD,
// MAX_LIVE_SECTION, MAX_ELEMENT, MAX_NODE, MAX_LOAD_CASE, MAX_LOCAL_AXIS and
// MAX_SPRING.
void prescan_block_input(TextFile& check_listing, TextFile& input, ModelCounts& counts);

// Card-image grid inputs (.ucg): reads the first data set (up to the first
// card with "END" in columns 1-3) and sets MAX_NODE, MAX_ELEMENT,
// MAX_LOAD_CASE, MAX_LOCAL_AXIS, MAX_LINE, MAX_GIRDER, MAX_CROSS, MAX_SWAY,
// MAX_DECK_LOAD, MAX_POINT_LOAD, MAX_LIVE_SECTION, and GIRDER_TYPE for its own
// input: 2 when the title card (second line) has "PRE" in columns 45-47 (the
// before-composite set of a two-data-set file), else 1.
void prescan_ucg_input(TextFile& input, ModelCounts& counts);

// The same scans on records already read (each record as read, without its
// line end; records beyond PRESCAN_RECORD_LENGTH bytes are cut). Lines for
// the check listing are appended to `check_lines` (CP932, without line ends).
void prescan_block_records(const std::vector<std::string>& records, ModelCounts& counts,
                           std::vector<std::string>& check_lines);
void prescan_ucg_records(const std::vector<std::string>& records, ModelCounts& counts);

// Bytes that the working tables (those allocated whole; the tables that take
// memory only for the rows written are not counted) may take. Capacities that
// would need more, whether declared in the input (the card-image CONTROL
// figures) or counted from it, are refused as an input error before any table
// is allocated.
inline constexpr std::int64_t MAX_MODEL_TABLE_BYTES = std::int64_t{8} << 30;

// The check-listing lines (CP932) that refuse the capacities of `counts`
// (with the fixed capacities already set) when their tables would exceed
// MAX_MODEL_TABLE_BYTES; empty when they fit.
std::vector<std::string> capacity_bound_error(const ModelCounts& counts);

// Reads the records of a text file from its start for the pre-scan: up to end
// of file or a read error, each cut to PRESCAN_RECORD_LENGTH bytes.
std::vector<std::string> read_prescan_records(TextFile& input);

}  // namespace ortelan
