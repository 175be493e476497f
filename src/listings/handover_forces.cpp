// The section-force hand-over files (.GRL without settlement, .GSL with
// it): per girder element and handed-over component the two dead-load values
// and the extremes of the design combinations at both ends.
#include <algorithm>
#include <array>
#include <vector>

#include "influence/case_result_file.h"
#include "listings/handover_common.h"
#include "listings/handover_files.h"
#include "model/grid_common.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

using listing::LineWriter;

namespace {

struct ForceTexts {
    std::string dead_after = to_cp932("[死荷重+");
    std::string dead_before = to_cp932("前_[死荷重+");
    std::string settlement_max = to_cp932("沈最大");
    std::string settlement_min = to_cp932("沈最小");
    // The combinations whose extremes are handed over, compared over their
    // own length (17 bytes, 16 for the snow-and-crowd pair).
    std::vector<std::string> non_composite_max, non_composite_min;
    std::vector<std::string> after_composite_max, after_composite_min;
    std::string no_maximum = to_cp932(": no load case matches the list of maxima; the maximum columns are 0.0.");
    std::string no_minimum = to_cp932(": no load case matches the list of minima; the minimum columns are 0.0.");

    ForceTexts() {
        for (const char* kind :
             {"(死+BL荷重)", "(死+AL荷重)", "(死+BT荷重)", "(死+AT荷重)", "(B-L荷重時)", "(A-L荷重時)"}) {
            non_composite_max.push_back(to_cp932(std::string("-") + kind + "-最大"));
            non_composite_min.push_back(to_cp932(std::string("-") + kind + "-最小"));
        }
        non_composite_max.push_back(to_cp932("死+雪+群集- 最大"));
        non_composite_min.push_back(to_cp932("死+雪+群集- 最小"));
        for (const char* kind : {"BL活", "AL活", "BT活", "AT活", "群集"}) {
            after_composite_max.push_back(to_cp932(std::string("-前後死+") + kind + "-最大"));
            after_composite_min.push_back(to_cp932(std::string("-前後死+") + kind + "-最小"));
        }
    }
};

const ForceTexts& force_texts() {
    static const ForceTexts t;
    return t;
}

bool begins_with_any(const Name20& name, const std::vector<std::string>& texts) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return starts_with(name.padded(), t); });
}

// "沈最大" or "沈最小" in bytes 9 to 14 or 10 to 15 of the name.
bool holds_settlement(const Name20& name, std::string_view text) {
    const std::string_view n = name.padded();
    return n.substr(8, text.size()) == text || n.substr(9, text.size()) == text;
}

// Whether the run asked for live loads (crowd, B or A, L or T), whose
// combinations give the extremes that the file hands over.
bool has_live_loads(const Model& m) {
    return m.LIVE_REQUEST_CROWD > 0 || m.LIVE_REQUEST_BL > 0 || m.LIVE_REQUEST_AL > 0 || m.LIVE_REQUEST_BT > 0 ||
           m.LIVE_REQUEST_AT > 0;
}

// Component (1..6 of an end: Nx, Sy, Sz, Tx, My, Mz) and factor of line k.
struct HandedComponent {
    int component;
    double sign;
};
constexpr std::array<HandedComponent, 6> MAIN_AXES = {{{5, 1.0}, {3, 1.0}, {4, 1.0}, {1, -1.0}, {6, 1.0}, {2, 1.0}}};
constexpr std::array<HandedComponent, 6> SWAPPED_AXES = {
    {{6, -1.0}, {2, 1.0}, {4, 1.0}, {1, -1.0}, {5, 1.0}, {3, -1.0}}};

// Which cases give the columns of one file.
struct ForceSelection {
    std::int32_t first_dead = 0;  // 0: the value is 0.0
    std::int32_t second_dead = 0;
    std::vector<std::int32_t> maximum;
    std::vector<std::int32_t> minimum;
};

ForceSelection select_cases(const Model& m, bool settlement) {
    const ForceTexts& t = force_texts();
    const std::int32_t n = m.NUMBER_CASE_NAME;
    auto position = [&](std::int32_t c) { return c >= 1 && c <= n ? c : 0; };
    ForceSelection s;
    const bool after = m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE;
    if (!after) {
        s.first_dead = position(m.CASE_MARK_1);
    } else {
        s.second_dead = position(m.CASE_MARK_1);
        for (std::int32_t c = 1; c <= std::min(m.CASE_MARK_3, n); ++c) {
            const std::string& name = m.CASE_NAME(c).padded();
            if (starts_with(name, t.dead_after) || starts_with(name, t.dead_before)) {
                s.first_dead = c;
                break;
            }
        }
    }
    const std::int32_t start = after ? std::max(m.CASE_MARK_4, 0) + 1 : 1;
    for (std::int32_t c = start; c <= n; ++c) {
        const Name20& name = m.CASE_NAME(c);
        bool is_max = false, is_min = false;
        if (settlement) {
            is_max = holds_settlement(name, t.settlement_max);
            is_min = holds_settlement(name, t.settlement_min);
        } else {
            is_max = begins_with_any(name, after ? t.after_composite_max : t.non_composite_max);
            is_min = begins_with_any(name, after ? t.after_composite_min : t.non_composite_min);
        }
        if (is_max) s.maximum.push_back(c);
        if (is_min) s.minimum.push_back(c);
    }
    return s;
}

struct ForceLayout {
    std::vector<std::string> header;
    std::int32_t components = 3;  // NC
    const Format* values = nullptr;
};

ForceLayout force_layout(const Model& m, const HandoverRun& run, const std::vector<std::int32_t>& panels) {
    ForceLayout l;
    const bool more = run.MODEL_3D && (m.QUIL_COMPONENTS == 4 || m.QUIL_COMPONENTS == 6);
    l.components = more ? m.QUIL_COMPONENTS : 3;
    std::vector<FmtItem> items;
    if (more) items.emplace_back(m.QUIL_COMPONENTS - 3);
    items.emplace_back(m.NUMBER_GIRDER);
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) items.emplace_back(panels[static_cast<std::size_t>(g)]);
    // A header that outruns its layout goes on in new lines with the layout
    // applied again from its first field.
    l.header = format_records(cached_format(more ? "(I2,I3,20I5)" : "(20I5)"), items);
    l.values = &cached_format(uses_older_units(m.METAL_E) ? "(8F10.3)" : "(8F10.2)");
    return l;
}

// Writes one file; returns whether any element line was written.
bool write_force_file(const Model& m, WorkFileSet& files, const std::filesystem::path& path, const ForceLayout& layout,
                      const ForceSelection& sel) {
    bool any_element = false;
    handover::write_handover_file(files, path, [&](LineWriter& w) {
        w.lines(layout.header);
        const Format& girder_format = cached_format("(13I5)");
        const Format& station_format = cached_format("(F10.4)");
        std::string line;
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            w.line(format_line(girder_format, {g}));
            double station = 0.0;
            for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s) {
                const std::int32_t e = m.GIRDER_ELEMENT(g, s);
                if (e <= 0) continue;
                any_element = true;
                station += m.ELEMENT_LENGTH(e);
                w.line(format_line(station_format, {station}));
                const auto& map = element_section_flag(m, e) ? SWAPPED_AXES : MAIN_AXES;
                for (std::int32_t k = 0; k < layout.components; ++k) {
                    const HandedComponent h = map[static_cast<std::size_t>(k)];
                    // end 0 = I, 1 = J; an end J value is taken with the
                    // opposite sign.
                    auto value = [&](std::int32_t c, int end) {
                        if (c <= 0) return 0.0;
                        // + 0.0 turns a negated zero into 0.0, never "-0.00".
                        return (end == 0 ? h.sign * m.ELEMENT_RESULT(e, c, h.component)
                                         : -h.sign * m.ELEMENT_RESULT(e, c, h.component + 6)) +
                               0.0;
                    };
                    std::array<FmtItem, 8> items{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
                    for (int end = 0; end < 2; ++end) {
                        double maximum = 0.0, minimum = 0.0;
                        for (std::size_t i = 0; i < sel.maximum.size(); ++i) {
                            const double v = value(sel.maximum[i], end);
                            maximum = i == 0 ? v : std::max(maximum, v);
                        }
                        for (std::size_t i = 0; i < sel.minimum.size(); ++i) {
                            const double v = value(sel.minimum[i], end);
                            minimum = i == 0 ? v : std::min(minimum, v);
                        }
                        const std::size_t at = static_cast<std::size_t>(4 * end);
                        items[at] = value(sel.first_dead, end);
                        items[at + 1] = value(sel.second_dead, end);
                        items[at + 2] = maximum;
                        items[at + 3] = minimum;
                    }
                    line.clear();
                    append_formatted(line, *layout.values, items);
                    w.line(line);
                }
            }
        }
    });
    return any_element;
}

}  // namespace

bool write_force_handover(Model& m, WorkFileSet& files, const HandoverRun& run, HandoverFilesWritten& written) {
    if (m.GIRDER_TYPE != GIRDER_NON_COMPOSITE && m.GIRDER_TYPE != GIRDER_AFTER_COMPOSITE) return false;
    if (m.NUMBER_CASE_NAME < 1) return false;
    const ForceTexts& t = force_texts();
    read_case_results(files, WF_Z3F, {m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12}, m.ELEMENT_RESULT);

    std::vector<std::int32_t> panels(static_cast<std::size_t>(std::max(m.NUMBER_GIRDER, 0)) + 1, 0);
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s)
            if (m.GIRDER_ELEMENT(g, s) > 0) ++panels[static_cast<std::size_t>(g)];
    const ForceLayout layout = force_layout(m, run, panels);

    bool settlement = false;
    for (std::int32_t c = 1; c <= m.NUMBER_CASE_NAME && !settlement; ++c)
        settlement = holds_settlement(m.CASE_NAME(c), t.settlement_max);

    for (bool with_settlement : {false, true}) {
        if (with_settlement && !settlement) break;
        const HandoverFile kind = with_settlement ? HandoverFile::Settlement : HandoverFile::Force;
        const std::filesystem::path path = handover_file_path(files, run.INPUT_BASE_NAME, kind);
        const ForceSelection sel = select_cases(m, with_settlement);
        const bool values_written = write_force_file(m, files, path, layout, sel);
        written[kind] = true;
        // Zeros in place of the extremes must not pass for results where the
        // run has live loads whose combinations the list does not take. A
        // run without live loads has no extremes to hand over: its zeros are
        // what it means, and no warning.
        const bool live = has_live_loads(m);
        if (values_written && live && sel.maximum.empty()) handover::write_handover_warning(files, path, t.no_maximum);
        if (values_written && live && sel.minimum.empty()) handover::write_handover_warning(files, path, t.no_minimum);
    }
    return true;
}

}  // namespace ortelan
