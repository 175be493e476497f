#pragma once
// The two files of the fatigue design written after its last element:
// the final result records on the .ZFA member (the girder panels, then the
// cross-beam panels, per lane the thinned bending curves and their
// extremes, base lengths and cycles) and the hand-over file
// "<base>_Quillborough疲労設計用.DAT" of the girder design program (per girder
// panel and lane the two largest bending cycles at both ends).
#include <string_view>

#include "moving_loads/fatigue_curve_table.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// Rewinds the .ZFA member (which cuts it) and writes the final records. A
// failed write ends the program with status 4, naming the member.
void write_fatigue_result_file(const Model& m, const FatigueCurveTable& t, WorkFileSet& files);

// Writes the hand-over file in the results folder, opened through the
// retry box (Cancel: a check-listing line, status 4) and closed after its
// last record; a failed write removes it and ends with status 4.
void write_fatigue_handover_file(const Model& m, const FatigueCurveTable& t, WorkFileSet& files,
                                 std::string_view input_base_name);

}  // namespace ortelan
