// The report of the points still not given after the coordinate blocks, and
// the plan slopes of the cross beams.
#include <string>

#include "grid_input/read_grid_coor.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// Built once on the first call of texts(), so the CP932 conversions are not repeated for each
// missing point.
struct Texts {
    std::string girder_missing = to_cp932("主桁と横桁との交点座標は入力していない!");
    std::string line_missing = to_cp932("橋面線と横桁との交点座標は入力していない!");
    std::string girder_lead = to_cp932("  主桁: ");
    std::string line_lead = to_cp932("  橋面線: ");
    std::string sway_lead = to_cp932("     横桁: ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// The slope of a cross beam without girders of its own.
constexpr double NO_SLOPE = 1.0E200;

}  // namespace

// A point still missing is recognised by a negative value, in GRID_NODE for girders and
// LINE_STATION for deck lines. Each one raises WARNING_COUNT and gets two listing lines; the run
// goes on.
void report_missing_intersections(Model& m, WorkFileSet& files, GridReading& reading) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        const std::string_view sway = m.SWAY_NAME(s).trimmed();
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            if (m.GRID_NODE(g, s) >= 0) continue;
            ++reading.WARNING_COUNT;
            chk.write_line(free_line({t.girder_missing}));
            chk.write_line(free_line({t.girder_lead, m.GIRDER_NAME(g).trimmed(), t.sway_lead, sway}));
        }
        for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l) {
            if (m.LINE_STATION(l, s) >= 0.0) continue;
            ++reading.WARNING_COUNT;
            chk.write_line(free_line({t.line_missing, l}));
            chk.write_line(free_line({t.line_lead, m.LINE_NAME(l).trimmed(), t.sway_lead, sway}));
        }
        // Clears the negative marks so that the slots hold 0.0 from here on. It must follow the
        // loop above, which finds the missing points by those marks, and it also overwrites the
        // stations that were given.
        for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l) m.LINE_STATION(l, s) = 0.0;
    }

    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        std::int32_t first = 0, last = 0;
        // Keeps the lowest and highest girder marked -1 on this cross beam: marks on girders 2, 3
        // and 5 give first = 2 and last = 5. A single marked girder is both, so both differences
        // below are 0.
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
            if (m.GRID_POINT_MAP(g, s) == -1) {
                if (first == 0) first = g;
                last = g;
            }
        if (first == 0) {
            m.SWAY_SLOPE(s) = NO_SLOPE;
            continue;
        }
        const std::int32_t c = m.SWAY_CROSS_INDEX(s);
        // Both differences run first minus last, so the sign does not depend on which end comes
        // first: (10, 4) and (12, 1) give 3 / -2 = -1.5.
        m.SWAY_SLOPE(s) = divide_guarded(m.GIRDER_POINT(first, c, 2) - m.GIRDER_POINT(last, c, 2),
                                         m.GIRDER_POINT(first, c, 1) - m.GIRDER_POINT(last, c, 1));
    }
}

}  // namespace ortelan
