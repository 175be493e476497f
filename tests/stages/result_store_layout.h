/*
 * Decodes a copy of the store held in memory in a single forward pass, with every read going
 * through one ByteCursor. Counts read early set the lengths of later arrays, so the order of the
 * statements is the file layout, and a value that is not kept must still be read to move the
 * cursor on. The first read that does not fit marks the cursor as failed for good; later reads
 * then give zeros or empty results. The pass therefore runs to its end on a damaged file without
 * throwing, and the image it returns can be partly filled.
 */
#pragma once
// A reader of the result store's main file written from its layout table,
// for the tests: it walks the items in order, with the counts the file itself
// gives, and keeps what the tests look at. `complete` says that every item
// was there and the file ends right after the last one.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ortelan::test {

// A failed read leaves the position where it was, and nothing sets `ok_` back to true, so one
// check after many reads covers them all.
class ByteCursor {
public:
    explicit ByteCursor(std::string bytes) : b_(std::move(bytes)) {}
    bool ok() const { return ok_; }
    std::size_t at() const { return at_; }
    std::size_t size() const { return b_.size(); }
    // False for a file that is too short as well as for one with bytes left over.
    bool at_end() const { return ok_ && at_ == b_.size(); }

    std::int32_t i32() {
        // The zero is what the caller gets when `take` fails, since `take` then leaves its target
        // untouched.
        std::int32_t v = 0;
        take(&v, 4);
        return v;
    }
    double f64() {
        double v = 0;
        take(&v, 8);
        return v;
    }
    std::string text(std::size_t n) {
        // A read may end exactly on the last byte: at 8 of 12 bytes, 4 more fit and 5 do not.
        if (!ok_ || at_ + n > b_.size()) {
            ok_ = false;
            return {};
        }
        std::string s = b_.substr(at_, n);
        at_ += n;
        return s;
    }
    // A name without its trailing blanks.
    std::string name(std::size_t n = 20) {
        // The cursor moves by the full field width however much is trimmed, and an all-blank field
        // gives an empty name.
        std::string s = text(n);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // A zero or negative count reads nothing and is no failure. The `ok_` test stops a damaged
    // count early: with 8 bytes left and a count of 2,000,000,000, two values are read, the failed
    // third is stored as 0 and the loop ends.
    std::vector<std::int32_t> i32s(std::int64_t n) {
        std::vector<std::int32_t> v;
        for (std::int64_t k = 0; k < n && ok_; ++k) v.push_back(i32());
        return v;
    }
    std::vector<double> f64s(std::int64_t n) {
        std::vector<double> v;
        for (std::int64_t k = 0; k < n && ok_; ++k) v.push_back(f64());
        return v;
    }
    std::vector<std::string> names(std::int64_t n) {
        std::vector<std::string> v;
        for (std::int64_t k = 0; k < n && ok_; ++k) v.push_back(name());
        return v;
    }

private:
    void take(void* p, std::size_t n) {
        if (!ok_ || at_ + n > b_.size()) {
            ok_ = false;
            return;
        }
        // Copied bytewise because a double may start at any offset, for example right after a
        // 4-byte integer.
        std::memcpy(p, b_.data() + at_, n);
        at_ += n;
    }
    std::string b_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Arrays are flat and in file order; fields of items that the file does not carry keep their
// defaults.
struct StoreImage {
    std::string title;
    std::vector<std::int32_t> capacities;  // the nine of items 2 to 6
    std::vector<std::string> case_names, load_case_names;
    std::int32_t nodes = 0, elements = 0, sections = 0, materials = 0;
    std::vector<std::string> node_names, element_names;
    std::vector<std::int32_t> section_flags;
    std::vector<double> section_area;
    std::int32_t always_true = 0;
    std::vector<std::int32_t> marks_1_2;
    std::vector<std::int32_t> item_22;
    std::int32_t spans = 0, lines = 0, cross_lines = 0, girders = 0, sways = 0;
    std::vector<std::int32_t> upper_lower;
    std::vector<std::int32_t> grid_point_map, grid_node, girder_element, sway_element;
    std::vector<std::string> line_names, cross_names, girder_names, sway_names;
    std::vector<std::int32_t> sway_cross_index;
    std::vector<double> line_points, girder_points, span_lengths;
    std::vector<std::int32_t> span_rows;  // item 39: two values per row
    bool span_rows_present = false;
    std::int32_t center_line = 0;
    std::vector<double> span_lane;
    std::vector<std::int32_t> combination_marks;  // the count, then the values
    std::vector<std::string> section_names, material_names;
    std::int32_t model_3d = 0;
    std::vector<std::int32_t> sway_kind;
    std::vector<double> plan_lengths;
    std::vector<std::int32_t> live_lane_lines;
    // Byte position of `version`, taken just before it is read.
    std::size_t version_offset = 0;
    std::int32_t version = 0;
    std::vector<std::int32_t> one_to_five;
    std::int32_t girder_type = 0;
    // Item 52, read by the girder type: type 2 its logical and, when true,
    // the casting body, the composite constants and the constants of every
    // step (four per section); type 5 the three groups of section constants,
    // the case count and the fourth group.
    std::int32_t casting_logical = 0;
    std::int32_t casting_steps = 0;
    std::vector<double> cast_lengths;
    std::vector<double> slab_constants, step_constants;
    // Twelve values per section, followed by four more per section when the case count is 4: with
    // two sections, 24 or 32 values.
    std::vector<double> stage_constants;
    std::int32_t time_dependent_cases = 0;
    std::int32_t spring_count = 0;
    std::vector<double> spring_matrices;
    bool complete = false;
};

inline StoreImage read_store_image(const std::string& bytes) {
    ByteCursor c(bytes);
    StoreImage s;
    s.title = c.name(256);
    s.capacities = c.i32s(9);
    s.case_names = c.names(c.i32());
    s.load_case_names = c.names(c.i32());
    s.nodes = c.i32();
    s.elements = c.i32();
    s.node_names = c.names(s.nodes);
    s.element_names = c.names(s.elements);
    c.i32s(s.nodes);
    c.i32s(s.elements);
    // 16 bytes per element, read only to pass over them; the `ok` test ends the loop early on a
    // damaged element count.
    for (std::int32_t e = 0; e < s.elements && c.ok(); ++e) {
        c.f64();
        c.i32s(2);
    }
    s.sections = c.i32();
    s.materials = c.i32();
    // Each section takes 36 bytes: a flag and four doubles, of which only the first is kept.
    for (std::int32_t k = 0; k < s.sections && c.ok(); ++k) {
        s.section_flags.push_back(c.i32());
        s.section_area.push_back(c.f64());
        c.f64s(3);
    }
    c.f64s(2 * static_cast<std::int64_t>(s.materials));
    s.always_true = c.i32();
    s.marks_1_2 = c.i32s(2);
    // Read ahead of the rest because its sign decides the length of the item: a negative value is
    // followed by two integers, any other by one.
    const std::int32_t third = c.i32();
    s.item_22 = {third, c.i32()};
    if (third < 0) s.item_22.push_back(c.i32());
    s.spans = c.i32();
    s.lines = c.i32();
    s.cross_lines = c.i32();
    s.girders = c.i32();
    s.sways = c.i32();
    s.upper_lower = c.i32s(2);
    // Widened to 64 bits so that the products below are not formed in 32 bits.
    const std::int64_t g = s.girders, w = s.sways, l = s.lines, x = s.cross_lines;
    s.grid_point_map = c.i32s(g * w);
    s.grid_node = c.i32s(g * w);
    // One element between neighbouring cross beams on each girder: 2 girders and 3 cross beams
    // give 4 here and 1 x 3 = 3 in the next item. The clamp keeps a count of zero from turning
    // negative.
    s.girder_element = c.i32s(g * std::max<std::int64_t>(w - 1, 0));
    s.sway_element = c.i32s(std::max<std::int64_t>(g - 1, 0) * w);
    s.line_names = c.names(l);
    s.cross_names = c.names(x);
    s.girder_names = c.names(g);
    s.sway_names = c.names(w);
    s.sway_cross_index = c.i32s(w);
    s.line_points = c.f64s(3 * l * x);
    s.girder_points = c.f64s(3 * g * x);
    s.span_lengths = c.f64s(s.spans);
    // Without a span the item is absent altogether; otherwise it has one row more than there are
    // spans, so 2 spans give 6 integers.
    s.span_rows_present = s.spans >= 1;
    if (s.span_rows_present) s.span_rows = c.i32s(2 * (static_cast<std::int64_t>(s.spans) + 1));
    s.center_line = c.i32();
    s.span_lane = c.f64s(2 * w);
    const std::int32_t marks = c.i32();
    // The count stays in front, so the values start at index 1.
    s.combination_marks = {marks};
    for (std::int32_t v : c.i32s(marks)) s.combination_marks.push_back(v);
    s.section_names = c.names(s.sections);
    s.material_names = c.names(s.materials);
    s.model_3d = c.i32();
    s.sway_kind = c.i32s(w);
    s.plan_lengths = c.f64s(s.elements);
    s.live_lane_lines = c.i32s(20);
    s.version_offset = c.at();
    s.version = c.i32();
    s.one_to_five = c.i32s(5);
    s.girder_type = c.i32();
    if (s.girder_type == 2) s.casting_logical = c.i32();
    // Only the lowest bit is tested, so both 1 and -1 count as true.
    if (s.girder_type == 2 && (s.casting_logical & 1) != 0) {
        s.casting_steps = c.i32();
        c.i32s(s.casting_steps);
        const std::int32_t elements = c.i32();
        s.cast_lengths = c.f64s(elements);
        c.i32s(2 * static_cast<std::int64_t>(elements));
        // The two declarators are initialised from left to right, which keeps the reads in file
        // order. The second integer is one more than the panels: 3 gives 2.
        const std::int64_t girders = c.i32(), panels = std::max<std::int64_t>(c.i32() - 1, 0);
        c.f64s(girders * panels);
        c.i32s(2 * girders * panels);
        s.slab_constants = c.f64s(4 * static_cast<std::int64_t>(s.sections));
        // Four values per section and step: 2 sections and 3 steps give 24.
        s.step_constants = c.f64s(4 * static_cast<std::int64_t>(s.sections) * std::max(s.casting_steps, 0));
    }
    if (s.girder_type == 5) {
        s.stage_constants = c.f64s(12 * static_cast<std::int64_t>(s.sections));
        s.time_dependent_cases = c.i32();
        if (s.time_dependent_cases == 4)
            for (double v : c.f64s(4 * static_cast<std::int64_t>(s.sections))) s.stage_constants.push_back(v);
    }
    s.spring_count = c.i32();
    // 36 values for each spring; a negative count reads none.
    s.spring_matrices = c.f64s(36 * static_cast<std::int64_t>(std::max(s.spring_count, 0)));
    s.complete = c.at_end();
    return s;
}

}  // namespace ortelan::test
