#pragma once
// The rows of the deck-load block that load the main girders themselves: the
// girder self weight (GIRD), the haunch given by its intensities (G_HA) or by
// its shape (A_HA, two input lines), and the checked-only haunch row (S_HA).
// Each loaded girder of a row's range gets a line load of its own on the
// girder line, named after the row and the girder.
#include <cstdint>
#include <string_view>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// The plan distance of C from the line through A and B, whose plan length
// |AB| is `length` (not near zero).
void compute_point_line_distance(double length, double& distance, const double a[2], const double b[2],
                                 const double c[2]);

// A GIRD or G_HA row: W1, name, two girders, two cross beams, the start and
// end intensity of every interval. False when the row does not read (the
// caller lists it); names not found are listed and counted here.
bool read_girder_load_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count);

// An A_HA row; its second line (the widths and heights) is read from the
// input as it stands when both cross beams are found. False when either line
// does not read.
bool read_haunch_shape_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count);

// An S_HA row: its girder names are looked up, nothing is stored.
bool read_checked_haunch_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count);

}  // namespace ortelan
