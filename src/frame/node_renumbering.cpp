#include "frame/node_renumbering.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "frame/skyline_layout.h"
#include "model/input_stop.h"
#include "model/lookup.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

const std::string& old_profile_message() {
    static const std::string text = "The Old Profile is used, NODE RENUMBER IS INVALID";
    return text;
}

// The work tables are created by the driver for the capacities; a caller that
// left one smaller (a tool, a test) gets it here rather than an overrun.
void ensure_work_tables(Model& m, std::int32_t width) {
    const std::int32_t nodes = std::max(m.MAX_NODE, m.NUMBER_NODE);
    const std::int32_t elements = std::max(m.MAX_ELEMENT, m.NUMBER_ELEMENT);
    auto ensure_vec = [](Vec<std::int32_t>& v, std::int32_t n) {
        if (v.extent() < n) v.resize(n);
    };
    ensure_vec(m.RENUM_WORK_1, nodes);
    ensure_vec(m.RENUM_WORK_2, nodes);
    ensure_vec(m.RENUM_WORK_3, nodes);
    ensure_vec(m.RENUM_WORK_4, nodes);
    ensure_vec(m.RENUM_TAKEN, std::max(nodes, elements));
    ensure_vec(m.NODE_SORTED_ORDER, nodes);
    ensure_vec(m.ELEMENT_SORTED_ORDER, elements);
    if (m.RENUM_NODE_ELEMENTS.extent(1) < nodes || m.RENUM_NODE_ELEMENTS.extent(2) < width)
        m.RENUM_NODE_ELEMENTS.resize(nodes, width);
    if (m.RENUM_SAVED_COORD.extent(1) < nodes) m.RENUM_SAVED_COORD.resize(nodes, 3);
    if (m.RENUM_SAVED_ELEMENT_NODES.extent(1) < elements) m.RENUM_SAVED_ELEMENT_NODES.resize(elements, 3);
}

// The node without a new number with the smallest nonzero count below the
// list width, lowest index on a tie; 0 when there is none.
std::int32_t least_connected_unnumbered(const Model& m, std::int32_t width) {
    std::int32_t best = 0;
    std::int32_t best_count = 0;
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
        const std::int32_t c = m.RENUM_WORK_1(n);
        if (m.RENUM_WORK_2(n) != 1 || c <= 0 || c >= width) continue;
        if (best == 0 || c < best_count) {
            best = n;
            best_count = c;
        }
    }
    return best;
}

// Removes the last occurrence of element e from node n's list (the entries
// behind it move up one place) and decrements the node's count.
void consume_element_end(Model& m, std::int32_t n, std::int32_t e) {
    std::int32_t& count = m.RENUM_WORK_1(n);
    for (std::int32_t s = count; s >= 1; --s) {
        if (m.RENUM_NODE_ELEMENTS(n, s) != e) continue;
        for (std::int32_t t = s; t < count; ++t) m.RENUM_NODE_ELEMENTS(n, t) = m.RENUM_NODE_ELEMENTS(n, t + 1);
        m.RENUM_NODE_ELEMENTS(n, count) = 0;
        --count;
        return;
    }
}

void write_failure(Model& m, TextFile& chk) {
    std::vector<FmtItem> items;
    items.reserve(2 * static_cast<std::size_t>(m.NUMBER_NODE));
    chk.write_line(free_line({"*1 FAIL TO RENUMBER Node "}));
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
        items.emplace_back(n);
        items.emplace_back(m.RENUM_WORK_1(n));
    }
    chk.write_line(free_line(items));
    items.clear();
    chk.write_line(free_line({"*2 FAIL TO RENUMBER Node "}));
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
        items.emplace_back(n);
        items.emplace_back(m.RENUM_WORK_4(n));
    }
    chk.write_line(free_line(items));
    chk.write_line(free_line({old_profile_message()}));
}

enum class WalkResult { Numbered, Failed };

// The profile-reducing walk. Fills RENUM_WORK_3 (old node of each position)
// and RENUM_WORK_4 (new index of each old node).
WalkResult walk_elements(Model& m, std::int32_t width, std::int32_t start, std::int32_t first_position,
                         std::int32_t last_used) {
    std::int32_t k = first_position;
    std::int32_t c = start;
    // Positions before this one hold no node with ends left. A position's
    // node never changes and its count of ends only falls, so the search of
    // step 3 may begin here rather than at position 1.
    std::int32_t first_live = 1;
    for (;;) {
        // 1. The element at c whose two ends have the smallest sum of counts
        //    (strictly smaller: the first of equal sums wins).
        std::int32_t chosen = 0;
        std::int32_t smallest = 100000;
        const std::int32_t listed = std::min(m.RENUM_WORK_1(c), width);
        for (std::int32_t s = 1; s <= listed; ++s) {
            const std::int32_t e = m.RENUM_NODE_ELEMENTS(c, s);
            const std::int32_t sum = m.RENUM_WORK_1(m.ELEMENT_NODES(e, 1)) + m.RENUM_WORK_1(m.ELEMENT_NODES(e, 2));
            if (sum < smallest) {
                smallest = sum;
                chosen = e;
            }
        }

        // 2. Number its ends: first the end that is c (the J end when both
        //    are), then the other one.
        if (chosen != 0) {
            const std::int32_t ni = m.ELEMENT_NODES(chosen, 1), nj = m.ELEMENT_NODES(chosen, 2);
            const std::int32_t ends[2] = {nj == c ? nj : ni, nj == c ? ni : nj};
            for (const std::int32_t x : ends) {
                if (m.RENUM_WORK_2(x) == 1) {
                    ++k;
                    m.RENUM_WORK_3(k) = x;
                    m.RENUM_WORK_4(x) = k;
                    m.RENUM_WORK_2(x) = 0;
                    // Positions of unused nodes are theirs: skip them.
                    while (k < last_used && is_true(m.NODE_UNUSED(k + 1))) ++k;
                    if (k >= last_used) return WalkResult::Numbered;
                }
                consume_element_end(m, x, chosen);
            }
        }

        // 3. Next: the lowest numbered position whose node still has ends.
        std::int32_t next = 0;
        for (; first_live <= k; ++first_live) {
            const std::int32_t x = m.RENUM_WORK_3(first_live);
            if (x != 0 && m.RENUM_WORK_1(x) > 0) {
                next = x;
                break;
            }
        }
        // 4. A finished component: restart at the least connected node left.
        if (next == 0) next = least_connected_unnumbered(m, width);
        // 5. Nothing left to start from: the walk has failed.
        if (next == 0) return WalkResult::Failed;
        c = next;
    }
}

void restore_identity(Model& m) {
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) m.RENUM_WORK_4(n) = n;
}

void build_sorted_orders(Model& m) {
    // Nodes by ascending user number (repeated selection of the smallest
    // number not yet placed: a stable order).
    std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(m.NUMBER_NODE, 0)));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(),
                     [&m](std::int32_t a, std::int32_t b) { return m.NODE_NUMBER(a) < m.NODE_NUMBER(b); });
    for (std::size_t k = 0; k < order.size(); ++k) m.NODE_SORTED_ORDER(static_cast<std::int32_t>(k) + 1) = order[k];

    // Elements generated from a grid (number at most GRID_ELEMENT_NUMBER_MAX)
    // keep their places; the others fill the remaining places in ascending
    // element number.
    std::vector<std::int32_t> places, others;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        if (m.ELEMENT_NUMBER(e) <= m.GRID_ELEMENT_NUMBER_MAX) {
            m.ELEMENT_SORTED_ORDER(e) = e;
        } else {
            places.push_back(e);
            others.push_back(e);
        }
    }
    std::stable_sort(others.begin(), others.end(),
                     [&m](std::int32_t a, std::int32_t b) { return m.ELEMENT_NUMBER(a) < m.ELEMENT_NUMBER(b); });
    for (std::size_t k = 0; k < places.size(); ++k) m.ELEMENT_SORTED_ORDER(places[k]) = others[k];
}

}  // namespace

void check_elements_and_renumber_nodes(Model& m, WorkFileSet& files, std::int32_t& error_count) {
    TextFile& chk = files.chk();
    const std::int32_t width = m.MAX_ELEMENT_PER_NODE > 0 ? m.MAX_ELEMENT_PER_NODE : FIXED_ELEMENT_PER_NODE;
    ensure_work_tables(m, width);

    // A. Heading of the element check.
    chk.write_line(blank_line());
    chk.write_line(free_line({"-------------------------  ", "Check  [ELEMENT]  -------------------------- "}));
    chk.write_line(blank_line());

    // B. Element ends from user numbers to node indices. An owner number of
    //    -1 would make the lookup a silent probe, so an element numbered -1 is
    //    passed as 0: its missing node is still listed and counted, like that of
    //    any element whose number is not positive.
    static const std::string title = " Error in [ELEMENT]";
    const IntegerIndex node_numbers(m.NUMBER_NODE, m.NODE_NUMBER);
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        const std::int32_t owner = m.ELEMENT_NUMBER(e) == -1 ? 0 : m.ELEMENT_NUMBER(e);
        for (int end = 1; end <= 3; ++end) {
            const std::int32_t index = find_node_index(files, node_numbers, m.ELEMENT_NODES(e, end),
                                                       m.ELEMENT_NAME(e).padded(), error_count, title, owner);
            if (index > 0) m.ELEMENT_NODES(e, end) = index;
        }
    }
    if (error_count > 0) {
        static const std::string text =
            std::string("Errors in Your Data,   ") + " See *.chk & Correct *.abd, Then try again !  ";
        static const std::string caption = "PRESS <ENTER> KEY TO Exit ...";
        stop_on_input_error(files, text, caption);
    }

    // C. Incidence: the element ends at every node, in ascending element
    //    order. A node with more ends than its list holds stops the walk
    //    before anything is written past the list.
    const std::int32_t nn = m.NUMBER_NODE;
    for (std::int32_t n = 1; n <= nn; ++n) {
        m.RENUM_WORK_1(n) = 0;
        m.RENUM_WORK_3(n) = 0;
        m.RENUM_WORK_4(n) = 0;
        m.RENUM_WORK_2(n) = 1;
    }
    bool lists_full = false;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        for (int end = 1; end <= 2; ++end) {
            const std::int32_t n = m.ELEMENT_NODES(e, end);
            std::int32_t& count = m.RENUM_WORK_1(n);
            ++count;
            if (count <= width)
                m.RENUM_NODE_ELEMENTS(n, count) = e;
            else
                lists_full = true;
        }
    }

    // D. Unused nodes: fixed, and their positions reserved.
    std::int32_t last_used = 0;
    for (std::int32_t n = 1; n <= nn; ++n) {
        m.RENUM_WORK_4(n) = n;
        if (m.RENUM_WORK_1(n) == 0) {
            m.NODE_UNUSED(n) = LOGICAL_TRUE;
            for (int d = 1; d <= 6; ++d) m.BOUNDARY_CODE(6 * (n - 1) + d) = 1;
        } else {
            m.NODE_UNUSED(n) = LOGICAL_FALSE;
            last_used = n;
        }
    }
    std::int32_t leading_unused = 0;
    while (leading_unused < nn && is_true(m.NODE_UNUSED(leading_unused + 1))) ++leading_unused;

    if (lists_full) {
        chk.write_line(free_line({old_profile_message()}));
    } else if (last_used > 0) {
        // E. Profile of the input order.
        std::int32_t old_band = 0, old_profile = 0;
        compute_skyline_profile(m, old_band, old_profile);

        // F. Start at the least connected node.
        std::int32_t start = least_connected_unnumbered(m, width);
        if (start == 0) start = 1;
        chk.write_line(free_line({"RENUMBER Node WITH THE ", "STARTING NODE", m.NODE_NUMBER(start)}));

        // G. The walk.
        if (walk_elements(m, width, start, leading_unused, last_used) == WalkResult::Failed) {
            write_failure(m, chk);
            restore_identity(m);
        } else {
            // H. Apply the new order.
            for (std::int32_t n = 1; n <= nn; ++n) {
                for (int r = 1; r <= 3; ++r) m.RENUM_SAVED_COORD(n, r) = m.NODE_COORD(n, r);
                m.RENUM_TAKEN(n) = m.NODE_NUMBER(n);
            }
            for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
                for (int r = 1; r <= 3; ++r) m.RENUM_SAVED_ELEMENT_NODES(e, r) = m.ELEMENT_NODES(e, r);
            for (std::int32_t n = 1; n <= nn; ++n) {
                const std::int32_t to = m.RENUM_WORK_4(n);
                for (int r = 1; r <= 3; ++r) m.NODE_COORD(to, r) = m.RENUM_SAVED_COORD(n, r);
                m.NODE_NUMBER(to) = m.RENUM_TAKEN(n);
            }
            for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
                for (int r = 1; r <= 3; ++r) m.ELEMENT_NODES(e, r) = m.RENUM_WORK_4(m.RENUM_SAVED_ELEMENT_NODES(e, r));

            std::int32_t new_band = 0, new_profile = 0;
            compute_skyline_profile(m, new_band, new_profile);
            // Average band: profile / 6 / nodes in single precision, truncated.
            auto average = [nn](std::int32_t profile) {
                return static_cast<std::int32_t>(static_cast<float>(profile) / 6.0F / static_cast<float>(nn));
            };
            chk.write_line(free_line({"Old max band =", old_band, "   New max band =", new_band}));
            chk.write_line(free_line({"Old ave band =", average(old_profile), "   New ave band =", average(new_profile)}));
            chk.write_line(free_line({"Old Profile  =", old_profile, "   New Profile  =", new_profile}));

            // I. Keep the input order when the profile would grow.
            if (old_profile < new_profile) {
                chk.write_line(free_line({old_profile_message()}));
                restore_identity(m);
                for (std::int32_t n = 1; n <= nn; ++n) {
                    for (int r = 1; r <= 3; ++r) m.NODE_COORD(n, r) = m.RENUM_SAVED_COORD(n, r);
                    m.NODE_NUMBER(n) = m.RENUM_TAKEN(n);
                }
                for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
                    for (int r = 1; r <= 3; ++r) m.ELEMENT_NODES(e, r) = m.RENUM_SAVED_ELEMENT_NODES(e, r);
            }
        }
    }

    // J. Listing orders.
    build_sorted_orders(m);
}

}  // namespace ortelan
