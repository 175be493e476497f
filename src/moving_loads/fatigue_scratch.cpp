/*
 * Carries the raw variation curves through the .ZFA member: the header is written at its start,
 * and the reader later takes the records back strictly in sequence. read_header has to come first,
 * as it alone rewinds; each read_lane goes on where the last one stopped, so its calls must follow
 * the order of the records. Sizes come from the lane plan, and the counts in the file are only
 * compared with it.
 */
#include "moving_loads/fatigue_scratch.h"

#include <string>

#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

static_assert(FATIGUE_SCRATCH_HEADER_BYTES == 2 * sizeof(std::int32_t), "the header is two integers");

void FatigueRecordBuffer::put_text(std::string_view s, std::size_t n) {
    const std::string t = fit_to_width(s, n);
    put(t.data(), t.size());
}

// The chain stops at the first step that fails, so no count is written unless the member is open
// and rewound.
void write_fatigue_scratch_header(WorkFileSet& files, std::int32_t elements, std::int32_t lanes) {
    BinaryFile& out = files.binary(WF_ZFA);
    if (!out.is_open() || !out.rewind() || !out.write_i32(elements) || !out.write_i32(lanes))
        end_program(EXIT_FILE_ERROR,
                    files.member_name(WF_ZFA) + ": the fatigue curves cannot be written: " + files.error(WF_ZFA));
}

FatigueScratchReader::FatigueScratchReader(WorkFileSet& files) : files_(files) {}

// Does not return, so callers go on only with completely read values.
void FatigueScratchReader::short_records() const {
    end_program(EXIT_FILE_ERROR, files_.member_name(WF_ZFA) + ": the fatigue curves end early or cannot be read");
}

void FatigueScratchReader::unexpected(const std::string& what) const {
    end_program(EXIT_INTERNAL_ERROR, files_.member_name(WF_ZFA) + ": the fatigue curves hold " + what);
}

void FatigueScratchReader::read_header(std::int32_t elements, std::int32_t lanes) {
    BinaryFile& in = files_.binary(WF_ZFA);
    std::int32_t head[2] = {0, 0};
    if (!in.is_open() || !in.rewind() || !in.read_i32s(head, 2)) short_records();
    // Another number of lanes would shift every record after the first element, so this is settled
    // before a curve is read.
    if (head[0] != elements || head[1] != lanes)
        unexpected(std::to_string(head[0]) + " elements and " + std::to_string(head[1]) + " lanes where " +
                   std::to_string(elements) + " and " + std::to_string(lanes) + " are expected");
}

void FatigueScratchReader::read_lane(const FatigueLanePlan& plan, std::int32_t e, std::vector<double>& x,
                                     std::vector<double>& forces) {
    BinaryFile& in = files_.binary(WF_ZFA);
    x.clear();
    forces.clear();
    std::int32_t head[4] = {0, 0, 0, 0};
    if (!in.read_i32s(head, 4)) short_records();
    if (head[0] != e || head[1] != plan.lane || head[2] != plan.first || head[3] != plan.last)
        unexpected("the lane header (" + std::to_string(head[0]) + ", " + std::to_string(head[1]) + ", " +
                   std::to_string(head[2]) + ", " + std::to_string(head[3]) + ") where element " + std::to_string(e) +
                   ", lane " + std::to_string(plan.lane) + " from cross beam " + std::to_string(plan.first) + " to " +
                   std::to_string(plan.last) + " is expected");
    x.reserve(static_cast<std::size_t>(plan.points));
    forces.reserve(12 * static_cast<std::size_t>(plan.points));
    // A lane without panels has only its header here: the loop is skipped and both vectors stay
    // empty.
    for (const FatigueLanePanel& panel : plan.panels) {
        std::int32_t ph[2] = {0, 0};
        if (!in.read_i32s(ph, 2)) short_records();
        if (ph[0] != panel.s || ph[1] != panel.written)
            unexpected("the panel (" + std::to_string(ph[0]) + ", " + std::to_string(ph[1]) + ") of element " +
                       std::to_string(e) + ", lane " + std::to_string(plan.lane) + " where (" +
                       std::to_string(panel.s) + ", " + std::to_string(panel.written) + ") is expected");
        const std::size_t n = static_cast<std::size_t>(panel.written);
        // The buffer is a member so that its storage is reused from panel to panel.
        points_.resize(13 * n);
        if (n > 0 && !in.read_f64s(points_.data(), 13 * n)) short_records();
        for (std::size_t i = 0; i < n; ++i) {
            // Splits 13 values into one position and twelve forces: for i = 1, value 13 is the
            // position and values 14 to 25 are the forces.
            const double* p = points_.data() + 13 * i;
            x.push_back(p[0]);
            forces.insert(forces.end(), p + 1, p + 13);
        }
    }
}

}  // namespace ortelan
