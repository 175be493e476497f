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
//  7. without [GRID_GRID] (no cross beams) generates the general model at
//     once and returns;
// and with cross beams ends with raise_elevations_and_generate.
// The readers end the run on input errors (exit status 1). Member 5 (the
// generated model text) is open and at its start.
void read_grid_input(Model& m, WorkFileSet& files, const GridInputNames& input, int run_mode);

// The last steps of the reading of a grid with cross beams: DZ is added to
// the Z of every deck-line and girder point on the counted cross lines, given
// or not, and the general model is generated (with the node numbering of
// [GRID_OPTION] and the alignment-file extension of [GRID_COMMON]).
void raise_elevations_and_generate(Model& m, WorkFileSet& files, const GridReading& reading);

}  // namespace ortelan
