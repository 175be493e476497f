#pragma once
// Strip line loads (the first deck-load kind: an intensity per unit area of
// the strip between two bounding lines, at a relative position between them)
// become loads per length: each value is multiplied by the strip's width at
// its cross beam, measured in plan across the load line.
#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// For every strip line load, shows "読み込み中：　線荷重データ処理　LINE_S:"
// with its name and walks its panels: a panel from cross beam s ends at the
// first cross beam t whose load point lies at least 0.0001 from the one at s
// in plan. The width at the start of the load comes from the first panel;
// every later panel starts with the width at the end of the one before it.
// The start value at s is multiplied by the start width, the end value at t
// by the end width, and both values of every cross beam between (points that
// coincide with the start) by the start width; the values after the last
// distinct point take the width there. Then, for every deck load of any
// kind, the value before the first cross beam and the value after the last
// one become 0.0.
//
// A load whose load line never leaves its first point, or whose bounding line
// gives no width (no line, or the same plan point at both ends of a panel),
// is listed and counted as an error; the reading then stops (exit status 1).
void scale_strip_line_loads(Model& m, WorkFileSet& files, GridReading& reading);

}  // namespace ortelan
