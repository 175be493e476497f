/*
 * Checks that load-bounding deck lines lie straight between their neighbours and rebuilds the
 * transverse stations. The load rows are scanned once for the lines concerned; then, cross beam by
 * cross beam, each such line gets its two neighbours, is measured against them, and the stations
 * of that cross beam are rewritten. The neighbour search reads the old stations, distances from
 * the top line, so it has to come before the rewriting. Findings are only listed and flagged on
 * the way; a single question at the end decides whether the run goes on.
 */
#include "grid_input/load_line_straightness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "model/input_stop.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

// Also finds [GRID_LOAD_NEW].
constexpr BlockHeader GRID_LOAD_HEADER = grid_block_header("[GRID_LOAD");
constexpr std::size_t WORD_WIDTH = 256;
constexpr double STATION_TOLERANCE = 1.0E-6;
constexpr double AREA_TOLERANCE = 1.0E-4;
constexpr double OFFSET_TOLERANCE = 1.0E-3;
constexpr double FAR_APART = 100.0;
constexpr double NEAR_TOGETHER = 0.1;
constexpr std::size_t MIN_LABEL_WIDTH = 10;

struct Texts {
    std::vector<std::string> header = {
        " ",
        to_cp932("Error(Warning)があります：荷重計算に誤差が生じます)(KOVA_analysis_readme.DOCを参照)"),
        to_cp932("(線形補間ですので，横断線は主桁位置以外に折っては行けません．)"),
        to_cp932("以下のいずれかの方法で修正してください! (３点面積が小さい場合無視しても誤差が小さい!)"),
        to_cp932("(1) 線形計算にラインの交点座標修正してください！"),
        to_cp932("(2) 112.[GRID_COOR] にラインの交点座標修正してください！"),
        to_cp932("(3) 座標単位は m です．注意してください！"),
        to_cp932("(4) 活荷重境界ラインの場合，必ず正しく入力してください．"),
        to_cp932("(5) ３点面積が小さい場合，無視した場合は計算継続できます．"),
        to_cp932("(6) 箱桁ダイヤと直角により，ウェブラインでこの警告が表示する場合，無視して下さい．"),
        " ",
    };
    std::string three_points = to_cp932(" ３点は直線になる必要があります. (３点面積=");
    std::string far_apart = to_cp932(" 桁(ライン)間隔>100.0m. (２点距離=");
    std::string live_box = to_cp932("活荷重ライン( ");
    std::string live_box_end = to_cp932(
        ")上の点，左側主桁格点,右側主桁格点の３点は直線になる必要があります.\n\n<はい>： 終了；　　<いいえ>：継続");
    std::string other_box_end = to_cp932(
        "\n主桁間のライン上の(仮想)点，左側主桁格点，右側主桁格点の３点は直線になる必要があります.\n\n"
        "<はい>： 終了；　　<いいえ>：継続");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

const std::string DO_YOU_WANT = " Do you want to Exit & Correct *.ABD ! (detail see *.chk) ";

// The deck lines that bound loads, and per word position 3..6 the line of
// the last B or A live-load row naming one there (0 none).
struct LoadLines {
    // Indexed by the line number from 1; element 0 stays unused.
    std::vector<bool> bounds_load;
    std::array<std::int32_t, 4> live_boundary{};
};

LoadLines find_load_lines(const Model& m, WorkFileSet& files) {
    LoadLines found;
    found.bounds_load.assign(static_cast<std::size_t>(m.NUMBER_LINE) + 1, false);
    BlockInput block(files);
    // Without a load block no line is flagged, so nothing is measured, but the girder stations are
    // still rebuilt.
    if (!block.find(GRID_LOAD_HEADER)) return found;
    for_each_grid_row(block, 0, [&](const std::string& row) {
        std::array<std::string, 6> w;
        std::size_t words = 6;
        FreeReader six(row);
        for (std::string& word : w) six.next_text(word, WORD_WIDTH);
        // A row too short for six words is read again from its start for four. A row of five words
        // therefore counts with its first four only, and one with fewer than four is passed over.
        if (!six.ok()) {
            words = 4;
            FreeReader four(row);
            for (std::size_t k = 0; k < words; ++k) four.next_text(w[k], WORD_WIDTH);
            if (!four.ok()) return;
        }
        const std::string_view kind = trim(w[1]);
        const bool live = kind == "BL" || kind == "bl" || kind == "AL" || kind == "al";
        for (std::size_t k = 2; k < words; ++k) {
            const std::int32_t l = find_line_index_silently(Name20(w[k]).padded(), m.NUMBER_LINE, m.LINE_NAME);
            // Words that name no deck line, such as numbers or girder names, give 0 and are passed
            // over.
            if (l == 0) continue;
            found.bounds_load[static_cast<std::size_t>(l)] = true;
            // Words 3 to 6 have k = 2 to 5 and fill slots 0 to 3. A later live-load row overwrites
            // the slot, while bounds_load collects the lines of every row.
            if (live) found.live_boundary[k - 2] = l;
        }
    });
    return found;
}

struct PlanPoint {
    double x = 0.0;
    double y = 0.0;
};

double plan_distance(PlanPoint a, PlanPoint b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// A neighbour of a load line: a girder, or a deck line (the top or the
// bottom line).
struct Neighbour {
    bool line = false;
    std::int32_t index = 0;
};

class Straightness {
public:
    Straightness(Model& m, WorkFileSet& files) : m_(m), files_(files) {}

    // For each cross beam, c_ must be set first because point() reads it, and all neighbours must
    // be found before complete_stations overwrites the girder stations they are found by.
    void run() {
        const LoadLines lines = find_load_lines(m_, files_);
        std::vector<std::int32_t> left(static_cast<std::size_t>(m_.NUMBER_LINE) + 1, 0);
        for (std::int32_t s = 1; s <= m_.NUMBER_SWAY; ++s) {
            c_ = m_.SWAY_CROSS_INDEX(s);
            for (std::int32_t l = 1; l <= m_.NUMBER_LINE; ++l) {
                if (!lines.bounds_load[static_cast<std::size_t>(l)]) continue;
                const auto [p1, p2] = neighbours(l, s);
                measure(l, s, p1, p2, lines);
                left[static_cast<std::size_t>(l)] = p1.line ? -p1.index : p1.index;
            }
            complete_stations(s, lines, left);
        }
        if (findings_) ask(lines);
    }

private:
    double t(std::int32_t g, std::int32_t s) const { return m_.GIRDER_STATION_AT_SWAY(g, s); }

    PlanPoint point(const Neighbour& n) const {
        if (n.line) return {m_.LINE_POINT(n.index, c_, 1), m_.LINE_POINT(n.index, c_, 2)};
        return {m_.GIRDER_POINT(n.index, c_, 1), m_.GIRDER_POINT(n.index, c_, 2)};
    }
    std::string name(const Neighbour& n) const {
        return std::string(n.line ? m_.LINE_NAME(n.index).trimmed() : m_.GIRDER_NAME(n.index).trimmed());
    }

    // Picks the points to the left and right of line l by comparing stations at cross beam s. The
    // top and bottom lines have no girder on their outer side, so they are measured against two
    // girders on their inner side.
    std::pair<Neighbour, Neighbour> neighbours(std::int32_t l, std::int32_t s) const {
        const std::int32_t n = m_.NUMBER_GIRDER;
        const std::int32_t top = m_.UPPER_LINE_INDEX;
        const std::int32_t bottom = m_.LOWER_LINE_INDEX;
        auto girder = [](std::int32_t g) { return Neighbour{false, g}; };
        if (l == top) {
            std::int32_t g2 = n;
            // Girders at the same station as girder 1 would give no direction: with stations 1.0,
            // 1.0 and 3.5 the pair is girders 1 and 3.
            for (std::int32_t g = 2; g <= n; ++g)
                if (std::abs(t(g, s) - t(1, s)) > STATION_TOLERANCE) {
                    g2 = g;
                    break;
                }
            return {girder(1), girder(g2)};
        }
        if (l == bottom) {
            std::int32_t g1 = 1;
            for (std::int32_t g = n - 1; g >= 1; --g)
                if (std::abs(t(g, s) - t(n, s)) > STATION_TOLERANCE) {
                    g1 = g;
                    break;
                }
            return {girder(g1), girder(n)};
        }
        const double d = m_.LINE_STATION(l, s);
        if (t(1, s) > d) return {Neighbour{true, top}, girder(1)};
        for (std::int32_t g = 1; g <= n; ++g) {
            // The same girder twice makes the triangle's area zero, so measure() reports nothing
            // for a line lying on a girder.
            if (std::abs(d - t(g, s)) < STATION_TOLERANCE) return {girder(g), girder(g)};
            if (t(g, s) > d) {
                // Girder 1 beyond d was handled before the loop, so g is at least 2 and g - 1 is a
                // valid girder. With stations 2.0, 5.0 and 8.0 and d = 6.0, g is 3 and the pair is
                // girders 2 and 3.
                const std::int32_t g1 = g - 1;
                std::int32_t g2 = g;
                while (g2 < n && std::abs(t(g2, s) - t(g1, s)) <= STATION_TOLERANCE) ++g2;
                return {girder(g1), girder(g2)};
            }
        }
        return {girder(n), Neighbour{true, bottom}};
    }

    void measure(std::int32_t l, std::int32_t s, const Neighbour& p1, const Neighbour& p2, const LoadLines& lines) {
        const PlanPoint p0{m_.LINE_POINT(l, c_, 1), m_.LINE_POINT(l, c_, 2)};
        const PlanPoint a = point(p1);
        const PlanPoint b = point(p2);
        // The cross product is the distance between the neighbours times the height of the line
        // point above their connection.
        const double area = (a.x - p0.x) * (b.y - p0.y) - (b.x - p0.x) * (a.y - p0.y);
        const double d = plan_distance(a, b);
        // Since the area is d times the height, 2 * area / d is twice the offset from the straight
        // line. For neighbours closer than that formula allows, v stays 1.0 and the area alone
        // decides.
        double v = 1.0;
        if (d >= FAR_APART)
            v = d;
        else if (d > NEAR_TOGETHER)
            v = 2.0 * area / d;
        // Both limits must be exceeded. With d = 4.0 an offset of 0.01 gives area 0.04 and v =
        // 0.02, a finding; an offset of 0.0004 gives area 0.0016 but v = 0.0008 and passes.
        if (std::abs(area) <= AREA_TOLERANCE || std::abs(v) <= OFFSET_TOLERANCE) return;

        TextFile& chk = files_.chk();
        if (!findings_) chk.write_lines(texts().header);
        findings_ = true;
        // Empty slots hold 0 and l starts at 1, so they never match.
        if (std::find(lines.live_boundary.begin(), lines.live_boundary.end(), l) != lines.live_boundary.end())
            live_finding_ = true;
        const std::string sway(m_.SWAY_NAME(s).trimmed());
        if (v > FAR_APART) {
            const std::string n1 = name(p1);
            const std::string n2 = name(p2);
            const std::size_t w = std::max({n1.size(), n2.size(), MIN_LABEL_WIDTH});
            chk.write_line("  " + fit_to_width(n1, w) + fit_to_width(n2, w) + texts().far_apart +
                           format_line("(E10.4)", {std::abs(v)}) + ")");
            return;
        }
        const std::array<std::string, 3> labels = {std::string(m_.LINE_NAME(l).trimmed()) + "-" + sway + ",",
                                                   name(p1) + "-" + sway + ",", name(p2) + "-" + sway};
        // The three labels share the width of the longest one, at least 10 bytes, so they stand in
        // equal columns.
        std::size_t w = MIN_LABEL_WIDTH;
        for (const std::string& label : labels) w = std::max(w, label.size());
        std::string line = "  ";
        for (const std::string& label : labels) line += fit_to_width(label, w);
        chk.write_line(line + texts().three_points + format_line("(E10.4)", {std::abs(area)}) + ")");
    }

    // The polyline from the top line through the girders, and the lines
    // measured from their left girder.
    void complete_stations(std::int32_t s, const LoadLines& lines, const std::vector<std::int32_t>& left) {
        const std::int32_t n = m_.NUMBER_GIRDER;
        if (n < 1) return;
        // The first station is the distance from the top line to girder 1; each later one adds to
        // the station before it, so the order must be ascending. Distances of 1.0 and then 2.5
        // give stations 1.0 and 3.5.
        m_.GIRDER_STATION_AT_SWAY(1, s) =
            plan_distance(point(Neighbour{true, m_.UPPER_LINE_INDEX}), point(Neighbour{false, 1}));
        for (std::int32_t g = 2; g <= n; ++g)
            m_.GIRDER_STATION_AT_SWAY(g, s) = m_.GIRDER_STATION_AT_SWAY(g - 1, s) +
                                              plan_distance(point(Neighbour{false, g - 1}), point(Neighbour{false, g}));
        for (std::int32_t l = 1; l <= m_.NUMBER_LINE; ++l) {
            const std::int32_t g = left[static_cast<std::size_t>(l)];
            // Skipped lines keep their distance from the top line: those that bound no load, the
            // top line itself, and those whose left neighbour is a deck line. The others need the
            // new girder stations, so this loop has to follow the one above.
            if (!lines.bounds_load[static_cast<std::size_t>(l)] || l == m_.UPPER_LINE_INDEX || g < 1) continue;
            m_.LINE_STATION(l, s) =
                m_.GIRDER_STATION_AT_SWAY(g, s) + plan_distance(point(Neighbour{false, g}), point(Neighbour{true, l}));
        }
    }

    void ask(const LoadLines& lines) {
        const Texts& t = texts();
        std::string text;
        if (live_finding_) {
            std::string names;
            // Names every live-load boundary line found, not just those with a finding; a line
            // that fills two slots appears twice.
            for (std::int32_t l : lines.live_boundary) {
                if (l == 0) continue;
                if (!names.empty()) names += ", ";
                names += std::string(m_.LINE_NAME(l).trimmed());
            }
            text = "Error in Your Data," + DO_YOU_WANT + t.live_box + names + t.live_box_end;
        } else {
            text = "Warning in Your Data," + DO_YOU_WANT + t.other_box_end;
        }
        const bool yes = ask_grid_question(text, "Press <Yes> to Exit, <No> to Continue ...", 2);
        // The listing has to be shown before the run may end, so that the user sees the findings
        // after either answer.
        show_check_listing(files_);
        if (yes) end_at_user_request(files_, "the user ended the run at the load-line straightness check");
    }

    Model& m_;
    WorkFileSet& files_;
    // Cross line of the cross beam being processed; point() and measure() take their coordinates
    // from it.
    std::int32_t c_ = 0;
    // Set by the first finding, which also writes the header, so the header appears once per run.
    bool findings_ = false;
    // Selects the error text instead of the warning text in ask().
    bool live_finding_ = false;
};

}  // namespace

void check_load_line_straightness(Model& m, WorkFileSet& files) { Straightness(m, files).run(); }

}  // namespace ortelan
