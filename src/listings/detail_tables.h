#pragma once
// The detailed result tables of the output listing, written once after the
// construction stages and the result store: per named load case the vertical
// displacements and support reactions of the nodes, then the end forces of
// the members, one table per component in pages of at most three members.
//
// Both writers read the named-case table (CASE_NAME, CASE_OUTPUT_ORDER,
// NUMBER_CASE_NAME, CASE_MARK_1/3/4) and the run's case-result members
// (.Z3D, .Z3R for the nodes, .Z3F for the elements) and write to the output
// listing (files.out()). A member whose header disagrees with the run ends
// the program with status 5, one that ends early with status 4, each with a
// line in the check listing; with no named cases no member is read. A failed
// write of the listing is reported in the check listing and ends the program
// with status 4.
#include <string>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// What the tables read of the run besides the model tables.
struct DetailTableRun {
    // The run title (CP932), printed without its leading blanks in 86 columns.
    std::string TITLE;
    // The listing's 3-D flag: true only for a 3-D deck-grid input (never for
    // a general model or a card-image input). Without it only the UZ and RZ
    // node tables and the My and Sz member tables are written.
    bool MODEL_3D = false;
};

// The UZ (x 1000) and RZ node tables, with MODEL_3D also RX and RY. Fills
// NODE_RESULT (sized by the caller: NUMBER_NODE x NUMBER_CASE_NAME x 6) and
// sets ELEMENT_GRID_KIND and NODE_SWAY_INDEX.
void write_reaction_displacement_details(Model& m, WorkFileSet& files, const DetailTableRun& run);

// The member-force tables (My and Sz, with MODEL_3D also Nx, Tx, Mz, Sy).
// Fills ELEMENT_RESULT (sized by the caller: NUMBER_ELEMENT x
// NUMBER_CASE_NAME x 12) and sets ELEMENT_GRID_KIND and NODE_SWAY_INDEX.
void write_member_force_details(Model& m, WorkFileSet& files, const DetailTableRun& run);

}  // namespace ortelan
