/*
 * Builds the table of cross-beam panels that get no element. The table is zeroed before the block
 * is looked for, so an input without the block leaves every panel at 0. Each row's names are then
 * turned into index bounds and the panels between them set to -1, while a bad row is reported
 * through the shared GridReading and skipped.
 */
#include "grid_input/read_grid_sway_del.h"

#include <string>

#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

constexpr BlockHeader GRID_SWAY_DEL_HEADER = grid_block_header("[GRID_SWAY");

struct Texts {
    std::string title = to_cp932("113.横桁の一部を削除[GRID_SWAY_DEL] ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

}  // namespace

void read_grid_sway_del(Model& m, WorkFileSet& files, GridReading& reading) {
    const Texts& t = texts();
    for (std::int32_t g = 1; g < m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) m.SWAY_ELEMENT(g, s) = 0;

    BlockInput block(files);
    if (!block.find(GRID_SWAY_DEL_HEADER)) return;
    // Each name not found gets its own line after this block's context; an
    // earlier miss is never repeated in front of a later one.
    static constexpr std::string_view context = "NO ERROR";
    auto resolve = [&](const Name20& name, std::int32_t zero_means, std::int32_t count, const Vec<Name20>& names) {
        return find_range_bound(name, zero_means, count, names, context, files, reading);
    };

    for_each_grid_row(block, 0, [&](const std::string& row) {
        Name20 sway_from, sway_to, girder_from, girder_to;
        if (!read_free(row, sway_from, sway_to, girder_from, girder_to)) {
            report_grid_unknown_input(files, t.title, row, reading);
            return;
        }
        // All four names are looked up before any result is tested, so one row can report several
        // unknown names.
        const std::int32_t i1 = resolve(sway_from, 1, m.NUMBER_SWAY, m.SWAY_NAME);
        std::int32_t i2 = resolve(sway_to, m.NUMBER_SWAY, m.NUMBER_SWAY, m.SWAY_NAME);
        const std::int32_t j1 = resolve(girder_from, 1, m.NUMBER_GIRDER, m.GIRDER_NAME);
        std::int32_t j2 = resolve(girder_to, m.NUMBER_GIRDER, m.NUMBER_GIRDER, m.GIRDER_NAME);
        if (i2 <= i1) i2 = i1;
        // Panel g lies between girders g and g + 1, so j2 is an exclusive bound: girders 2 to 4
        // mark panels 2 and 3, and girders 2 to 2 become 2 to 3 and mark panel 2.
        if (j2 <= j1) j2 = j1 + 1;
        if (i1 == 0 || j1 == 0) return;
        // No panel lies right of the last girder.
        if (j1 >= m.NUMBER_GIRDER) {
            report_grid_unknown_input(files, t.title, row, reading);
            return;
        }
        for (std::int32_t s = i1; s <= i2; ++s)
            for (std::int32_t g = j1; g < j2; ++g) m.SWAY_ELEMENT(g, s) = -1;
    });
}

}  // namespace ortelan
