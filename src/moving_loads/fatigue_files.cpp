// The fatigue design's two files: the final result records on the .ZFA
// member and the hand-over file of the girder design program.
#include "moving_loads/fatigue_files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "listings/handover_common.h"
#include "listings/handover_files.h"
#include "listings/listing_text.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/workfile.h"

namespace ortelan {

namespace {

// An element of a panel whose curves the table holds. An index beyond the
// model or the table is treated as no element, as a deleted panel is: the
// files then keep their layout instead of reading past the table.
const FatigueElement* panel_element(const Model& m, const FatigueCurveTable& t, std::int32_t e) {
    if (e < 1 || e > m.NUMBER_ELEMENT || static_cast<std::size_t>(e) > t.element.size()) return nullptr;
    return &t.at(e);
}

// The curve of lane L (1-based), or an empty one when the element holds no
// curve for it (no points, no cycles, zeros).
const FatigueLaneCurve& lane_curve(const FatigueElement& element, std::int32_t L) {
    static const FatigueLaneCurve empty{};
    const auto k = static_cast<std::size_t>(L - 1);
    return k < element.lane.size() ? element.lane[k] : empty;
}

double point_value(const FatigueLaneCurve& curve, int d, std::size_t k) {
    const std::vector<double>& v = curve.value[static_cast<std::size_t>(d)];
    return k < v.size() ? v[k] : 0.0;
}

// ------------------------------------------------------------ result file

// The bytes of one record group, gathered before they go to the file in one
// write.
class ByteRecord {
public:
    void i32(std::int32_t v) { put(&v, 4); }
    void f64(double v) { put(&v, 8); }
    void text(std::string_view s, std::size_t n) { bytes_ += fit_to_width(s, n); }
    void clear() { bytes_.clear(); }
    const std::string& bytes() const { return bytes_; }

private:
    void put(const void* p, std::size_t n) { bytes_.append(static_cast<const char*>(p), n); }
    std::string bytes_;
};

// The element block of panel (g, s): I 0, I 0 without an element; else
// I g, I s and per lane the bending curve, extremes, base lengths and cycles.
// An element whose section flag is false is written negated, so that its
// bending values carry the sign of the other elements: its maxima become
// minus its minima and each cycle (-lower, -upper); lengths keep their sign.
void element_block(ByteRecord& r, const Model& m, const FatigueElement* element, std::int32_t g, std::int32_t s) {
    if (element == nullptr) {
        r.i32(0);
        r.i32(0);
        return;
    }
    r.i32(g);
    r.i32(s);
    const bool negate = !element->section_flag;
    const double sign = negate ? -1.0 : 1.0;
    constexpr std::array<int, 2> bending = {DESIGN_BENDING_I, DESIGN_BENDING_J};
    for (std::int32_t L = 1; L <= m.NUMBER_FATIGUE_LANE; ++L) {
        const FatigueLaneCurve& curve = lane_curve(*element, L);
        const std::int32_t K = curve.point_count();
        r.i32(K);
        for (std::size_t k = 0; k < static_cast<std::size_t>(K); ++k) {
            r.f64(curve.position[k]);
            for (int d : bending) r.f64(sign * point_value(curve, d, k));
        }
        auto result = [&](int d) -> const FatigueComponent& { return curve.result[static_cast<std::size_t>(d)]; };
        for (int d : bending) r.f64(negate ? -result(d).minimum : result(d).maximum);
        for (int d : bending) r.f64(negate ? -result(d).maximum : result(d).minimum);
        for (int d : bending) r.f64(result(d).lb1);
        for (int d : bending) r.f64(result(d).lb2);
        for (int d : bending) {
            const FatigueComponent& c = result(d);
            const std::size_t n = std::min(c.upper.size(), c.lower.size());
            r.i32(static_cast<std::int32_t>(n));
            for (std::size_t k = 0; k < n; ++k) {
                r.f64(negate ? -c.lower[k] : c.upper[k]);
                r.f64(negate ? -c.upper[k] : c.lower[k]);
            }
        }
    }
}

// ---------------------------------------------------------- hand-over file

// Upper and lower of the component's largest cycle, then of its second
// largest (by upper - lower; the first on ties); 0.0 for a missing cycle.
std::array<double, 4> two_largest_cycles(const FatigueComponent& c) {
    const std::size_t n = std::min(c.upper.size(), c.lower.size());
    auto range = [&](std::size_t k) { return c.upper[k] - c.lower[k]; };
    auto largest_except = [&](std::size_t skip) {
        std::size_t best = n;
        for (std::size_t k = 0; k < n; ++k)
            if (k != skip && (best == n || range(k) > range(best))) best = k;
        return best;
    };
    std::array<double, 4> out{0.0, 0.0, 0.0, 0.0};
    const std::size_t first = largest_except(n);
    if (first == n) return out;
    out[0] = c.upper[first];
    out[1] = c.lower[first];
    const std::size_t second = largest_except(first);
    if (second == n) return out;
    out[2] = c.upper[second];
    out[3] = c.lower[second];
    return out;
}

}  // namespace

void write_fatigue_result_file(const Model& m, const FatigueCurveTable& t, WorkFileSet& files) {
    static const std::string version = to_cp932("疲労設計_VERSION_20110325");
    BinaryFile& f = files.binary(WF_ZFA);
    bool ok = f.rewind();

    ByteRecord r;
    r.i32(t.M);
    r.i32(m.NUMBER_FATIGUE_LANE);
    r.text(version, 99);
    r.i32(m.FATIGUE_COUNT);
    r.f64(m.FATIGUE_FACTOR_1);
    r.f64(m.FATIGUE_FACTOR_2);
    for (std::int32_t L = 1; L <= m.NUMBER_FATIGUE_LANE; ++L) {
        r.text(m.FATIGUE_LANE_NAME(L).padded(), 20);
        for (std::int32_t k = 1; k <= 4; ++k) r.i32(m.FATIGUE_LANE_LINES(L, k));
    }
    ok = f.write_bytes(r.bytes().data(), r.bytes().size()) && ok;

    auto write_panel = [&](std::int32_t e, std::int32_t g, std::int32_t s) {
        r.clear();
        element_block(r, m, panel_element(m, t, e), g, s);
        ok = f.write_bytes(r.bytes().data(), r.bytes().size()) && ok;
    };
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s) write_panel(m.GIRDER_ELEMENT(g, s), g, s);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1; ++g) write_panel(m.SWAY_ELEMENT(g, s), g, s);

    ok = f.flush() && ok;
    if (!ok || f.failed()) {
        const std::string& name = files.WORK_FILE_NAME_TEXT[WF_ZFA];
        listing::end_on_output_failure(files, name.empty() ? std::string(work_file_extension(WF_ZFA)) : name,
                                       f.error());
    }
}

void write_fatigue_handover_file(const Model& m, const FatigueCurveTable& t, WorkFileSet& files,
                                 std::string_view input_base_name) {
    // The panels of every girder that hold an element, in increasing s.
    std::vector<std::vector<std::int32_t>> panels(static_cast<std::size_t>(std::max(m.NUMBER_GIRDER, 0)) + 1);
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s) {
            const std::int32_t e = m.GIRDER_ELEMENT(g, s);
            if (e > 0 && panel_element(m, t, e) != nullptr) panels[static_cast<std::size_t>(g)].push_back(e);
        }

    const std::filesystem::path path = handover_file_path(files, input_base_name, HandoverFile::Fatigue);
    handover::write_handover_file(files, path, [&](listing::LineWriter& w) {
        std::vector<FmtItem> counts;
        counts.reserve(panels.size());
        counts.emplace_back(m.NUMBER_GIRDER);
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
            counts.emplace_back(static_cast<std::int32_t>(panels[static_cast<std::size_t>(g)].size()));
        w.lines(format_records(cached_format("(20I5)"), std::span<const FmtItem>(counts)));

        const Format& girder_format = cached_format("(13I5)");
        const Format& length_format = cached_format("(F10.4)");
        const Format& cycle_format = cached_format("(8F10.2)");
        std::string line;
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            w.line(format_line(girder_format, {g}));
            for (std::int32_t e : panels[static_cast<std::size_t>(g)]) {
                w.line(format_line(length_format, {m.ELEMENT_LENGTH(e)}));
                const FatigueElement& element = t.at(e);
                for (std::int32_t L = 1; L <= m.NUMBER_FATIGUE_LANE; ++L) {
                    const FatigueLaneCurve& curve = lane_curve(element, L);
                    const auto i = two_largest_cycles(curve.result[DESIGN_BENDING_I]);
                    const auto j = two_largest_cycles(curve.result[DESIGN_BENDING_J]);
                    const std::array<FmtItem, 8> items{i[0], i[1], i[2], i[3], j[0], j[1], j[2], j[3]};
                    line.clear();
                    append_formatted(line, cycle_format, items);
                    w.line(line);
                }
            }
        }
    });
}

}  // namespace ortelan
