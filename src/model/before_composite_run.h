#pragma once
// The before-composite run of an after-composite (or initial-results) input:
// whether the earlier input it names is this very input, and where that
// run's results are. The named load-case build, the driver's after-composite
// checks and the transfer of the before-composite results all find them
// here, so the three always agree.
//
// FILENAME_BEFORE is the earlier input's folder and base name without
// extension (CP932), as the grid reading resolves it beside this input; the
// name given in the input (FILENAME_BEFORE_GIVEN) may still carry a folder,
// of which only the plain file name counts.
#include <filesystem>
#include <string>
#include <string_view>

namespace ortelan {

// Whether the earlier input that `filename_before` names is this input: its
// plain file name equals `input_base_name` without regard to ASCII case.
// An empty name is no input.
bool before_composite_run_is_this_input(std::string_view filename_before, std::string_view input_base_name);

// The earlier run's results folder: "<name>_計算結果" beside the earlier
// input, found without regard to ASCII case when the exact name is absent.
std::filesystem::path before_composite_results_folder(std::string_view filename_before);

// A file of the earlier run's results: the plain file name of
// `filename_before_given` followed by `extension` (".Z1D", ".TEM", ...), in
// the results folder above, found without regard to ASCII case.
std::filesystem::path before_composite_result_file(std::string_view filename_before,
                                                   std::string_view filename_before_given, std::string_view extension);

// The box text of a stop for want of the earlier run's results (CP932): it
// names the earlier input, `filename_before` trimmed followed by ".ABD", as
// the input to be calculated first.
std::string before_composite_results_missing_text(std::string_view filename_before);

}  // namespace ortelan
