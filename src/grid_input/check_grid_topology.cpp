/*
 * Settles the plan layout of a grid: which lines bound it, and in what order girders and cross
 * beams run. Branch rows are first written into the line coordinates, because the later steps
 * measure those coordinates. The outer lines follow, then each girder's distance from the top
 * line, which gives the girder order, the crossing check and the cross-beam order. All results go
 * into the shared Model, whose girder and cross-beam tables are rearranged only after the orders
 * are known. Doubtful input is put to the user, who may end the run; girders that cross end it
 * outright.
 */
#include "grid_input/check_grid_topology.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "grid_input/load_line_straightness.h"
#include "model/input_stop.h"
#include "model/lookup.h"
#include "model/request_flags.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

constexpr BlockHeader GRID_EDA_HEADER = grid_block_header("[GRID_EDA");
constexpr std::size_t WORD_WIDTH = 256;
// Two lines closer than this in one coordinate share it (direction test).
constexpr double DIRECTION_TOLERANCE = 0.1;
// Two stations closer than this are the same (ordering and crossing).
constexpr double STATION_TOLERANCE = 1.0E-6;

// Texts for the check listing and the boxes, converted to CP932 once. `excluded` differs in use:
// it is compared with words read from the input, so it must hold the same byte encoding as they
// do.
struct Texts {
    std::string excluded = to_cp932("含ま");
    std::string found_pair = to_cp932("最上側と下側線(自動計算) = ");
    std::string given_pair = to_cp932("最上側と下側線(入力線名) = ");
    std::string yes_no = to_cp932("<はい>： 終了；　　<いいえ>：継続");
    std::string top_listing = to_cp932("101.最上側線名は正しいですか？  自動結果は=");
    std::string top_advice = to_cp932("101.最上側線を最初一番目の線にしてください");
    std::string top_box = to_cp932("Warning: 最上側ラインの入力は正しいですか？　自動結果は=");
    std::string bottom_listing = to_cp932("101.最下側線名は正しいですか？  自動結果は=");
    std::string bottom_advice = to_cp932("101.最下側線を最後一番目の線にしてください");
    std::string bottom_box = to_cp932("Warning: 最下側ラインの入力は正しいですか？　自動結果は=");
    std::string automatic_tail = to_cp932(
        "です．\n\n自動結果は正しい場合，この警告を無視してください！\n\n"
        "自動結果が正しくなく，継続する場合，活荷重の計算に予想外結果になるかもしれません！\n\n"
        "終了してよろしいですか？\n\n<はい>： 終了；　　<いいえ>：継続");
    std::string given_listing = to_cp932("101.最上(下)側線名(");
    std::string given_listing_end = to_cp932(")は正しいですか？ 正しい場合，この警告を無視してください！");
    std::string given_advice = to_cp932("101.最上(下)側線を最初(後)一番目の線にしてください");
    std::string given_box = to_cp932("Warning: 最上(下)側ライン(");
    std::string given_box_end = to_cp932(")の入力は正しいですか？ 正しい場合，この警告を無視してください！");
    std::string given_tail = to_cp932(
        " \n自動結果が正しくない場合は， 終了してください! \n"
        "継続する場合，活荷重の計算に予想外結果になるかもしれません！\n\n<はい>： 終了；　　<いいえ>：継続");
    std::string not_a_line = to_cp932("Error: 101.最上(下)側線名は正しくありません！");
    std::string not_a_line_box = to_cp932("Error: 101.最上(下)側ラインの入力, 終了します．　　");
    std::string not_a_line_caption = to_cp932("<はい>： 終了");
    std::string edge_sways = to_cp932("最左側と最右側 横桁 = ");
    std::vector<std::string> left_sway_lines = {
        to_cp932("最左側横桁名は正しいですか？"),
        to_cp932("最左側横桁を正しい入力してください"),
        to_cp932("or 最左側と最右側 横桁を一番目の横桁にしてください"),
        to_cp932("以下の入力方法で入力したください："),
        "",
        to_cp932("102.[GRID_OPTION]  入力任意"),
        to_cp932("! タイプ              　              説明文                        OPTION"),
        to_cp932(" CALCULATING_SEQUENCE_OF_GIRDER_SWAY  主桁横桁順番自動計算         NO     "),
        "[END_GRID_OPTION]",
        "",
    };
    std::string left_sway_box = to_cp932(
        "102.[GRID_OPTION]Warning in Your Data, Do you want to Exit & Correct *.ABD ! (detail see *.chk) "
        "最左側横桁名は正しいですか？\n\n<はい>： 終了；　　<いいえ>：継続");
    std::string girder_input = to_cp932("主桁入力順番:");
    std::string girder_actual = to_cp932("主桁実際順番:");
    std::string sway_input = to_cp932("横桁入力順番:");
    std::string sway_actual = to_cp932("横桁実際順番:");
    std::string nth_girder = to_cp932(" 番目の主桁 ");
    std::string and_ = to_cp932(" と ");
    std::string at_sway = to_cp932(" は横桁 ");
    std::string reversed = to_cp932(" 位置で順番逆です.");
    std::vector<std::string> crossing_causes = {
        " ",
        to_cp932("以下の原因が考えられます："),
        " ",
        to_cp932("    101.基本条件 [GRID_COMMON]"),
        to_cp932("          最上・下側ラインは必ずすべての主桁の最外側になければなりません．"),
        to_cp932("          橋不連続の場合，111.に最上・下側ラインも合成してください！"),
        " ",
        to_cp932("    102.橋面データ [GRID_GRID]"),
        to_cp932("          主桁名（上から下など），横桁名（左から右など）は順番に入力して下さい．"),
        " ",
        to_cp932("    103.解析の設定 [GRID_OPTION]"),
        to_cp932("          複雑の場合，主桁横桁順番自動計算を　NO　に設定してください．"),
        " ",
        to_cp932("    111.枝桁，主桁分岐 [GRID_EDA]"),
        to_cp932("          一致主桁は必ず対象主桁と一番近い主桁を指定してください．"),
        " ",
        to_cp932("    112.線，主桁と横桁との交点座標入力 [GRID_COOR]"),
        to_cp932("          交点座標を正しく入力して下さい．"),
        " ",
    };
    std::string crossing_box = to_cp932("Error in Your Data(主桁交差),") + std::string(SEE_CHECK_LISTING_UPPER);
};

// The object is built at the first call and lives to the end of the program, so references into it
// stay valid and no conversion runs during static initialisation.
const Texts& texts() {
    static const Texts t;
    return t;
}

const std::string WARNING_CAPTION = "Press <Yes> to Exit, <No> to Continue ...";

struct PlanPoint {
    double x = 0.0;
    double y = 0.0;
};

PlanPoint line_point(const Model& m, std::int32_t l, std::int32_t c) {
    return {m.LINE_POINT(l, c, 1), m.LINE_POINT(l, c, 2)};
}
PlanPoint girder_point(const Model& m, std::int32_t g, std::int32_t c) {
    return {m.GIRDER_POINT(g, c, 1), m.GIRDER_POINT(g, c, 2)};
}
// Only the two plan coordinates count, and the result has no sign. Two points on opposite sides of
// the top line can therefore get the same distance, so ordering by it relies on the top line lying
// outside the girders.
double plan_distance(PlanPoint a, PlanPoint b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

std::string trimmed(const Name20& n) { return std::string(n.trimmed()); }


// Step 2: whether the cross sections run in X (some line shares line 1's Y
// at some cross beam but not its X).
bool cross_sections_in_x(const Model& m) {
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        const std::int32_t c = m.SWAY_CROSS_INDEX(s);
        for (std::int32_t l = 2; l <= m.NUMBER_LINE; ++l)
            if (std::abs(m.LINE_POINT(l, c, 2) - m.LINE_POINT(1, c, 2)) < DIRECTION_TOLERANCE &&
                std::abs(m.LINE_POINT(l, c, 1) - m.LINE_POINT(1, c, 1)) > DIRECTION_TOLERANCE)
                return true;
    }
    return false;
}

struct EdgeLines {
    std::int32_t top = 1;
    std::int32_t bottom = 1;
};

// Step 2: the top-most and bottom-most lines at the first cross beam.
EdgeLines find_edge_lines(const Model& m, bool in_x) {
    const std::int32_t c = m.SWAY_CROSS_INDEX(1);
    EdgeLines e;
    // With sections in X the smallest X is the top; otherwise the largest Y is. Ties depend on the
    // strict or non-strict comparison: Y = 8, 8, 3, 3 gives top 1 and bottom 4, while X = 0, 0, 5,
    // 5 gives top 2 and bottom 3.
    for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l) {
        if (in_x) {
            const double x = m.LINE_POINT(l, c, 1);
            if (x <= m.LINE_POINT(e.top, c, 1)) e.top = l;
            if (x > m.LINE_POINT(e.bottom, c, 1)) e.bottom = l;
        } else {
            const double y = m.LINE_POINT(l, c, 2);
            if (y > m.LINE_POINT(e.top, c, 2)) e.top = l;
            if (y <= m.LINE_POINT(e.bottom, c, 2)) e.bottom = l;
        }
    }
    if (e.top == e.bottom) e = {1, m.NUMBER_LINE};
    return e;
}

// W1 and W2: an automatic name whose line is not at its end of the list.
void ask_about_automatic_line(WorkFileSet& files, const std::string& listing, const std::string& advice,
                              const std::string& box_text, const Name20& found) {
    const Texts& t = texts();
    // The listing lines are written before the question, so they remain in the check listing even
    // when the user goes on. After a "no" the caller takes over the line that was found.
    TextFile& chk = files.chk();
    chk.write_line(free_line({listing, found.trimmed()}));
    chk.write_line(free_line({advice}));
    if (!ask_grid_question(box_text + trimmed(found) + t.automatic_tail, t.yes_no, 0)) return;
    show_check_listing(files);
    end_at_user_request(files, "the user ended the run at the automatic top or bottom line");
}

// W3: a given name that is not the line found on its side.
void ask_about_given_lines(Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    const std::string names = trimmed(m.UPPER_LINE_NAME) + " & " + trimmed(m.LOWER_LINE_NAME);
    TextFile& chk = files.chk();
    chk.write_line(t.given_listing + names + t.given_listing_end);
    chk.write_line(t.given_advice);
    const bool yes = ask_grid_question(t.given_box + names + t.given_box_end + t.given_tail, t.yes_no, 0);
    // The listing is shown after either answer, unlike the question about an automatic line, which
    // shows it only when the run ends.
    show_check_listing(files);
    if (yes) end_at_user_request(files, "the user ended the run at the given top or bottom line");
}

// Steps 2 and 3: the edge lines, checked against the names given.
void settle_edge_lines(Model& m, WorkFileSet& files, bool in_x) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    const EdgeLines e = find_edge_lines(m, in_x);
    chk.write_line(free_line({t.found_pair, m.LINE_NAME(e.top).trimmed(), "  &  ", m.LINE_NAME(e.bottom).trimmed()}));
    chk.write_line(free_line({t.given_pair, m.UPPER_LINE_NAME.trimmed(), "  &  ", m.LOWER_LINE_NAME.trimmed()}));

    // Only the beginning of the padded name is compared, so a name with further text after the
    // automatic word still counts as automatic.
    auto automatic = [](const Name20& n) { return starts_with(n.padded(), automatic_line_name()); };
    // Both flags are taken before the names are replaced below; afterwards the names would
    // normally no longer show that they were automatic.
    const bool upper_automatic = automatic(m.UPPER_LINE_NAME);
    const bool lower_automatic = automatic(m.LOWER_LINE_NAME);
    if (upper_automatic && e.top != 1)
        ask_about_automatic_line(files, t.top_listing, t.top_advice, t.top_box, m.LINE_NAME(e.top));
    if (lower_automatic && e.bottom != m.NUMBER_LINE)
        ask_about_automatic_line(files, t.bottom_listing, t.bottom_advice, t.bottom_box, m.LINE_NAME(e.bottom));
    if (upper_automatic) m.UPPER_LINE_NAME = m.LINE_NAME(e.top);
    if (lower_automatic) m.LOWER_LINE_NAME = m.LINE_NAME(e.bottom);
    // Automatic names have just been set to the lines found, so a difference here can only come
    // from a name the user gave.
    if (!(m.UPPER_LINE_NAME == m.LINE_NAME(e.top)) || !(m.LOWER_LINE_NAME == m.LINE_NAME(e.bottom)))
        ask_about_given_lines(m, files);

    // The indices are looked up again from the names, so a given name that the user chose to keep
    // wins over the line found by position. The found index stands only where the name still
    // begins with the automatic word.
    std::int32_t upper = e.top;
    std::int32_t lower = e.bottom;
    if (!automatic(m.UPPER_LINE_NAME))
        upper = find_line_index_silently(m.UPPER_LINE_NAME.padded(), m.NUMBER_LINE, m.LINE_NAME);
    if (!automatic(m.LOWER_LINE_NAME)) {
        // The search runs backwards from the last line, so of several lines with the same name the
        // lowest in the list is taken: with names A, B, A and the lower name A the result is 3.
        lower = 0;
        for (std::int32_t l = m.NUMBER_LINE; l >= 1 && lower == 0; --l)
            if (m.LINE_NAME(l) == m.LOWER_LINE_NAME) lower = l;
    }
    // Index 0 means that no line bears the name. It must not reach UPPER_LINE_INDEX or
    // LOWER_LINE_INDEX, which are used to index tables counted from 1.
    if (upper == 0 || lower == 0) {
        chk.write_line(free_line({t.not_a_line}));
        stop_on_input_error(files, t.not_a_line_box, t.not_a_line_caption);
    }
    // From here on the top line is known by its index. The cross-beam search and every distance
    // from the top line read UPPER_LINE_INDEX, so this function has to run before them.
    m.UPPER_LINE_INDEX = upper;
    m.LOWER_LINE_INDEX = lower;
    m.UPPER_LINE_NAME = m.LINE_NAME(upper);
    m.LOWER_LINE_NAME = m.LINE_NAME(lower);
}

struct EdgeSways {
    std::int32_t left = 1;
    std::int32_t right = 1;
};

// Step 4: the left-most and right-most cross beams along the top line.
EdgeSways settle_edge_sways(const Model& m, WorkFileSet& files, bool calc, bool in_x) {
    const Texts& t = texts();
    // Without automatic ordering the first and last cross beams of the input are taken as they
    // stand, and the question about the left-most beam cannot arise because `left` is 1.
    EdgeSways e{1, m.NUMBER_SWAY};
    if (calc) {
        // The coordinate along the bridge is the one the sections do not run in: Y when they run
        // in X, X otherwise.
        const int k = in_x ? 2 : 1;
        auto along = [&](std::int32_t s) { return m.LINE_POINT(m.UPPER_LINE_INDEX, m.SWAY_CROSS_INDEX(s), k); };
        e = {1, 1};
        // Strict comparisons keep the earlier beam on a tie. Coordinates 4, 0, 9 along the top
        // line give left 2 and right 3.
        for (std::int32_t s = 2; s <= m.NUMBER_SWAY; ++s) {
            if (along(s) < along(e.left)) e.left = s;
            if (along(s) > along(e.right)) e.right = s;
        }
    }
    files.chk().write_line(free_line(
        {t.edge_sways, m.SWAY_NAME(e.left).trimmed(), "  &  ", m.SWAY_NAME(e.right).trimmed(), e.left, e.right}));
    // A left-most beam that is not the first in the input is questioned, unless its name begins
    // with "S". The pair found has already been listed by then.
    if (e.left != 1 && m.SWAY_NAME(e.left).padded()[0] != 'S') {
        for (const std::string& line : t.left_sway_lines)
            files.chk().write_line(line.empty() ? blank_line() : free_line({line}));
        if (ask_grid_question(t.left_sway_box, WARNING_CAPTION, 2))
            end_at_user_request(files, "the user ended the run at the left-most cross beam");
    }
    return e;
}

// The order of `count` items by how many others come before each; items
// that never compare apart come in input order, and equal counts keep the
// input order, so every item holds exactly one position. Entry k (0-based) is
// the input index of the item at position k + 1.
std::vector<std::int32_t> order_by_precedence(std::int32_t count,
                                              const std::function<bool(std::int32_t, std::int32_t)>& precedes) {
    // Counting predecessors instead of sorting with `precedes` itself matters: a comparison with a
    // tolerance need not be transitive, which a standard sort requires, whereas integer counts
    // always give a valid order. Distances 5, 0, 2 give the counts 2, 0, 1 and so the order 2, 3,
    // 1. Entry 0 is unused because the items count from 1.
    std::vector<std::int32_t> before(static_cast<std::size_t>(count) + 1, 0);
    for (std::int32_t i = 1; i <= count; ++i)
        for (std::int32_t j = 1; j <= count; ++j)
            if (j != i && precedes(j, i)) ++before[static_cast<std::size_t>(i)];
    std::vector<std::int32_t> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return before[static_cast<std::size_t>(a)] < before[static_cast<std::size_t>(b)];
    });
    return order;
}

// The heading and the names in `order`: 12 blanks and the first five bytes of
// up to twenty names a line.
void write_order(TextFile& chk, const std::string& heading, const Vec<Name20>& names,
                 const std::vector<std::int32_t>& order) {
    chk.write_line(free_line({heading}));
    std::vector<FmtItem> items;
    items.reserve(order.size());
    for (std::int32_t i : order) items.emplace_back(names(i).padded());
    chk.write_lines(format_records("(12X,20A5)", std::span<const FmtItem>(items)));
}

// Step 7: neighbours in the order whose distances from the top line are
// reversed at some cross beam stop the run.
void stop_on_crossing_girders(const Model& m, WorkFileSet& files, const std::vector<std::int32_t>& order) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    bool crossed = false;
    // Comparing neighbours is enough, since a reversal between distant girders shows up between
    // some neighbours as well, apart from differences within the tolerance. The loop does not stop
    // at the first hit, so the listing names each reversed pair at each cross beam.
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::int32_t b = order[k - 1];
        const std::int32_t a = order[k];
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
            // Girder `a` follows `b`, so its distance may not be smaller. Equal distances pass,
            // which lets a branch share points with another girder; 2.0 for `b` and 1.5 for `a` is
            // a crossing.
            if (m.GIRDER_STATION_AT_SWAY(a, s) - m.GIRDER_STATION_AT_SWAY(b, s) >= -STATION_TOLERANCE) continue;
            crossed = true;
            // The numbers printed are input positions, and the names match them, because the
            // tables are still in input order when this check runs.
            chk.write_line(std::to_string(b) + t.nth_girder + trimmed(m.GIRDER_NAME(b)) + t.and_ + std::to_string(a) +
                           t.nth_girder + trimmed(m.GIRDER_NAME(a)) + t.at_sway + trimmed(m.SWAY_NAME(s)) + t.reversed);
        }
    }
    if (!crossed) return;
    for (const std::string& line : t.crossing_causes) chk.write_line(line);
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    MessageBoxRequest box;
    box.text = t.crossing_box;
    box.caption = std::string(INPUT_STOP_CAPTION);
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Stop;
    platform().message_box(box);
    show_check_listing(files);
    end_program(EXIT_INPUT_ERROR, "input error: girders cross");
}

// Moves entry order[k] of `v` to position k + 1. The values are copied out first, since writing in
// place would overwrite entries still to be read. The order 3, 1, 2 turns A, B, C into C, A, B.
// `order` has to hold each index from 1 to its size once, or entries are lost or doubled.
template <typename T>
void reorder(Vec<T>& v, const std::vector<std::int32_t>& order) {
    std::vector<T> old;
    old.reserve(order.size());
    for (std::int32_t i : order) old.push_back(v(i));
    for (std::size_t k = 0; k < order.size(); ++k) v(static_cast<std::int32_t>(k) + 1) = old[k];
}

// Step 9: the girder and cross-beam tables in the new order. The two maps
// are permuted in both indices, and the girders their codes name are
// renumbered: a grid-point code k, MAX_GIRDER + k or 2·MAX_GIRDER + k names
// girder k (the code MAX_GIRDER itself the point's own girder), a
// girder-station entry is a girder index; 0 and negative codes stay.
void put_in_order(Model& m, const std::vector<std::int32_t>& girders, const std::vector<std::int32_t>& sways) {
    const std::int32_t ng = m.NUMBER_GIRDER;
    const std::int32_t ns = m.NUMBER_SWAY;
    const std::int32_t M = m.MAX_GIRDER;
    reorder(m.GIRDER_NAME, girders);
    // The points move in the girder index only, at all cross sections and not just those with a
    // cross beam. The section index keeps its meaning: cross beams are reordered below through
    // SWAY_CROSS_INDEX, so the line coordinates need no move.
    for (std::int32_t c = 1; c <= m.NUMBER_CROSS; ++c)
        for (int k = 1; k <= 3; ++k) {
            std::vector<double> old;
            for (std::int32_t g : girders) old.push_back(m.GIRDER_POINT(g, c, k));
            for (std::int32_t g = 1; g <= ng; ++g) m.GIRDER_POINT(g, c, k) = old[static_cast<std::size_t>(g - 1)];
        }
    reorder(m.SWAY_NAME, sways);
    reorder(m.SWAY_KIND, sways);
    reorder(m.SWAY_CROSS_INDEX, sways);
    reorder(m.SWAY_SLOPE, sways);
    reorder(m.SWAY_MINUS_MARK, sways);

    // The inverse of `girders`: it gives the new position for an old index. With the order 3, 1,
    // 2, old girder 3 gets position 1, girder 1 gets 2 and girder 2 gets 3.
    std::vector<std::int32_t> position(static_cast<std::size_t>(ng) + 1, 0);
    for (std::size_t k = 0; k < girders.size(); ++k)
        position[static_cast<std::size_t>(girders[k])] = static_cast<std::int32_t>(k) + 1;
    auto renumber_girder = [&](std::int32_t g) {
        return g >= 1 && g <= ng ? position[static_cast<std::size_t>(g)] : g;
    };
    // Splits a code into its offset and girder, renumbers the girder and puts the offset back. If
    // MAX_GIRDER were 100 and old girder 3 moved to position 1, code 203 would lose 100 twice,
    // leaving 3, and become 201. At most two offsets are taken off, and a code whose remainder is
    // no existing girder is returned unchanged.
    auto renumber_code = [&](std::int32_t code) {
        if (code <= 0 || code == M) return code;
        std::int32_t offset = 0;
        std::int32_t k = code;
        while (k > M && offset < 2 * M) {
            k -= M;
            offset += M;
        }
        return k >= 1 && k <= ng ? offset + position[static_cast<std::size_t>(k)] : code;
    };
    // Each new cell takes the old cell of the girder and cross beam that now stand there, hence
    // the full copy first. The contents are renumbered in the same pass; moving the cells alone
    // would leave codes naming whichever girder now has the old number.
    auto permute = [&](Mat<std::int32_t>& map, const std::function<std::int32_t(std::int32_t)>& renumber) {
        Mat<std::int32_t> old(ng, ns);
        for (std::int32_t s = 1; s <= ns; ++s)
            for (std::int32_t g = 1; g <= ng; ++g) old(g, s) = map(g, s);
        for (std::int32_t s = 1; s <= ns; ++s)
            for (std::int32_t g = 1; g <= ng; ++g)
                map(g, s) =
                    renumber(old(girders[static_cast<std::size_t>(g - 1)], sways[static_cast<std::size_t>(s - 1)]));
    };
    permute(m.GRID_POINT_MAP, renumber_code);
    permute(m.GIRDER_STATION_MAP, renumber_girder);
}

}  // namespace

// Gives a branch line the coordinates of the line it coincides with, between two named cross
// beams. A row holds the branch, the first beam and its flag, the last beam and its flag, and the
// line to follow. Without the block the coordinates stay as read.
void apply_grid_eda_coordinates(Model& m, WorkFileSet& files) {
    BlockInput block(files);
    if (!block.find(GRID_EDA_HEADER)) return;
    const std::string& excluded = texts().excluded;
    // A flag beginning with "0" or with the word for "not included" leaves that end beam out; with
    // any other text the beam belongs to the range.
    auto not_included = [&](std::string_view flag) { return starts_with(flag, "0") || starts_with(flag, excluded); };
    for_each_grid_row(block, 0, [&](const std::string& row) {
        std::array<std::string, 6> w;
        FreeReader r(row);
        for (std::string& word : w) r.next_text(word, WORD_WIDTH);
        if (!r.ok()) return;
        const std::int32_t branch = find_line_index_silently(Name20(w[0]).padded(), m.NUMBER_LINE, m.LINE_NAME);
        std::int32_t s1 = find_line_index_silently(Name20(w[1]).padded(), m.NUMBER_SWAY, m.SWAY_NAME);
        std::int32_t s2 = find_line_index_silently(Name20(w[3]).padded(), m.NUMBER_SWAY, m.SWAY_NAME);
        const std::int32_t on = find_line_index_silently(Name20(w[5]).padded(), m.NUMBER_LINE, m.LINE_NAME);
        // A row that names an unknown line or cross beam changes nothing, as index 0 could not
        // address a table.
        if (branch == 0 || s1 == 0 || s2 == 0 || on == 0) return;
        // An excluded end moves the range inwards by one beam: beams 2 to 6 with both ends
        // excluded become 3 to 5. For neighbours such as 2 and 3 the range becomes 3 to 2 and the
        // loop copies nothing. The positions are those of the input, as the beams are not yet
        // reordered.
        if (not_included(w[2])) s1 = std::min(s1 + 1, m.NUMBER_SWAY);
        if (not_included(w[4])) s2 = std::max(s2 - 1, 1);
        for (std::int32_t s = s1; s <= s2; ++s) {
            const std::int32_t c = m.SWAY_CROSS_INDEX(s);
            for (int k = 1; k <= 3; ++k) m.LINE_POINT(branch, c, k) = m.LINE_POINT(on, c, k);
        }
    });
}

// With `calc` false both orders stay as in the input and no table is moved, but the edge lines,
// the crossing check and the final distances are still worked out. The crossing check has to come
// after the girder order is settled and before the tables move, since it uses that order to look
// up input positions.
void check_grid_topology(Model& m, WorkFileSet& files, bool calc) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    const std::int32_t ng = m.NUMBER_GIRDER;
    const std::int32_t ns = m.NUMBER_SWAY;

    apply_grid_eda_coordinates(m, files);
    const bool in_x = cross_sections_in_x(m);
    settle_edge_lines(m, files, in_x);
    const EdgeSways edge = settle_edge_sways(m, files, calc, in_x);

    // Step 5: each girder's distance from the top line, and its distance
    // from its own point at the left-most cross beam, at every cross beam.
    const std::int32_t top = m.UPPER_LINE_INDEX;
    // This is a cross-section index, not a cross-beam number, so it does not change meaning when
    // the beams are put in a new order.
    const std::int32_t left_cross = m.SWAY_CROSS_INDEX(edge.left);
    Mat<double> along(ng, ns);
    for (std::int32_t s = 1; s <= ns; ++s) {
        const std::int32_t c = m.SWAY_CROSS_INDEX(s);
        for (std::int32_t g = 1; g <= ng; ++g) {
            m.GIRDER_STATION_AT_SWAY(g, s) = plan_distance(line_point(m, top, c), girder_point(m, g, c));
            // This distance has no sign either, so it grows from left to right only when measured
            // from the left-most cross beam, which is why that beam is found first.
            along(g, s) = plan_distance(girder_point(m, g, left_cross), girder_point(m, g, c));
        }
    }

    // Step 6: girders from top to bottom.
    std::vector<std::int32_t> girders(static_cast<std::size_t>(ng));
    std::iota(girders.begin(), girders.end(), 1);
    write_order(chk, t.girder_input, m.GIRDER_NAME, girders);
    if (calc) {
        // The first cross beam at which two girders lie apart decides. A branch that shares its
        // start with another girder, both at 3.0, is placed by the next beam, where 3.0 comes
        // before 4.5. Girders that coincide at every beam keep their input order.
        girders = order_by_precedence(ng, [&](std::int32_t j, std::int32_t i) {
            for (std::int32_t s = 1; s <= ns; ++s) {
                const double tj = m.GIRDER_STATION_AT_SWAY(j, s);
                const double ti = m.GIRDER_STATION_AT_SWAY(i, s);
                if (std::abs(tj - ti) >= STATION_TOLERANCE) return tj < ti;
            }
            return j < i;
        });
        write_order(chk, t.girder_actual, m.GIRDER_NAME, girders);
        chk.write_line(blank_line());
        chk.write_line(blank_line());
    }

    // Step 7.
    stop_on_crossing_girders(m, files, girders);

    // Step 8: cross beams from left to right.
    std::vector<std::int32_t> sways(static_cast<std::size_t>(ns));
    std::iota(sways.begin(), sways.end(), 1);
    write_order(chk, t.sway_input, m.SWAY_NAME, sways);
    if (calc) {
        // The girders are tried from top to bottom in the order just found. Two cross beams that
        // meet at one point on the top girder are told apart by the next girder on which their
        // distances differ.
        sways = order_by_precedence(ns, [&](std::int32_t j, std::int32_t i) {
            for (std::int32_t g : girders) {
                if (std::abs(along(g, j) - along(g, i)) >= STATION_TOLERANCE) return along(g, j) < along(g, i);
            }
            return j < i;
        });
        write_order(chk, t.sway_actual, m.SWAY_NAME, sways);
        // Step 9.
        put_in_order(m, girders, sways);
    }

    // Step 10: plan distances from the top line.
    for (std::int32_t s = 1; s <= ns; ++s) {
        // The distances of step 5 were stored by input position and are not moved with the other
        // tables, so they are computed afresh through the reordered cross-beam and girder tables.
        // The lines themselves were never reordered, so `top` still names the same line.
        const std::int32_t c = m.SWAY_CROSS_INDEX(s);
        const PlanPoint p = line_point(m, top, c);
        for (std::int32_t g = 1; g <= ng; ++g) m.GIRDER_STATION_AT_SWAY(g, s) = plan_distance(p, girder_point(m, g, c));
        for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l) m.LINE_STATION(l, s) = plan_distance(p, line_point(m, l, c));
    }
    check_load_line_straightness(m, files);
}

}  // namespace ortelan
