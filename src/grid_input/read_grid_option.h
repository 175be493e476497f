#pragma once
// Block 103 [GRID_OPTION], the optional settings of a grid input, and the
// check whether an after-composite input and the before-composite input it
// names belong together by their names.
#include <cstdint>
#include <string_view>

#include "grid_input/grid_block_frame.h"
#include "model/grid_common.h"
#include "model/work_files.h"

namespace ortelan {

// Sets reading.CALC and reading.NUMB to true, then reads [GRID_OPTION] (when
// present; at most 50 lines) into them and into `options`, which keep the
// values the driver gave them unless a row changes them. Rows it does not
// recognise are ignored; a recognised row that does not read is listed and
// counted, and after the block counted errors end the run (exit status 1).
void read_grid_option(GridOptions& options, WorkFileSet& files, GridReading& reading);

// 1 when the after-composite input's base name, without one suffix
// "_合成後", "合成後", "_AFTER", "_after", "AFTER" or "after" (the first it
// ends with, removed only when the name is longer), is a prefix of the
// before-composite name; 0 otherwise. Both names are CP932 and compared as
// bytes after their trailing blanks.
std::int32_t check_composite_pair_names(std::string_view before_name, std::string_view after_base_name);

}  // namespace ortelan
