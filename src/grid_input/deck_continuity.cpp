/*
 * Finds where a grid deck is interrupted and where its deck lines leap too far in plan, and
 * derives the carriageway edges, centre points and span lengths. SWAY_FLAG links the two halves:
 * the panel marking must run first, because the jump checks and the removal of spans both read it.
 * After the load cases the order is edges, then centre points, then the span table, since each
 * step uses the result of the one before. Results go into the Model and messages into the check
 * listing. The jump checks let the user decide whether to go on, while a deck without spans stops
 * the run.
 */
#include "grid_input/deck_continuity.h"

#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grid_input/grid_reading_stops.h"
#include "model/input_stop.h"
#include "model_input/block_frame.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// The listing and the boxes take CP932 bytes, so the literals are converted here. Sizes of strings
// joined from these are bytes, not characters.
struct Texts {
    std::string discontinuous = to_cp932("不連続横桁区間 = ");
    std::string between = to_cp932("～");
    std::string top_line = to_cp932("最上側ライン = ");
    std::string jump_head = to_cp932("最上側ラインの ");
    std::string jump_and = to_cp932(" と ");
    std::string jump_tail = to_cp932(" 間の距離は") + to_cp932("大きすぎるかもしれません: ");
    std::vector<std::string> top_causes = {
        to_cp932("以下の原因が考えられます："),
        std::string(),
        to_cp932("    101.  [GRID_COMMON] 　基本条件"),
        to_cp932("          最上側ラインは必ずすべての") + to_cp932("主桁の外側になければなりません．"),
        std::string(),
        to_cp932("    111.  [GRID_EDA] 枝桁，ラインの合成"),
        to_cp932("          最上側ラインを主桁の外側") + to_cp932("になるように合成して下さい．"),
        std::string(),
        std::string(),
        to_cp932("    ＊：  最上側ラインの入力は間違ったら") + to_cp932(",計算結果の精度は保証できません."),
        std::string(),
        to_cp932("    ＊：  不連続区間だけの場合，") + to_cp932("無視してもいいです．"),
        std::string(),
        to_cp932("    ＊：  その他のラインもできるだけ") +
            to_cp932("合成して下さい．(画面の表示・荷重入力エラーの防止のため)"),
        std::string(),
    };
    std::string top_box = "Warning: " + to_cp932("最上側ラインの入力,") +
                          to_cp932(" 終了してよろしいですか？\n\n<はい>： 終了；　　<いいえ>：継続");
    std::string top_box_caption = "PRESS <YES> KEY TO Exit ...";
    std::string top_box_again =
        to_cp932("最上側ラインの入力は間違ったら") + to_cp932(",計算結果の精度は保証できません．終了しますか？") +
        to_cp932("\n(不連続区間だけの場合，無視してもいいです．)\n\n<はい>： 終了；　　<いいえ>：継続");
    std::string top_box_again_caption =
        to_cp932("最上側ラインを正確に入力して下さい.\n\n<はい>： 終了；　　<いいえ>：継続");
    std::string other_tail = to_cp932(" など各ライン座標に問題があるかもしれません.");
    std::vector<std::string> other_advice = {
        std::string(),
        to_cp932("    ＊：  不連続区間だけの場合，") + to_cp932("無視してもいいです．"),
        std::string(),
        to_cp932("    ＊：  これらのラインできるだけ") +
            to_cp932("合成して下さい．(画面の表示・荷重入力エラーの防止のため)"),
        std::string(),
        to_cp932("    ＊：  111. [GRID_EDA] に合成できます") + to_cp932(". 合成しない場合，画面表示の乱れのほかに，"),
        to_cp932("          荷重入力する場合, ") + to_cp932("座標正しくない区間に予想外の結果になる可能性があります."),
        std::string(),
    };
    std::string other_box_tail = to_cp932(" など各ライン座標に問題") +
                                 to_cp932("があるかもしれません.  終了しますか？") +
                                 to_cp932("\n(不連続区間だけの場合，無視してもいいです．)");
    std::string other_box_caption =
        to_cp932("できるだけ合成して下さい．") +
        to_cp932("(画面の表示・荷重入力デラーの防止のため.)\n\n<はい>： 終了；　　<いいえ>：継続");
    std::string no_span = to_cp932("支承線位置などを入力して下さい！");
    std::string span_count = to_cp932("支間数 =");
    std::string span_length = to_cp932("支間長 =");
    std::string span_numbers = to_cp932("支間NO =");
    std::string left_lane = to_cp932("左車道 = ");
    std::string right_lane = to_cp932("右車道 = ");
    std::string lane_between = to_cp932("  ～  ");
};

// Built at the first call and kept, so the conversion to CP932 is done once per run.
const Texts& texts() {
    static const Texts t;
    return t;
}

constexpr std::string_view NO_EDGE = "  ---  ";
constexpr std::string_view SPAN_NAMES_SEPARATOR = ",         ";
// Must agree with the repeat count 20 in the format of the span-length line in write_span_listing.
constexpr std::int32_t SPAN_LENGTHS_PER_LINE = 20;

// A listing line: empty text gives the line of one blank.
void write_listing_line(TextFile& chk, const std::string& text) {
    // A blank entry in the advice lists becomes a visible separating line this way.
    chk.write_line(text.empty() ? blank_line() : free_line({text}));
}

std::string trimmed(const Name20& name) { return std::string(name.trimmed()); }

// Plan distance between two points of a coordinate table at two cross lines.
double plan_distance(const Cube<double>& points, std::int32_t i, std::int32_t c1, std::int32_t c2) {
    // Only X and Y enter, so a difference in height between the two cross lines adds nothing.
    return std::hypot(points(i, c2, 1) - points(i, c1, 1), points(i, c2, 2) - points(i, c1, 2));
}

// The panels s - 1 (cross beams s - 1 and s) of a deck line that are
// continuous and longer than the jump limit in plan, with their lengths.
struct Jump {
    // The far cross beam of the panel; the near one is s - 1.
    std::int32_t s = 0;
    double length = 0.0;
};
// Gives the jumps in cross-beam order, and an empty list when there are fewer than two cross
// beams.
std::vector<Jump> line_jumps(const Model& m, std::int32_t line) {
    std::vector<Jump> jumps;
    for (std::int32_t s = 2; s <= m.NUMBER_SWAY; ++s) {
        // Panel s - 1 joins cross beams s - 1 and s, so its flag has the lower index. Without this
        // test an interruption of the deck would be reported as a jump.
        if (is_true(m.SWAY_FLAG(s - 1))) continue;
        const double d = plan_distance(m.LINE_POINT, line, m.SWAY_CROSS_INDEX(s - 1), m.SWAY_CROSS_INDEX(s));
        // The limit itself is allowed: 30.0 is no jump, 30.1 is one.
        if (d > LINE_JUMP_LIMIT) jumps.push_back(Jump{s, d});
    }
    return jumps;
}


// The point of a line reference at cross line c, coordinate k (1 X, 2 Y).
double edge_point(const Model& m, std::int32_t edge, std::int32_t c, int k) {
    // The reference must not be 0: it would be taken as girder 0. Callers settle a missing edge
    // before they ask for a point.
    return edge > 0 ? m.LINE_POINT(edge, c, k) : m.GIRDER_POINT(-edge, c, k);
}

// The transverse station of a line reference at the first cross beam.
double edge_station(const Model& m, std::int32_t edge) {
    // As with edge_point, 0 is not accepted here; set_carriageway tests its second edge before
    // asking.
    return edge > 0 ? m.LINE_STATION(edge, 1) : m.GIRDER_STATION_AT_SWAY(-edge, 1);
}

// The one helper for references that accepts 0, so the listing can show a carriageway that was not
// found.
std::string edge_name(const Model& m, std::int32_t edge) {
    if (edge > 0) return trimmed(m.LINE_NAME(edge));
    if (edge < 0) return trimmed(m.GIRDER_NAME(-edge));
    return std::string(NO_EDGE);
}

// One carriageway from the edge pair (a, b): set only when |a| exceeds 1,
// the edge nearer the top line first. A missing second edge has no station
// to compare, so the pair keeps its order.
void set_carriageway(const Model& m, std::int32_t a, std::int32_t b, std::int32_t& left, std::int32_t& right) {
    // Cleared first, so that the early return leaves no carriageway rather than old edges.
    left = right = 0;
    if (std::abs(a) <= 1) return;
    left = a;
    right = b;
    // With a = 5 at station 12.0 and b = 2 at station 3.0, left becomes 2 and right 5. Equal
    // stations keep the given order.
    if (b != 0 && edge_station(m, b) < edge_station(m, a)) std::swap(left, right);
}

// The first live kind 2..5 whose lane line (k, first) is given: its edges
// (k, first) and (k, first + 1); false when there is none.
bool live_lane_edges(const Model& m, int first, std::int32_t& a, std::int32_t& b) {
    // The lowest kind with a first edge wins, even if its second edge is 0. When none is found a
    // and b keep their old values, so the caller must test the result before using them.
    for (std::int32_t k = 2; k <= 5; ++k) {
        if (m.LIVE_LANE_LINE(k, first) == 0) continue;
        a = m.LIVE_LANE_LINE(k, first);
        b = m.LIVE_LANE_LINE(k, first + 1);
        return true;
    }
    return false;
}

bool span_holds_discontinuous_panel(const Model& m, std::int32_t sp) {
    // The panel that starts at the span's last cross beam lies outside the span and is left out: a
    // span from 3 to 6 tests flags 3, 4 and 5.
    for (std::int32_t s = m.SPAN_SWAY(sp, 1); s <= m.SPAN_SWAY(sp, 2) - 1; ++s)
        if (is_true(m.SWAY_FLAG(s))) return true;
    return false;
}

// Closes the gap by copying each later row one place down, in ascending order so that no row is
// overwritten before it is copied. The length moves with its cross beams, so a given length stays
// with its own span.
void remove_span(Model& m, std::int32_t sp) {
    for (std::int32_t k = sp; k < m.NUMBER_SPAN; ++k) {
        m.SPAN_SWAY(k, 1) = m.SPAN_SWAY(k + 1, 1);
        m.SPAN_SWAY(k, 2) = m.SPAN_SWAY(k + 1, 2);
        m.IMPACT_SPAN_LENGTH(1, k) = m.IMPACT_SPAN_LENGTH(1, k + 1);
    }
    --m.NUMBER_SPAN;
}

// The reason is written to the listing before the stop, because the box refers the user to it.
[[noreturn]] void stop_without_span(WorkFileSet& files) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    chk.write_line(blank_line());
    write_listing_line(chk, t.no_span);
    chk.write_line(blank_line());
    write_listing_line(chk, "124.  [GRID_SPAN] ");
    stop_on_input_error(files, t.no_span + "," + std::string(SEE_CHECK_LISTING_LOWER), INPUT_STOP_CAPTION);
}

// Needs at least one span, since the first and last rows are read without a test;
// complete_span_table stops the run before calling it with none.
void write_span_listing(const Model& m, TextFile& chk, const CarriagewayEdges& e) {
    const Texts& t = texts();
    chk.write_line(blank_line());
    chk.write_line(free_line({t.span_count, m.NUMBER_SPAN}));

    // The lengths, twenty a line; further lines leave the label blank.
    for (std::int32_t first = 1; first <= m.NUMBER_SPAN; first += SPAN_LENGTHS_PER_LINE) {
        // With 45 spans the lines hold 20, 20 and 5 lengths.
        std::vector<FmtItem> items;
        items.emplace_back(first == 1 ? std::string_view(t.span_length) : std::string_view());
        for (std::int32_t sp = first; sp <= m.NUMBER_SPAN && sp < first + SPAN_LENGTHS_PER_LINE; ++sp)
            items.emplace_back(m.IMPACT_SPAN_LENGTH(1, sp));
        chk.write_line(format_line("(1X,A8,20E12.4)", std::span<const FmtItem>(items)));
    }

    std::vector<FmtItem> numbers;
    numbers.emplace_back(std::string_view(t.span_numbers));
    for (std::int32_t sp = 1; sp <= m.NUMBER_SPAN; ++sp) numbers.emplace_back(m.SPAN_SWAY(sp, 1));
    // The end of the last span closes the row: spans 1 to 4 and 4 to 7 give 1, 4, 7.
    numbers.emplace_back(m.SPAN_SWAY(m.NUMBER_SPAN, 2));
    chk.write_line(free_line(std::span<const FmtItem>(numbers)));

    std::string names(18, ' ');
    names += trimmed(m.SWAY_NAME(m.SPAN_SWAY(1, 1)));
    for (std::int32_t sp = 1; sp <= m.NUMBER_SPAN; ++sp) {
        names += SPAN_NAMES_SEPARATOR;
        names += trimmed(m.SWAY_NAME(m.SPAN_SWAY(sp, 2)));
    }
    chk.write_line(names);

    chk.write_line(blank_line());
    write_listing_line(chk, t.left_lane + edge_name(m, e.LEFT_LEFT) + t.lane_between + edge_name(m, e.LEFT_RIGHT));
    write_listing_line(chk, t.right_lane + edge_name(m, e.RIGHT_LEFT) + t.lane_between + edge_name(m, e.RIGHT_RIGHT));
}

}  // namespace

void mark_discontinuous_panels(Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s) {
        bool carried = false;
        // One girder with an element is enough, so the search ends at the first.
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER && !carried; ++g) carried = m.GIRDER_ELEMENT(g, s) > 0;
        // Written for continuous panels too, so a flag left from before cannot survive. A deck
        // without girders has all its panels marked.
        m.SWAY_FLAG(s) = to_logical(!carried);
        if (carried) continue;
        chk.write_line(blank_line());
        write_listing_line(chk, t.discontinuous + trimmed(m.SWAY_NAME(s)) + t.between + trimmed(m.SWAY_NAME(s + 1)));
        chk.write_line(blank_line());
    }
}

void check_top_line_jumps(Model& m, WorkFileSet& files) {
    const std::int32_t top = m.UPPER_LINE_INDEX;
    // An index outside the line table means no usable top line, and it must not reach LINE_POINT
    // or LINE_NAME.
    if (top < 1 || top > m.NUMBER_LINE) return;
    const std::vector<Jump> jumps = line_jumps(m, top);
    if (jumps.empty()) return;

    const Texts& t = texts();
    TextFile& chk = files.chk();
    const std::string top_name = t.top_line + trimmed(m.LINE_NAME(top));
    write_listing_line(chk, top_name);
    for (const Jump& j : jumps) {
        const std::string length(trim(format_line("(E20.3)", {j.length})));
        write_listing_line(chk, t.jump_head + trimmed(m.SWAY_NAME(j.s - 1)) + t.jump_and + trimmed(m.SWAY_NAME(j.s)) +
                                    t.jump_tail + length);
    }
    chk.write_line(blank_line());
    write_listing_line(chk, top_name);
    chk.write_line(blank_line());
    for (const std::string& line : t.top_causes) write_listing_line(chk, line);

    // The answer is kept until the listing has been shown, so the user sees the causes even when
    // ending the run.
    const bool end = ask_grid_question(t.top_box, t.top_box_caption, 2);
    show_check_listing(files);
    if (end) end_at_user_request(files, "the user ended the run at the top line's jumps");
    // Reached only after No to the first box, once the listing has been opened.
    if (ask_grid_question(t.top_box_again, t.top_box_again_caption, 2))
        end_at_user_request(files, "the user ended the run at the top line's jumps");
}

void check_other_line_jumps(Model& m, WorkFileSet& files) {
    std::string list;
    for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l) {
        // The top line has its own stricter check and would otherwise be reported twice.
        if (l == m.UPPER_LINE_INDEX) continue;
        const std::string name = trimmed(m.LINE_NAME(l));
        // The name is added once per jump: a line G with three jumps gives "G, G, G".
        for (std::size_t n = line_jumps(m, l).size(); n > 0; --n) {
            if (!list.empty()) list += ", ";
            list += name;
        }
        // Anything further would be cut off below, so the remaining lines need not be measured.
        if (list.size() > JUMP_LIST_WIDTH) break;
    }
    list = cut_to_width(list, JUMP_LIST_WIDTH);
    if (list.empty()) return;

    const Texts& t = texts();
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    write_listing_line(chk, list + t.other_tail);
    for (const std::string& line : t.other_advice) write_listing_line(chk, line);

    const bool end = ask_grid_question(list + t.other_box_tail, t.other_box_caption, 2);
    show_check_listing(files);
    if (end) end_at_user_request(files, "the user ended the run at the deck lines' jumps");
}

// Reads LINE_STATION and GIRDER_STATION_AT_SWAY to order the edges, so the transverse stations
// must have been computed before.
CarriagewayEdges find_carriageway_edges(const Model& m) {
    CarriagewayEdges e;
    std::int32_t a = 0, b = 0;
    // Only the left pair falls back to the top and bottom lines; a missing right pair leaves the
    // right edges 0.
    if (!live_lane_edges(m, 1, a, b)) {
        a = m.UPPER_LINE_INDEX;
        b = m.LOWER_LINE_INDEX;
    }
    set_carriageway(m, a, b, e.LEFT_LEFT, e.LEFT_RIGHT);
    if (live_lane_edges(m, 3, a, b)) set_carriageway(m, a, b, e.RIGHT_LEFT, e.RIGHT_RIGHT);

    const std::int32_t last_girder = -m.NUMBER_GIRDER;
    e.OUTER_LEFT = e.LEFT_LEFT != 0 ? e.LEFT_LEFT : e.RIGHT_LEFT != 0 ? e.RIGHT_LEFT : -1;
    // The outer edges skip whatever is missing, so set_span_lanes has two references to average.
    // With four girders and no carriageway they are -1 and -4. If the left carriageway has only
    // the edge -4 and there is no right one, the second becomes -1, so that the middle does not
    // fall on girder 4 itself. With a single girder both are -1.
    if (e.RIGHT_RIGHT != 0)
        e.OUTER_RIGHT = e.RIGHT_RIGHT;
    else if (e.LEFT_RIGHT != 0)
        e.OUTER_RIGHT = e.LEFT_RIGHT;
    else
        e.OUTER_RIGHT = e.OUTER_LEFT == last_girder ? -1 : last_girder;
    return e;
}

// The centre reference may be a line or a girder, as its sign tells. Without one, outer edges at Y
// = 0 and Y = 12 give a centre at Y = 6. The outer edges are not read when a centre line is given.
void set_span_lanes(Model& m, const CarriagewayEdges& edges) {
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        const std::int32_t c = m.SWAY_CROSS_INDEX(s);
        for (int k = 1; k <= 2; ++k)
            m.SPAN_LANE(s, k) =
                m.CENTER_LINE_INDEX == 0
                    ? 0.5 * (edge_point(m, edges.OUTER_LEFT, c, k) + edge_point(m, edges.OUTER_RIGHT, c, k))
                    : edge_point(m, m.CENTER_LINE_INDEX, c, k);
    }
}

void complete_span_table(Model& m, WorkFileSet& files, const CarriagewayEdges& edges) {
    // After a removal sp stays where it is, because the next span has moved into that row and must
    // be tested too.
    for (std::int32_t sp = 1; sp <= m.NUMBER_SPAN;) {
        if (span_holds_discontinuous_panel(m, sp))
            remove_span(m, sp);
        else
            ++sp;
    }
    for (std::int32_t sp = 1; sp <= m.NUMBER_SPAN; ++sp) {
        // A length given in the input is kept; zero, a negative value or a vanishing one counts as
        // not given.
        if (m.IMPACT_SPAN_LENGTH(1, sp) > 1.0E-20) continue;
        double length = 0.0;
        // Adds up the panels of the span: centre points (0, 0), (3, 4) and (6, 8) give 5 + 5 = 10.
        // This needs SPAN_LANE filled by set_span_lanes.
        for (std::int32_t s = m.SPAN_SWAY(sp, 1); s < m.SPAN_SWAY(sp, 2); ++s)
            length += std::hypot(m.SPAN_LANE(s + 1, 1) - m.SPAN_LANE(s, 1), m.SPAN_LANE(s + 1, 2) - m.SPAN_LANE(s, 2));
        m.IMPACT_SPAN_LENGTH(1, sp) = length;
    }
    // Tested after the removal, since that can empty a table that held spans at first.
    if (m.NUMBER_SPAN < 1) stop_without_span(files);
    write_span_listing(m, files.chk(), edges);
}

}  // namespace ortelan
