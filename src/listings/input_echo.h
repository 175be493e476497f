#pragma once
// The input echo at the head of the output listing (.OUT) and the model export
// for a general finite-element pre-processor (.GEO), written once per
// calculation after the model has been read, validated and renumbered.
//
// The echo lists, in this order: a framed banner, the run title, the node and
// element counts, for a deck-grid model a summary of girders, cross beams and
// spans, the material, section, node and element tables (with their spring
// constants), then the deck loads of a grid model per named case and the
// basic load-case tables. The model export follows in a file of its own.
#include <cstdint>
#include <filesystem>
#include <string>

#include "model/model.h"
#include "model/work_files.h"
#include "runtime/workfile.h"

namespace ortelan {

// The run values the echo and the export need beside the tables.
struct InputEchoRun {
    // The run title (CP932): the input's first line, "NO TITLE" when it
    // cannot be read. Leading and trailing blanks are not printed.
    std::string TITLE;
    // The input is a deck-grid model (grid blocks and girders).
    bool IS_GRID_MODEL = false;
    // A 3-D grid model (false for a plane grid, a card-image grid input and a
    // general model input).
    bool MODEL_3D = false;
    // Whether the grid model generation of this analysis created the
    // direction nodes, and the user number N of the first of them (3-D: six
    // nodes N..N+5 for +Z, -Z, +X, -X, +Y, -Y; plane: one node N for +Z).
    bool DIRECTION_NODES_CREATED = false;
    std::int32_t DIRECTION_NODE_NUMBER = 0;
    // The input's base name without folder and extension (CP932); the export
    // is this name with ".GEO" in the results folder.
    std::string INPUT_BASE_NAME;
};

// Writes the echo to the output listing (files.out(), open and positioned
// for writing) and then the model export (see write_geo_model_export).
// Precondition: the model tables are complete; NODE_SORTED_ORDER,
// ELEMENT_SORTED_ORDER, NODE_UNUSED and ELEMENT_LENGTH are built. For a grid
// model ELEMENT_GRID_KIND and NODE_SWAY_INDEX are set
// (set_grid_entity_marks). The listing is flushed at the end; when it could
// not be written completely, the failure is reported in the check listing and
// the program ends with exit status 4 (ProgramEnd).
void write_input_echo_and_geo(Model& model, WorkFileSet& files, const InputEchoRun& run);

// ELEMENT_GRID_KIND := 1 for every girder-panel and cross-beam element of the
// deck grid, else 0; NODE_SWAY_INDEX := the cross beam s of each deck grid node
// (GRID_POINT_MAP(g, s) > 0; the last grid point in girder-major order wins),
// else 0. The detailed result tables set the same marks at their start.
void set_grid_entity_marks(Model& model);

// The two halves of the echo, each appended to `listing`. They return false
// when a write failed (the file's error() says why); they neither report nor
// end anything. write_model_echo sets the grid marks of a grid model.
bool write_model_echo(Model& model, TextFile& listing, const InputEchoRun& run);
bool write_load_echo(const Model& model, TextFile& listing, const InputEchoRun& run);

// The export's path: the base name with ".GEO" in the results folder.
std::filesystem::path geo_export_path(const WorkFileSet& files, const InputEchoRun& run);

// Writes the export's command lines to an open file from its current
// position; false when a write failed.
bool write_geo_model(const Model& model, TextFile& geo, const InputEchoRun& run);

// Opens the export through the write-error retry box (OK retries; Cancel
// leaves a line in the check listing and ends the program with exit status
// 4), writes it and closes it. A write or close failure is reported in the
// check listing, the incomplete file is removed and the program ends with
// exit status 4.
void write_geo_model_export(const Model& model, WorkFileSet& files, const InputEchoRun& run);

}  // namespace ortelan
