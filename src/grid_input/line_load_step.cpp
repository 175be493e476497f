/*
 * Turns strip intensities into loads per length in place, then clears the outermost values of
 * every deck load. For each strip load, StripLoad::scale walks the cross beams from panel to
 * panel, takes plan points on the load line and on both bounding lines, and has
 * compute_panel_widths give the widths at the panel's ends. Only the value layer of
 * DECK_LOAD_SURFACE changes; load_point keeps reading the untouched position layer. Failed loads
 * are listed one by one and the reading stops after the loop, so one run shows them all. A second
 * call would multiply the values again.
 */
#include "grid_input/line_load_step.h"

#include <string>

#include "grid_input/grid_reading_stops.h"
#include "grid_input/panel_widths.h"
#include "model/plan_point.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// Two plan points closer than this are the same point.
constexpr double SAME_POINT = 1.0E-4;

struct Texts {
    std::string progress = to_cp932("読み込み中：　線荷重データ処理　LINE_S:");
    std::string fixed_load_line =
        to_cp932("122.橋面荷重[GRID_LOAD] ERROR : 線荷重(LINE_S)の荷重線が最初の点から離れません: 荷重名 = ");
    std::string no_width =
        to_cp932("122.橋面荷重[GRID_LOAD] ERROR : 線荷重(LINE_S)の境界線から幅を求められません: 荷重名 = ");
    std::string panel = to_cp932("  横桁 = ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

class StripLoad {
public:
    StripLoad(Model& m, std::int32_t i) : m_(m), i_(i) {}

    enum class Result { Scaled, FixedLoadLine, NoWidth };

    // Scales the load's values. Without a width nothing is listed yet: the
    // cross beams of the panel are in `from` and `to`.
    Result scale(std::int32_t& from, std::int32_t& to) {
        const std::int32_t n = m_.NUMBER_SWAY;
        const std::int32_t first = m_.DECK_LOAD_LINES(i_, 1);
        const std::int32_t second = m_.DECK_LOAD_LINES(i_, 2);
        // Until a panel narrows the range it spans all cross beams, so a load without a bounding
        // line is listed with the first and the last one.
        from = 1;
        to = n;
        if (first == 0 || second == 0) return Result::NoWidth;
        double w1 = 0.0, w2 = 0.0;
        std::int32_t s = 1;
        while (s < n) {
            // A later panel starts with the width at the end of the one before.
            if (s > 1) w1 = w2;
            // A panel runs from just after s to just before t, hence side 2 here and side 1 at t.
            const PlanPoint p1 = load_point(s, 2);
            std::int32_t t = s + 1;
            PlanPoint p2 = load_point(t, 1);
            while (plan_distance(p1, p2) < SAME_POINT && t < n) p2 = load_point(++t, 1);
            const double length = plan_distance(p1, p2);
            // The search above ends short of this distance only at t = n, so no later cross beam
            // is left to try.
            if (length < SAME_POINT) {
                // The load line stays at its point to the end: the rest takes
                // the width there. A load line that never moves has none.
                if (s == 1) return Result::FixedLoadLine;
                // Side 1 of s was scaled as the end of the panel before, so only side 2 is still
                // open here.
                surface(s, 2) *= w1;
                for (std::int32_t u = s + 1; u <= n; ++u) {
                    surface(u, 1) *= w1;
                    surface(u, 2) *= w1;
                }
                return Result::Scaled;
            }
            const PlanPoint p3 = line_point_at_sway(m_, first, s), p4 = line_point_at_sway(m_, first, t);
            const PlanPoint p5 = line_point_at_sway(m_, second, s), p6 = line_point_at_sway(m_, second, t);
            if (plan_distance(p3, p4) < SAME_POINT || plan_distance(p5, p6) < SAME_POINT) {
                from = s;
                to = t;
                return Result::NoWidth;
            }
            compute_panel_widths(length, p1, p2, p3, p4, p5, p6, w1, w2, s);
            // If the point at cross beam 2 coincides with that at 1 and the one at 3 does not, s =
            // 1 and t = 3: (1, 2) and both sides of 2 take w1, (3, 1) takes w2, and the next panel
            // starts at 3.
            surface(s, 2) *= w1;
            surface(t, 1) *= w2;
            for (std::int32_t u = s + 1; u < t; ++u) {
                surface(u, 1) *= w1;
                surface(u, 2) *= w1;
            }
            s = t;
        }
        return Result::Scaled;
    }

private:
    double& surface(std::int32_t s, std::int32_t k) { return m_.DECK_LOAD_SURFACE(i_, 1, s, k); }

    // The load line's point just before (k = 1) or after (k = 2) cross beam s.
    PlanPoint load_point(std::int32_t s, std::int32_t k) const {
        const PlanPoint a = line_point_at_sway(m_, m_.DECK_LOAD_LINES(i_, 1), s);
        const PlanPoint b = line_point_at_sway(m_, m_.DECK_LOAD_LINES(i_, 2), s);
        // The fraction runs from the first bounding line to the second: with a = (0, 0), b = (0,
        // 4) and f = 0.25 the point is (0, 1).
        const double f = m_.DECK_LOAD_SURFACE(i_, 2, s, k);
        return PlanPoint{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
    }

    Model& m_;
    std::int32_t i_;
};

}  // namespace

void scale_strip_line_loads(Model& m, WorkFileSet& files, GridReading& reading) {
    const Texts& t = texts();
    // Only errors added by this step stop the reading at its end.
    const std::int32_t errors_before = reading.ERROR_COUNT;
    for (std::int32_t i = 1; i <= m.NUMBER_DECK_LOAD; ++i) {
        if (m.DECK_LOAD_KIND(i) != m.DECK_LOAD_TYPE_CODE(1)) continue;
        const std::string name(m.DECK_LOAD_CASE_NAME(i).trimmed());
        show_reading_progress(files, t.progress + name);
        std::int32_t from = 0, to = 0;
        const StripLoad::Result result = StripLoad(m, i).scale(from, to);
        if (result == StripLoad::Result::Scaled) continue;
        if (result == StripLoad::Result::FixedLoadLine) {
            files.chk().write_line(free_line({t.fixed_load_line + name}));
        } else {
            files.chk().write_line(free_line({t.no_width + name + t.panel + std::string(m.SWAY_NAME(from).trimmed()) +
                                              " - " + std::string(m.SWAY_NAME(to).trimmed())}));
        }
        ++reading.ERROR_COUNT;
    }
    for (std::int32_t i = 1; i <= m.NUMBER_DECK_LOAD; ++i) {
        // No panel lies before the first cross beam or after the last one, so these two sides
        // carry no load.
        m.DECK_LOAD_SURFACE(i, 1, 1, 1) = 0.0;
        m.DECK_LOAD_SURFACE(i, 1, m.NUMBER_SWAY, 2) = 0.0;
    }
    if (reading.ERROR_COUNT > errors_before) stop_grid_reading(files, reading);
}

}  // namespace ortelan
