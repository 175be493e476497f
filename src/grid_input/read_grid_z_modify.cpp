/*
 * Collects elevation corrections per girder and cross beam from one of two block formats and adds
 * them to Z of the girder points. The newer format is tried first and hands over to the older one
 * only when it applied no row and no error is counted. Both write into GIRDER_Z_CORRECTION while
 * rows are read and touch the elevations only in finish_block, so a counted error stops the run
 * with Z unchanged. finish_block adds to Z in place, so it must take effect once per grid.
 */
#include "grid_input/read_grid_z_modify.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "grid_input/grid_reading_stops.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

// The two headers differ at their ninth character (N against M), so neither is a prefix of the
// other.
constexpr BlockHeader GRID_Z_NEW_MODIFY_HEADER = grid_block_header("[GRID_Z_NEW_MO");
constexpr BlockHeader GRID_Z_MODIFY_HEADER = grid_block_header("[GRID_Z_MO");

// Girder columns of a "BEGIN" row at most.
constexpr std::int32_t MAX_COLUMNS = 20;

struct Texts {
    std::string new_title = to_cp932("115.Ｚ座標修正[GRID_Z_NEW_MODIFY] ");
    std::string new_girder = to_cp932("[GRID_Z_NEW_MODIFY]:   主桁名入力エラー");
    std::string new_sway = to_cp932("[GRID_Z_NEW_MODIFY]:   横桁名入力エラー");
    std::string new_stop = to_cp932("115.Ｚ座標修正[GRID_Z_NEW_MODIFY]  ");
    std::string old_title = to_cp932("115.Ｚ座標修正[GRID_Z_MODIFY] ");
    std::string old_girder = to_cp932("[GRID_Z_MODIFY]:   主桁名入力エラー   ");
    std::string old_sway = to_cp932("[GRID_Z_MODIFY]:   横桁名入力エラー   ");
    std::string old_stop = to_cp932("115.Ｚ座標修正[GRID_Z_MODIFY]  ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// The end of either block: the stop when errors are counted, else the
// corrections added to the girder elevations when a row was applied.
void finish_block(Model& m, WorkFileSet& files, const GridReading& reading, std::string_view stop_line, bool applied) {
    // The count covers everything in the GridReading passed in, so errors counted before this
    // block stop the run here too.
    if (reading.ERROR_COUNT > 0) stop_grid_block(files, stop_line, reading.ERROR_COUNT);
    if (!applied) return;
    // Every entry is added, also those no row has set, so whatever the table held before the block
    // goes into Z as well.
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t c = 1; c <= m.NUMBER_CROSS; ++c) m.GIRDER_POINT(g, c, 3) += m.GIRDER_Z_CORRECTION(g, c);
}

// Reads the block's rows when the block is there; false when it is absent.
bool read_rows(WorkFileSet& files, const BlockHeader& header, const std::function<void(const std::string&)>& row) {
    BlockInput block(files);
    if (!block.find(header)) return false;
    for_each_grid_row(block, 0, row);
    return true;
}

}  // namespace

void read_grid_z_new_modify(Model& m, WorkFileSet& files, GridReading& reading) {
    const Texts& t = texts();
    bool applied = false;
    read_rows(files, GRID_Z_NEW_MODIFY_HEADER, [&](const std::string& row) {
        Name20 g_from, g_to, s_from, s_to;
        double value = 0.0;
        if (!read_free(row, g_from, g_to, s_from, s_to, value)) {
            report_grid_unknown_input(files, t.new_title, row, reading);
            return;
        }
        std::int32_t g1 = find_range_bound(g_from, 1, m.NUMBER_GIRDER, m.GIRDER_NAME, t.new_girder, files, reading);
        std::int32_t g2 =
            find_range_bound(g_to, m.NUMBER_GIRDER, m.NUMBER_GIRDER, m.GIRDER_NAME, t.new_girder, files, reading);
        std::int32_t s1 = find_range_bound(s_from, 1, m.NUMBER_SWAY, m.SWAY_NAME, t.new_sway, files, reading);
        std::int32_t s2 = find_range_bound(s_to, m.NUMBER_SWAY, m.NUMBER_SWAY, m.SWAY_NAME, t.new_sway, files, reading);
        // A zero index marks a name that was not found. The row is then dropped whole, so no part
        // of its range is written.
        if (g1 == 0 || g2 == 0 || s1 == 0 || s2 == 0) {
            report_grid_unknown_input(files, t.new_title, row, reading);
            return;
        }
        // Bounds may come in either order: girders 4 to 2 are taken as 2 to 4. The swap comes
        // after the zero test, since a 0 moved to the front would start the loop below the first
        // girder.
        if (g2 < g1) std::swap(g1, g2);
        if (s2 < s1) std::swap(s1, s2);
        for (std::int32_t g = g1; g <= g2; ++g)
            for (std::int32_t s = s1; s <= s2; ++s) m.GIRDER_Z_CORRECTION(g, m.SWAY_CROSS_INDEX(s)) = value;
        applied = true;
    });
    // Errors without an applied row also end here, so that the stop names this block and the older
    // one is not read.
    if (reading.ERROR_COUNT > 0 || applied) {
        finish_block(m, files, reading, t.new_stop, applied);
        return;
    }
    read_grid_z_modify(m, files, reading);
}

void read_grid_z_modify(Model& m, WorkFileSet& files, GridReading& reading) {
    const Texts& t = texts();
    bool applied = false;
    // Kept outside the row handler because a BEGIN row sets the columns for all data rows up to
    // the next BEGIN.
    std::vector<std::int32_t> columns;  // girder of each column, 0 when its name is unknown
    read_rows(files, GRID_Z_MODIFY_HEADER, [&](const std::string& row) {
        if (has_key(row, "BEGIN")) {
            // The most names, up to 20, that the row gives after its keyword.
            columns.clear();
            std::vector<Name20> names;
            // The count is found by trial, each time with a new reader from the start of the row:
            // with three names, the reads of 20 down to 4 fail and the read of 3 succeeds.
            for (std::int32_t n = MAX_COLUMNS; n >= 1 && names.empty(); --n) {
                std::vector<Name20> trial(static_cast<std::size_t>(n));
                FreeReader r(row);
                std::string keyword;
                r.next(keyword);
                for (Name20& name : trial) r.next(name);
                if (r.ok()) names = std::move(trial);
            }
            if (names.empty()) {
                report_grid_unknown_input(files, t.old_title, row, reading);
                return;
            }
            // An unknown name still takes its place as 0, which keeps later values under their own
            // girders: if the second of three names is unknown, the third value still goes to the
            // third girder.
            for (const Name20& name : names)
                columns.push_back(find_line_index(name.padded(), reading.ERROR_COUNT, &files.chk(), m.NUMBER_GIRDER,
                                                  m.GIRDER_NAME, t.old_girder));
            return;
        }
        Name20 s_from, s_to;
        std::vector<double> values(columns.size(), 0.0);
        FreeReader r(row);
        r.next(s_from).next(s_to);
        for (double& v : values) r.next(v);
        // No columns means that no BEGIN row came before or that the last one was unreadable, so
        // its data rows are reported too.
        if (columns.empty() || !r.ok()) {
            report_grid_unknown_input(files, t.old_title, row, reading);
            return;
        }
        std::int32_t s1 = find_range_bound(s_from, 1, m.NUMBER_SWAY, m.SWAY_NAME, t.old_sway, files, reading);
        std::int32_t s2 = find_range_bound(s_to, m.NUMBER_SWAY, m.NUMBER_SWAY, m.SWAY_NAME, t.old_sway, files, reading);
        if (s1 == 0 || s2 == 0) {
            report_grid_unknown_input(files, t.old_title, row, reading);
            return;
        }
        if (s2 < s1) std::swap(s1, s2);
        for (std::int32_t s = s1; s <= s2; ++s)
            for (std::size_t j = 0; j < columns.size(); ++j)
                if (columns[j] > 0) m.GIRDER_Z_CORRECTION(columns[j], m.SWAY_CROSS_INDEX(s)) = values[j];
        applied = true;
    });
    // Reached also when the block is absent; nothing is added then, but a positive error count
    // still stops the run.
    finish_block(m, files, reading, t.old_stop, applied);
}

}  // namespace ortelan
