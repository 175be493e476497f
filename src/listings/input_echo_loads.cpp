// The second half of the input echo: the deck loads of a grid model per named
// case (consecutive cross-beam intervals of equal intensities merged into one
// range) and the nodal-load, element-load and prescribed-displacement tables
// of every basic load case.
#include <array>
#include <cmath>
#include <vector>

#include "listings/input_echo.h"
#include "listings/listing_text.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

using listing::blanks;
using listing::LineWriter;
using listing::number_text;
using listing::padded;
using listing::right_adjusted_name;

namespace {

// Intensities of neighbouring intervals that differ by no more than this are
// one run; a start and end that differ by no more are uniform.
constexpr double MERGE_TOLERANCE = 0.005;
// Nodal loads above and prescribed displacements at or above this magnitude
// are listed.
constexpr double LOAD_ZERO = 1.0E-20;

// Widths of the working texts of a deck load.
constexpr std::size_t POSITION_TEXT_WIDTH = 40;

// Fixed wording of the deck-load lines and case tables, held as ready CP932 bytes so that it can
// be joined directly to the names and numbers. The run-dependent wording comes in pairs: the "one"
// label serves a range of a single interval, the "many" label a range in which each interval
// repeats the same start and end values.
struct LoadTexts {
    std::string rule = listing::rule_line();
    std::string wave_dash = "\x81\x60";
    std::string surface_head = to_cp932(" 面荷重: CASE = ");
    std::string surface_range = to_cp932(" 作用範囲：");
    std::string surface_first_one = to_cp932("  この区間の区間始分布荷重 = ");
    std::string surface_first_many = to_cp932("    各区間の区間始分布荷重 = ");
    std::string surface_end = to_cp932("                終分布荷重 = ");
    std::string left = to_cp932("(左側), ");
    std::string right = to_cp932("(右側)");
    std::string surface_uniform = to_cp932("  分布荷重 = ");
    std::string per_m2 = " kN/M2";
    std::string line_head = to_cp932(" 線荷重: CASE = ");
    std::string position = to_cp932(" 作用位置：");
    std::string and_ = to_cp932("と");
    std::string between = to_cp932("間");
    std::string line_first_one = to_cp932("  この区間の区間始荷重 = ");
    std::string line_first_many = to_cp932("    各区間の区間始荷重 = ");
    std::string line_end = to_cp932("  終荷重 = ");
    std::string line_uniform = to_cp932("  荷重 = ");
    std::string per_m = " kN/M";
    std::string point_head = to_cp932(" 集中荷重: CASE = ");
    std::string point_position = to_cp932("           作用位置：    (");
    std::string point_value = to_cp932("  荷重 = ");
    std::string point_arbitrary = to_cp932(" 任意位置: ");
    std::string node_load_title = to_cp932(" 節点荷重 ( LOAD_NODE  input data ):   LOAD_CASE =");
    std::string node_load_columns = padded(std::string(" NODE_Name.           ") +
                                           "FX          FY          FZ          MX          MY          MZ ");
    std::string member_load_title = to_cp932(" 要素荷重 ( LOAD_ELEM  input data ):   LOAD_CASE =");
    std::string member_load_columns = padded(std::string(" ELEM_Name.      F_Beg") +
                                             "in       F_End                 X_Begin       X_End         DIR ");
    std::string displacement_title = to_cp932(" 強制変位 ( DISPLACEMENT  LOAD    ):   LOAD_CASE =");
    std::string displacement_columns = padded(to_cp932(std::string(" NODE_Name.           ") +
                                                       "UX          UY          UZ         θX         θY         θZ "));
};

// The texts are built on the first call and shared afterwards, so the CP932 conversions run once
// and not for each load. The returned reference stays valid until the program ends.
const LoadTexts& texts() {
    static const LoadTexts t;
    return t;
}

// Name of a bounding reference: a deck line when positive, else a girder.
std::string bounding_name(const Model& m, std::int32_t ref) {
    if (ref > 0) return m.LINE_NAME(ref).padded();
    if (ref < 0) return m.GIRDER_NAME(-ref).padded();
    // A reference of 0 gives a blank name, which the callers trim to nothing, so the position text
    // then simply lacks that name.
    return Name20().padded();
}

// Gives the bracketed pair of cross-beam names that bounds a run. The two leading blanks separate
// it from the heading when both stand on one line.
std::string range_text(const Model& m, std::int32_t from, std::int32_t to) {
    const LoadTexts& t = texts();
    return "  (" + std::string(m.SWAY_NAME(from).trimmed()) + t.wave_dash + std::string(m.SWAY_NAME(to).trimmed()) +
           ")";
}

// Walks the cross beams of one deck load and calls print(R, E, values of the
// run's first interval) for every run of intervals whose values stay within
// the tolerance of the run's first. `values(s)` gives interval s's values.
template <std::size_t N, class Values, class Print>
void walk_runs(std::int32_t number_sway, Values values, Print print) {
    // With n cross beams there are n-1 intervals, and interval s lies between beams s and s+1. The
    // loop goes over beams: the last one only closes the open run, so values(s) is never asked
    // beyond s = n-1 and may safely read beam s+1.
    std::int32_t run_start = 1;
    std::array<double, N> run_values{};
    for (std::int32_t j = 1; j <= number_sway; ++j) {
        if (j == 1) {
            if (number_sway == 1) return;  // no interval: nothing is listed
            run_values = values(1);
            continue;
        }
        if (j == number_sway) {
            print(run_start, j, run_values);
            continue;
        }
        // The comparison is with the first interval of the run, not with the neighbour, so a slow
        // drift cannot build up unnoticed. For four beams with 10.000, 10.004 and 10.008, beam 2
        // stays in the run (0.004), beam 3 differs by 0.008 and prints range 1 to 3, and beam 4
        // prints range 3 to 4.
        const std::array<double, N> here = values(j);
        bool differs = false;
        for (std::size_t k = 0; k < N; ++k)
            if (std::abs(here[k] - run_values[k]) > MERGE_TOLERANCE) differs = true;
        if (differs) {
            // The range ends at beam j, which is also where the next one starts, so consecutive
            // ranges share a beam name and leave no gap.
            print(run_start, j, run_values);
            run_start = j;
            run_values = here;
        }
    }
}

// Lists the deck loads whose kind equals type code 3, in stored order, passing over entries with
// case 0. Each load is walked as runs of four values, the start and end intensity on the left and
// on the right side, and a run breaks as soon as one of the four changes.
void write_surface_loads(const Model& m, LineWriter& w) {
    const LoadTexts& t = texts();
    for (std::int32_t i = 1; i <= m.NUMBER_DECK_LOAD; ++i) {
        if (m.DECK_LOAD_CASE(i) == 0 || m.DECK_LOAD_KIND(i) != m.DECK_LOAD_TYPE_CODE(3)) continue;
        const std::string name1 = bounding_name(m, m.DECK_LOAD_LINES(i, 1));
        const std::string name2 = bounding_name(m, m.DECK_LOAD_LINES(i, 2));
        const std::string heading =
            std::string(trim_right(t.surface_head + m.DECK_LOAD_CASE_NAME(i).padded() + t.surface_range +
                                   std::string(trim_right(name1)) + t.wave_dash + std::string(trim_right(name2))));
        // Declared per load and changed by print below. Once a run has needed the two-line form,
        // the later runs of the same load keep it even if they are uniform, so that their columns
        // go on under the same layout.
        bool varying = false;
        // A beam holds two intensities per side, entry 1 for the interval ending there and entry 2
        // for the interval starting there, which allows a jump at the beam. Interval 2 thus reads
        // entry 2 of beam 2 and entry 1 of beam 3.
        auto values = [&](std::int32_t s) {
            return std::array<double, 4>{m.DECK_LOAD_SURFACE(i, 1, s, 2), m.DECK_LOAD_SURFACE(i, 1, s + 1, 1),
                                         m.DECK_LOAD_SURFACE(i, 2, s, 2), m.DECK_LOAD_SURFACE(i, 2, s + 1, 1)};
        };
        auto print = [&](std::int32_t r, std::int32_t e, const std::array<double, 4>& v) {
            const double ls = v[0], le = v[1], rs = v[2], re = v[3];
            const std::string range = range_text(m, r, e);
            // Only a change along the run makes it varying. A load of 5 on the left and 3 on the
            // right that stays constant lengthwise is still uniform and goes to the one-line form,
            // which then names both sides.
            if (varying || std::abs(ls - le) > MERGE_TOLERANCE || std::abs(rs - re) > MERGE_TOLERANCE) {
                varying = true;
                // The heading gets a line of its own only when the very first run is varying. If
                // uniform runs came before, their lines already carry the heading.
                if (r == 1) w.line(heading);
                const std::string& label = (e - r == 1) ? t.surface_first_one : t.surface_first_many;
                w.line(
                    format_line("(2X,A20,A)", {range, label + number_text(ls) + t.left + number_text(rs) + t.right}));
                // The 22 blanks equal the 2X and A20 in front of the label above, so the end
                // values stand under the start values.
                w.line(format_line("(22X,A)",
                                   {t.surface_end + number_text(le) + t.left + number_text(re) + t.right + t.per_m2}));
            } else {
                std::string line = heading + range + t.surface_uniform;
                if (std::abs(ls - rs) > MERGE_TOLERANCE)
                    line += number_text(ls) + t.left + number_text(rs) + t.right;
                else
                    line += number_text(ls);
                w.line(line + t.per_m2);
            }
        };
        walk_runs<4>(m.NUMBER_SWAY, values, print);
    }
}

// Works like the surface loads, but for type codes 1 and 2 and with only side 1 of the intensity
// table, so a run carries just a start and an end value.
void write_line_loads(const Model& m, LineWriter& w) {
    const LoadTexts& t = texts();
    for (std::int32_t i = 1; i <= m.NUMBER_DECK_LOAD; ++i) {
        const std::int32_t kind = m.DECK_LOAD_KIND(i);
        if (m.DECK_LOAD_CASE(i) == 0) continue;
        if (kind != m.DECK_LOAD_TYPE_CODE(1) && kind != m.DECK_LOAD_TYPE_CODE(2)) continue;
        const std::string name1(trim_right(bounding_name(m, m.DECK_LOAD_LINES(i, 1))));
        const std::string name2(trim_right(bounding_name(m, m.DECK_LOAD_LINES(i, 2))));
        // Equal names mean a load on one line, otherwise it lies between two. The names are
        // compared and not the references, so two blank names also take the single form.
        std::string position = name1 == name2 ? t.position + name1 : t.position + name1 + t.and_ + name2 + t.between;
        position = cut_to_width(position, POSITION_TEXT_WIDTH);
        const std::string heading = t.line_head + m.DECK_LOAD_CASE_NAME(i).padded() + std::string(trim_right(position));
        bool varying = false;
        auto values = [&](std::int32_t s) {
            return std::array<double, 2>{m.DECK_LOAD_SURFACE(i, 1, s, 2), m.DECK_LOAD_SURFACE(i, 1, s + 1, 1)};
        };
        auto print = [&](std::int32_t r, std::int32_t e, const std::array<double, 2>& v) {
            const double ls = v[0], le = v[1];
            const std::string range = range_text(m, r, e);
            if (varying || std::abs(ls - le) > MERGE_TOLERANCE) {
                varying = true;
                if (r == 1) w.line(std::string(trim_right(heading)));
                // A range of several intervals does not mean one ramp over its length. With 10 and
                // 12 over beams 1 to 3, the load goes from 10 to 12 in the first interval and
                // again in the second, hence the "each interval" label.
                const std::string& label = (e - r == 1) ? t.line_first_one : t.line_first_many;
                w.line(format_line("(2X,A20,A)",
                                   {range, label + number_text(ls) + ";   " + t.line_end + number_text(le) + t.per_m}));
            } else {
                w.line(std::string(trim_right(heading)) + range + t.line_uniform + number_text(ls) + t.per_m);
            }
        };
        walk_runs<2>(m.NUMBER_SWAY, values, print);
    }
}

// Lists the point loads with a case other than 0 and type code 4, one line each, located by the
// crossing of a girder and a cross beam.
void write_point_loads(const Model& m, LineWriter& w) {
    const LoadTexts& t = texts();
    for (std::int32_t k = 1; k <= m.NUMBER_POINT_LOAD; ++k) {
        if (m.POINT_LOAD_CASE(k) == 0 || m.POINT_LOAD_KIND(k) != m.DECK_LOAD_TYPE_CODE(4)) continue;
        // Girder references are stored negative, as in bounding_name, so -3 becomes girder 3. Zero
        // or a positive reference gives no girder name, and the bracket then starts with the two
        // dashes.
        const std::int32_t g = -m.POINT_LOAD_REF_1(k, 1);
        const std::int32_t s = m.POINT_LOAD_REF_2(k, 1);
        const std::string girder = g > 0 ? std::string(m.GIRDER_NAME(g).trimmed()) : std::string();
        const std::string sway = s > 0 ? std::string(m.SWAY_NAME(s).trimmed()) : std::string();
        std::string line = t.point_head + std::string(m.POINT_LOAD_CASE_NAME(k).trimmed()) + t.point_position + girder +
                           "--" + sway + ")" + t.point_value + number_text(m.POINT_LOAD_VALUE(k, 1)) + " kN";
        // A first coordinate above the limit marks the free position as not given. Only this one
        // is tested; the other two are printed along with it.
        if (m.POINT_LOAD_VALUE(k, 2) <= POINT_LOAD_NOT_GIVEN_ABOVE)
            line +=
                t.point_arbitrary +
                std::string(trim_right(format_line(
                    "(3(1X,F10.3))", {m.POINT_LOAD_VALUE(k, 2), m.POINT_LOAD_VALUE(k, 3), m.POINT_LOAD_VALUE(k, 4)})));
        w.line(line);
    }
}

// Six values of a node and case from a degree-of-freedom table.
std::array<double, 6> node_values(const Mat<double>& table, std::int32_t n, std::int32_t c) {
    std::array<double, 6> v{};
    // Six consecutive rows belong to a node, in the order of the table's column titles. Component
    // 2 of node 3 is row 6 * 2 + 2 = 14.
    for (int d = 1; d <= 6; ++d) v[static_cast<std::size_t>(d - 1)] = table(6 * (n - 1) + d, c);
    return v;
}

// The table of one case's nodal values: rows of the nodes that `listed` accepts.
template <class Listed>
void write_node_value_rows(const Model& m, LineWriter& w, const Mat<double>& table, std::int32_t c, Listed listed) {
    // Rows follow the sorted node order, not the storage order. A node is printed with its full
    // six values as soon as one of them passes the test.
    for (std::int32_t k = 1; k <= m.NUMBER_NODE; ++k) {
        const std::int32_t n = m.NODE_SORTED_ORDER(k);
        const auto v = node_values(table, n, c);
        if (!listed(v)) continue;
        w.line(format_line("(A11,1X,6E12.4,A1)",
                           {right_adjusted_name(m.NODE_NAME(n), 11), v[0], v[1], v[2], v[3], v[4], v[5], " "}));
    }
}

// Writes up to three tables for case c, leaving out the title and columns of an empty one. The
// test that decides on a heading is the same one that later picks the rows, so the two must be
// changed together.
void write_load_case(const Model& m, LineWriter& w, std::int32_t c) {
    const LoadTexts& t = texts();
    auto has_load = [](const std::array<double, 6>& v) {
        for (double x : v)
            if (std::abs(x) > LOAD_ZERO) return true;
        return false;
    };
    auto has_displacement = [](const std::array<double, 6>& v) {
        for (double x : v)
            if (std::abs(x) >= LOAD_ZERO) return true;
        return false;
    };
    // Scans in storage order, since only the existence of a listed node matters here.
    auto any_node = [&](const Mat<double>& table, auto listed) {
        for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
            if (listed(node_values(table, n, c))) return true;
        return false;
    };
    auto title = [&](const std::string& text) {
        w.line(format_line("(A50,4X,A20,A11)", {text, m.LOAD_CASE_NAME(c), ""}));
    };

    if (any_node(m.NODE_LOAD, has_load)) {
        w.line(blanks());
        w.line(t.rule);
        title(t.node_load_title);
        w.line(t.node_load_columns);
        write_node_value_rows(m, w, m.NODE_LOAD, c, has_load);
    }

    // The count is taken over the whole model first because the heading must precede the rows.
    bool member_loads = false;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
        if (m.MEMBER_LOAD_COUNT(e, c) > 0) member_loads = true;
    if (member_loads) {
        w.line(blanks());
        w.line(t.rule);
        title(t.member_load_title);
        w.line(t.member_load_columns);
        for (std::int32_t k = 1; k <= m.NUMBER_ELEMENT; ++k) {
            const std::int32_t e = m.ELEMENT_SORTED_ORDER(k);
            const std::string name = right_adjusted_name(m.ELEMENT_NAME(e), 11);
            // An element gets one row per load, each repeating its name, and an element without
            // loads in this case gets none.
            for (std::int32_t l = 1; l <= m.MEMBER_LOAD_COUNT(e, c); ++l)
                w.line(format_line("(A11,1X,2E12.4,12X,2E12.4,I12,A1)",
                                   {name, m.MEMBER_LOAD_VALUE(e, c, 1, l), m.MEMBER_LOAD_VALUE(e, c, 2, l),
                                    m.MEMBER_LOAD_VALUE(e, c, 3, l), m.MEMBER_LOAD_VALUE(e, c, 4, l),
                                    m.MEMBER_LOAD_DIR(e, c, l), " "}));
        }
    }

    if (any_node(m.PRESCRIBED_DISP, has_displacement)) {
        w.line(t.rule);
        title(t.displacement_title);
        w.line(t.displacement_columns);
        write_node_value_rows(m, w, m.PRESCRIBED_DISP, c, has_displacement);
    }
    // Written even when the case has no table at all, so such a case leaves a single blank line.
    w.line(blanks());
}

}  // namespace

bool write_load_echo(const Model& m, TextFile& listing, const InputEchoRun& run) {
    const LoadTexts& t = texts();
    LineWriter w(listing);
    if (run.IS_GRID_MODEL) {
        // A grid model starts its deck loads on a new page under the run title. Its case tables
        // then follow on without a page break of their own, while the other models get a new page
        // below only when there is more than one case.
        w.line(form_feed_line());
        w.line(listing::title_line(run.TITLE));
        w.line(t.rule);
        w.line(blanks());
        write_surface_loads(m, w);
        write_line_loads(m, w);
        write_point_loads(m, w);
    }
    if (!run.IS_GRID_MODEL && m.NUMBER_LOAD_CASE > 1) w.line(form_feed_line());
    if (m.GIRDER_TYPE != GIRDER_TIME_DEPENDENT) {
        // p is a position in the output order, and the table turns it into the case number that
        // indexes the load tables.
        for (std::int32_t p = 1; p <= m.NUMBER_LOAD_CASE; ++p) write_load_case(m, w, m.LOAD_CASE_OUTPUT_ORDER(p));
        if (m.NUMBER_LOAD_CASE > 1) w.line(form_feed_line());
    }
    // Single lines are not checked as they are written; a failed write is reported to the caller
    // only through this result.
    return w.ok();
}

}  // namespace ortelan
