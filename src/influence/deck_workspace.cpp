/*
 * Brings a deck workspace to its starting state for one grid: a row per cross beam, a scratch slot
 * per girder and deck edge, default section and side vectors.
 */
#include "influence/deck_workspace.h"

#include <algorithm>

namespace ortelan {

namespace {

// Twelve ordinate columns serve element targets and the six components of node targets alike.
void size_line_set(LoadLineSet& set, std::int32_t sways) {
    set.IL_ALONG_PAIR.resize(sways, 2);
    set.IL_ALONG_POS.resize(sways);
    set.IL_ALONG_INT1.resize(sways);
    set.IL_ALONG_INT2.resize(sways);
    set.IL_ALONG_ORD.resize(sways, 12);
    set.IL_SIDE_LINE_I = SideVector{};
    set.IL_SIDE_LINE_J = SideVector{};
}

}  // namespace

void size_deck_workspace(DeckOrdinateWorkspace& ws, std::int32_t sways, std::int32_t girders) {
    sways = std::max<std::int32_t>(sways, 0);
    // Clamping before adding the two deck edges keeps at least two points; 5 girders give 7 points
    // and 84 ordinates per row.
    const std::size_t points = static_cast<std::size_t>(std::max<std::int32_t>(girders, 0)) + 2;
    // Both section cross beams become 0, so active() is false; DUMMY_OUTER_GIRDERS keeps its
    // value.
    ws.section = CurrentSection{};
    ws.IL_SIDE_SECTION_I = ws.IL_SIDE_SECTION_J = SideVector{};
    ws.IL_ALONG_VALUES_1.resize(sways, 12);
    ws.IL_ALONG_VALUES_2.resize(sways, 12);
    ws.IL_SIDE_UPPER_I = ws.IL_SIDE_UPPER_J = ws.IL_SIDE_LOWER_I = ws.IL_SIDE_LOWER_J = SideVector{};
    size_line_set(ws.line_a, sways);
    size_line_set(ws.line_b, sways);
    ws.SURFACE_TOTAL = ws.SURFACE_POSITIVE = ws.SURFACE_NEGATIVE = SideVector{};
    SurfaceScratch& r = ws.scratch;
    for (int i = 0; i < 2; ++i) {
        r.row_x[i].assign(points, 0.0);
        r.row_y[i].assign(points, 0.0);
        r.row_z[i].assign(points * 12, 0.0);
    }
    r.copy_x.assign(points, 0.0);
    r.copy_y.assign(points, 0.0);
    r.copy_z.assign(points * 12, 0.0);
    r.relative_position.assign(points, 0.0);
}

}  // namespace ortelan
