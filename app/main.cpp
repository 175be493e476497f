// ortelan-solverx: analyses bridge superstructures.
//
//   ortelan-solverx                 choose the input in the window
//   ortelan-solverx input           calculate and end
//   ortelan-solverx input a[...]    calculate, then show the results until the analysis is ended
//   ortelan-solverx input b[...]    show the stored results (calculate only when they are missing)
//
// With a display (DISPLAY or WAYLAND_DISPLAY) that can be opened the program
// runs in its window; without one on the console, where nothing waits for a
// person.
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/console/console_platform.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "runtime/program_end.h"
#include "shell/check_listing_summary.h"
#include "shell/input_choice.h"
#include "shell/main_program.h"
#include "shell/menus.h"

#ifdef ORTELAN_HAVE_QT
#include "platform/qt/qt_platform.h"
#endif

namespace {

constexpr const char* USAGE = "usage: ortelan-solverx [<input.abd|input.ucg|input.inp> [a|b]]\n";

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ortelan;

    // A write beyond the file-size limit then fails like a full disk and is
    // reported as a file that could not be written, instead of the signal
    // ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);

    std::vector<std::string> arguments;
    try {
        arguments = cp932_arguments(argc, argv);
    } catch (const PathError& e) {
        std::cerr << "ortelan-solverx: " << e.what() << '\n';
        return EXIT_INPUT_ERROR;
    }

    // An option that selects no mode is refused before anything is opened.
    if (!parse_command_line(arguments).option_known) {
        std::cerr << "ortelan-solverx: unknown option \"" << from_cp932(arguments[1])
                  << "\" (a: calculate, then show the results; b: show the stored results)\n"
                  << USAGE;
        return EXIT_INPUT_ERROR;
    }

    std::unique_ptr<Platform> backend;
    const bool display = has_display();
#ifdef ORTELAN_HAVE_QT
    if (display) {
        // A display that cannot be opened (a stale DISPLAY over SSH, say)
        // leaves the program on the console instead of ending it in Qt.
        const DisplayChoice choice = probe_display();
        if (choice.usable)
            backend = make_qt_platform(argc, argv, choice.platform);
        else
            std::cerr << "ortelan-solverx: " << choice.failure << "; running without a window\n";
    }
#else
    (void)display;  // built without the window backend: the console serves
#endif
    if (!backend) {
        // Without a window nobody can choose an input: it must come from the
        // command line or the auto-execute file.
        const std::string folder = configuration_folder_text();
        std::error_code ec;
        const bool auto_execute_waiting =
            !folder.empty() && std::filesystem::exists(auto_execute_file_path(folder), ec);
        if (arguments.empty() && !auto_execute_waiting) {
            std::cerr << "ortelan-solverx: no input file given and no display to choose one in.\n"
                         "Give the input on the command line: ortelan-solverx <input.abd|input.ucg|input.inp> [a|b]\n";
            return EXIT_INPUT_ERROR;
        }
        backend = std::make_unique<ConsolePlatform>(arguments);
    }
    set_platform(std::move(backend));

    MainProgram program;
    int status = EXIT_INTERNAL_ERROR;
    try {
        status = platform().run([&program] { INITIALSETTINGS(program.choice); },
                                [&program] {
                                    run_main_program(program);
                                    return static_cast<int>(EXIT_COMPLETED);
                                });
    } catch (const ProgramEnd& end) {
        status = end.status();
    } catch (const std::exception& e) {
        std::cerr << "ortelan-solverx: internal error: " << e.what() << '\n';
        status = EXIT_INTERNAL_ERROR;
    }
    if (status != EXIT_COMPLETED) remove_members_left_empty(program.shell, program.files);
    program.files.close_all();
    if (status == EXIT_INPUT_ERROR) report_input_errors(program.files, std::cerr);
    set_platform(nullptr);
    if (!arguments.empty()) std::cerr << command_line_run_end_line(program, status) << '\n';
    return status;
}
