#pragma once
// The case-result members .Z3D, .Z3R (nodes, 6 values) and .Z3F (elements,
// 12 values): the results of every named load case of the stage. A member is
// three int32 (entity count n, case count m, component count NCOMP) followed,
// for entity 1..n (outer) and case 1..m (inner), by NCOMP reals. Every step
// that creates, updates or reads a member goes through these routines; an
// update reads the member whole, changes the image and writes it whole.
#include <cstdint>
#include <optional>
#include <string>

#include "model/work_files.h"
#include "runtime/arrays.h"

namespace ortelan {

struct CaseResultHeader {
    std::int32_t entity_count = 0;
    std::int32_t case_count = 0;
    std::int32_t component_count = 0;
    friend bool operator==(const CaseResultHeader&, const CaseResultHeader&) = default;
};

// Bytes of a member with this header (12 + 8 n m NCOMP).
std::int64_t case_result_member_bytes(const CaseResultHeader& h);

// Writes member `member` from its start: the header, then image(e, c, k) for
// e = 1..n, c = 1..m, k = 1..NCOMP; the member ends there. The image may be
// larger than the header. A failed write or flush ends the program with
// status 4 naming the member (no member is left looking complete).
void write_case_results(WorkFileSet& files, int member, const CaseResultHeader& h, const Cube<double>& image);

// Reads the header from the start of `file`. False when the file is shorter
// than the header or cannot be read.
bool read_case_result_header(BinaryFile& file, CaseResultHeader& h);

// Reads the n x m records that follow the header into image(e, c, k); the
// image must hold at least the header's extents. False when the member ends
// early or cannot be read (what was read stays in the image).
bool read_case_result_records(BinaryFile& file, const CaseResultHeader& h, Cube<double>& image);

// Reads a member of this run whole into `image` (which must hold at least
// the expected extents). A header other than `expected` ends the program with
// status 5, a missing, short or unreadable member with status 4; both leave
// a line naming the member in the check listing.
void read_case_results(WorkFileSet& files, int member, const CaseResultHeader& expected, Cube<double>& image);

// The record of a member that first holds a value that is not a finite
// number: its entity and case (1-based, in file order).
struct CaseResultPlace {
    std::int32_t entity = 0;
    std::int32_t case_index = 0;
};

// One pass over the records of member `member`: the first that holds a NaN or
// an infinity. nullopt when every value is finite, and when the member is not
// open or its header or records cannot be read (its readers report that).
std::optional<CaseResultPlace> find_non_finite_case_result(WorkFileSet& files, int member);

}  // namespace ortelan
