#pragma once
// The main program on the user thread: start-up (version, command line, the
// start-up window and recent files, the frame-close hook, the label fonts, the
// update check or its recorded note, the run mode), the idle loop that waits
// for an input and has it set up and analysed, and the frame's close handler
// on the GUI thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/work_files.h"
#include "platform/platform.h"
#include "shell/input_choice.h"
#include "shell/run_files.h"
#include "shell/shell_state.h"

namespace ortelan {

inline constexpr const char* PROGRAM_VERSION_TEXT = "Ver20110808";
inline constexpr const char* PROGRAM_NAME_TEXT = "ORTELAN_SOLVERX";
// The version text handed to the update check and the note kept from it.
inline constexpr std::size_t VERSION_CHECK_WIDTH = 128;

// The steps of the shell that other parts of the program provide. The
// program's own are in default_shell_hooks(); a test puts stand-ins here.
struct ShellHooks {
    // Asks the update server for the newest version and leaves the note in
    // shell.UPDATE_NOTE; may end the program (ProgramEnd).
    std::function<void(ShellState&)> check_for_update;
    // The run set-up of the chosen input.
    std::function<void(ShellState&, WorkFileSet&, const RecentFileCallback&)> prepare_run_files;
    // Analyses the input the set-up opened; returns when the analysis has
    // ended, or ends the program (ProgramEnd).
    std::function<void(ShellState&, WorkFileSet&)> run_analysis;
    // The font and colour dialog of the Setting menu.
    std::function<void(ShellState&, WorkFileSet&)> edit_font_and_colour;
};
ShellHooks default_shell_hooks();

// Everything the shell keeps for the life of the program.
struct MainProgram {
    ShellState shell;
    WorkFileSet files;
    InputChoice choice;  // shared with the Open callback on the GUI thread
    ShellHooks hooks = default_shell_hooks();
    // An analysis has been started since the program began.
    bool analysis_started = false;
};

// ---------------------------------------------------------------- command line

struct CommandLine {
    std::string input_path;  // argument 1, empty when absent
    // Argument 1 was given, even as an empty text (which names no file).
    bool input_given = false;
    std::string second_argument;  // argument 2, empty when absent
    // A long option (more than one character) asks for the small frame.
    bool small_frame = false;
    // 1 path only, 2 option beginning with "a", 3 beginning with "b"
    // (lower case only); 0 without a path.
    int run_mode = 0;
    // The option is absent or begins with "a", "b", "A" or "B"; any other
    // option is refused before anything is analysed.
    bool option_known = true;
};
CommandLine parse_command_line(const std::vector<std::string>& arguments);
// The last line of a command-line run on standard error (UTF-8): the input
// and its kind, the end status in words, the results folder and the listing
// (these two once the run has been set up).
std::string command_line_run_end_line(const MainProgram& program, int status);

// ---------------------------------------------------------------- fonts

// A font description text: "'t'", the face without trailing blanks, "''h",
// the height in five digits, "'".
std::string font_spec_text(std::string_view face, int height);
// The six faces and the five label fonts, from the window configuration of
// the start-up window (unit 0); selects the common-text font there.
void set_up_label_fonts(ShellState& shell);

// ---------------------------------------------------------------- texts

// The mouse-wait prompt: "ファイルを選択してください！", then 324 blanks of
// which the 270th is ":", 352 bytes in all.
const std::string& mouse_wait_text();
// The note of the last update check, from the version-check file in the
// folder: the first record containing "最新版", left-adjusted and cut to 128
// bytes; "最新版確認できません．インターネット接続エラー" when there is none.
std::string read_update_note(std::string_view windows_directory);

// ---------------------------------------------------------------- the program

// Start-up, up to the idle loop (user thread).
void start_main_program(MainProgram& program);
// One turn of the idle loop: the chosen input set up and analysed, a recent
// file, Re-open or the font dialog served, then the wait for a choice. Ends
// the program (ProgramEnd) after an analysis in a command-line run, on an
// exit request (status 0), or when nobody can choose an input (status 1 when
// no analysis ran).
void run_idle_turn(MainProgram& program);
// The user thread's routine: start-up and the idle loop; ends only by
// ProgramEnd.
[[noreturn]] void run_main_program(MainProgram& program);

// ---------------------------------------------------------------- frame close

// Installs handle_frame_close as the frame's close handler.
void install_frame_close_hook();
// GUI thread. While the check listing is open in the editor the close is
// swallowed. When the frame may close (no calculation runs, or an exit was
// asked for) the user thread is asked to end and the close is allowed.
// Otherwise the question "Are you sure that you want to exit the program";
// OK asks the calculation to stop and the program to end; the frame stays.
FrameClose handle_frame_close();

}  // namespace ortelan
