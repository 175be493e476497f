// The live-load cross sections: aggregation intervals along the carriageway,
// the section positions in each interval, and the points where each section
// line crosses the carriageway's edges and the girders, with their listing.
#include "influence/live_sections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "model/input_stop.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

// Lengths at or below this count as zero. It guards the chord lengths, where an ordinary rounding
// tolerance would reject short but usable chords, and it marks a chord as vertical when the x
// difference of its ends vanishes.
constexpr double TINY = 1.0E-100;

// The listing's Japanese wording, converted to code page 932 when the struct is built, so that the
// writing code can join the pieces without converting them again. The plain ASCII pieces need no
// conversion.
struct Texts {
    std::string interval_count = to_cp932("集計区間数 =");
    std::string tilde = to_cp932("～");
    std::string edges_head = to_cp932("車道左右線 =          ");
    std::string edges_between = to_cp932("  ～  ");
    std::string edges_arrow = "   ->  ";
    std::string edges_error = to_cp932(" ERROR: 車道左右線の計算 ");
    std::array<std::string, 4> kind_names = {to_cp932("B活荷重(L荷重)"), to_cp932("A活荷重(L荷重)"),
                                             to_cp932("B活荷重(T荷重)"), to_cp932("A活荷重(T荷重)")};
    std::string interval_head = to_cp932("集計区間   =");
    std::string interval_end = to_cp932("   終了横断面=");
    std::string section_number = to_cp932("横断面番号 =");
    std::string section_distance = to_cp932("   集計区間始端との距離 =");
    std::string section_note = to_cp932(" (**= 横桁交点)");
    std::string point_line = to_cp932("  線= ");
    std::string point_sway = to_cp932("横桁= ");
    std::string point_left = to_cp932(" 左から距離=");
    std::string point_fraction = to_cp932("  横桁相対位置=");
    std::string missing_1 = to_cp932("横断面と横桁，主桁との交点が存在");
    std::string missing_2 = to_cp932("しない:   横桁・対傾構 = ");
    std::string missing_hint = to_cp932("101.最上・下側線名及び活荷重基準線名を確認してください！");
    std::string box_head = to_cp932("活荷重境界線交点座標ERROR？");
    std::string box_sway = to_cp932("( 横桁・対傾構 = ");
    std::string box_tail = " See *.chk & Contact to the DISTRIBUTER !  ";
    std::string caption = "PRESS <OK> KEY TO Exit ...";
    std::string no_second_edge = to_cp932(" ERROR: 車道の右側線が未入力  ->  ");
    std::string carriageway = to_cp932("  車道 =");
    std::string left_edge = to_cp932("  左側線 = ");
    std::string too_many_intervals = to_cp932(" ERROR: 集計区間数が上限を超えます  MAX_INTERVAL =");
    std::string too_many_sections = to_cp932(" ERROR: 活荷重横断面数が上限を超えます  MAX_LIVE_SECTION =");
    std::string too_many_points = to_cp932(" ERROR: 横断面の点数が上限を超えます  MAX_GIRDER + 5 =");
};

// Builds the texts on the first call and hands out the same object afterwards, so the conversions
// run once per program, not once per live kind.
const Texts& texts() {
    static const Texts t;
    return t;
}

// Writes the line, flushes the listing and ends the program with status 1.
[[noreturn]] void stop_with_line(WorkFileSet& files, const std::string& line, std::string reason) {
    files.chk().write_line(line);
    // The flush comes before the end because control does not return from here; the line just
    // written explains the stop to the user.
    files.chk().flush();
    end_program(EXIT_INPUT_ERROR, std::move(reason));
}

// Puts the edge deck lines' plan points back as they were on entry, however
// the build ends.
class LinePointKeeper {
public:
    explicit LinePointKeeper(Model& m) : m_(m) {}
    LinePointKeeper(const LinePointKeeper&) = delete;
    LinePointKeeper& operator=(const LinePointKeeper&) = delete;
    // Restores in reverse order of saving, so that if a line was kept twice its earliest saved
    // points are written last and win.
    ~LinePointKeeper() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            m_.LINE_POINT(it->line, it->cross, 1) = it->x;
            m_.LINE_POINT(it->line, it->cross, 2) = it->y;
        }
    }
    // Must run before the first change to the line's points, since it records whatever they hold
    // at that moment. It saves the line at all its crossings, although only those at interval end
    // beams get moved.
    void keep(std::int32_t line) {
        for (std::int32_t c = 1; c <= m_.NUMBER_CROSS; ++c)
            saved_.push_back({line, c, m_.LINE_POINT(line, c, 1), m_.LINE_POINT(line, c, 2)});
    }

private:
    struct Saved {
        std::int32_t line, cross;
        double x, y;
    };
    Model& m_;
    std::vector<Saved> saved_;
};

// One point of a section before it is stored.
struct SectionPoint {
    // Sign convention used throughout the builder: positive for a deck line, negative for girder
    // -id, and 0 for none.
    std::int32_t id = 0;
    // Number of the cross beam at which the crossed longitudinal segment starts. A negative value
    // marks a point taken from the fallback crossing on a cross beam; its magnitude is then the
    // segment of the transverse polyline.
    std::int32_t segment = 0;
    double fraction = 0.0;
    // Plan distance from the section's crossing with the top-most line.
    double left = 0.0;
};

// Builds all sections of one live kind in a single run: spans are cut into intervals, intervals
// get section positions, and each position gets its crossing points. The steps hand their results
// on through the model's tables and the slot vectors here, so they work in the order given by run
// and not on their own.
class SectionBuilder {
public:
    SectionBuilder(Model& m, WorkFileSet& files) : m_(m), files_(files), t_(texts()) {}

    void run() {
        prepare_tables();
        // Lives until the end of run, because find_crossings must still see the edge points that
        // place_sections moved. Ending its scope earlier would make the crossings disagree with
        // the section positions.
        LinePointKeeper keeper(m_);
        // The deck width at cross beam 1 is the length scale of the tolerances: 1 percent of it
        // decides whether a span is split, and one ten-thousandth whether neighbouring positions
        // merge. Without cross beams it stays 0.
        if (m_.NUMBER_SWAY >= 1)
            w0_ = plan_distance(point_of(m_.UPPER_LINE_INDEX, 1), point_of(m_.LOWER_LINE_INDEX, 1));
        build_intervals();
        order_edge_lines(keeper);
        place_sections();
        find_crossings();
        // The section counts are running totals over the intervals, so the last interval's entry
        // is the number of sections altogether.
        m_.NUMBER_LIVE_SECTION = m_.NUMBER_INTERVAL > 0 ? m_.INTERVAL_SECTION_COUNT(m_.NUMBER_INTERVAL) : 0;
    }

private:
    // ---- tables and names ----

    void prepare_tables() {
        const std::int32_t ls = std::max(m_.MAX_LIVE_SECTION, 0);
        const std::int32_t lp = std::max(m_.MAX_GIRDER + 5, 0);
        const std::int32_t li = std::max(m_.MAX_INTERVAL, 0);
        // Tables that already exist are kept and overwritten, so a build for a further live kind
        // reuses the storage of the one before.
        if (m_.INTERVAL_RANGE.empty()) m_.INTERVAL_RANGE.resize(li, 2);
        if (m_.INTERVAL_SECTION_COUNT.empty()) m_.INTERVAL_SECTION_COUNT.resize(li);
        if (m_.INTERVAL_SPAN.empty()) m_.INTERVAL_SPAN.resize(li);
        if (m_.LANE_SECTION_POSITION.empty()) m_.LANE_SECTION_POSITION.resize(ls);
        if (m_.LANE_SECTION_FLAG.empty()) create_lane_section_tables(m_);
        // The limits take the smallest of the configured maximum and the real extents, as a table
        // that already existed may be smaller than the maximum now set. Every later bound check
        // relies on these values instead of the model's maxima.
        interval_limit_ =
            static_cast<std::int32_t>(std::min({std::int64_t{li}, m_.INTERVAL_RANGE.extent(1),
                                                m_.INTERVAL_SECTION_COUNT.extent(), m_.INTERVAL_SPAN.extent()}));
        section_limit_ = static_cast<std::int32_t>(
            std::min({std::int64_t{ls}, m_.LANE_SECTION_POSITION.extent(), m_.LANE_SECTION_FLAG.extent(),
                      m_.LANE_SECTION_FIRST_COUNT.extent(), m_.LANE_SECTION_REF_1.extent(1),
                      m_.LANE_SECTION_REF_2.extent(1), m_.LANE_SECTION_X_1.extent(1), m_.LANE_SECTION_X_2.extent(1)}));
        point_limit_ = static_cast<std::int32_t>(
            std::min({std::int64_t{lp}, m_.LANE_SECTION_REF_1.extent(2), m_.LANE_SECTION_REF_2.extent(2),
                      m_.LANE_SECTION_X_1.extent(2), m_.LANE_SECTION_X_2.extent(2)}));
    }

    PlanPoint point_of(std::int32_t id, std::int32_t j) const { return line_point_at_sway(m_, id, j); }
    // Girder g's point at cross beam j; below 1 the top-most line, above the
    // last girder the bottom-most line.
    PlanPoint girder_or_edge_point(std::int32_t g, std::int32_t j) const {
        if (g < 1) return point_of(m_.UPPER_LINE_INDEX, j);
        if (g > m_.NUMBER_GIRDER) return point_of(m_.LOWER_LINE_INDEX, j);
        return point_of(-g, j);
    }
    // Position across the deck at cross beam j, used to tell left from right: the smaller station
    // is the left one.
    double station_of(std::int32_t id, std::int32_t j) const {
        return id > 0 ? m_.LINE_STATION(id, j) : m_.GIRDER_STATION_AT_SWAY(-id, j);
    }
    const Name20& name_of(std::int32_t id) const { return id > 0 ? m_.LINE_NAME(id) : m_.GIRDER_NAME(-id); }
    PlanPoint lane(std::int32_t j) const { return {m_.SPAN_LANE(j, 1), m_.SPAN_LANE(j, 2)}; }
    // Kinds 2 to 5 map to entries 0 to 3, so kind 4 gives entry 2, the B live load's T load. Other
    // kinds give an empty name instead of reading outside the array.
    const std::string& kind_name() const {
        static const std::string none;
        const std::int32_t k = m_.LIVE_KIND;
        return k >= 2 && k <= 5 ? t_.kind_names[static_cast<std::size_t>(k - 2)] : none;
    }

    // The section line of cross beam j misses the deck: the lines in the
    // listing, the box, and the end with status 1.
    [[noreturn]] void stop_missing_crossing(std::int32_t j) {
        const std::string name(m_.SWAY_NAME(j).trimmed());
        files_.chk().write_line(free_line({t_.missing_1, t_.missing_2, name}));
        files_.chk().write_line(free_line({t_.missing_hint}));
        const std::string box = t_.box_head + t_.box_sway + name + ")" + t_.box_tail + "\n\n" + t_.missing_hint;
        stop_with_box_only(
            files_, box, t_.caption,
            "input error: a live-load cross section meets neither its lines nor the cross beam " + from_cp932(name));
    }

    // ---- intervals ----

    void add_interval(std::int32_t a, std::int32_t b, std::int32_t span) {
        // The number is raised only after the bound check, so the table is not written past its
        // end. The section count starts at 0 and is replaced by the running total in
        // place_sections.
        const std::int32_t i = m_.NUMBER_INTERVAL + 1;
        if (i > interval_limit_)
            stop_with_line(
                files_, free_line({t_.too_many_intervals, interval_limit_}),
                "input error: more live-load intervals than MAX_INTERVAL (" + std::to_string(interval_limit_) + ")");
        m_.NUMBER_INTERVAL = i;
        m_.INTERVAL_RANGE(i, 1) = a;
        m_.INTERVAL_RANGE(i, 2) = b;
        m_.INTERVAL_SPAN(i) = span;
        m_.INTERVAL_SECTION_COUNT(i) = 0;
    }

    // Cuts each span where the carriageway line bends away from the straight chord between the
    // span's end beams, so that one straight direction can stand for a whole interval.
    // Neighbouring intervals of a span share the cross beam at the cut. A span gives one, two or
    // three intervals.
    void build_intervals() {
        m_.NUMBER_INTERVAL = 0;
        // With a deck 10 wide the line may leave the chord by 0.1 before the span is split.
        const double tol = 0.01 * w0_;
        for (std::int32_t s = 1; s <= m_.NUMBER_SPAN; ++s) {
            const std::int32_t a = m_.SPAN_SWAY(s, 1);
            const std::int32_t b = m_.SPAN_SWAY(s, 2);
            const PlanPoint pa = lane(a);
            const PlanPoint pb = lane(b);
            // Written as a negated comparison so that a NaN distance, which compares false with
            // everything, also stops here. A chord of no length has no direction to lay sections
            // against.
            if (!(plan_distance(pa, pb) > TINY)) stop_missing_crossing(a);
            const bool chord_vertical = std::abs(pb.x - pa.x) <= TINY;
            double dmax = 0.0, dmin = 0.0;
            std::int32_t jmax = 0, jmin = 0;
            for (std::int32_t j = a; j <= b; ++j) {
                const PlanPoint c = lane(j);
                const PlanPoint u = point_of(m_.UPPER_LINE_INDEX, j);
                const double slope = m_.SWAY_SLOPE(j);
                PlanPoint moved = c;
                // Slides the carriageway point along its own cross beam onto the chord, so the
                // deviation is measured in the direction of the beam and not square to the chord.
                // This matters on skewed decks.
                intersect_slope_line_with_segment(moved, slope, pa, pb);
                // A cross beam along the chord meets it nowhere (or everywhere).
                if ((chord_vertical && std::abs(slope) >= 1.0E+100) || !std::isfinite(moved.x) ||
                    !std::isfinite(moved.y))
                    stop_missing_crossing(j);
                // Positive when the chord lies farther from the top-most line than the carriageway
                // point does, that is, when the carriageway bulges towards that line; negative for
                // a bulge to the other side. The strict comparisons below keep the first beam
                // among equal extremes.
                const double dev = plan_distance(moved, u) - plan_distance(c, u);
                if (dev > dmax) {
                    dmax = dev;
                    jmax = j;
                }
                if (dev < dmin) {
                    dmin = dev;
                    jmin = j;
                }
            }
            const bool above = dmax > tol;
            const bool below = std::abs(dmin) > tol;
            if (!above && !below) {
                add_interval(a, b, s);
            } else if (above != below) {
                const std::int32_t c = above ? jmax : jmin;
                add_interval(a, c, s);
                add_interval(c, b, s);
            } else {
                // The line bends to both sides, as in an S curve, so both peaks become cuts. They
                // are sorted first because either one may come earlier along the span.
                const std::int32_t c1 = std::min(jmax, jmin);
                const std::int32_t c2 = std::max(jmax, jmin);
                add_interval(a, c1, s);
                add_interval(c1, c2, s);
                add_interval(c2, b, s);
            }
        }
        TextFile& chk = files_.chk();
        chk.write_line(blank_line());
        chk.write_line(free_line({t_.interval_count, m_.NUMBER_INTERVAL}));
        for (std::int32_t i = 1; i <= m_.NUMBER_INTERVAL; ++i)
            chk.write_line(format_line("(I4,A20,A3,A20)", {i, m_.SWAY_NAME(m_.INTERVAL_RANGE(i, 1)).trimmed(), t_.tilde,
                                                           m_.SWAY_NAME(m_.INTERVAL_RANGE(i, 2)).padded()}));
        chk.write_line(blank_line());
    }

    // ---- edge lines ----

    // The pair (first, second) of carriageway `number` ordered left to right;
    // absent (0, 0) when its first line is not given. Its position is the
    // smaller station at cross beam 1.
    std::array<std::int32_t, 2> ordered_pair(std::int32_t first, std::int32_t second, std::int32_t number,
                                             double& position) {
        position = 0.0;
        if (first == 0) return {0, 0};
        if (second == 0) {
            const std::string line = free_line(
                {t_.no_second_edge, kind_name(), t_.carriageway, number, t_.left_edge, name_of(first).trimmed()});
            stop_with_line(files_, line,
                           "input error: the live-load carriageway " + std::to_string(number) +
                               " has a left edge line and no right one");
        }
        const double s1 = station_of(first, 1);
        const double s2 = station_of(second, 1);
        position = std::min(s1, s2);
        // Lines with equal stations stay in the order given.
        if (s2 < s1) return {second, first};
        return {first, second};
    }

    void order_edge_lines(LinePointKeeper& keeper) {
        const std::int32_t k = m_.LIVE_KIND;
        std::array<std::int32_t, 4> given{};
        // A kind without a row in the table leaves all four lines at 0, which reads as no
        // carriageway given.
        if (k >= 1 && k <= m_.LIVE_LANE_LINE.extent(1))
            for (std::int32_t n = 1; n <= 4; ++n) given[static_cast<std::size_t>(n - 1)] = m_.LIVE_LANE_LINE(k, n);
        double pos1 = 0.0, pos2 = 0.0;
        std::array<std::int32_t, 2> p = ordered_pair(given[0], given[1], 1, pos1);
        std::array<std::int32_t, 2> q = ordered_pair(given[2], given[3], 2, pos2);
        // The carriageways are swapped only when both are given. A single one stays in the pair of
        // slots it was entered in, so the first two edges may be 0 while the last two are set.
        if (p[0] != 0 && q[0] != 0 && pos2 < pos1) std::swap(p, q);
        edge_ = {p[0], p[1], q[0], q[1]};
        for (std::int32_t n = 1; n <= 4; ++n) {
            const std::int32_t e = edge_[static_cast<std::size_t>(n - 1)];
            m_.LIVE_EDGE_LINE(n) = e;
            // Deck lines are saved here, ahead of place_sections, which may move their points.
            // Girders have negative ids and are not moved, so they need no saving.
            if (e > 0) keeper.keep(e);
        }
        // The outermost edges of the whole road: the left one comes from the first carriageway if
        // there is one, the right one from the second. If either is absent an error line goes to
        // the listing, but the build carries on.
        const std::int32_t left = edge_[0] != 0 ? edge_[0] : edge_[2];
        const std::int32_t right = edge_[3] != 0 ? edge_[3] : edge_[1];
        if (left == 0 || right == 0) {
            files_.chk().write_line(free_line({t_.edges_error, left, right}));
        } else {
            files_.chk().write_line(free_line({t_.edges_head, name_of(left).trimmed(), t_.edges_between,
                                               name_of(right).trimmed(), t_.edges_arrow, kind_name()}));
        }
    }

    // ---- section positions ----

    void place_sections() {
        const std::int32_t ng = m_.NUMBER_GIRDER;
        const double merge_tol = 1.0E-4 * w0_;
        std::vector<std::int32_t> slots;
        slots.reserve(static_cast<std::size_t>(std::max(ng, 0) + 4));
        for (std::int32_t i = 1; i <= m_.NUMBER_INTERVAL; ++i) {
            const std::int32_t a = m_.INTERVAL_RANGE(i, 1);
            const std::int32_t b = m_.INTERVAL_RANGE(i, 2);
            const PlanPoint pa = lane(a);
            const PlanPoint pb = lane(b);
            // Checked again because the chords here belong to the cut intervals, not to the whole
            // spans tested in build_intervals.
            if (!(plan_distance(pa, pb) > TINY)) stop_missing_crossing(a);
            const std::int32_t base = i > 1 ? m_.INTERVAL_SECTION_COUNT(i - 1) : 0;
            std::int32_t count = 0;
            for (std::int32_t j = a; j <= b; ++j) {
                std::array<std::int32_t, 4> kept{};
                for (std::size_t n = 0; n < 4; ++n) {
                    if (edge_[n] == 0) continue;
                    std::int32_t lo = 0, hi = 0;
                    locate_distance_in_stations(m_, edge_[n], j, lo, hi);
                    // A left edge keeps the first girder to its right and a right edge the last
                    // girder to its left, so the kept pair encloses the girders inside the
                    // carriageway. An absent edge keeps 0.
                    kept[n] = (n % 2 == 0) ? hi : lo;
                }
                const std::int32_t g1 = kept[0], g2 = kept[1], g3 = kept[2], g4 = kept[3];
                // The edges take the first four slots, absent ones included as 0, because the slot
                // number tells edges from girders below. They also go first so that they claim
                // their positions before the girders are compared with them.
                slots.assign(edge_.begin(), edge_.end());
                if (edge_[0] != 0)
                    for (std::int32_t g = g1; g <= g2; ++g) slots.push_back(-g);
                if (edge_[2] != 0)
                    for (std::int32_t g = g3; g <= g4; ++g) slots.push_back(-g);
                // Adds the girders outside the carriageways. With one carriageway over girders 2
                // to 4 of 6, g3 and g4 are 0: girder 1 passes by the third test (0 < 1 < 2),
                // girders 5 and 6 by the last. With no carriageway all four are 0 and the last
                // test takes every girder.
                for (std::int32_t g = 1; g <= ng; ++g)
                    if (g < std::min(g1, g3) || (g2 < g && g < g3) || (g4 < g && g < g1) || g > std::max(g2, g4))
                        slots.push_back(-g);
                for (std::size_t idx = 0; idx < slots.size(); ++idx) {
                    const std::int32_t n = static_cast<std::int32_t>(idx) + 1;
                    const std::int32_t line = slots[idx];
                    if (line == 0) continue;
                    PlanPoint p = point_of(line, j);
                    // Interval ends are where the chord direction may change, so deck edges are
                    // straightened there before they are projected. The slot test limits this to
                    // edges, and the sign test to lines whose points can be written back.
                    if (n <= 4 && line > 0 && (j == a || j == b)) p = settle_edge_point(line, j, n, kept);
                    const SegmentFoot f = project_point_to_segment(p, pa, pb);
                    double dist = plan_distance(f.foot, pa);
                    // The distance is signed: a foot with code 1 gets a negative one, so on a
                    // skewed end a section can have a position below 0, which sorts ahead of the
                    // interval's start.
                    if (f.code == 1) dist = -dist;
                    if (makes_section(dist, line, n, base, count, merge_tol)) {
                        // The test comes before the insertion because insert_position shifts
                        // entries up into the slot base + count + 1.
                        if (base + count + 1 > section_limit_)
                            stop_with_line(files_, free_line({t_.too_many_sections, section_limit_}),
                                           "input error: more live-load cross sections than MAX_LIVE_SECTION (" +
                                               std::to_string(section_limit_) + ")");
                        insert_position(base, count, dist);
                        ++count;
                    }
                }
            }
            // Stored as a running total. If interval 1 has 7 sections and interval 2 has 5, the
            // entries are 7 and 12, and interval 2 owns sections 8 to 12.
            m_.INTERVAL_SECTION_COUNT(i) = base + count;
        }
        TextFile& chk = files_.chk();
        chk.write_line("  ");
        for (std::int32_t i = 1; i <= m_.NUMBER_INTERVAL; ++i)
            chk.write_line(free_line({t_.interval_head, i, t_.interval_end, m_.INTERVAL_SECTION_COUNT(i)}));
    }

    // Puts edge deck line `line` (slot n) at an interval's end cross beam j
    // onto the straight line between its neighbouring girders, and returns
    // its point.
    PlanPoint settle_edge_point(std::int32_t line, std::int32_t j, std::int32_t n,
                                const std::array<std::int32_t, 4>& kept) {
        PlanPoint p = point_of(line, j);
        const std::int32_t g = kept[static_cast<std::size_t>(n - 1)];
        const bool left_side = n == 1 || n == 3;
        // The kept girder lies inside the carriageway, so the neighbours are g - 1 and g for a
        // left edge, g and g + 1 for a right one. Past the outer girders the top-most or
        // bottom-most line steps in.
        const PlanPoint q1 = girder_or_edge_point(left_side ? g - 1 : g, j);
        const PlanPoint q2 = girder_or_edge_point(left_side ? g : g + 1, j);
        // Cross product of the vectors from p to its two neighbours, twice the area of the
        // triangle they form. A value near 0 means p is already on their line and can stay. The
        // other two length tests keep the ratio below from dividing by almost nothing.
        const double c = (p.x - q2.x) * (q1.y - p.y) - (p.x - q1.x) * (q2.y - p.y);
        const double d1 = plan_distance(p, q1);
        const double d2 = plan_distance(p, q2);
        if (std::abs(c) > 1.0E-4 && d1 + d2 > 1.0E-6 && plan_distance(q1, q2) > 1.0E-6) {
            // Divides the line between the neighbours in the ratio of the distances. For q1 (0,
            // 0), q2 (4, 0) and p (0, 3) the distances are 3 and 5, r is 0.375, and p moves to
            // (1.5, 0).
            const double r = d1 / (d1 + d2);
            p = {q1.x + (q2.x - q1.x) * r, q1.y + (q2.y - q1.y) * r};
            const std::int32_t cross = m_.SWAY_CROSS_INDEX(j);
            // The moved point goes into the model so that find_crossings works with the same
            // geometry; LinePointKeeper takes it back at the end of the run.
            m_.LINE_POINT(line, cross, 1) = p.x;
            m_.LINE_POINT(line, cross, 2) = p.y;
        }
        return p;
    }

    // Whether position `dist` of slot n (line id `line`) makes a new section
    // beside the interval's sections base + 1 .. base + count.
    bool makes_section(double dist, std::int32_t line, std::int32_t n, std::int32_t base, std::int32_t count,
                       double merge_tol) const {
        for (std::int32_t k = base + 1; k <= base + count; ++k) {
            const double p = m_.LANE_SECTION_POSITION(k);
            const double gap = std::abs(dist - p);
            // Deck lines merge within the tolerance, girders only when practically identical. With
            // a tolerance of 0.001 and a section at 5.0, an inner edge at 5.0005 adds nothing,
            // while a girder at 5.0005 gets its own section.
            if ((gap <= merge_tol && line > 0) || gap <= 1.0E-16) {
                // The outer edges of the road keep a section of their own even within the
                // tolerance, unless the gap is exactly nothing. Slot 2 counts as outer when there
                // is no second carriageway to its right.
                const bool outer = n == 1 || n == 4 || (n == 2 && edge_[3] == 0);
                return outer && gap > 1.0E-100;
            }
        }
        return true;
    }

    void insert_position(std::int32_t base, std::int32_t count, double dist) {
        std::int32_t at = base + count + 1;
        for (std::int32_t k = base + 1; k <= base + count; ++k) {
            // An equal position is passed over, so the new one goes in behind it.
            if (m_.LANE_SECTION_POSITION(k) > dist) {
                at = k;
                break;
            }
        }
        // Moves entries from the top down, so none is overwritten before it has been copied.
        for (std::int32_t k = base + count; k >= at; --k) m_.LANE_SECTION_POSITION(k + 1) = m_.LANE_SECTION_POSITION(k);
        m_.LANE_SECTION_POSITION(at) = dist;
    }

    // ---- crossings ----

    void find_crossings() {
        const std::int32_t ng = m_.NUMBER_GIRDER;
        // One slot for the top-most line, four for the edges, then the girders. The slot vectors
        // have one entry more because slots count from 1. The bottom-most line has no slot; it
        // appears only in the fallback.
        const std::int32_t nslot = ng + 5;
        slot_id_.assign(static_cast<std::size_t>(nslot + 1), 0);
        slot_id_[1] = m_.UPPER_LINE_INDEX;
        for (std::size_t n = 0; n < 4; ++n) slot_id_[n + 2] = edge_[n];
        for (std::int32_t g = 1; g <= ng; ++g) slot_id_[static_cast<std::size_t>(5 + g)] = -g;
        slot_segment_.assign(static_cast<std::size_t>(nslot + 1), 0);
        slot_fraction_.assign(static_cast<std::size_t>(nslot + 1), 0.0);
        slot_point_.assign(static_cast<std::size_t>(nslot + 1), PlanPoint{});
        // The scratch polyline serves both directions: along the carriageway it is indexed by
        // cross beam, and across it holds the girders plus the two outermost lines. It is sized
        // for the larger of the two uses.
        polyline_.assign(static_cast<std::size_t>(std::max(m_.NUMBER_SWAY, std::max(ng, 0) + 2)), PlanPoint{});

        for (std::int32_t i = 1; i <= m_.NUMBER_INTERVAL; ++i) {
            const std::int32_t a = m_.INTERVAL_RANGE(i, 1);
            const std::int32_t b = m_.INTERVAL_RANGE(i, 2);
            const PlanPoint pa = lane(a);
            const PlanPoint pb = lane(b);
            const std::int32_t first = i > 1 ? m_.INTERVAL_SECTION_COUNT(i - 1) + 1 : 1;
            for (std::int32_t s = first; s <= m_.INTERVAL_SECTION_COUNT(i); ++s) {
                const double d = m_.LANE_SECTION_POSITION(s);
                files_.chk().write_line(free_line({"    "}));
                files_.chk().write_line(
                    format_line("(A,I4,2X,A,I6,A,E13.6,A)",
                                {"SECTION=", i, t_.section_number, s, t_.section_distance, d, t_.section_note}));
                bool missing = false;
                for (std::int32_t t = 1; t <= nslot; ++t) {
                    const auto ts = static_cast<std::size_t>(t);
                    slot_segment_[ts] = 0;
                    const std::int32_t id = slot_id_[ts];
                    if (id == 0) continue;
                    // Entries are placed by cross beam number, not packed from 0, so the segment
                    // found is directly the number of the beam where it starts.
                    for (std::int32_t j = a; j <= b; ++j) polyline_[static_cast<std::size_t>(j - 1)] = point_of(id, j);
                    const PolylineCrossing c =
                        intersect_normal_with_polyline(t == 1, d, pa, pb, a, b, polyline_.data(), slot_point_[ts]);
                    slot_segment_[ts] = c.segment;
                    slot_fraction_[ts] = c.fraction;
                    if (c.segment == 0) missing = true;
                }
                Fallback fb;
                // One fallback point serves all the slots without a crossing in this section. It
                // is sought even if only a girder or the top-most line was missed, and the program
                // ends if neither end beam is crossed.
                if (missing) fb = fall_back(a, b, d, pa, pb);
                list_points(s, fb);
            }
        }
    }

    struct Fallback {
        bool made = false;
        std::int32_t segment = 0;
        double fraction = 0.0;
        PlanPoint point;
        std::int32_t sway = 0;
    };

    // The crossing of the section line with the transverse polyline of an end
    // cross beam of the interval (top-most line, girders, bottom-most line).
    Fallback fall_back(std::int32_t a, std::int32_t b, double d, const PlanPoint& pa, const PlanPoint& pb) {
        const std::int32_t ng = m_.NUMBER_GIRDER;
        // Tries the far end beam first if the top-most line was crossed beyond the middle. For
        // beams 1 to 9 the middle is 5, so a crossing in segment 7 starts with beam 9. A missed
        // top-most line has segment 0 and starts with beam 1.
        const std::int32_t first_tried = (a + b) / 2 < slot_segment_[1] ? b : a;
        std::int32_t j0 = first_tried;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Entry 0 is the top-most line and entry ng + 1 the bottom-most. Counted from 1,
            // segment k therefore runs from girder k - 1 to girder k, which list_points relies on
            // when it names the point.
            for (std::int32_t g = 0; g <= ng + 1; ++g)
                polyline_[static_cast<std::size_t>(g)] = girder_or_edge_point(g, j0);
            Fallback fb;
            const PolylineCrossing c =
                intersect_normal_with_polyline(false, d, pa, pb, 1, ng + 2, polyline_.data(), fb.point);
            if (c.segment != 0) {
                fb.made = true;
                fb.segment = c.segment;
                fb.fraction = c.fraction;
                // A crossing taken as the polyline's last point (within the
                // tolerance just beyond it) stays at the end of the last
                // segment: there is no point after the bottom-most line.
                if (fb.segment > ng + 1) {
                    fb.segment = ng + 1;
                    fb.fraction = 1.0;
                }
                fb.sway = j0;
                return fb;
            }
            // The second attempt takes the opposite end beam.
            j0 = j0 == a ? b : a;
        }
        stop_missing_crossing(first_tried);
    }

    void add_point(std::int32_t& n, const SectionPoint& p) {
        if (n + 1 > point_limit_)
            stop_with_line(files_, free_line({t_.too_many_points, point_limit_}),
                           "input error: more points on a live-load cross section than MAX_GIRDER + 5 (" +
                               std::to_string(point_limit_) + ")");
        points_.push_back(p);
        ++n;
    }

    // Stores the points of section s from left to right, carriageway by carriageway: left edge,
    // the girders between, right edge. It fills the model's section tables and lists the points.
    void list_points(std::int32_t s, const Fallback& fb) {
        const std::int32_t ng = m_.NUMBER_GIRDER;
        const std::int32_t nslot = ng + 5;
        const PlanPoint origin = slot_point_[1];
        std::vector<double> dl(static_cast<std::size_t>(nslot + 1), 0.0);
        for (std::int32_t t = 2; t <= nslot; ++t) {
            const auto ts = static_cast<std::size_t>(t);
            if (slot_segment_[ts] != 0) dl[ts] = plan_distance(slot_point_[ts], origin);
        }
        const double d0 = fb.made ? plan_distance(fb.point, origin) : 0.0;
        points_.clear();
        std::int32_t n = 0;
        std::int32_t first_count = 0;
        for (std::int32_t c = 1; c <= 2; ++c) {
            const auto tl = static_cast<std::size_t>(2 * c);
            const auto tr = static_cast<std::size_t>(2 * c + 1);
            // An absent or wholly missed carriageway adds no points. For the first one the count
            // is still set, to 0, so that the points after it are known to belong to the second.
            if (slot_segment_[tl] == 0 && slot_segment_[tr] == 0) {
                if (c == 1) first_count = n;
                continue;
            }
            SectionPoint edges[2];
            for (int e = 0; e < 2; ++e) {
                const std::size_t t = e == 0 ? tl : tr;
                SectionPoint& p = edges[e];
                p.id = slot_id_[t];
                if (slot_segment_[t] != 0) {
                    p.segment = slot_segment_[t];
                    p.fraction = slot_fraction_[t];
                    p.left = dl[t];
                } else {
                    p.segment = -fb.segment;
                    p.fraction = fb.fraction;
                    p.left = d0;
                }
            }
            add_point(n, edges[0]);
            std::int32_t lo = 0, hi = 0;
            for (std::int32_t g = 1; g <= ng; ++g) {
                const auto ts = static_cast<std::size_t>(5 + g);
                if (slot_segment_[ts] == 0) continue;
                // The small margin on both sides also takes in a girder that lies exactly on an
                // edge, despite rounding in the distances.
                if (edges[0].left - 1.0E-8 < dl[ts] && dl[ts] < edges[1].left + 1.0E-8) {
                    if (lo == 0) lo = g;
                    hi = g;
                }
            }
            // A girder between them without a crossing of its own has no
            // place on the section and is left out.
            for (std::int32_t g = lo; lo != 0 && g <= hi; ++g) {
                const auto ts = static_cast<std::size_t>(5 + g);
                if (slot_segment_[ts] == 0) continue;
                add_point(n, {-g, slot_segment_[ts], slot_fraction_[ts], dl[ts]});
            }
            add_point(n, edges[1]);
            if (c == 1) first_count = n;
        }
        m_.LANE_SECTION_FLAG(s) = n;
        m_.LANE_SECTION_FIRST_COUNT(s) = first_count;
        for (std::int32_t p = 1; p <= n; ++p) {
            SectionPoint& pt = points_[static_cast<std::size_t>(p - 1)];
            std::string name;
            std::string sway;
            if (pt.segment >= 0) {
                // A crossing at the very end of a segment is booked at the start of the next, so a
                // point on a cross beam refers to that beam: segment 4 with fraction 0.9999995
                // becomes segment 5 with 0. Fallback points skip this and may keep a fraction of
                // 1.
                if (pt.fraction > 0.999999) {
                    pt.fraction = 0.0;
                    pt.segment += 1;
                }
                name = name_of(pt.id).padded();
                if (pt.segment >= 1 && pt.segment <= m_.SWAY_NAME.extent()) sway = m_.SWAY_NAME(pt.segment).padded();
                m_.LANE_SECTION_REF_2(s, p) = pt.id;
            } else {
                const std::int32_t mseg = -pt.segment;
                // The meaning of this reference depends on the sign of the first one: for a
                // negative segment it is the cross beam's number, otherwise the id of the line or
                // girder crossed.
                m_.LANE_SECTION_REF_2(s, p) = fb.sway;
                name = "*" + m_.SWAY_NAME(fb.sway).padded();
                // Names the line where the transverse segment starts: segment 1 starts at the
                // top-most line, segment 3 at girder 2. The asterisks mark such points in the
                // listing.
                sway = "*" + (mseg == 1 ? m_.LINE_NAME(m_.UPPER_LINE_INDEX) : m_.GIRDER_NAME(mseg - 1)).padded();
            }
            m_.LANE_SECTION_REF_1(s, p) = pt.segment;
            m_.LANE_SECTION_X_2(s, p) = pt.fraction;
            m_.LANE_SECTION_X_1(s, p) = pt.left;
            files_.chk().write_line(format_line("(A,I4,A,A5,A,A5,A,E12.5,A,E12.5)",
                                                {"  POINT=", p, t_.point_line, name, t_.point_sway, sway, t_.point_left,
                                                 pt.left, t_.point_fraction, pt.fraction}));
        }
    }

    Model& m_;
    WorkFileSet& files_;
    const Texts& t_;
    double w0_ = 0.0;
    // Edge line ids from left to right, two per carriageway, with 0 for an absent one. Set by
    // order_edge_lines and read by all later steps.
    std::array<std::int32_t, 4> edge_{};
    std::int32_t interval_limit_ = 0;
    std::int32_t section_limit_ = 0;
    std::int32_t point_limit_ = 0;
    // Per slot of the section search (1 top-most line, 2..5 edges, 5 + g
    // girder g): its line id, the crossing's segment (0 none), fraction and
    // point; a slot without crossing keeps its last point.
    std::vector<std::int32_t> slot_id_;
    std::vector<std::int32_t> slot_segment_;
    std::vector<double> slot_fraction_;
    std::vector<PlanPoint> slot_point_;
    std::vector<PlanPoint> polyline_;
    std::vector<SectionPoint> points_;
};

}  // namespace

// Sizes all the section tables together, as they share the section and point numbering. Negative
// maxima are taken as 0.
void create_lane_section_tables(Model& m) {
    const std::int32_t sections = std::max(m.MAX_LIVE_SECTION, 0), points = std::max(m.MAX_GIRDER + 5, 0);
    m.LANE_SECTION_FLAG.resize(sections);
    m.LANE_SECTION_FIRST_COUNT.resize(sections);
    m.LANE_SECTION_REF_1.resize(sections, points);
    m.LANE_SECTION_REF_2.resize(sections, points);
    m.LANE_SECTION_X_1.resize(sections, points);
    m.LANE_SECTION_X_2.resize(sections, points);
    m.LANE_SECTION_VALUES_1.resize(sections, 12);
    m.LANE_SECTION_VALUES_2.resize(sections, 12);
}

// Uses a fresh builder for each call, so no edges or slots of an earlier live kind carry over; the
// results stay in the model, where the next call overwrites them.
void build_live_load_cross_sections(Model& m, WorkFileSet& files) { SectionBuilder(m, files).run(); }

}  // namespace ortelan
