/*
 * Turns the dead-load tables into prepared items and sums what they give each target. Preparation
 * checks the case positions, then walks the deck-load rows, crowd strips, snow rows and point
 * loads, keeping crossing points and loaded panels in flat vectors that the items address by
 * offset. For each target the workspace is readied first. The items are then applied: their lines
 * go into the workspace, ordinates are interpolated on them, and each panel's load times ordinate
 * is added to the target's rows. The prepared items are read-only in that second stage, while the
 * workspace is overwritten from item to item.
 */
#include "influence/dead_load_items.h"

#include <cmath>
#include <string>
#include <utility>

#include "influence/deck_ordinates.h"
#include "influence/surface_integration.h"
#include "model/model.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

// An intensity below this is no load.
constexpr double NO_LOAD = 1.0E-16;
// A point load's distances below this are none.
constexpr double NO_DISTANCE = 1.0E-7;
// Two grid points along a girder closer than this are the same point.
constexpr double SAME_POINT = 1.0E-6;

struct PlanPoint {
    double x = 0.0, y = 0.0;
};

double plan_distance(const PlanPoint& a, const PlanPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A line reference: > 0 a deck line, <= 0 the girder of the negated index.
bool valid_reference(const Model& m, std::int32_t ref) {
    // Reference 0 falls through to the girder test and fails it, since -0 is below 1, so a row
    // with a zero reference is left out.
    if (ref > 0) return ref <= m.NUMBER_LINE;
    return -ref >= 1 && -ref <= m.NUMBER_GIRDER;
}

// The point tables are addressed by cross index, not by cross beam number, so s goes through
// SWAY_CROSS_INDEX first. The reference must have passed valid_reference, as its sign alone
// selects the table.
PlanPoint reference_point(const Model& m, std::int32_t ref, std::int32_t s) {
    const std::int32_t c = m.SWAY_CROSS_INDEX(s);
    if (ref > 0) return PlanPoint{m.LINE_POINT(ref, c, 1), m.LINE_POINT(ref, c, 2)};
    return PlanPoint{m.GIRDER_POINT(-ref, c, 1), m.GIRDER_POINT(-ref, c, 2)};
}

// The transverse position of a reference on cross beam 1.
double reference_station(const Model& m, std::int32_t ref) {
    // Stations are compared on cross beam 1 alone; surface_item takes the order found there for
    // the whole length of the deck.
    if (ref > 0) return m.LINE_STATION(ref, 1);
    return m.GIRDER_STATION_AT_SWAY(-ref, 1);
}

PlanPoint girder_point(const Model& m, std::int32_t g, std::int32_t s) {
    const std::int32_t c = m.SWAY_CROSS_INDEX(s);
    return PlanPoint{m.GIRDER_POINT(g, c, 1), m.GIRDER_POINT(g, c, 2)};
}

bool valid_node(const Model& m, std::int32_t n) { return n >= 1 && n <= m.NUMBER_NODE; }

// A true SWAY_FLAG(s) takes the panel from cross beam s to s + 1 out of loading. The points of its
// cross beams are still stored, because the offsets count every cross beam.
bool panel_carries_load(const Model& m, std::int32_t s) { return !is_true(m.SWAY_FLAG(s)); }

[[noreturn]] void missing_case(const std::string& what, std::int32_t position, std::int32_t cases) {
    end_program(EXIT_INTERNAL_ERROR, "the " + what + " is not in the case table (position " + std::to_string(position) +
                                         " of " + std::to_string(cases) + " cases)");
}

// Runs before any item is built, because the positions later serve as subscripts of the result
// without another test. A position is checked when its load is requested, so unused slots may hold
// anything.
void check_case_positions(const Model& m) {
    const std::int32_t cases = m.NUMBER_CASE_NAME;
    auto inside = [cases](std::int32_t k) { return k >= 1 && k <= cases; };
    if (m.LIVE_REQUEST_CROWD > 0) {
        if (!inside(m.CASE_SLOT(1))) missing_case("crowd maximum case (CASE_SLOT(1))", m.CASE_SLOT(1), cases);
        if (!inside(m.CASE_SLOT(2))) missing_case("crowd minimum case (CASE_SLOT(2))", m.CASE_SLOT(2), cases);
    }
    if (m.NUMBER_SNOW > 0) {
        // Testing the higher position covers both: with CASE_MARK_1 at least 1, CASE_MARK_1 + 1 is
        // inside whenever CASE_MARK_1 + 2 is. With 10 cases a mark of 8 passes (9 and 10), a mark
        // of 9 ends the program (11).
        if (m.CASE_MARK_1 < 1 || !inside(m.CASE_MARK_1 + 2))
            missing_case("snow case (CASE_MARK_1 + 1) or the dead-load-plus-snow case (CASE_MARK_1 + 2)",
                         m.CASE_MARK_1 + 2, cases);
    }
}

// Appends items to the shared vectors one at a time: begin notes where the item's data start, the
// method pushes points and then panels, and finish either keeps the item or takes its points back.
// Two items must not be open at once, or their ranges would mix. The Model and the output are held
// by reference and must outlive the builder.
class ItemBuilder {
public:
    ItemBuilder(const Model& m, DeadLoadItems& out) : m_(m), out_(out), sways_(m.NUMBER_SWAY) {}

    // In the row's table, side 1 holds intensities and side 2 the position ratios. The last index
    // tells the two panels meeting at a cross beam apart: 1 is the end of the panel before it, 2
    // the start of the panel after it.
    void line_row(std::int32_t i) {
        const std::int32_t ra = m_.DECK_LOAD_LINES(i, 1), rb = m_.DECK_LOAD_LINES(i, 2);
        if (!valid_reference(m_, ra) || !valid_reference(m_, rb) || sways_ < 2) return;
        DeadLoadItem item = begin(DeadLoadItemKind::Line, m_.DECK_LOAD_CASE(i));
        auto surface = [&](std::int32_t side, std::int32_t s, std::int32_t k) {
            return m_.DECK_LOAD_SURFACE(i, side, s, k);
        };
        // The load line's crossing with cross beam s, placed between its two
        // reference lines by the ratio of side 2.
        for (std::int32_t s = 1; s <= sways_; ++s) {
            double r = 0.0;
            // The first cross beam has no panel before it and the last none after it, so each has
            // one ratio that applies.
            if (s == 1) {
                r = surface(2, s, 2);
            } else if (s == sways_) {
                r = surface(2, s, 1);
            } else if (std::abs(surface(1, s, 2)) >= NO_LOAD) {
                // One crossing point serves both neighbouring panels. If both are loaded here
                // their ratios are averaged, for example 0.2 and 0.4 give 0.3; if one is loaded
                // its own ratio counts, so the ratio of an unloaded panel cannot shift the line.
                r = std::abs(surface(1, s, 1)) >= NO_LOAD ? (surface(2, s, 1) + surface(2, s, 2)) * 0.5
                                                          : surface(2, s, 2);
            } else {
                r = surface(2, s, 1);
            }
            const PlanPoint a = reference_point(m_, ra, s), b = reference_point(m_, rb, s);
            // Ratio 0 lies on the first reference and 1 on the second; 0.25 lies a quarter of the
            // way from ra to rb.
            out_.points.push_back(a.x + (b.x - a.x) * r);
            out_.points.push_back(a.y + (b.y - a.y) * r);
        }
        for (std::int32_t s = 1; s < sways_; ++s) {
            if (!panel_carries_load(m_, s)) continue;
            DeadLoadPanel p;
            p.s = s;
            p.qa = surface(1, s, 2);
            p.qb = surface(1, s + 1, 1);
            // The test uses magnitudes, so an upward (negative) intensity is kept, and a panel
            // loaded at one end still counts.
            if (std::abs(p.qa) < NO_LOAD && std::abs(p.qb) < NO_LOAD) continue;
            // Reads back the points pushed by the loop above, which therefore has to be complete
            // before the panels are built.
            p.len = plan_distance(crossing(item, s), crossing(item, s + 1));
            const std::int32_t code = m_.DECK_LOAD_INTERVAL(i, s);
            const double v1 = m_.DECK_LOAD_LINE(i, s, 1), v2 = m_.DECK_LOAD_LINE(i, s, 2);
            // The interval code tells which ends are given: none (whole panel), 1 the start, 2 the
            // end, otherwise both. The weight is the loaded share of the panel: under code 1 a
            // start fraction of 0.25 leaves 0.75.
            if (code <= 0) {
                p.x1 = 0.0, p.x2 = 1.0, p.w = 1.0;
            } else if (code == 1) {
                p.x1 = panel_fraction(v1, p.len), p.x2 = 1.0, p.w = 1.0 - p.x1;
            } else if (code == 2) {
                p.x1 = 0.0, p.x2 = panel_fraction(v2, p.len), p.w = p.x2;
            } else {
                // The absolute value keeps the weight positive when the two distances are given in
                // reverse order.
                p.x1 = panel_fraction(v1, p.len), p.x2 = panel_fraction(v2, p.len), p.w = std::abs(p.x2 - p.x1);
            }
            out_.panels.push_back(p);
        }
        finish(item);
    }

    // A deck surface row (i > 0 with its sides), a crowd strip or a snow
    // row, bounded by the references ra and rb.
    void surface_item(DeadLoadItemKind kind, std::int32_t case_index, std::int32_t ra, std::int32_t rb,
                      std::int32_t row, double snow) {
        if (!valid_reference(m_, ra) || !valid_reference(m_, rb) || sways_ < 2) return;
        // The first bounding line is the one nearer the upper deck edge; the
        // sides of the row's intensities follow the lines.
        std::int32_t side_b = 1, side_a = 2;
        // Swapping the sides together with the references keeps each intensity on its own line: if
        // rb has the smaller station it becomes set B and brings the side 2 values with it. Equal
        // stations keep the given order.
        if (reference_station(m_, ra) > reference_station(m_, rb)) {
            std::swap(ra, rb);
            std::swap(side_b, side_a);
        }
        DeadLoadItem item = begin(kind, case_index);
        // All points of the first line come before those of the second; apply_dead_load_items
        // finds set A by skipping 2 x NUMBER_SWAY values.
        for (const std::int32_t ref : {ra, rb})
            for (std::int32_t s = 1; s <= sways_; ++s) {
                const PlanPoint p = reference_point(m_, ref, s);
                out_.points.push_back(p.x);
                out_.points.push_back(p.y);
            }
        // The crowd's span counter: it moves to the next span at the span's
        // first cross beam.
        std::int32_t span = 1;
        for (std::int32_t s = 1; s < sways_; ++s) {
            if (!panel_carries_load(m_, s)) continue;
            DeadLoadPanel p;
            p.s = s;
            if (kind == DeadLoadItemKind::Surface) {
                p.qB1 = m_.DECK_LOAD_SURFACE(row, side_b, s, 2);
                p.qB2 = m_.DECK_LOAD_SURFACE(row, side_b, s + 1, 1);
                p.qA1 = m_.DECK_LOAD_SURFACE(row, side_a, s, 2);
                p.qA2 = m_.DECK_LOAD_SURFACE(row, side_a, s + 1, 1);
                if (std::abs(p.qB1) < NO_LOAD && std::abs(p.qB2) < NO_LOAD && std::abs(p.qA1) < NO_LOAD &&
                    std::abs(p.qA2) < NO_LOAD)
                    continue;
                p.partial_code = m_.DECK_LOAD_INTERVAL(row, s);
                p.xs = m_.DECK_LOAD_LINE(row, s, 1);
                p.xe = m_.DECK_LOAD_LINE(row, s, 2);
            } else if (kind == DeadLoadItemKind::Snow) {
                // Snow is uniform over the panel, and its partial code stays 0 because snow rows
                // have no interval entries.
                p.qB1 = p.qB2 = p.qA1 = p.qA2 = snow;
            } else {
                // Both bounds are tested before SPAN_SWAY is read, so the counter stays on the
                // last span once there is no next one.
                if (span + 1 <= m_.NUMBER_SPAN && span + 1 <= m_.SPAN_SWAY.extent(1) && s == m_.SPAN_SWAY(span + 1, 1))
                    ++span;
                // A span outside the length table counts as length 0, which crowd_intensity places
                // in its short-span range.
                const double length = span <= m_.IMPACT_SPAN_LENGTH.extent(2) ? m_.IMPACT_SPAN_LENGTH(1, span) : 0.0;
                p.qC = crowd_intensity(length, m_.METAL_E);
            }
            out_.panels.push_back(p);
        }
        finish(item);
    }

private:
    // Stores offsets rather than pointers, as the vectors may reallocate while they grow.
    DeadLoadItem begin(DeadLoadItemKind kind, std::int32_t case_index) {
        DeadLoadItem item;
        item.kind = kind;
        item.case_index = case_index;
        item.points = out_.points.size();
        item.first_panel = out_.panels.size();
        return item;
    }
    // Must follow the item's last panel, since the panel count is the growth of the vector since
    // begin.
    void finish(DeadLoadItem& item) {
        item.panel_count = out_.panels.size() - item.first_panel;
        if (item.panel_count == 0) {
            // Nothing loaded: the item's data goes again.
            out_.points.resize(item.points);
            return;
        }
        out_.items.push_back(item);
    }
    // Cross beams count from 1 and take two values each, so cross beam 3 is at offsets 4 and 5
    // from the item's first value.
    PlanPoint crossing(const DeadLoadItem& item, std::int32_t s) const {
        const std::size_t at = item.points + 2 * static_cast<std::size_t>(s - 1);
        return PlanPoint{out_.points[at], out_.points[at + 1]};
    }

    const Model& m_;
    DeadLoadItems& out_;
    std::int32_t sways_;
};

// A point located along girder g from its grid point at cross beam s by the
// signed distance a: the partner cross beam s2 and the fraction t towards
// it. Without a partner of distinct position the point is the grid point.
struct GirderWalk {
    std::int32_t s2 = 0;
    // Not confined to 0..1: negative values lie beyond the grid point, away from the partner, and
    // values above 1 lie past the partner.
    double t = 0.0;
    PlanPoint at;
};

// A positive distance looks to the next cross beam, a negative one to the previous. At the deck
// ends the partner can only be on the inner side, so the sign turns and the point is extrapolated:
// at the last cross beam a = 2 with a spacing of 10 gives t = -0.2, whereas at an inner one a = -2
// gives t = 0.2 towards the previous cross beam.
GirderWalk walk_along_girder(const Model& m, std::int32_t g, std::int32_t s, double a) {
    const std::int32_t n = m.NUMBER_SWAY;
    std::int32_t direction = 1;
    double along = a;
    if (a >= 0.0) {
        if (s == n) direction = -1, along = -a;
    } else if (s != 1) {
        direction = -1, along = -a;
    }
    GirderWalk walk;
    const PlanPoint p0 = girder_point(m, g, s);
    walk.at = p0;
    walk.s2 = s;
    // With a single cross beam there is no partner, and s + direction would leave the grid.
    if (n < 2) return walk;
    std::int32_t s2 = s + direction;
    double d = plan_distance(p0, girder_point(m, g, s2));
    // Cross beams whose grid points coincide on this girder give no direction, so the search goes
    // on until a distinct point or the end of the deck is reached.
    while (d < SAME_POINT && s2 != 1 && s2 != n) {
        s2 += direction;
        d = plan_distance(p0, girder_point(m, g, s2));
    }
    walk.s2 = s2;
    // Leaves t at 0 instead of dividing by a vanishing distance; the partner then has no weight in
    // the interpolation.
    if (d < SAME_POINT) return walk;
    walk.t = along / d;
    const PlanPoint p2 = girder_point(m, g, s2);
    walk.at = PlanPoint{p0.x + (p2.x - p0.x) * walk.t, p0.y + (p2.y - p0.y) * walk.t};
    return walk;
}

// Locates the point on the neighbour girder, starting at gq and moving away
// from g while the located points coincide. False when no girder serves.
bool locate_across(const Model& m, std::int32_t g, std::int32_t s, std::int32_t gq, double b, double e,
                   const PlanPoint& on_g, DeadLoadPoint& pt) {
    if (gq == g) return false;
    // The search continues away from g. A start outside the girders, such as 0 or NUMBER_GIRDER +
    // 1, skips the loop and yields false.
    const std::int32_t step = gq > g ? 1 : -1;
    for (; gq >= 1 && gq <= m.NUMBER_GIRDER; gq += step) {
        const GirderWalk walk = walk_along_girder(m, gq, s, b);
        const std::int32_t q1 = m.GRID_NODE(gq, s), q2 = m.GRID_NODE(gq, walk.s2);
        if (!valid_node(m, q1) || !valid_node(m, q2)) continue;
        const double w = plan_distance(on_g, walk.at);
        const double apart = plan_distance(girder_point(m, g, walk.s2), girder_point(m, gq, walk.s2));
        // The first test protects the division by w below; the second rejects a girder that meets
        // g at the partner cross beam.
        if (w < NO_DISTANCE || apart < NO_DISTANCE) continue;
        pt.across = true;
        pt.q1 = q1;
        pt.q2 = q2;
        pt.tq = walk.t;
        // The share of the neighbour girder: e = 1.5 at a distance of 3 gives 0.5. A negative e
        // gives a negative share, which extrapolates to the far side of g.
        pt.f = e / w;
        return true;
    }
    return false;
}

// The point load j reduced to its grid nodes; false when it cannot be placed.
bool place_point_load(const Model& m, std::int32_t j, DeadLoadPoint& pt) {
    // The first reference has to be a girder, stored negated; a deck line or 0 gives g below 1 and
    // the load is not placed.
    const std::int32_t g = -m.POINT_LOAD_REF_1(j, 1), s = m.POINT_LOAD_REF_2(j, 1);
    if (g < 1 || g > m.NUMBER_GIRDER || s < 1 || s > m.NUMBER_SWAY) return false;
    const double a = m.POINT_LOAD_VALUE(j, 2), b = m.POINT_LOAD_VALUE(j, 3), c = m.POINT_LOAD_VALUE(j, 4);
    pt.case_index = m.POINT_LOAD_CASE(j);
    pt.P = m.POINT_LOAD_VALUE(j, 1);
    pt.g = g;
    pt.s = s;
    pt.node = m.GRID_NODE(g, s);
    if (!valid_node(m, pt.node)) return false;
    // Codes lie six to a node with UZ third, so node 5 has its code at 27.
    pt.uz_code = m.BOUNDARY_CODE(6 * (pt.node - 1) + 3);
    // A load given without distances, or with all three zero, stands on
    // its grid node.
    if (a > POINT_LOAD_NOT_GIVEN_ABOVE ||
        (std::abs(a) < NO_DISTANCE && std::abs(b) < NO_DISTANCE && std::abs(c) < NO_DISTANCE)) {
        pt.on_node = true;
        return true;
    }
    const GirderWalk walk = walk_along_girder(m, g, s, a);
    pt.n1 = pt.node;
    pt.n2 = m.GRID_NODE(g, walk.s2);
    if (!valid_node(m, pt.n2)) return false;
    pt.t = walk.t;
    // Without a transverse distance the point stays on its own girder, and the distance b along
    // the neighbour is not used.
    if (std::abs(c) <= NO_DISTANCE) return true;
    // The neighbour on the side of the transverse distance, then on the
    // other side; an outer girder has its neighbour on the inner side only,
    // the distance measured towards it.
    const std::int32_t last = m.NUMBER_GIRDER;
    // Passes the distance positive when it points towards the chosen neighbour. On an inner girder
    // c = -1.5 becomes 1.5 towards g - 1; on girder 1 it stays -1.5 towards girder 2, so the load
    // is extrapolated outwards.
    auto across = [&](bool before) {
        if (before)
            return g == 1 ? locate_across(m, g, s, 2, b, c, walk.at, pt)
                          : locate_across(m, g, s, g - 1, b, -c, walk.at, pt);
        return g == last ? locate_across(m, g, s, g - 1, b, -c, walk.at, pt)
                         : locate_across(m, g, s, g + 1, b, c, walk.at, pt);
    };
    // The second side is tried if the first finds no girder. The distance is then negative towards
    // that neighbour, so the load keeps its own side of g. If neither side serves, the load is not
    // placed at all, not even on its girder.
    return across(c < 0.0) || across(c >= 0.0);
}

}  // namespace

// The sloping range meets both constants, so the intensity has no jump: 4.3 - 0.8 = 3.5 at 80 m
// and 4.3 - 1.3 = 3.0 at 130 m. A span of 100 m gets 3.3, or 0.33 in the older units.
double crowd_intensity(double span_length, double metal_e) {
    const bool older_units = uses_older_units(metal_e);
    if (span_length <= 80.0) return older_units ? 0.35 : 3.5;
    if (span_length <= 130.0) return older_units ? 0.43 - 0.001 * span_length : 4.3 - 0.01 * span_length;
    return older_units ? 0.3 : 3.0;
}

DeadLoadItems prepare_dead_load_items(const Model& m) {
    check_case_positions(m);
    DeadLoadItems out;
    // Counts the table rows as given, including those skipped below, so it may exceed the number
    // of prepared items.
    out.load_items = m.NUMBER_DECK_LOAD + m.LIVE_REQUEST_CROWD + m.NUMBER_SNOW;
    out.point_loads = m.NUMBER_POINT_LOAD;
    if (m.LIVE_REQUEST_CROWD > 0) {
        out.crowd_max_case = m.CASE_SLOT(1);
        out.crowd_min_case = m.CASE_SLOT(2);
    }
    if (m.NUMBER_SNOW > 0) out.snow_case = m.CASE_MARK_1 + 1;

    ItemBuilder build(m, out);
    for (std::int32_t i = 1; i <= m.NUMBER_DECK_LOAD; ++i) {
        // Case 0 takes a row out. The kind is compared with the Model's own type codes rather than
        // with fixed numbers, and a row matching none of the three adds no item here.
        if (m.DECK_LOAD_CASE(i) == 0) continue;
        const std::int32_t kind = m.DECK_LOAD_KIND(i);
        if (kind == m.DECK_LOAD_TYPE_CODE(1) || kind == m.DECK_LOAD_TYPE_CODE(2))
            build.line_row(i);
        else if (kind == m.DECK_LOAD_TYPE_CODE(3))
            build.surface_item(DeadLoadItemKind::Surface, m.DECK_LOAD_CASE(i), m.DECK_LOAD_LINES(i, 1),
                               m.DECK_LOAD_LINES(i, 2), i, 0.0);
    }
    for (std::int32_t c = 1; c <= m.LIVE_REQUEST_CROWD; ++c) {
        // With two strips the second is bounded by entries 3 and 4 and the first by 1 and 2; a
        // single strip uses 1 and 2.
        const std::int32_t first = c == 2 && m.LIVE_REQUEST_CROWD == 2 ? 3 : 1;
        build.surface_item(DeadLoadItemKind::Crowd, 0, m.LIVE_LANE_LINE(1, first), m.LIVE_LANE_LINE(1, first + 1), 0,
                           0.0);
    }
    for (std::int32_t r = 1; r <= m.NUMBER_SNOW; ++r)
        build.surface_item(DeadLoadItemKind::Snow, out.snow_case, m.SNOW_LINE(r, 1), m.SNOW_LINE(r, 2), 0,
                           m.SNOW_LOAD(r));

    for (std::int32_t j = 1; j <= m.NUMBER_POINT_LOAD; ++j) {
        if (m.POINT_LOAD_CASE(j) == 0 || m.POINT_LOAD_KIND(j) != m.DECK_LOAD_TYPE_CODE(4)) continue;
        DeadLoadPoint pt;
        // A load that cannot be reduced to valid grid nodes is left out of the list, while
        // point_loads still counts it.
        if (place_point_load(m, j, pt)) out.point.push_back(pt);
    }
    return out;
}

void prepare_dead_load_target(const Model& m, const DeadLoadTargetMode& mode, std::int32_t target,
                              const OrdinateTable& o, DeckOrdinateWorkspace& ws) {
    // Of the mode, the element flag alone matters here; the displacement flag and the support
    // codes take effect when the items are applied.
    prepare_target_ordinates(m, mode.element, target, o, ws);
}

namespace {

// Copies one line's X and Y for every cross beam, 2 x sways values from offset `at`, into the set
// that is interpolated next.
void fill_pair(const DeadLoadItems& items, std::size_t at, std::int32_t sways, LoadLineSet& set) {
    for (std::int32_t s = 1; s <= sways; ++s) {
        set.IL_ALONG_PAIR(s, 1) = items.points[at++];
        set.IL_ALONG_PAIR(s, 2) = items.points[at++];
    }
}

}  // namespace

// Adds to what result already holds, so the target's rows must have their starting values before
// the call. The line sets in ws are refilled for each item, and interpolation has to follow the
// filling before any ordinate is read.
void apply_dead_load_items(const Model& m, const DeadLoadItems& items, const DeadLoadTargetMode& mode,
                           const OrdinateTable& o, DeckOrdinateWorkspace& ws, Cube<double>& result,
                           std::int32_t target) {
    const std::int32_t ncomp = o.ncomp;
    const std::int32_t sways = m.NUMBER_SWAY;
    const CurrentSection& sec = ws.section;
    const bool own_section = mode.element && sec.active();
    for (const DeadLoadItem& item : items.items) {
        const DeadLoadPanel* panel = items.panels.data() + item.first_panel;
        if (item.kind == DeadLoadItemKind::Line) {
            fill_pair(items, item.points, sways, ws.line_b);
            interpolate_ordinates_at_cross_section(m, o, LineSetId::B, ws);
            const Mat<double>& y = ws.line_b.IL_ALONG_ORD;
            for (std::size_t p = 0; p < item.panel_count; ++p) {
                const DeadLoadPanel& pn = panel[p];
                const std::int32_t s = pn.s;
                // In the section's own panel the shear and axial ordinates of
                // each end take the side value at that end's cross beam.
                const bool own =
                    own_section && ((sec.CURRENT_SECTION_SWAY_I == s && sec.CURRENT_SECTION_SWAY_J == s + 1) ||
                                    (sec.CURRENT_SECTION_SWAY_I == s + 1 && sec.CURRENT_SECTION_SWAY_J == s));
                for (std::int32_t k = 1; k <= ncomp; ++k) {
                    // Copies, so that putting in a side value for this panel leaves the table
                    // intact for the neighbouring panel, which shares the cross beam.
                    double y0 = y(s, k), y1 = y(s + 1, k);
                    if (own) {
                        if (k == sec.SHEAR_COMPONENT_I || k == 1) {
                            (sec.CURRENT_SECTION_SWAY_I == s ? y0 : y1) = ws.line_b.IL_SIDE_LINE_I(k);
                        } else if (k == sec.SHEAR_COMPONENT_J || k == 7) {
                            (sec.CURRENT_SECTION_SWAY_J == s ? y0 : y1) = ws.line_b.IL_SIDE_LINE_J(k);
                        }
                    }
                    const double ya = y0 + (y1 - y0) * pn.x1, yb = y0 + (y1 - y0) * pn.x2;
                    // Trapezoid rule on load times ordinate at the two loaded ends. For intensity
                    // 10, ordinates 1 and 3 and length 4, fully loaded, (10 + 30) x 4 x 0.5 = 80;
                    // with just the second half loaded the ordinates are 2 and 3 and the weight
                    // 0.5, giving 50.
                    result(target, item.case_index, k) += (ya * pn.qa + yb * pn.qb) * pn.len * 0.5 * pn.w;
                }
            }
            continue;
        }

        fill_pair(items, item.points, sways, ws.line_b);
        fill_pair(items, item.points + 2 * static_cast<std::size_t>(sways), sways, ws.line_a);
        interpolate_ordinates_at_cross_section(m, o, LineSetId::B, ws);
        interpolate_ordinates_at_cross_section(m, o, LineSetId::A, ws);
        const bool crowd = item.kind == DeadLoadItemKind::Crowd;
        for (std::size_t p = 0; p < item.panel_count; ++p) {
            const DeadLoadPanel& pn = panel[p];
            SurfacePanelLoad load;
            load.panel = pn.s;
            load.partial_code = pn.partial_code;
            load.xs = pn.xs;
            load.xe = pn.xe;
            load.qB1 = pn.qB1;
            load.qB2 = pn.qB2;
            load.qA1 = pn.qA1;
            load.qA2 = pn.qA2;
            load.split = crowd;
            load.qC = pn.qC;
            // Leaves its sums in ws, so they are added to the result before the next panel is
            // integrated.
            integrate_surface_load_on_influence_surface(m, o, load, ws);
            if (!crowd) {
                for (std::int32_t k = 1; k <= ncomp; ++k) result(target, item.case_index, k) += ws.SURFACE_TOTAL(k);
                continue;
            }
            // The crowd stands where it increases a component (maximum) or
            // decreases it (minimum); a node's downward displacement and an
            // element's end-J forces count the other way.
            for (std::int32_t k = 1; k <= ncomp; ++k) {
                // For an exchanged component the two parts change places: with 5 positive and -2
                // negative, component 8 of an element adds -2 to the maximum case and 5 to the
                // minimum case.
                const bool exchanged = mode.element ? k >= 7 : (mode.displacement && k == 3);
                const double pos = ws.SURFACE_POSITIVE(k), neg = ws.SURFACE_NEGATIVE(k);
                result(target, items.crowd_max_case, k) += exchanged ? neg : pos;
                result(target, items.crowd_min_case, k) += exchanged ? pos : neg;
            }
        }
    }

    for (const DeadLoadPoint& pt : items.point) {
        if (pt.on_node) {
            if (!mode.element) {
                for (std::int32_t k = 1; k <= ncomp; ++k) result(target, pt.case_index, k) += o(pt.node, k) * pt.P;
                continue;
            }
            // On a vertically fixed node the load goes straight into the
            // support; at the section's own node the end's shear and axial
            // force take the side values, the shear less the load a spring
            // carries.
            if (pt.uz_code == mode.fixed_code) continue;
            for (std::int32_t k = 1; k <= ncomp; ++k) {
                double v = o(pt.node, k);
                // Side values apply on the section's own girder; a load on another girder at the
                // same cross beam keeps the ordinate from the table.
                if (own_section && pt.g == sec.CURRENT_SECTION_GIRDER) {
                    const double spring = pt.uz_code == mode.spring_code ? 1.0 : 0.0;
                    if (pt.s == sec.CURRENT_SECTION_SWAY_I) {
                        // The spring share is 1 per unit load and is taken off before multiplying
                        // by P: a side value of 0.6 becomes -0.4 on a spring support.
                        if (k == sec.SHEAR_COMPONENT_I) v = ws.IL_SIDE_SECTION_I(k) - spring;
                        if (k == 1) v = ws.IL_SIDE_SECTION_I(1);
                    } else if (pt.s == sec.CURRENT_SECTION_SWAY_J) {
                        if (k == sec.SHEAR_COMPONENT_J) v = ws.IL_SIDE_SECTION_J(k) - spring;
                        if (k == 7) v = ws.IL_SIDE_SECTION_J(7);
                    }
                }
                result(target, pt.case_index, k) += v * pt.P;
            }
            continue;
        }
        for (std::int32_t k = 1; k <= ncomp; ++k) {
            // Interpolates along the girder first, then along the neighbour, then between the two.
            // Ordinates 2 and 4 with t = 0.25 give 2.5; if the neighbour gives 4.5 and f is 0.5,
            // the load takes 3.5, and P = 10 adds 35.
            const double og = o(pt.n1, k) + (o(pt.n2, k) - o(pt.n1, k)) * pt.t;
            double r = og;
            if (pt.across) {
                const double oq = o(pt.q1, k) + (o(pt.q2, k) - o(pt.q1, k)) * pt.tq;
                r = og + (oq - og) * pt.f;
            }
            result(target, pt.case_index, k) += r * pt.P;
        }
    }
}

}  // namespace ortelan
