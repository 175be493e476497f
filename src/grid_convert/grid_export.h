#pragma once
// The grid input export of a card-image conversion: the converted model
// restated as a grid input (.ABD) in the run's results folder.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "model/lookup.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// <results folder>/<base name>_ABD.ABD for GIRDER_TYPE 1, _BEFORE.ABD for 2,
// _AFTER.ABD otherwise (the base name CP932, without trailing blanks).
std::filesystem::path grid_export_path(const std::filesystem::path& results_folder, std::string_view input_base_name,
                                       std::int32_t girder_type);

// Opens the export for writing through the retry box with the export's own
// text; Cancel ends the run with exit status 4.
void open_grid_export(WorkFileSet& files, TextFile& out, const std::filesystem::path& path);

// The title, [GRID_COMMON], [GRID_OPTION], [GRID_GRID] (setting
// SWAY_MINUS_MARK), [GRID_EDA] when a girder runs through another's node, and
// the blank line after it.
void write_grid_export_head(Model& m, TextFile& out, std::string_view input_base_name);

// [GRID_SECTION], [GRID_COOR], and the [GRID_SWAY_DEL], [NODE], [ELEMENT],
// [SECTION] and [BOUNDARY] blocks that have rows (ELEMENT_NAME and
// SECTION_NAME built again); nodes are found by number through node_index
// (the index of NODE_NUMBER).
void write_grid_export_tail(Model& m, TextFile& out, const IntegerIndex& node_index);

// Ends the export after its last line: a write, truncation or close that
// failed removes the file and ends the run (exit status 4) after a line in
// the check listing.
void close_grid_export(WorkFileSet& files, TextFile& out, const std::filesystem::path& path);

}  // namespace ortelan
