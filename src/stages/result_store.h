#pragma once
// The result store: a snapshot of the analysed model in .Z1D (model, grid and
// case tables), .Z1F (element connectivity) and .Z1R (nodes and supports),
// written once at the end of a calculation, and the casting-state tail that
// slab-casting runs append to .Z3F. An input opened again is shown from the
// store and the case-result members without a new calculation.
//
// Every file is a byte stream without record marks: int32 little-endian,
// float64, logicals of 4 bytes (true = -1), texts blank-padded (names 20
// bytes, the title 256).
#include <array>
#include <cstdint>
#include <string_view>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Version stamp of the store layout, written after the live-lane lines.
inline constexpr std::int32_t RESULT_STORE_VERSION = 20070118;

// Writes .Z1D, .Z1F and .Z1R from their start, and for GIRDER_TYPE 2 or 3
// appends the casting-state tail at the end of .Z3F. `model_3d` is the run's
// analysis dimension (the value the input echo lists). Each member is flushed
// and checked after writing: a failed write ends the program with status 4
// (nothing is marked complete after a damaged store). A slab-casting run
// (GIRDER_TYPE 2 with a casting state) stores the section constants of every
// casting step and leaves the section table at the last step's. An
// after-composite store keeps the earlier run's element names and sections
// beside the model (before_composite_transfer.h); `input_stem`, this input's
// folder and base name, tells whether that earlier run is this input itself.
void write_result_store(Model& m, WorkFileSet& files, bool model_3d, std::string_view input_stem = {});

// Reads the head of .Z1D (title and capacities dropped) and replaces
// CASE_NAME 1..n by the stored names when the whole list is read. Any failure
// (a short or unreadable store, a count below 0 or above MAX_CASE_NAME) sets
// NUMBER_CASE_NAME to 0 and leaves CASE_NAME as it was.
void read_stored_case_names(Model& m, WorkFileSet& files);

// The four case positions the girder diagrams show, from CASE_MARK_1, 4 and 5
// and the names of the current CASE_NAME table.
std::array<std::int32_t, 4> diagram_case_range(const Model& m);

// Fills DIAGRAM_CASE_RANGE, DISPLAY_NODE_RESULT, GIRDER_DISP_RESULT (in mm)
// and GIRDER_FORCE_RESULT from .Z3F and .Z3D, and takes the casting state
// over from a .Z3F tail of an after-composite run. A member that cannot be
// read, or whose header does not fit the model (entity count, case count
// other than NUMBER_CASE_NAME, more than 12 element or 6 node components),
// sets NUMBER_CASE_NAME to 0: no results are shown. A missing or damaged
// tail only leaves CASTING_STATE_PRESENT false.
void read_stored_results(Model& m, WorkFileSet& files);

// What a reader of a casting-state tail asks of it beyond complete counts
// that fit the model (elements, girders, cross beams).
struct CastingTailChecks {
    bool marks_agree = false;     // the first and third word after the logical are equal
    std::int32_t flag_limit = 0;  // above 0: step flags in 1..flag_limit, element steps in
                                  // 1..N + 1 and panel steps in 0..N + 1 (N casting steps)
};

// Reads a casting-state tail from the current position of `f` into the
// CastingState. CASTING_STATE_PRESENT is set only when the tail is present,
// read whole and passes `checks`; otherwise it stays false with
// NUMBER_CASTING_STEP as far as read, the tables read so far keeping their
// contents. Never fails.
void read_casting_state_tail(Model& m, BinaryFile& f, const CastingTailChecks& checks);

}  // namespace ortelan
