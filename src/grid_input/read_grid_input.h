#pragma once
// The reading driver of a grid input: runs the block readers over the
// cleaned input in a fixed order, initialises the tables they fill, and
// resolves the before-composite input of an after-composite run.
#include <string>

#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// The input's name as the shell splits it (CP932, without blank padding):
// drive (empty on Linux), folder with its trailing separator, base name
// without extension, and the stem (drive, folder and base name).
struct GridInputNames {
    std::string INPUT_DRIVE;
    std::string INPUT_DIRECTORY;
    std::string INPUT_BASE_NAME;
    std::string INPUT_STEM;
};

// Reads the grid input in `files` (the cleaned copy on member 1, the check
// listing on member 3) into the Model:
//  1. zeroes the deck-load kinds, bounding lines and intensities, the cross
//     lines of the cross beams, CENTER_LINE_INDEX and the element sections and
//     materials;
//  2. shows the progress "読み込み中：　基本条件";
//  3. reads [GRID_OPTION] (GridOptions keep the driver's defaults otherwise);
//  4. reads the title, [GRID_COMMON] and [GRID_GRID];
//  5. keeps the before-composite name as given in FILENAME_BEFORE_GIVEN and
//     resolves FILENAME_BEFORE to the input's folder joined with that name
//     reduced to a plain file name;
//  6. for an after-composite input (GIRDER_TYPE 3) in interactive use
//     (run_mode 0), unless FILENAME_BEFORE is "NO_FILE_EXISTED": asks twice
//     to confirm a pair of names that do not belong together (Cancel ends the
//     run with exit status 3), and shows a box when the before-composite
//     input (FILENAME_BEFORE + ".ABD", found in any case) does not exist.
// A grid without cross beams (no [GRID_GRID]) generates the general model at
// once and returns. Otherwise:
//  7. nothing is given yet (GRID_NODE -1, LINE_STATION -1.0 over the counted
//     girders, lines and cross beams) and no branch point (GRID_POINT_MAP -1);
//  8. the alignment file is read unless LINE_FILE_EXT_NAME begins with "N"
//     or "n";
//  9. [GRID_EDA], then every cross-beam position after the counted ones is
//     marked for the cross beams [GRID_COOR] may insert;
// 10. [GRID_COOR] and [GRID_LINE_GIRDER];
// 11. the top, bottom and centre line names (check_line_names) and the
//     branch-girder points (resolve_branch_points); errors stop the run
//     (exit status 1);
// 12. shows "読み込み中：　座標入力・自動計算など" and lists the points not
//     given; errors or warnings ask whether to end (errors and Yes end the
//     run, No goes on with the warning count 0);
// 13. the topology check: the deck's direction, the top and bottom lines, the
//     order of girders and cross beams (reordered when CALC is set), the
//     load-line straightness and the transverse stations;
// 14. the elevation corrections and [GRID_SWAY_DEL];
// 15. shows "読み込み中：　荷重入力" and reads [GRID_LOAD] and [FATIGUE];
//     errors stop the run, warnings ask whether to end (Yes: exit status 3);
//     the strip line loads are multiplied by their strip widths;
// 16. raise_elevations_and_generate;
// 17. shows "読み込み中：　荷重ケースを作成" and builds the named load cases,
//     the carriageway centre points and the span table (build_grid_load_cases,
//     with the before-composite names of step 5 and the run's .Z1D member);
// 18. shows "読み込み中：　その他要素・節点などの入力" and reads the impact span lengths.
// The readers end the run on input errors (exit status 1). Member 5 (the
// generated model text) is open and at its start.
void read_grid_input(Model& m, WorkFileSet& files, const GridInputNames& input, int run_mode);

// The top, bottom and centre line names of [GRID_COMMON] sought among the
// deck lines: automatic ("AUTO...", "自動...", "0", and "NO..." for the centre
// line) gives 0; a name not found is listed and counted. Only the centre
// line's index is kept, in CENTER_LINE_INDEX.
void check_line_names(Model& m, WorkFileSet& files, GridReading& reading);

// The points where a branch girder lies on another girder (GRID_POINT_MAP of
// [GRID_EDA]) take that girder's coordinates and count as given;
// GIRDER_STATION_MAP(g, s) names the girder whose point (g, s) is (g itself
// where GRID_POINT_MAP is negative or exactly MAX_GIRDER).
void resolve_branch_points(Model& m);

// The last steps of the reading of a grid with cross beams: DZ is added to
// the Z of every deck-line and girder point on the counted cross lines, given
// or not, and the general model is generated (with the node numbering of
// [GRID_OPTION] and the alignment-file extension of [GRID_COMMON]).
void raise_elevations_and_generate(Model& m, WorkFileSet& files, const GridReading& reading);

}  // namespace ortelan
