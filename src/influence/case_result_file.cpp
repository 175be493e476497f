#include "influence/case_result_file.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "model/output_retry.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

bool image_holds(const Cube<double>& image, const CaseResultHeader& h) {
    if (h.entity_count <= 0 || h.case_count <= 0 || h.component_count <= 0) return true;
    return image.extent(1) >= h.entity_count && image.extent(2) >= h.case_count && image.extent(3) >= h.component_count;
}

}  // namespace

std::int64_t case_result_member_bytes(const CaseResultHeader& h) {
    return 12 + 8 * static_cast<std::int64_t>(h.entity_count) * h.case_count * h.component_count;
}

void write_case_results(WorkFileSet& files, int member, const CaseResultHeader& h, const Cube<double>& image) {
    if (!image_holds(image, h))
        end_program(EXIT_INTERNAL_ERROR,
                    files.member_name(member) + ": the results to write are smaller than their counts");
    BinaryFile& f = files.binary(member);
    // A member that is not open takes no write and reports none: refused here.
    if (!f.is_open()) end_on_write_failure(files.member_name(member) + ": not open");
    f.rewind();
    const std::int32_t head[3] = {h.entity_count, h.case_count, h.component_count};
    f.write_i32s(head, 3);
    std::vector<double> row(static_cast<std::size_t>(std::max(h.component_count, 0)));
    for (std::int32_t e = 1; e <= h.entity_count; ++e)
        for (std::int32_t c = 1; c <= h.case_count; ++c) {
            for (std::int32_t k = 1; k <= h.component_count; ++k) row[static_cast<std::size_t>(k - 1)] = image(e, c, k);
            f.write_f64s(row.data(), row.size());
        }
    f.end_file();
    require_members_written(files, {member});
}

bool read_case_result_header(BinaryFile& file, CaseResultHeader& h) {
    if (!file.rewind()) return false;
    std::int32_t head[3] = {0, 0, 0};
    if (!file.read_i32s(head, 3)) return false;
    h = CaseResultHeader{head[0], head[1], head[2]};
    return true;
}

bool read_case_result_records(BinaryFile& file, const CaseResultHeader& h, Cube<double>& image) {
    if (h.entity_count < 0 || h.case_count < 0 || h.component_count < 0 || !image_holds(image, h)) return false;
    std::vector<double> row(static_cast<std::size_t>(h.component_count));
    for (std::int32_t e = 1; e <= h.entity_count; ++e)
        for (std::int32_t c = 1; c <= h.case_count; ++c) {
            if (!row.empty() && !file.read_f64s(row.data(), row.size())) return false;
            for (std::int32_t k = 1; k <= h.component_count; ++k) image(e, c, k) = row[static_cast<std::size_t>(k - 1)];
        }
    return true;
}

void read_case_results(WorkFileSet& files, int member, const CaseResultHeader& expected, Cube<double>& image) {
    BinaryFile& f = files.binary(member);
    const std::string name = files.member_name(member);
    // The line in the check listing comes first: the user reads the reason
    // there, whatever else reports the end. The listing is CP932, so it names
    // the member by its CP932 path text.
    const std::string_view listed = trim_right(files.WORK_FILE_NAME_TEXT[static_cast<std::size_t>(member)]);
    const std::string listed_name = listed.empty() ? std::string(work_file_extension(member)) : std::string(listed);
    auto fail = [&](int status, const std::string& reason) {
        TextFile& chk = files.chk();
        if (chk.is_open()) {
            chk.write_line(" " + listed_name + ": " + reason);
            chk.flush();
        }
        end_program(status, name + ": " + reason);
    };
    CaseResultHeader h;
    if (!f.is_open() || !read_case_result_header(f, h))
        fail(EXIT_FILE_ERROR, "the case results cannot be read (missing or short header)");
    if (!(h == expected))
        fail(EXIT_INTERNAL_ERROR, "the case results do not match the model (counts " + std::to_string(h.entity_count) +
                                      ", " + std::to_string(h.case_count) + ", " + std::to_string(h.component_count) +
                                      " instead of " + std::to_string(expected.entity_count) + ", " +
                                      std::to_string(expected.case_count) + ", " +
                                      std::to_string(expected.component_count) + ")");
    if (!read_case_result_records(f, h, image)) fail(EXIT_FILE_ERROR, "the case results end early or cannot be read");
}

}  // namespace ortelan
