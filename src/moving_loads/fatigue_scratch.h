#pragma once
// The raw variation curves between the two passes of the fatigue design, as
// scratch records on the .ZFA member (a byte stream without record marks; I
// a 4-byte integer, R an 8-byte real, both little-endian):
//
//   header       I NUMBER_ELEMENT, I NUMBER_FATIGUE_LANE           once
//   lane header  I element, I lane, I first, I last cross beam     per element and lane
//   panel        I cross beam s, I points that follow              per panel s = first .. last - 1
//   point        R position, R F(1) .. F(12)                       per point written
//
// An element's records have the same size for every element (they depend on
// the lanes only), so the first pass may write each at its own place.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "moving_loads/fatigue_lanes.h"

namespace ortelan {

struct WorkFileSet;

// The header's size: the first lane header follows it.
inline constexpr std::int64_t FATIGUE_SCRATCH_HEADER_BYTES = 8;

// Records built in memory before they go to the file in one write: one
// element's scratch records, or one record group of the final result file.
class FatigueRecordBuffer {
public:
    // Empties the buffer, with room for `bytes`.
    void reset(std::size_t bytes = 0) {
        bytes_.resize(bytes);
        at_ = 0;
    }
    void put_i32(std::int32_t v) { put(&v, 4); }
    void put_f64(double v) { put(&v, 8); }
    void put_f64s(const double* v, std::size_t n) { put(v, 8 * n); }
    // A text fitted to n bytes (fit_to_width).
    void put_text(std::string_view s, std::size_t n);
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return at_; }

private:
    // Inline: the first pass puts every load position of every element.
    void put(const void* p, std::size_t n) {
        if (at_ + n > bytes_.size()) bytes_.resize(at_ + n);
        std::memcpy(bytes_.data() + at_, p, n);
        at_ += n;
    }
    std::vector<unsigned char> bytes_;
    std::size_t at_ = 0;
};

// The scratch header; a failed write ends the program with status 4,
// naming the .ZFA member.
void write_fatigue_scratch_header(WorkFileSet& files, std::int32_t elements, std::int32_t lanes);

// Reads the scratch records back in the order they were written. A member
// that ends early or cannot be read ends the program with status 4, records
// that are not the ones expected (another element, lane, cross-beam range,
// panel or point count) with status 5; either names the member.
class FatigueScratchReader {
public:
    explicit FatigueScratchReader(WorkFileSet& files);
    // Rewinds the member and reads the header, which must match.
    void read_header(std::int32_t elements, std::int32_t lanes);
    // Element e's raw curve of lane `plan`: n points with positions x[i] and
    // forces[12 i .. 12 i + 11] (as computed).
    void read_lane(const FatigueLanePlan& plan, std::int32_t e, std::vector<double>& x, std::vector<double>& forces);

private:
    [[noreturn]] void short_records() const;
    [[noreturn]] void unexpected(const std::string& what) const;
    WorkFileSet& files_;
    std::vector<double> points_;
};

}  // namespace ortelan
