#pragma once
// The last phase of the grid topology check: the deck lines that bound loads
// must run straight between the girder points on either side of them at every
// cross beam (the load calculation interpolates linearly along a cross line
// between neighbouring girder points), and the transverse stations of girders
// and lines are completed.
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Expects the grid in its final order, UPPER_LINE_INDEX (T) and
// LOWER_LINE_INDEX (B) set, and GIRDER_STATION_AT_SWAY(g, s) and
// LINE_STATION(l, s) holding the plan distance from T at the cross line of
// cross beam s.
//
// Load lines are the deck lines named as the third or a later word of a row
// of [GRID_LOAD] (or [GRID_LOAD_NEW]; six words, else four); the live-load
// boundary lines are, per word position 3..6, the deck line named there by the
// last row whose second word is "BL", "bl", "AL" or "al". At every cross beam
// each load line is measured against its neighbours P1 (left) and P2 (right):
//   T: girder 1 and the next girder apart from it (else the last girder);
//   B: the last girder before the last one apart from it (else girder 1) and
//      the last girder;
//   nearer T than girder 1: T and girder 1;
//   within 1.0E-6 of a girder's station: that girder twice (no finding);
//   between girders: the girder before and the first after it, girders
//      coincident with the left one passed over;
//   beyond the last girder: the last girder and B.
// With A the signed double area of the triangle line point, P1, P2 and D the
// distance P1 P2 (V = D from 100.0 on, 2A/D above 0.1, else 1.0), |A| > 1.0E-4
// with |V| > 1.0E-3 is a finding: the check listing gets, after the lines it
// already holds, a header at the first finding and then a line naming the
// three points with |A|, or for V > 100.0 the two neighbours with their
// distance. Findings on a live-load boundary line make the question an error;
// after all cross beams a finding asks whether to end (No preselected), the
// listing opens in the editor whatever the answer, and Yes ends the run (exit
// status 3).
//
// Stations on return: GIRDER_STATION_AT_SWAY(g, s) is the plan length of the
// polyline T, girder 1, ..., girder g; LINE_STATION(l, s) of a load line other
// than T whose left neighbour is a girder gL is GIRDER_STATION_AT_SWAY(gL, s)
// plus the distance from gL to the line; every other line keeps its distance
// from T.
void check_load_line_straightness(Model& m, WorkFileSet& files);

}  // namespace ortelan
