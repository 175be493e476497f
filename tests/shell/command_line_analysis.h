#pragma once
// One analysis in this process as the main program starts it from the
// command line, for the tests that look at what a whole run leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "model/model.h"
#include "model/request_flags.h"
#include "model/work_files.h"
#include "runtime/program_end.h"
#include "shell/analysis_driver.h"
#include "shell/input_choice.h"
#include "shell/run_files.h"
#include "shell/shell_state.h"

namespace ortelan::test {

// Analyses `input` with the calculation requested, its recent-file list in
// `folder`: the status the analysis ends the program with, nullopt when it
// returns. The run's files are closed afterwards. Run mode 1 is the plain
// command-line run; 2 calculates and then shows the results.
inline std::optional<int> analyse_from_command_line(Model& model, ShellState& shell, WorkFileSet& files,
                                                    const std::filesystem::path& input,
                                                    const std::filesystem::path& folder, int run_mode = 1) {
    shell.RUN_MODE = run_mode;
    shell.INPUT_FILE_NAME = input.string();
    shell.RECENT_FILE_LIST_PATH = (folder / "recent").string();
    EXPECT_TRUE(parse_input_file_name(shell));
    prepare_run_files(shell, files, {});
    request_flags().EXECUTE_REQUESTED.store(true);
    std::optional<int> status;
    try {
        run_analysis(model, shell, files);
    } catch (const ProgramEnd& e) {
        status = e.status();
    }
    files.close_all();
    return status;
}

}  // namespace ortelan::test
