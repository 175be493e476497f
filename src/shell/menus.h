#pragma once
// The menu bar: the ten menus built by the start-up hook, the callbacks of
// their items, the language of the five main titles and every greying,
// enabling and renaming of menus that the main program does.
//
// The callbacks run on the GUI thread. Apart from the Open dialog, the
// Exit-file question and the language toggle they only set request flags
// (raise_request wakes the user thread), which the user thread acts on.
// MENU_REQUEST_PENDING is a one-slot mailbox: display and font commands are
// posted only into an empty one; the user thread empties it when it acts.
#include <string>

#include "platform/platform.h"
#include "shell/input_choice.h"
#include "shell/shell_state.h"

namespace ortelan {

// Items of the Display menu, separators included.
inline constexpr int NUMBER_DISPLAY_ITEMS = 31;

// The start-up hook: frame minimised, the ten menus with their items and
// callbacks (menu numbers as in MenuNumber), menu 6 the window menu. The Open
// item runs choice.choose_input_file(); `choice` must outlive the menus.
// Runs on the GUI thread before the frame exists.
bool INITIALSETTINGS(InputChoice& choice);

// ---------------------------------------------------------------- callbacks

void on_menu_open_chk();
void on_menu_execute();
void on_menu_reopen();
void on_menu_exit_file();
// button: 2 model, 3 deformation, 4 girder forces, 5 girder displacements.
void on_menu_result_drawing(int button);
// flag: a DisplayCommand (1..24).
void on_menu_display_command(int flag);
// item: 1 axes, 2 girder names, 3 node numbers, 4 element numbers, 5 common text.
void on_menu_font_size(int item);
void on_menu_close_window();
void on_menu_exit();
// position 1..16 of the recent-file list.
void on_menu_recent_file(int position);
MenuCallback make_recent_file_callback(int position);
void toggle_menu_language();

// ---------------------------------------------------------------- titles

// The titles of menus 1-5 in English or Japanese, with their trailing blanks.
const std::string& main_menu_title(int menu, bool english);

// ---------------------------------------------------------------- greying and renaming

// Start-up, before the update check: the File and Display menus and Execute
// and Re-open greyed.
void grey_menus_before_update_check();
// Start-up, after the update check: the File menu enabled, its title by language.
void enable_file_menu_after_update_check();
// Start-up: menu 7 the version (and, without a second argument, the update
// note); with a second argument menu 8 the argument and "自動計算中", and
// menus 10 and 9 deleted.
void set_version_and_maker_titles(const ShellState& shell);
// Once a command-line run shows its results and no calculation is pending:
// menu 8 back to its idle title "Ostrel" (nothing is calculated any more).
void end_automatic_run_title(const ShellState& shell);
// Run start: Display enabled, Open greyed, Execute enabled, Re-open greyed,
// Window Close greyed, the recent-file items greyed.
void set_menus_for_run_start(const ShellState& shell);
// After an interactive analysis: Open, Re-open, Window Close and the
// recent-file items enabled.
void set_menus_after_run(const ShellState& shell);

// The Language menu's title while the check listing is open in the editor,
// and back.
void show_editor_open_in_language_menu(bool open);

}  // namespace ortelan
