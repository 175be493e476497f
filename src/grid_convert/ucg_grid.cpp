/*
 * Turns the cards of one card-image data set into the plan grid of the model: nodes, members,
 * girders by cross beam, names, spans and stations. Control figures come first, because they size
 * and clear the grid tables that the point cards then fill; the member cards look their end nodes
 * up in that finished grid. Branch girders are then completed from their neighbours before missing
 * or unused nodes are reported, and naming and stations follow last. UcgConversion carries the
 * running node, member and error counts between the steps, while UcgGridWork keeps what the tables
 * can't hold, such as the girder a card itself gave. Errors of a single card stop at once, while
 * others are counted in error_count and stop the run together after the members are read.
 */
#include "grid_convert/ucg_grid.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

#include "grid_convert/generate_general_model.h"
#include "grid_convert/ucg_cards.h"
#include "model/input_stop.h"
#include "model/lookup.h"
#include "model/plan_point.h"
#include "platform/platform.h"
#include "runtime/card_fields.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// Message texts for the listing and the boxes. The Japanese ones are converted to CP932 here, so
// they can be joined directly with other listing text; the last two are plain ASCII and need no
// conversion.
struct Texts {
    std::string duplicate = to_cp932("節点の主桁番号の誤り");
    std::string duplicate_node = to_cp932("  主桁=");
    std::string stored_node = to_cp932("入力済節点 nd = ");
    std::string missing_title = to_cp932("主桁上の未入力節点があり，追加してください: ");
    std::string missing_node = to_cp932("未入力節点: 主桁     G");
    std::string missing_count = to_cp932("未入力節点数 = ");
    std::string missing_box = to_cp932("(主桁上の未入力節点があり，追加してください)");
    std::string count_box = to_cp932("*.UCG :   部材数, 格点数に入力エラー  ");
    std::string unused_name = to_cp932("  節点=");
    std::string unused_tail = to_cp932("      **** 節点 i は要素に関連してない. ");
    std::string edge_lines = to_cp932("一番左と右 線   = ");
    std::string girder_input = to_cp932("主桁入力順番:");
    std::string girder_actual = to_cp932("主桁実際順番:");
    std::string sway_input = to_cp932("横桁入力順番:");
    std::string sway_actual = to_cp932("横桁実際順番:");
    std::string plain_caption = "PRESS <ENTER> KEY TO Exit ...";
    std::string errors_box = "Error in Your Data, See *.CHK & Correct *.UCG, Then try again !  ";
};

// The conversion runs once, at the first call; later calls return the same object, so a caller may
// keep the reference.
const Texts& texts() {
    static const Texts t;
    return t;
}

// Tells whether a "POINT     " card itself placed grid point (g, s). Girders run fastest: with 5
// girders, g = 2 at s = 3 is element 2 * 5 + 1 = 11. The vector must have been sized by
// read_ucg_control_cards, and NUMBER_GIRDER must not change afterwards, or the index would point
// to another grid point.
std::uint8_t& point_flag(UcgGridWork& work, const Model& m, std::int32_t g, std::int32_t s) {
    return work.point_from_card[static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(m.NUMBER_GIRDER) +
                                static_cast<std::size_t>(g - 1)];
}

// The grid is a plan, so the third coordinate is set to zero along with the other two and no old
// height stays in the table.
void set_girder_point(Model& m, std::int32_t g, std::int32_t s, double x, double y) {
    m.GIRDER_POINT(g, s, 1) = x;
    m.GIRDER_POINT(g, s, 2) = y;
    m.GIRDER_POINT(g, s, 3) = 0.0;
}

// "CONTROL   ": the counts of the data set, checked against the tables, and
// the grid tables cleared for them.
void read_control_card(Model& m, WorkFileSet& files, std::string_view card) {
    // Seven fields of five columns: k = 0 is columns 11-15, k = 4 is columns 31-35 and k = 6 is
    // columns 41-45. The figures at index 2 and 6 are read but not taken over.
    std::int32_t figure[7];
    for (int k = 0; k < 7; ++k) figure[k] = ucg_integer_field(files, card, 11 + 5 * k, 15 + 5 * k);
    const std::int32_t nodes = figure[0], members = figure[1], sways = figure[3], girders = figure[4];
    // Later steps rely on this minimum: the first and last cross beam get different names and
    // bound the spans, and the slope of a cross beam is taken between two different girders.
    if (sways < 2 || girders < 2)
        stop_on_card_error(files, card,
                           fmt::format("A grid needs at least two cross beams and two girders: the card gives {} "
                                       "cross beams and {} girders.",
                                       sways, girders));
    // Counts are compared in 64 bits, so that adding the orientation point to a very large node
    // figure can't overflow. All four checks come before the first table write, because the
    // clearing loops below run up to these counts.
    const auto beyond = [&](const char* what, std::int64_t count, std::int64_t capacity) {
        if (count > capacity)
            stop_on_card_error(files, card,
                               fmt::format("{} {} exceed the capacity {} of the tables (sized from the first "
                                           "data set).",
                                           count, what, capacity));
    };
    beyond("nodes (the orientation point included)", std::int64_t{nodes} + 1, m.MAX_NODE);
    beyond("members", members, m.MAX_ELEMENT);
    beyond("cross beams", sways, std::min(m.MAX_SWAY, m.MAX_CROSS));
    beyond("girders", girders, std::int64_t{m.MAX_GIRDER} - 1);

    // The node count includes the orientation point, which has no card of its own and is added in
    // name_ucg_grid. A card that gives 40 nodes therefore makes NUMBER_NODE 41.
    m.NUMBER_NODE = nodes + 1;
    m.NUMBER_ELEMENT = members;
    m.NUMBER_SWAY = sways;
    m.NUMBER_CROSS = sways;
    m.NUMBER_GIRDER = girders;
    // Provisional: name_ucg_grid replaces it with the number of spans found from the supports.
    m.NUMBER_SPAN = figure[5];
    for (std::int32_t s = 1; s <= sways; ++s)
        for (std::int32_t g = 1; g <= girders; ++g) {
            // Zero means "no node" or "no member" to the later steps. The station serves as a mark
            // until set_ucg_slopes_and_stations fills in distances: -1.0 here, and 1.0 where
            // close_gap has borrowed a point.
            m.GRID_NODE(g, s) = 0;
            m.GIRDER_ELEMENT(g, s) = 0;
            m.SWAY_ELEMENT(g, s) = 0;
            m.GIRDER_STATION_AT_SWAY(g, s) = -1.0;
        }
    // Six codes for each node, the orientation point included. Only the third code of a support
    // node is changed afterwards, by its point card.
    for (std::int32_t i = 1; i <= 6 * m.NUMBER_NODE; ++i) m.BOUNDARY_CODE(i) = -2;
}

// "CORRECT   ": girder g's node numbers at cross beams 1-12, or 13-24 with
// "CONT"; a number of 0 or less leaves the entry.
void read_correct_card(Model& m, WorkFileSet& files, const UcgCards& cards, std::size_t i, UcgGridWork& work) {
    // The card is known by its index i, so that a message given after the point cards are read can
    // still show it.
    const std::string& card = cards.records[i];
    const std::int32_t g = ucg_integer_field(files, card, 11, 15);
    if (g < 1 || g > m.NUMBER_GIRDER)
        stop_on_card_error(files, card, fmt::format("Girder {} is outside 1..{}.", g, m.NUMBER_GIRDER));
    const std::int32_t first_sway = card_keyword_is(card, 16, "CONT") ? 13 : 1;
    for (std::int32_t k = 0; k < 12; ++k) {
        // Twelve fields of five columns from column 21 to 80. On a "CONT" card, k = 2 is columns
        // 31-35 and cross beam 15.
        const std::size_t col = 21 + 5 * static_cast<std::size_t>(k);
        const std::int32_t node = ucg_integer_field(files, card, col, col + 4);
        const std::int32_t s = first_sway + k;
        // Numbers beyond the last cross beam belong to no grid point.
        if (node <= 0 || s > m.NUMBER_SWAY) continue;
        m.GRID_NODE(g, s) = node;
        // Whether the node exists can't be checked yet, since no point card has been read;
        // read_ucg_point_cards goes through this list at its end.
        work.corrections.push_back({i, g, s, node});
    }
}

}  // namespace

// Goes through the set in file order, so a "CORRECT   " card counts only after a "CONTROL   "
// card, and with several "CONTROL   " cards the last one holds. The corrections are dropped
// together with the grid tables, otherwise nodes that are no longer in the grid would still be
// checked.
void read_ucg_control_cards(Model& m, WorkFileSet& files, const UcgCards& cards, UcgGridWork& work) {
    for (std::size_t i = cards.set_begin; i < cards.set_end; ++i) {
        const std::string& card = cards.records[i];
        if (card_keyword_is(card, 1, "CONTROL   ")) {
            read_control_card(m, files, card);
            work.control_seen = true;
            work.corrections.clear();
        } else if (work.control_seen && card_keyword_is(card, 1, "CORRECT   ")) {
            // A "CONTROL   " card clears what the cards before it placed.
            read_correct_card(m, files, cards, i, work);
        }
    }
    if (!work.control_seen) stop_on_ucg_error(files, "The data set has no CONTROL card.");
    // Cross beam s is cross s: the plan points by cross beam are those of the
    // grid tables from here on.
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) m.SWAY_CROSS_INDEX(s) = s;
    // Sized only after the loop, when the final girder and cross beam counts are known. All flags
    // start at 0: no point card has placed anything yet.
    work.point_from_card.assign(static_cast<std::size_t>(m.NUMBER_GIRDER) * static_cast<std::size_t>(m.NUMBER_SWAY), 0);
}

// Stores each point card as the next node and, when it names a girder, as a grid point too.
// card_girder is emptied here while node_count runs on from the state, so node_count must be 0 on
// entry: later steps read the girder of node k at card_girder[k - 1].
void read_ucg_point_cards(Model& m, WorkFileSet& files, const UcgCards& cards, UcgConversion& state,
                          UcgGridWork& work) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    work.card_girder.clear();
    for (std::size_t i = cards.point_begin; i < cards.point_end; ++i) {
        const std::string& card = cards.records[i];
        if (!card_keyword_is(card, 1, "POINT     ")) continue;
        const std::int32_t nd = ucg_integer_field(files, card, 11, 15);
        const double x = ucg_f10_field(files, card, 21);
        const double y = ucg_f10_field(files, card, 31);
        const std::int32_t g = ucg_integer_field(files, card, 51, 55);
        const double sv = ucg_f10_field(files, card, 61);
        const std::int32_t s = card_node_sway(nd);
        const std::int32_t k = state.node_count + 1;
        // One place beyond the new node is kept free for the orientation point. With MAX_NODE =
        // 50, the 49th card still fits and the 50th stops.
        if (std::int64_t{k} + 1 > m.MAX_NODE)
            stop_on_card_error(
                files, card,
                fmt::format("More nodes than the tables hold ({} with the orientation point).", m.MAX_NODE));
        if (s < 1 || s > m.NUMBER_SWAY)
            stop_on_card_error(files, card,
                               fmt::format("Node {} lies on cross beam {}, outside 1..{}.", nd, s, m.NUMBER_SWAY));
        if (g > m.NUMBER_GIRDER)
            stop_on_card_error(files, card,
                               fmt::format("Girder {} of node {} is above the {} girders.", g, nd, m.NUMBER_GIRDER));
        const bool support = starts_with(adjust_left(card_columns(card, 46, 50)), "S");
        if (support && sv >= 1.0E-6)
            stop_on_card_error(files, card,
                               fmt::format("Support node {} has the support value sv = {}: only a rigid support "
                                           "(sv below 1.0E-6) is converted.",
                                           nd, sv));

        state.node_count = k;
        m.NODE_NUMBER(k) = nd;
        m.NODE_COORD(k, 1) = x;
        m.NODE_COORD(k, 2) = y;
        m.NODE_COORD(k, 3) = 0.0;
        // One entry for each node, also for nodes on no girder, which get 0; skipping those would
        // shift the girders of all nodes after them.
        work.card_girder.push_back(std::max(g, 0));
        if (g > 0) {
            // The place may have been taken by an earlier point card or by a "CORRECT   " card.
            // The new node replaces the stored one, but the error is counted and
            // check_ucg_counts_and_node_use stops the run, so one listing can show several such
            // errors.
            if (m.GRID_NODE(g, s) > 0) {
                chk.write_line(free_line({t.duplicate}));
                chk.write_line(free_line({"      nd = ", nd, t.duplicate_node, g, "  Cross=", s}));
                chk.write_line(free_line({t.stored_node, m.GRID_NODE(g, s)}));
                ++state.error_count;
            }
            m.GRID_NODE(g, s) = nd;
            set_girder_point(m, g, s, x, y);
            point_flag(work, m, g, s) = 1;
        }
        // "P" and "C" are only marks at this stage: name_ucg_grid starts a new span at a "P" and
        // then replaces both with the final names.
        if (support) {
            m.SWAY_NAME(s) = "P";
            // Codes are stored by the node's position in the tables, not by its number: the node
            // of the fourth card has codes 19-24, and its third one is 21.
            m.BOUNDARY_CODE(6 * (k - 1) + 3) = -1;
        } else {
            m.SWAY_NAME(s) = "C";
        }
        // Collects the three points from which name_ucg_grid places the orientation point: node
        // 101, and on the last cross beam the node whose number ends in 01 and the one with the
        // highest last two digits. If the last cross beam has nodes ending in 01, 02 and 06, the
        // first gives end and the last gives far.
        if (nd == 101) work.first_x = x, work.first_y = y;
        if (s == m.NUMBER_SWAY) {
            const std::int32_t r = nd % 100;
            if (r == 1) work.end_x = x, work.end_y = y;
            if (r > work.far_r) work.far_x = x, work.far_y = y, work.far_r = r;
        }
    }

    // Built only now, because a correction may name a node whose card comes anywhere among the
    // point cards.
    const IntegerIndex node_index(state.node_count, m.NODE_NUMBER);
    for (const UcgGridWork::Correction& c : work.corrections)
        if (node_index.find(c.node) < 0)
            stop_on_card_error(
                files, cards.records[c.card],
                fmt::format("Node {} (girder {} at cross beam {}) has no POINT card.", c.node, c.girder, c.sway));
    // A grid node that only a "CORRECT   " card placed stands where its node is.
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            const std::int32_t nd = m.GRID_NODE(g, s);
            // Points placed by their own card already have coordinates, so only the corrected
            // places are looked up.
            if (nd <= 0 || point_flag(work, m, g, s)) continue;
            if (const std::int32_t n = node_index.find(nd); n > 0)
                set_girder_point(m, g, s, m.NODE_COORD(n, 1), m.NODE_COORD(n, 2));
        }
}

// Each member card gives one element with a section of its own. A girder number of 1 or more makes
// it a girder member in the interval from s to s + 1; otherwise it is entered as a cross beam
// member if its end node is in the grid. Needs the grid nodes of read_ucg_point_cards.
void read_ucg_member_cards(Model& m, WorkFileSet& files, const UcgCards& cards, UcgConversion& state,
                           UcgGridWork& work) {
    work.member_girder.clear();
    // The first girder whose grid node at cross beam s is a node number, by
    // (s, number); the grid nodes do not change during this pass.
    std::unordered_map<std::int64_t, std::int32_t> girder_at;
    const auto key = [](std::int32_t s, std::int32_t nd) {
        // Cross beam in the upper half, node number in the lower. The unsigned cast matters: a
        // negative node number would otherwise extend its sign over the upper half and wipe out
        // the cross beam.
        return (static_cast<std::int64_t>(s) << 32) | static_cast<std::uint32_t>(nd);
    };
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = m.NUMBER_GIRDER; g >= 1; --g)
            if (m.GRID_NODE(g, s) != 0) girder_at[key(s, m.GRID_NODE(g, s))] = g;
    const auto find_girder = [&](std::int32_t s, std::int32_t nd) -> std::optional<std::int32_t> {
        const auto it = girder_at.find(key(s, nd));
        if (it == girder_at.end()) return std::nullopt;
        return it->second;
    };

    for (std::size_t i = cards.set_begin; i < cards.set_end; ++i) {
        const std::string& card = cards.records[i];
        if (!card_keyword_is(card, 1, "MEMBER    ")) continue;
        const std::int32_t nd_i = ucg_integer_field(files, card, 11, 15);
        const std::int32_t nd_j = ucg_integer_field(files, card, 16, 20);
        const double iy = ucg_real_field(files, card, 21, 30, 6);
        const double j = ucg_real_field(files, card, 31, 40, 6);
        const std::int32_t g = ucg_integer_field(files, card, 41, 45);
        const std::int32_t r_i = ucg_integer_field(files, card, 46, 50);
        const std::int32_t r_j = ucg_integer_field(files, card, 51, 55);
        const std::int32_t material = ucg_integer_field(files, card, 56, 60);
        const std::int32_t e = state.member_count + 1;
        const std::int32_t s = card_node_sway(nd_i);
        // Both limits apply, because element e also uses section row e.
        if (e > m.MAX_ELEMENT || e > m.MAX_SECTION)
            stop_on_card_error(files, card, fmt::format("More members than the tables hold ({}).", m.MAX_ELEMENT));
        if (s < 1 || s > m.NUMBER_SWAY)
            stop_on_card_error(files, card,
                               fmt::format("Node {} lies on cross beam {}, outside 1..{}.", nd_i, s, m.NUMBER_SWAY));
        if (g > m.NUMBER_GIRDER)
            stop_on_card_error(files, card, fmt::format("Girder {} is above the {} girders.", g, m.NUMBER_GIRDER));
        // The interval is taken from the start node alone, so a member written from the far end or
        // across two intervals would land in the wrong place of GIRDER_ELEMENT.
        if (g >= 1 && (card_node_sway(nd_j) != s + 1 || s + 1 > m.NUMBER_SWAY))
            stop_on_card_error(files, card,
                               fmt::format("A girder member runs from cross beam s to s + 1: node {} lies on cross "
                                           "beam {}, so node {} must lie on cross beam {} (of 1..{}).",
                                           nd_i, s, nd_j, s + 1, m.NUMBER_SWAY));
        if (material < 0 || material > m.MAX_MATERIAL - 1)
            stop_on_card_error(files, card, fmt::format("Material {} is outside 0..{}.", material, m.MAX_MATERIAL - 1));
        // Written as a negated comparison, so that a NaN is refused as well. Material 0 is let
        // through without this check.
        if (material >= 1 && !(m.MATERIAL_E(material + 1) > 0.0))
            stop_on_card_error(files, card, fmt::format("Material {} has no MATERIAL card with E above 0.", material));

        state.member_count = e;
        work.member_girder.push_back(std::max(g, 0));
        if (g >= 1) {
            m.GIRDER_ELEMENT(g, s) = e;
        } else if (const auto g_j = find_girder(s, nd_j)) {
            // A member from a node on no girder counts as starting beyond the
            // last girder.
            const std::int32_t g_i = find_girder(s, nd_i).value_or(m.NUMBER_GIRDER + 1);
            // A cross beam member is filed under the lower of its two girders: between girders 3
            // and 4 it is SWAY_ELEMENT(3, s). With a start node on no girder and an end node on
            // girder 1, the smaller of NUMBER_GIRDER + 1 and 1 gives row 1.
            m.SWAY_ELEMENT(std::min(g_i, *g_j), s) = e;
        }
        m.ELEMENT_NUMBER(e) = e;
        m.ELEMENT_NODES(e, 1) = nd_i;
        m.ELEMENT_NODES(e, 2) = nd_j;
        // Node number 1 is the orientation point, which name_ucg_grid adds under that number after
        // the last card node.
        m.ELEMENT_NODES(e, 3) = 1;
        m.ELEMENT_SECTION(e) = e;
        for (int d = 1; d <= 3; ++d) {
            m.ELEMENT_RELEASE(e, d) = 0;
            // The card has one release code for each end, spread over three of the twelve entries:
            // r_i goes to 4-6 and r_j to 10-12, and the other six are 0.
            m.ELEMENT_RELEASE(e, 3 + d) = r_i;
            m.ELEMENT_RELEASE(e, 6 + d) = 0;
            m.ELEMENT_RELEASE(e, 9 + d) = r_j;
        }
        // Card materials count from 0 and the table rows from 1, so material 2 is row 3.
        m.ELEMENT_MATERIAL(e) = material + 1;
        m.SECTION_IY(e) = iy;
        m.SECTION_J(e) = j;
        m.SECTION_AREA(e) = DEFAULT_SECTION_CONSTANT;
        m.SECTION_IZ(e) = DEFAULT_SECTION_CONSTANT;
    }
}

namespace {

// A gap in a girder's members: the interval without a member and whether
// the girder's members only begin after it.
struct Gap {
    std::int32_t girder = 0;
    std::int32_t interval = 0;
    bool leading = false;
};

// The first gap of girders from..NUMBER_GIRDER; a girder without members is
// passed over.
std::optional<Gap> find_first_gap(const Model& m, std::int32_t from) {
    const std::int32_t last = m.NUMBER_SWAY - 1;
    for (std::int32_t g = from; g <= m.NUMBER_GIRDER; ++g) {
        std::int32_t first = 0;
        for (std::int32_t s = 1; s <= last && first == 0; ++s)
            if (m.GIRDER_ELEMENT(g, s) > 0) first = s;
        if (first == 0) continue;
        if (first > 1) return Gap{g, first - 1, true};
        for (std::int32_t s = first + 1; s <= last; ++s)
            if (m.GIRDER_ELEMENT(g, s) <= 0) return Gap{g, s, false};
    }
    return std::nullopt;
}

// The nearest other girder whose member in `interval` has node `node` at
// its end `end` (1 start, 2 end); the higher one on a tie; 0 none.
std::int32_t find_partner(const Model& m, std::int32_t g, std::int32_t interval, int end, std::int32_t node) {
    std::int32_t best = 0;
    for (std::int32_t h = 1; h <= m.NUMBER_GIRDER; ++h) {
        if (h == g) continue;
        const std::int32_t e = m.GIRDER_ELEMENT(h, interval);
        if (e <= 0 || m.ELEMENT_NODES(e, end) != node) continue;
        // Girders are tried in rising order, so "<=" lets the higher one win a tie: for girder 3
        // with candidates 2 and 4, the result is 4.
        if (best == 0 || std::abs(h - g) <= std::abs(best - g)) best = h;
    }
    return best;
}

// Closes one gap from its partner; false when there is none.
bool close_gap(Model& m, const Gap& gap) {
    const std::int32_t g = gap.girder;
    const std::int32_t t = gap.interval;
    // The node where the gap meets the girder's own members, the shared and
    // the far cross beam.
    const std::int32_t node =
        gap.leading ? m.ELEMENT_NODES(m.GIRDER_ELEMENT(g, t + 1), 1) : m.ELEMENT_NODES(m.GIRDER_ELEMENT(g, t - 1), 2);
    const std::int32_t partner = find_partner(m, g, t, gap.leading ? 2 : 1, node);
    if (partner == 0) return false;
    const std::int32_t shared = gap.leading ? t + 1 : t;
    const std::int32_t far = gap.leading ? t : t + 1;
    const std::int32_t member = m.GIRDER_ELEMENT(partner, t);
    const std::int32_t far_node = m.ELEMENT_NODES(member, gap.leading ? 1 : 2);

    // At the shared cross beam both girders meet in one node, but the cards may have placed it for
    // just one of them; whichever row is empty is filled from the other.
    if (m.GRID_NODE(g, shared) == 0 && m.GRID_NODE(partner, shared) != 0) {
        m.GRID_NODE(g, shared) = m.GRID_NODE(partner, shared);
        set_girder_point(m, g, shared, m.GIRDER_POINT(partner, shared, 1), m.GIRDER_POINT(partner, shared, 2));
    } else if (m.GRID_NODE(partner, shared) == 0 && m.GRID_NODE(g, shared) != 0) {
        m.GRID_NODE(partner, shared) = m.GRID_NODE(g, shared);
        set_girder_point(m, partner, shared, m.GIRDER_POINT(g, shared, 1), m.GIRDER_POINT(g, shared, 2));
    }
    m.GIRDER_ELEMENT(g, t) = member;
    m.GRID_NODE(g, far) = far_node;
    set_girder_point(m, g, far, m.GIRDER_POINT(partner, far, 1), m.GIRDER_POINT(partner, far, 2));
    // Marks the point as borrowed for the last loop of repair_ucg_branch_girders.
    m.GIRDER_STATION_AT_SWAY(g, far) = 1.0;
    return true;
}

}  // namespace

// Completes girders that join a neighbour for part of the length. Must run after the member cards,
// before check_ucg_missing_nodes, which would otherwise report the points filled here, and before
// set_ucg_slopes_and_stations, which overwrites the marks. GRID_POINT_MAP keeps the grid nodes as
// the cards gave them.
void repair_ucg_branch_girders(Model& m, const UcgGridWork& work) {
    std::int64_t passes = 0;
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            m.GRID_POINT_MAP(g, s) = m.GRID_NODE(g, s);
            // The number of empty grid points limits the passes; a grid without empty points is
            // left as it is.
            if (m.GRID_NODE(g, s) == 0) ++passes;
        }
    // Closing a gap changes only its own girder's members, so the girders
    // before it stay without gaps and the next pass may start at it; a gap
    // without a partner would end every later pass unchanged.
    std::int32_t from = 1;
    for (std::int64_t pass = 0; pass < passes; ++pass) {
        const std::optional<Gap> gap = find_first_gap(m, from);
        if (!gap || !close_gap(m, *gap)) break;
        from = gap->girder;
    }
    // The member in the interval after a borrowed point goes back unless the
    // girder's own card gave it: a girder that leaves its partner again runs
    // on in its own members.
    const auto own_member = [&](std::int32_t g, std::int32_t e) {
        return e > 0 && e <= static_cast<std::int32_t>(work.member_girder.size()) &&
               work.member_girder[static_cast<std::size_t>(e - 1)] == g;
    };
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
            if (m.GIRDER_STATION_AT_SWAY(g, s) == 1.0 && !own_member(g, m.GIRDER_ELEMENT(g, s)))
                m.GIRDER_ELEMENT(g, s) = 0;
}

void check_ucg_missing_nodes(Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    std::int32_t missing = 0;
    // Counted first, so that the listing stays untouched when the grid is complete and the total
    // is known for the message.
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
            if (m.GRID_NODE(g, s) == 0) ++missing;
    if (missing == 0) return;
    TextFile& chk = files.chk();
    chk.write_line(free_line({t.missing_title}));
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
            if (m.GRID_NODE(g, s) == 0) chk.write_line(free_line({t.missing_node, g, "       Cross =", s}));
    chk.write_line(std::string(47, ' '));
    chk.write_line(free_line({t.missing_count, missing}));
    stop_with_box_only(files, ucg_refusal_text() + t.missing_box, ucg_listing_caption(),
                       fmt::format("input error: {} grid points without a node", missing));
}

// Wrong counts on the "CONTROL   " card are not fatal: the counts of the cards read take their
// place, a box informs the user and the run goes on. A node that no member uses is an error. This
// is also where errors counted earlier, such as a grid place given twice, stop the run.
void check_ucg_counts_and_node_use(Model& m, WorkFileSet& files, UcgConversion& state, const UcgGridWork& work) {
    const Texts& t = texts();
    if (state.member_count != m.NUMBER_ELEMENT || state.node_count + 1 != m.NUMBER_NODE) {
        m.NUMBER_ELEMENT = state.member_count;
        m.NUMBER_NODE = state.node_count + 1;
        MessageBoxRequest box;
        box.text = t.count_box;
        box.caption = t.plain_caption;
        box.icon = MessageIcon::Information;
        platform().message_box(box);
    }

    // Members hold node numbers, not table positions, so the numbers of all members are sorted
    // once and each node is found by binary search. The loop ends at node_count and so leaves out
    // the orientation point, which may have no row yet.
    std::vector<std::int32_t> used;
    used.reserve(static_cast<std::size_t>(state.member_count) * 3);
    for (std::int32_t e = 1; e <= state.member_count; ++e)
        for (int k = 1; k <= 3; ++k) used.push_back(m.ELEMENT_NODES(e, k));
    std::sort(used.begin(), used.end());
    TextFile& chk = files.chk();
    for (std::int32_t k = 1; k <= state.node_count; ++k) {
        const std::int32_t nd = m.NODE_NUMBER(k);
        if (std::binary_search(used.begin(), used.end(), nd)) continue;
        const std::int32_t g = work.card_girder[static_cast<std::size_t>(k - 1)];
        const std::string name = g > 0 ? format_line("(A2,I5,3X,I5)", {"G ", g, card_node_sway(nd)}) : std::string();
        chk.write_line(blank_line());
        chk.write_line(free_line({"Error **** Node i is not associated with any "}));
        chk.write_line(free_line({"Element,    i=", nd, t.unused_name, name}));
        chk.write_line(free_line({t.unused_tail}));
        ++state.error_count;
    }
    if (state.error_count == 0) return;
    for (int k = 0; k < 3; ++k) chk.write_line(blank_line());
    chk.write_line(free_line({"   Number of Errors = ", state.error_count}));
    chk.write_line(blank_line());
    stop_with_box_only(files, t.errors_box, t.plain_caption,
                       fmt::format("input error: {} errors in the card-image grid", state.error_count));
}

namespace {

// A line number outside the table gives an empty name, so a set without lines can still be listed.
std::string line_name(const Model& m, std::int32_t l) {
    if (l < 1 || l > m.LINE_NAME.extent()) return {};
    return std::string(m.LINE_NAME(l).trimmed());
}

}  // namespace

// Adds the orientation point, then names girders, cross beams and nodes in that order, since node
// names are built from the other two. Call it before set_ucg_slopes_and_stations: that adds a
// line, and LOWER_LINE_INDEX is meant here as the last line before it.
void name_ucg_grid(Model& m, WorkFileSet& files, const UcgConversion& state, const UcgGridWork& work) {
    const Texts& t = texts();
    // The orientation point lies in the deck plane beyond the last cross
    // beam's first node, away from the deck.
    const std::int32_t k = state.node_count + 1;
    // Takes p across the deck and q along it, then goes three tenths of the way from p to q. With
    // first (0, 0), end (100, 0) and far (100, 10), p is (100, -20), q is (120, 0) and the point
    // is (106, -14).
    const double px = work.end_x + 2.0 * (work.end_x - work.far_x);
    const double py = work.end_y + 2.0 * (work.end_y - work.far_y);
    const double qx = work.end_x + 0.2 * (work.end_x - work.first_x);
    const double qy = work.end_y + 0.2 * (work.end_y - work.first_y);
    m.NODE_NUMBER(k) = 1;
    m.NODE_COORD(k, 1) = px + 0.3 * (qx - px);
    m.NODE_COORD(k, 2) = py + 0.3 * (qy - py);
    m.NODE_COORD(k, 3) = 0.0;
    m.NODE_NAME(k) = "k_Pt";

    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) m.GIRDER_NAME(g) = "G" + std::to_string(g);

    const std::int32_t ns = m.NUMBER_SWAY;
    // The first and last cross beams are the ends whatever their mark; each "P" between them
    // closes one span and opens the next. Five cross beams with a "P" at the third become S1, C1,
    // P1, C2, S2 with spans 1-3 and 3-5.
    std::int32_t span = 1, piers = 0, others = 0;
    m.SPAN_SWAY(1, 1) = 1;
    for (std::int32_t s = 1; s <= ns; ++s) {
        if (s == 1) {
            m.SWAY_NAME(s) = "S1";
        } else if (s == ns) {
            m.SWAY_NAME(s) = "S2";
            m.SPAN_SWAY(span, 2) = s;
        } else if (m.SWAY_NAME(s) == "P") {
            m.SPAN_SWAY(span, 2) = s;
            ++span;
            m.SPAN_SWAY(span, 1) = s;
            m.SWAY_NAME(s) = "P" + std::to_string(++piers);
        } else {
            m.SWAY_NAME(s) = "C" + std::to_string(++others);
        }
        m.CROSS_NAME(s) = m.SWAY_NAME(s);
    }
    m.NUMBER_SPAN = span;

    m.UPPER_LINE_INDEX = 1;
    m.LOWER_LINE_INDEX = m.NUMBER_LINE;
    files.chk().write_line(free_line({t.edge_lines, line_name(m, 1) + "  &  " + line_name(m, m.NUMBER_LINE),
                                      m.UPPER_LINE_INDEX, m.LOWER_LINE_INDEX}));

    for (std::int32_t n = 1; n <= state.node_count; ++n) {
        const std::int32_t nd = m.NODE_NUMBER(n);
        const std::int32_t g = work.card_girder[static_cast<std::size_t>(n - 1)];
        // A node on girder 2 at cross beam C1 becomes "G2-C1"; a node on no girder takes its
        // number, as in "N_307".
        if (g > 0)
            m.NODE_NAME(n) = std::string(m.GIRDER_NAME(g).trimmed()) + "-" +
                             std::string(trim(m.SWAY_NAME(card_node_sway(nd)).padded()));
        else
            m.NODE_NAME(n) = "N_" + std::string(trim(format_line("(I6)", {nd})));
    }
}

// Both titles of a pair list the same names, since the grid keeps the order of the input. Names go
// 20 to a line, so 45 girders take three lines. The names must have been set by name_ucg_grid.
void list_ucg_orders(const Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    const auto list = [&](const std::string& title, const Vec<Name20>& names, std::int32_t count) {
        chk.write_line(title);
        std::vector<FmtItem> items;
        items.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 1; i <= count; ++i) items.emplace_back(names(i).padded());
        if (count > 0) chk.write_lines(format_records("(12X,20A5)", std::span<const FmtItem>(items)));
    };
    list(t.girder_input, m.GIRDER_NAME, m.NUMBER_GIRDER);
    list(t.girder_actual, m.GIRDER_NAME, m.NUMBER_GIRDER);
    list(t.sway_input, m.SWAY_NAME, m.NUMBER_SWAY);
    list(t.sway_actual, m.SWAY_NAME, m.NUMBER_SWAY);
}

void set_ucg_slopes_and_stations(Model& m) {
    m.NUMBER_LINE += 1;
    m.CENTER_LINE_INDEX = m.NUMBER_LINE;
    const std::int32_t ng = m.NUMBER_GIRDER;
    // The line count has just grown and may exceed the point table, so the station loop stops at
    // whichever is smaller.
    const std::int32_t lines = std::min<std::int32_t>(m.NUMBER_LINE, static_cast<std::int32_t>(m.LINE_POINT.extent(1)));
    // Cross beam s is cross s (read_ucg_control_cards), so the plan points
    // by cross beam are those of the grid tables.
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        // The slope is dy / dx between the first and last girder. A cross beam parallel to the y
        // axis has dx = 0, hence the guarded division.
        m.SWAY_SLOPE(s) = divide_guarded(m.GIRDER_POINT(1, s, 2) - m.GIRDER_POINT(ng, s, 2),
                                         m.GIRDER_POINT(1, s, 1) - m.GIRDER_POINT(ng, s, 1));
        const PlanPoint l1 = line_point_at_sway(m, 1, s);
        for (std::int32_t g = 1; g <= ng; ++g)
            m.GIRDER_STATION_AT_SWAY(g, s) = plan_distance(l1, line_point_at_sway(m, -g, s));
        for (std::int32_t l = 1; l <= lines; ++l) m.LINE_STATION(l, s) = plan_distance(l1, line_point_at_sway(m, l, s));
    }
}

}  // namespace ortelan
