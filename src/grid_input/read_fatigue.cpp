/*
 * Reads fatigue settings and lanes from one block into the model. Defaults are set first, so they
 * stand when the block is absent. Each row is then split into items, tried once as the settings
 * row and otherwise taken as a lane, whose names are looked up among the girders, deck lines and
 * cross beams. Those name tables must therefore be filled before the call. A row that cannot be
 * used is listed and counted, and reading goes on with the next.
 */
#include "grid_input/read_fatigue.h"

#include <cmath>
#include <string>

#include "grid_input/grid_block_frame.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

constexpr BlockHeader FATIGUE_HEADER = grid_block_header("[FATI");

// Bytes of a row item as read.
constexpr std::size_t ITEM_WIDTH = 256;

struct Texts {
    std::string title = to_cp932("214.疲労荷重[FATIGUE]");
    std::string same_lane_name = to_cp932(" 同じ車線名 input in 214.疲労荷重[FATIGUE]");
    std::string too_many_lanes = to_cp932(" Too many lanes in 214.疲労荷重[FATIGUE], MAX_FATIGUE_LANE =");
    std::string fourth_item_unused =
        to_cp932(" Warning in 214.疲労荷重[FATIGUE]: 4項目の車線は全横桁に載荷します（第4項目は使用しません）");
    std::string change_key = to_cp932("変");
    std::string automatic = to_cp932("自動");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// A fatigue lane line: -g for girder g, +l for deck line l (girders first),
// 0 when the name is neither.
std::int32_t find_lane_line(const Model& m, std::string_view name) {
    if (const std::int32_t g = find_line_index_silently(name, m.NUMBER_GIRDER, m.GIRDER_NAME); g > 0) return -g;
    return find_line_index_silently(name, m.NUMBER_LINE, m.LINE_NAME);
}

// A cross beam of a lane's range: `zero_means` for a word beginning "0",
// else its position among the cross-beam names (0 when it is none).
std::int32_t find_lane_sway(const Model& m, std::string_view name, std::int32_t zero_means) {
    if (starts_with(name, "0")) return zero_means;
    return find_line_index_silently(name, m.NUMBER_SWAY, m.SWAY_NAME);
}

// A free-format line and the row after four blanks.
void write_row_lines(TextFile& chk, std::string_view message, std::string_view row) {
    chk.write_line(free_line({message}));
    chk.write_line(std::string("    ") + std::string(trim(row)));
}

}  // namespace

void read_fatigue(Model& m, WorkFileSet& files, std::int32_t& error_count) {
    const Texts& t = texts();
    m.FATIGUE_COUNT = 2000;
    // The single-precision 0.8 widened to double is about 0.80000001, not the double 0.8, so an
    // exact comparison with 0.8 fails.
    m.FATIGUE_FACTOR_1 = m.NUMBER_GIRDER > 2 ? static_cast<double>(0.8F) : 1.0;
    m.FATIGUE_OMIT_CURVES = LOGICAL_TRUE;
    m.FATIGUE_FACTOR_2 = m.FATIGUE_FACTOR_1;
    m.NUMBER_FATIGUE_LANE = 0;

    BlockInput block(files);
    if (!block.find(FATIGUE_HEADER)) return;
    TextFile& chk = files.chk();
    auto unknown = [&](const std::string& row) {
        write_unknown_input_in(chk, t.title, row);
        ++error_count;
    };

    bool settings_seen = false;
    for_each_grid_row(block, 0, [&](const std::string& row) {
        std::string item[5];
        auto read_items = [&](int count) {
            FreeReader r(row);
            for (int k = 0; k < count; ++k) r.next_text(item[k], ITEM_WIDTH);
            return r.ok();
        };
        bool whole_range = false;
        bool fourth_item_given = false;
        // The longest form is tried first, since a row of five items would also pass as three. The
        // fourth item is then probed separately, only to learn whether it is there.
        if (!read_items(5)) {
            if (!read_items(3)) {
                unknown(row);
                return;
            }
            fourth_item_given = read_items(4);
            // Two zeros select the full range: find_lane_sway turns them into cross beam 1 and
            // NUMBER_SWAY. This also discards a fourth item just read.
            item[3] = "0";
            item[4] = "0";
            whole_range = true;
        }

        // The settings row: the first row whose key begins "0" or "変", of
        // four items (the third factor standing for the fifth) or five.
        if (!settings_seen && (starts_with(item[0], "0") || starts_with(item[0], t.change_key))) {
            // Set even when a three-item row falls through to the lane code, so later rows with
            // such a key are lanes as well.
            settings_seen = true;
            if (!whole_range || fourth_item_given) {
                if (whole_range) {
                    // Read again because item[3] was replaced by "0" above. The items 0, 2000,
                    // 0.8, N thus give count 2000, both factors 0.8 and FATIGUE_OMIT_CURVES false.
                    read_items(4);
                    item[4] = item[2];
                }
                if (!read_free(item[1], m.FATIGUE_COUNT) || !read_free(item[2], m.FATIGUE_FACTOR_1)) {
                    unknown(row);
                    return;
                }
                if (starts_with(item[3], "N") || starts_with(item[3], "n")) m.FATIGUE_OMIT_CURVES = LOGICAL_FALSE;
                if (!read_free(item[4], m.FATIGUE_FACTOR_2)) {
                    unknown(row);
                    return;
                }
                // A second factor of practically zero means "same as the first": 0 beside 0.8
                // becomes 0.8.
                if (std::fabs(m.FATIGUE_FACTOR_2) < 0.0001) m.FATIGUE_FACTOR_2 = m.FATIGUE_FACTOR_1;
                return;
            }
            // Three items make no settings row: the row is a lane.
        }

        // A lane.
        std::int32_t left = 0, right = 0;
        // An automatic lane takes its line from its own name, and right stays 0.
        if (starts_with(item[1], t.automatic) || starts_with(item[1], "AUTO")) {
            left = find_lane_line(m, item[0]);
        } else {
            left = find_lane_line(m, item[1]);
            right = find_lane_line(m, item[2]);
            // Folds an unknown right line into left == 0, the one test below; right == 0 alone
            // cannot be the test, as automatic lanes have it too.
            if (right == 0) left = 0;
        }
        const std::int32_t first = find_lane_sway(m, item[3], 1);
        const std::int32_t last = find_lane_sway(m, item[4], m.NUMBER_SWAY);
        if (left == 0 || first == 0 || last == 0) {
            unknown(row);
            return;
        }
        if (whole_range && fourth_item_given) write_row_lines(chk, t.fourth_item_unused, row);

        const Name20 name(item[0]);
        // A repeated name counts as an error, but the break leaves just this search: the lane is
        // still stored if there is room.
        for (std::int32_t k = 1; k <= m.NUMBER_FATIGUE_LANE; ++k) {
            if (m.FATIGUE_LANE_NAME(k) == name) {
                write_row_lines(chk, t.same_lane_name, row);
                ++error_count;
                break;
            }
        }
        // Tested before the counter is raised, so NUMBER_FATIGUE_LANE stays within
        // MAX_FATIGUE_LANE.
        if (m.NUMBER_FATIGUE_LANE >= m.MAX_FATIGUE_LANE) {
            report_capacity_error(chk, t.too_many_lanes, m.MAX_FATIGUE_LANE, row, error_count, "    ");
            return;
        }
        const std::int32_t k = ++m.NUMBER_FATIGUE_LANE;
        m.FATIGUE_LANE_NAME(k) = name;
        m.FATIGUE_LANE_LINES(k, 1) = left;
        m.FATIGUE_LANE_LINES(k, 2) = right;
        m.FATIGUE_LANE_LINES(k, 3) = first;
        m.FATIGUE_LANE_LINES(k, 4) = last;
    });
}

}  // namespace ortelan
