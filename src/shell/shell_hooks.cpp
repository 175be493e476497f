// The steps the main program takes from the rest of the program: the update
// check, the run set-up, the analysis driver and the font dialog. Tests put
// stand-ins of their own in their place.
#include <memory>

#include "runtime/cp932.h"
#include "shell/analysis_driver.h"
#include "shell/drawing_loop.h"
#include "shell/main_program.h"
#include "shell/run_files.h"
#include "shell/update_check.h"

namespace ortelan {

namespace {

// The update check asks the configured server; the note it hands back goes
// after the version text in the Version menu's title.
void check_for_update_at_start(ShellState& shell) {
    shell.UPDATE_NOTE = check_for_update(cut_to_width(shell.PROGRAM_VERSION, VERSION_CHECK_WIDTH));
}

// The analysis driver with the working tables it owns: one Model for the life
// of the program, released and rebuilt for every input.
std::function<void(ShellState&, WorkFileSet&)> make_run_analysis() {
    auto model = std::make_shared<Model>();
    return [model](ShellState& shell, WorkFileSet& files) { run_analysis(*model, shell, files); };
}

}  // namespace

ShellHooks default_shell_hooks() {
    ShellHooks hooks;
    hooks.check_for_update = check_for_update_at_start;
    hooks.prepare_run_files = prepare_run_files;
    hooks.run_analysis = make_run_analysis();
    hooks.edit_font_and_colour = edit_font_and_colour_hook;
    return hooks;
}

}  // namespace ortelan
