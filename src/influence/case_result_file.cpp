#include "influence/case_result_file.h"

#include <algorithm>
#include <cmath>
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

// The records of a member move through a buffer of whole entities (every
// case and component of each), at most about 256 KiB, kept per thread and
// reused: one read or write per block instead of one per record, and no
// fresh pages for each member.
constexpr std::size_t BLOCK_VALUES = std::size_t{1} << 15;

std::vector<double>& block_buffer(std::size_t values) {
    thread_local std::vector<double> buffer;
    if (buffer.size() < values) buffer.resize(values);
    return buffer;
}

// Entities per block for records of `per_entity` values (at least one).
std::int32_t block_entities(std::size_t per_entity, std::int32_t entities) {
    const std::size_t n = std::max<std::size_t>(1, BLOCK_VALUES / std::max<std::size_t>(per_entity, 1));
    return static_cast<std::int32_t>(std::min<std::size_t>(n, static_cast<std::size_t>(std::max(entities, 0))));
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
    const std::size_t cases = static_cast<std::size_t>(std::max(h.case_count, 0));
    const std::size_t nc = static_cast<std::size_t>(std::max(h.component_count, 0));
    const std::size_t per_entity = cases * nc;
    if (per_entity > 0 && h.entity_count > 0) {
        // The records of a block of entities gathered in file order, then
        // written at once; each (c, k) column of the image is contiguous over
        // the block's entities.
        const std::int32_t step = block_entities(per_entity, h.entity_count);
        std::vector<double>& buffer = block_buffer(per_entity * static_cast<std::size_t>(step));
        for (std::int32_t first = 1; first <= h.entity_count; first += step) {
            const std::int32_t count = std::min(step, h.entity_count - first + 1);
            for (std::int32_t c = 1; c <= h.case_count; ++c)
                for (std::int32_t k = 1; k <= h.component_count; ++k) {
                    const double* from = &image(first, c, k);
                    (void)image(first + count - 1, c, k);  // (the block's last entity, checked in checked builds)
                    double* to = buffer.data() + static_cast<std::size_t>(c - 1) * nc + static_cast<std::size_t>(k - 1);
                    for (std::int32_t i = 0; i < count; ++i) to[static_cast<std::size_t>(i) * per_entity] = from[i];
                }
            if (!f.write_f64s(buffer.data(), per_entity * static_cast<std::size_t>(count))) break;
        }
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
    const std::size_t cases = static_cast<std::size_t>(h.case_count);
    const std::size_t nc = static_cast<std::size_t>(h.component_count);
    const std::size_t per_entity = cases * nc;
    if (per_entity == 0 || h.entity_count == 0) return true;
    // A member that holds all its records is read a block of entities at a
    // time and spread over the image column by column. A shorter one is read
    // record by record below, so that every whole record before the cut
    // reaches the image.
    const std::int64_t at = file.position();
    const std::int64_t size = file.size();
    const std::int64_t needed = 8 * static_cast<std::int64_t>(per_entity) * h.entity_count;
    if (at >= 0 && size >= 0 && size - at >= needed) {
        const std::int32_t step = block_entities(per_entity, h.entity_count);
        std::vector<double>& buffer = block_buffer(per_entity * static_cast<std::size_t>(step));
        for (std::int32_t first = 1; first <= h.entity_count; first += step) {
            const std::int32_t count = std::min(step, h.entity_count - first + 1);
            if (!file.read_f64s(buffer.data(), per_entity * static_cast<std::size_t>(count))) return false;
            for (std::int32_t c = 1; c <= h.case_count; ++c)
                for (std::int32_t k = 1; k <= h.component_count; ++k) {
                    double* to = &image(first, c, k);
                    (void)image(first + count - 1, c, k);  // (the block's last entity, checked in checked builds)
                    const double* from =
                        buffer.data() + static_cast<std::size_t>(c - 1) * nc + static_cast<std::size_t>(k - 1);
                    for (std::int32_t i = 0; i < count; ++i) to[i] = from[static_cast<std::size_t>(i) * per_entity];
                }
        }
        return true;
    }
    std::vector<double> row(nc);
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

std::optional<CaseResultPlace> find_non_finite_case_result(WorkFileSet& files, int member) {
    BinaryFile& f = files.binary(member);
    CaseResultHeader h;
    if (!f.is_open() || !read_case_result_header(f, h)) return std::nullopt;
    if (h.entity_count <= 0 || h.case_count <= 0 || h.component_count <= 0) return std::nullopt;
    const std::size_t nc = static_cast<std::size_t>(h.component_count);
    const std::size_t per_entity = static_cast<std::size_t>(h.case_count) * nc;
    const std::int32_t step = block_entities(per_entity, h.entity_count);
    std::vector<double>& buffer = block_buffer(per_entity * static_cast<std::size_t>(step));
    for (std::int32_t first = 1; first <= h.entity_count; first += step) {
        const std::int32_t count = std::min(step, h.entity_count - first + 1);
        const std::size_t values = per_entity * static_cast<std::size_t>(count);
        if (!f.read_f64s(buffer.data(), values)) return std::nullopt;
        const auto bad = std::find_if(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(values),
                                      [](double v) { return !std::isfinite(v); });
        if (bad == buffer.begin() + static_cast<std::ptrdiff_t>(values)) continue;
        const auto at = static_cast<std::size_t>(bad - buffer.begin());
        return CaseResultPlace{first + static_cast<std::int32_t>(at / per_entity),
                               static_cast<std::int32_t>(at % per_entity / nc) + 1};
    }
    return std::nullopt;
}

}  // namespace ortelan
