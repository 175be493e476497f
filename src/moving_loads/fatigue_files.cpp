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
#include "model/output_files.h"
#include "model/work_files.h"
#include "moving_loads/fatigue_scratch.h"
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

// The curve of lane L (1-based). A panel element keeps every lane's curve
// and its bending values after its tables (release_after_tables).
const FatigueLaneCurve& lane_curve(const FatigueElement& element, std::int32_t L) {
    return element.lane[static_cast<std::size_t>(L - 1)];
}

// ------------------------------------------------------------ result file

// The element block of panel (g, s): I 0, I 0 without an element; else
// I g, I s and per lane the bending curve, extremes, base lengths and cycles.
// An element whose section flag is false is written negated, so that its
// bending values carry the sign of the other elements: its maxima become
// minus its minima and each cycle (-lower, -upper); lengths keep their sign.
void element_block(FatigueRecordBuffer& r, const Model& m, const FatigueElement* element, std::int32_t g,
                   std::int32_t s) {
    if (element == nullptr) {
        r.put_i32(0);
        r.put_i32(0);
        return;
    }
    r.put_i32(g);
    r.put_i32(s);
    const bool negate = !element->section_flag;
    const double sign = negate ? -1.0 : 1.0;
    constexpr std::array<int, 2> bending = {DESIGN_BENDING_I, DESIGN_BENDING_J};
    for (std::int32_t L = 1; L <= m.NUMBER_FATIGUE_LANE; ++L) {
        const FatigueLaneCurve& curve = lane_curve(*element, L);
        const std::int32_t K = curve.point_count();
        r.put_i32(K);
        for (std::size_t k = 0; k < static_cast<std::size_t>(K); ++k) {
            r.put_f64(curve.position[k]);
            for (int d : bending) r.put_f64(sign * curve.value[static_cast<std::size_t>(d)][k]);
        }
        auto result = [&](int d) -> const FatigueComponent& { return curve.result[static_cast<std::size_t>(d)]; };
        for (int d : bending) r.put_f64(negate ? -result(d).minimum : result(d).maximum);
        for (int d : bending) r.put_f64(negate ? -result(d).maximum : result(d).minimum);
        for (int d : bending) r.put_f64(result(d).lb1);
        for (int d : bending) r.put_f64(result(d).lb2);
        for (int d : bending) {
            const FatigueComponent& c = result(d);
            const std::size_t n = std::min(c.upper.size(), c.lower.size());
            r.put_i32(static_cast<std::int32_t>(n));
            for (std::size_t k = 0; k < n; ++k) {
                r.put_f64(negate ? -c.lower[k] : c.upper[k]);
                r.put_f64(negate ? -c.upper[k] : c.lower[k]);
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

    FatigueRecordBuffer r;
    r.put_i32(t.M);
    r.put_i32(m.NUMBER_FATIGUE_LANE);
    r.put_text(version, 99);
    r.put_i32(m.FATIGUE_COUNT);
    r.put_f64(m.FATIGUE_FACTOR_1);
    r.put_f64(m.FATIGUE_FACTOR_2);
    for (std::int32_t L = 1; L <= m.NUMBER_FATIGUE_LANE; ++L) {
        r.put_text(m.FATIGUE_LANE_NAME(L).padded(), 20);
        for (std::int32_t k = 1; k <= 4; ++k) r.put_i32(m.FATIGUE_LANE_LINES(L, k));
    }
    ok = f.write_bytes(r.data(), r.size()) && ok;

    auto write_panel = [&](std::int32_t e, std::int32_t g, std::int32_t s) {
        r.reset();
        element_block(r, m, panel_element(m, t, e), g, s);
        ok = f.write_bytes(r.data(), r.size()) && ok;
    };
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s) write_panel(m.GIRDER_ELEMENT(g, s), g, s);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1; ++g) write_panel(m.SWAY_ELEMENT(g, s), g, s);

    ok = f.flush() && ok;
    if (!ok || f.failed()) {
        const std::string& name = files.WORK_FILE_NAME_TEXT[WF_ZFA];
        end_on_output_failure(files, name.empty() ? std::string(work_file_extension(WF_ZFA)) : name, f.error());
    }
}

void write_fatigue_handover_file(const Model& m, const FatigueCurveTable& t, WorkFileSet& files,
                                 std::string_view input_base_name) {
    // The panels of every girder that hold an element, in increasing s.
    std::vector<std::vector<std::int32_t>> panels(static_cast<std::size_t>(std::max(m.NUMBER_GIRDER, 0)) + 1);
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s) {
            const std::int32_t e = m.GIRDER_ELEMENT(g, s);
            if (panel_element(m, t, e) != nullptr) panels[static_cast<std::size_t>(g)].push_back(e);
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
