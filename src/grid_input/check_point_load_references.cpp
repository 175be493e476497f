#include "grid_input/check_point_load_references.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "grid_input/grid_reading_stops.h"
#include "model/input_stop.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

struct Texts {
    std::string heading =
        to_cp932("以下の集中荷重は一番近い主桁・横桁を参照していないので，計算誤差が大きくなる場合があります.");
    std::string echo = to_cp932("  入力データ：    POINT  ");
    std::string l_gl = to_cp932("　　L_GL = ");
    std::string l_gr = to_cp932("　　L_GR = ");
    std::string dis = to_cp932("　　DIS  = ");
    std::string nearest_cross_beam = to_cp932(" の修正を薦めます．（一番近い横桁を参照して下さい）");
    std::string nearest_girder = to_cp932(" の修正を薦めます．（一番近い主桁を参照して下さい）");
    std::string box_text = to_cp932(
        "122. [GRID_LOAD] 影響線荷重の入力 Warning (一番近い主桁・横桁を参照していない!) データ修正を薦めます! "
        "\n\n<はい>： 計算終了（データ修正後再解析)；\n\n<いいえ>：そのまま読み込み（結果は正しくないかもしれません)");
    std::string box_caption = to_cp932("PRESS <YES> 終了  <NO> そのまま読み込み");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Distances below this are no distance: a row whose three distances are all
// below it stands at its grid point, a DIS below it names no neighbour.
constexpr double NO_DISTANCE = 1.0E-7;
// A panel shorter than this is walked over to the next cross beam.
constexpr double SHORT_PANEL = 1.0E-6;
// A panel or girder spacing below this cannot measure a position.
constexpr double NO_LENGTH = 1.0E-16;

struct Plan {
    double x = 0.0;
    double y = 0.0;
};

double plan_distance(Plan a, Plan b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Where a load stands along one girder: the cross beam at the far end of its
// panel, the distance toward it, the panel's length and the load position.
struct Side {
    std::int32_t far = 0;
    double d = 0.0;
    double panel = 0.0;
    Plan q;
    bool placed() const { return panel >= NO_LENGTH; }
};

// The values of a load's echo and reports, in fixed point with three decimals
// and without the blanks around them.
std::string value_text(double v) { return std::string(trim(format_line("(F20.3)", {v}))); }

class PointLoadCheck {
public:
    PointLoadCheck(const Model& m, WorkFileSet& files) : m_(m), files_(files) {}

    void run() {
        for (std::int32_t i = 1; i <= m_.NUMBER_POINT_LOAD; ++i) examine(i);
        if (any_report_) ask();
    }

private:
    Plan point(std::int32_t g, std::int32_t s) const {
        const std::int32_t c = m_.SWAY_CROSS_INDEX(s);
        return Plan{m_.GIRDER_POINT(g, c, 1), m_.GIRDER_POINT(g, c, 2)};
    }

    // The load position on girder `g` at the distance `l` from cross beam s:
    // toward the next cross beam on the side the sign names (backward from
    // the end cross beam that has none there), past cross beams that stand
    // on the same point of this girder.
    Side place(std::int32_t g, std::int32_t s, double l) const {
        const std::int32_t ns = m_.NUMBER_SWAY;
        Side side;
        if (l < 0.0) {
            side.far = s == 1 ? 2 : s - 1;
            side.d = s == 1 ? l : -l;
        } else {
            side.far = s == ns ? ns - 1 : s + 1;
            side.d = s == ns ? -l : l;
        }
        const Plan at = point(g, s);
        while (plan_distance(at, point(g, side.far)) < SHORT_PANEL) {
            if (side.far > s && side.far < ns)
                ++side.far;
            else if (side.far < s && side.far > 1)
                --side.far;
            else
                break;
        }
        const Plan to = point(g, side.far);
        side.panel = plan_distance(at, to);
        if (side.placed()) {
            const double t = side.d / side.panel;
            side.q = Plan{at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t};
        }
        return side;
    }

    // The neighbour of girder g on the side the sign of DIS names (the first
    // choice) or on the other side (the mirror); an outer girder has only one.
    std::int32_t neighbour(std::int32_t g, double dis, bool mirror) const {
        const std::int32_t ng = m_.NUMBER_GIRDER;
        if ((dis < 0.0) != mirror) return g == 1 ? 2 : g - 1;
        return g == ng ? ng - 1 : g + 1;
    }

    void examine(std::int32_t i) {
        const double l_gl = m_.POINT_LOAD_VALUE(i, 2);
        const double l_gr = m_.POINT_LOAD_VALUE(i, 3);
        const double dis = m_.POINT_LOAD_VALUE(i, 4);
        if (m_.POINT_LOAD_CASE(i) == 0 || m_.POINT_LOAD_KIND(i) != m_.DECK_LOAD_TYPE_CODE(4)) return;
        if (l_gl > POINT_LOAD_NOT_GIVEN_ABOVE) return;
        if (std::max({std::abs(l_gl), std::abs(l_gr), std::abs(dis)}) < NO_DISTANCE) return;
        // A grid of one cross beam has no panel to measure along.
        if (m_.NUMBER_SWAY < 2) return;

        const std::int32_t ng = m_.NUMBER_GIRDER;
        const std::int32_t ns = m_.NUMBER_SWAY;
        const std::int32_t g = -m_.POINT_LOAD_REF_1(i, 1);
        const std::int32_t s = m_.POINT_LOAD_REF_2(i, 1);
        const bool across = std::abs(dis) >= NO_DISTANCE;

        const Side side_1 = place(g, s, l_gl);
        Side side_2;
        std::int32_t g2 = 0;
        if (across) {
            // A grid of one girder has no neighbour to measure DIS toward.
            if (ng < 2) return;
            // Look for a neighbour that stands apart from girder g, both at the
            // load and at the far end of its panel.
            bool mirrored = false;
            g2 = neighbour(g, dis, false);
            for (;;) {
                side_2 = place(g2, s, l_gr);
                const bool coincide_at_load =
                    side_1.placed() && side_2.placed() && plan_distance(side_1.q, side_2.q) < NO_DISTANCE;
                const bool coincide_at_far = plan_distance(point(g, side_2.far), point(g2, side_2.far)) < NO_DISTANCE;
                if (!coincide_at_load && !coincide_at_far) break;
                if (g < g2 && g2 < ng) {
                    ++g2;
                } else if (1 < g2 && g2 < g) {
                    --g2;
                } else if (!mirrored) {
                    g2 = neighbour(g, dis, true);
                    mirrored = true;
                } else {
                    return;
                }
            }
        }

        auto beyond_cross_beam = [&](const Side& side, double l) {
            if (!side.placed() || std::abs(side.d / side.panel) <= 1.0) return false;
            const bool before_first = l < 0.0 && (s == 1 || side.far == 1);
            const bool after_last = l > 0.0 && (s == ns || side.far == ns);
            return !before_first && !after_last;
        };
        auto beyond_girder = [&] {
            if (!side_1.placed() || !side_2.placed()) return false;
            const double spacing = plan_distance(side_1.q, side_2.q);
            // DIS is measured toward higher girder numbers when positive.
            const double d_t = g2 > g ? dis : -dis;
            if (spacing < NO_LENGTH || std::abs(d_t / spacing) <= 1.0) return false;
            const bool outside_first = dis < 0.0 && (g == 1 || g2 == 1);
            const bool outside_last = dis > 0.0 && (g == ng || g2 == ng);
            return !outside_first && !outside_last;
        };

        const Texts& t = texts();
        std::vector<std::string> reports;
        if (beyond_cross_beam(side_1, l_gl)) reports.push_back(t.l_gl + value_text(l_gl) + t.nearest_cross_beam);
        if (across && beyond_cross_beam(side_2, l_gr))
            reports.push_back(t.l_gr + value_text(l_gr) + t.nearest_cross_beam);
        if (across && beyond_girder()) reports.push_back(t.dis + value_text(dis) + t.nearest_girder);
        if (reports.empty()) return;

        TextFile& chk = files_.chk();
        if (!any_report_) chk.write_line(t.heading);
        any_report_ = true;
        std::string echo = t.echo;
        echo += m_.POINT_LOAD_CASE_NAME(i).trimmed();
        echo += "  ";
        echo += m_.SWAY_NAME(s).trimmed();
        echo += "  ";
        echo += m_.GIRDER_NAME(g).trimmed();
        for (std::int32_t k = 1; k <= 4; ++k) echo += "  " + value_text(m_.POINT_LOAD_VALUE(i, k));
        chk.write_line(echo);
        for (const std::string& line : reports) chk.write_line(line);
    }

    // Whether to end the run and correct the input; the check listing is
    // shown whatever the answer.
    void ask() {
        const bool yes = ask_grid_question(texts().box_text, texts().box_caption, 0);
        show_check_listing(files_);
        if (yes) end_at_user_request(files_, "the user ended the run at the point-load reference check");
    }

    const Model& m_;
    WorkFileSet& files_;
    bool any_report_ = false;
};

}  // namespace

void check_point_load_references(Model& m, WorkFileSet& files) { PointLoadCheck(m, files).run(); }

}  // namespace ortelan
