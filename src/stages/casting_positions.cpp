// The casting positions block of a slab-casting grid input: named borders of
// the casting segments, each placed on a range of girders either by a cross
// beam and a distance beyond it or by a station along the girder. Every
// girder keeps its positions as (cross beam, plan offset beyond it), sorted
// along the girder.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/lookup.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/workfile.h"
#include "stages/casting.h"

namespace ortelan {
namespace {

// Bytes of a name field as the block reads it.
constexpr std::size_t NAME_LENGTH = 256;
// A distance this close to the panel's length lies on the next cross beam.
constexpr double AT_CROSS_BEAM = 1.0E-6;
// Fractions from -1.0 up to this value stand for the whole panel.
constexpr double WHOLE_PANEL_FRACTION = -0.999999;

struct Texts {
    std::string method_key = to_cp932("入力方法");
    std::string cross_beam_method = to_cp932("横");
    std::string default_method = to_cp932("横桁より");
    std::string unknown = to_cp932(" Unknown input in 132.床版打設位置 [GRID_SLAB_LOAD_POSITION]");
    std::string girder_title = to_cp932("132.[GRID_SLAB_LOAD_POSITION]: 主桁名入力エラー ");
    std::string sway_title = to_cp932("132.[GRID_SLAB_LOAD_POSITION]: 横桁名入力エラー ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// One position line in the form of its method.
struct PositionLine {
    std::string name, first_girder, last_girder, sway;  // sway: cross-beam method only
    double value = 0.0;
};

// Reads `row` in the form of the method; false when it does not read. In the
// cross-beam method a fifth field beginning with a capital "C" stands for
// the middle of the panel (-0.5).
bool read_position_line(std::string_view row, bool cross_beam, PositionLine& line) {
    if (!cross_beam) {
        FreeReader r(row);
        r.next_text(line.name, NAME_LENGTH).next_text(line.first_girder, NAME_LENGTH);
        r.next_text(line.last_girder, NAME_LENGTH).next(line.value);
        return r.ok();
    }
    std::string fifth;
    FreeReader texts_only(row);
    texts_only.next_text(line.name, NAME_LENGTH).next_text(line.first_girder, NAME_LENGTH);
    texts_only.next_text(line.last_girder, NAME_LENGTH).next_text(line.sway, NAME_LENGTH).next_text(fifth, NAME_LENGTH);
    if (!texts_only.ok()) return false;
    if (fifth.starts_with('C')) {  // empty when a slash or a null field ended the line
        line.value = -0.5;
        return true;
    }
    FreeReader r(row);
    r.next_text(line.name, NAME_LENGTH).next_text(line.first_girder, NAME_LENGTH);
    r.next_text(line.last_girder, NAME_LENGTH).next_text(line.sway, NAME_LENGTH).next(line.value);
    return r.ok();
}

class PositionReader {
public:
    PositionReader(Model& m, WorkFileSet& files, std::int32_t& error_count, StageBlockPass pass)
        : m_(m),
          errors_(error_count),
          counting_(pass == StageBlockPass::Presence),
          chk_(pass == StageBlockPass::Reading ? &files.chk() : nullptr),
          station_slot_(static_cast<std::size_t>(counting_ ? 0 : m.NUMBER_GIRDER + 1)) {}

    void read_row(const std::string& row) {
        const Texts& t = texts();
        std::string first, second;
        if (!read_free(row, text_item(first, NAME_LENGTH), text_item(second, NAME_LENGTH))) {
            report_unknown(row);
            return;
        }
        if (first.starts_with(t.method_key)) {
            method_ = second;
            return;
        }
        const bool cross_beam = method_.padded().starts_with(t.cross_beam_method);
        PositionLine line;
        if (!read_position_line(row, cross_beam, line)) {
            report_unknown(row);
            return;
        }
        if (counting_) {
            m_.SLAB_POSITION_FOUND = true;
            ++m_.NUMBER_CASTING_POSITION;
            return;
        }
        store(row, line, cross_beam);
    }

    // After the block: the stations become cross beams and offsets, and every
    // girder's positions are put in order along it.
    void finish() {
        if (counting_) return;
        for (std::int32_t g = 1; g <= m_.NUMBER_GIRDER; ++g) {
            const std::vector<char>& marks = station_slot_[static_cast<std::size_t>(g)];
            for (std::int32_t k = 1; k <= static_cast<std::int32_t>(marks.size()); ++k)
                if (marks[static_cast<std::size_t>(k - 1)]) place_station(g, k);
            sort_girder(g);
        }
    }

private:
    void report_unknown(std::string_view row) {
        if (!chk_) return;
        ++errors_;
        chk_->write_line(free_line({texts().unknown}));
        chk_->write_line("    " + std::string(trim(row)));
        chk_->write_line("    ");
    }

    void store(std::string_view row, const PositionLine& line, bool cross_beam) {
        const Texts& t = texts();
        const std::int32_t g1 =
            find_line_index(line.first_girder, errors_, chk_, m_.NUMBER_GIRDER, m_.GIRDER_NAME, t.girder_title);
        const std::int32_t g2 =
            find_line_index(line.last_girder, errors_, chk_, m_.NUMBER_GIRDER, m_.GIRDER_NAME, t.girder_title);
        std::int32_t s = 0;
        if (cross_beam) {
            s = find_line_index(line.sway, errors_, chk_, m_.NUMBER_SWAY, m_.SWAY_NAME, t.sway_title);
            if (g1 == 0 && g2 == 0 && s == 0) report_unknown(row);
            if (s == 0) return;
        }
        if (g1 == 0 || g2 == 0) return;
        // The name as the table keeps it, so that a long name given again
        // finds its own slot.
        const Name20 name(line.name);
        for (std::int32_t g = g1; g <= g2; ++g) {
            const std::int32_t k = slot_for(g, name);
            m_.CAST_POS_NAME(g, k) = name;
            mark_station(g, k, !cross_beam);
            if (cross_beam) {
                place_on_cross_beam(g, k, s, line.value);
            } else {
                const bool absolute = line.value < 0.0 || k == 1;
                m_.CAST_POS_STATION(g, k) =
                    absolute ? std::fabs(line.value) : line.value + m_.CAST_POS_STATION(g, k - 1);
            }
        }
    }

    // The slot of girder g that holds `name`, or a new one at the end.
    std::int32_t slot_for(std::int32_t g, const Name20& name) {
        std::int32_t& count = m_.CAST_POS_COUNT(g);
        for (std::int32_t k = 1; k <= count; ++k)
            if (m_.CAST_POS_NAME(g, k) == name) return k;
        return ++count;
    }

    // Whether slot k of girder g was last given by the station method.
    void mark_station(std::int32_t g, std::int32_t k, bool station) {
        std::vector<char>& marks = station_slot_[static_cast<std::size_t>(g)];
        if (marks.size() < static_cast<std::size_t>(k)) marks.resize(static_cast<std::size_t>(k), 0);
        marks[static_cast<std::size_t>(k - 1)] = station ? 1 : 0;
    }

    // Cross-beam method: value v beyond cross beam s, a distance in m (0 or
    // more, or below -1.0 written negative) or minus a fraction of the panel.
    void place_on_cross_beam(std::int32_t g, std::int32_t k, std::int32_t s, double v) {
        const std::int32_t first = m_.GIRDER_FIRST_PANEL(g);
        const std::int32_t end = first + m_.GIRDER_PANEL_COUNT(g);
        std::int32_t sway = s;
        double offset = 0.0;
        if (s < end) {
            double length = 0.0;  // of the panel after s; none before the girder's first panel
            if (s == first)
                length = m_.GIRDER_PLAN_STATION(g, s);
            else if (s > first)
                length = m_.GIRDER_PLAN_STATION(g, s) - m_.GIRDER_PLAN_STATION(g, s - 1);
            if (v >= 0.0 || v < -1.0) {
                if (std::fabs(v) < length - AT_CROSS_BEAM)
                    offset = std::fabs(v);
                else
                    sway = s + 1;
            } else if (v >= WHOLE_PANEL_FRACTION) {
                offset = -v * length;
            } else {
                sway = s + 1;
            }
        }
        m_.CAST_POS_SWAY(g, k) = sway;
        m_.CAST_POS_OFFSET(g, k) = offset;
    }

    // Station method: the panel of girder g whose far end lies more than
    // 1.0E-6 beyond the station, and the offset from its first cross beam;
    // a station at or beyond the girder's far end lies on its last cross beam.
    void place_station(std::int32_t g, std::int32_t k) {
        const std::int32_t first = m_.GIRDER_FIRST_PANEL(g);
        const std::int32_t end = first + m_.GIRDER_PANEL_COUNT(g);
        const double station = m_.CAST_POS_STATION(g, k);
        double start = 0.0;
        for (std::int32_t s = first; s < end; ++s) {
            const std::int32_t e = m_.GIRDER_ELEMENT(g, s);
            const double far = start + (e > 0 ? m_.ELEMENT_PLAN_LENGTH(e) : 0.0);
            if (far > station + AT_CROSS_BEAM) {
                m_.CAST_POS_SWAY(g, k) = s;
                m_.CAST_POS_OFFSET(g, k) = station - start;
                return;
            }
            start = far;
        }
        m_.CAST_POS_SWAY(g, k) = end;
        m_.CAST_POS_OFFSET(g, k) = 0.0;
    }

    // Ascending by cross beam, then by offset, by exchanging slots.
    void sort_girder(std::int32_t g) {
        const std::int32_t n = m_.CAST_POS_COUNT(g);
        for (std::int32_t k1 = 1; k1 < n; ++k1)
            for (std::int32_t k2 = k1 + 1; k2 <= n; ++k2) {
                const std::int32_t s1 = m_.CAST_POS_SWAY(g, k1);
                const std::int32_t s2 = m_.CAST_POS_SWAY(g, k2);
                if (s1 < s2 || (s1 == s2 && m_.CAST_POS_OFFSET(g, k1) <= m_.CAST_POS_OFFSET(g, k2))) continue;
                std::swap(m_.CAST_POS_NAME(g, k1), m_.CAST_POS_NAME(g, k2));
                std::swap(m_.CAST_POS_SWAY(g, k1), m_.CAST_POS_SWAY(g, k2));
                std::swap(m_.CAST_POS_OFFSET(g, k1), m_.CAST_POS_OFFSET(g, k2));
                std::swap(m_.CAST_POS_STATION(g, k1), m_.CAST_POS_STATION(g, k2));
            }
    }

    Model& m_;
    std::int32_t& errors_;
    bool counting_;
    TextFile* chk_;  // null: nothing is reported or counted
    Name20 method_{texts().default_method};
    std::vector<std::vector<char>> station_slot_;  // per girder and slot: given by the station method
};

}  // namespace

void read_grid_slab_load_position(Model& m, WorkFileSet& files, std::int32_t& error_count, StageBlockPass pass) {
    if (pass == StageBlockPass::Presence) m.NUMBER_CASTING_POSITION = 0;
    PositionReader reader(m, files, error_count, pass);
    for (const std::string& row : read_stage_block_rows(files.input(), "[GRID_SLAB_LOAD_P")) reader.read_row(row);
    reader.finish();
}

void create_casting_position_table(Model& m) {
    const std::int32_t girders = m.NUMBER_GIRDER;
    const std::int32_t n = m.NUMBER_CASTING_POSITION;
    m.CAST_POS_COUNT.resize(girders);
    m.CAST_POS_NAME.resize(girders, n);
    m.CAST_POS_SWAY.resize(girders, n);
    m.CAST_POS_OFFSET.resize(girders, n);
    m.CAST_POS_STATION.resize(girders, n);
}

}  // namespace ortelan
