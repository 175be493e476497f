#pragma once
// The choice of the input: the start-up window with the recent-file menu, the
// Open dialog, the name check every chosen path passes, the recent-file list
// and the auto-execute file in the configuration folder.
//
// Threads: the Open dialog runs on the GUI thread (it is a menu callback); it
// refuses a wrong name there, with its box, and hands an accepted path to the
// user thread through InputChoice. Everything that writes the ShellState runs
// on the user thread.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "shell/shell_state.h"

namespace ortelan {

// File names in the configuration folder (the original program's Windows
// directory).
inline constexpr const char* AUTO_EXECUTE_FILE_NAME = "ORTELAN_SOLVERX_AUTO_EXECUTE_FILE";
inline constexpr const char* VERSION_CHECK_FILE_NAME = "KOVA_VERSION.txt";

// Bytes of a path as the program keeps it (a longer path is cut).
inline constexpr std::size_t INPUT_PATH_WIDTH = 2048;

// ---------------------------------------------------------------- the name check

// A path completed to a full path and split: drive (always empty here),
// folder with its trailing "/", base name, extension with its dot, and the
// stem (drive, folder and base name joined). A path that cannot be completed
// (the current folder has no CP932 form) gives empty parts.
struct InputNameParts {
    std::string drive;
    std::string directory;
    std::string base_name;
    std::string extension;
    std::string stem;
};
InputNameParts split_input_file_name(std::string_view path);

enum class InputNameCheck {
    Accepted,  // extension .inp, .abd or .ucg in any case, non-empty base name
    Refused,   // anything else: the "入力 Error" box
    Ignored,   // the base name holds "*": dropped without a word
};
InputNameCheck check_input_file_name(const InputNameParts& parts);

enum class InputKind { GeneralModel, Grid, CardImageGrid };
// The kind from the first letter after the dot: "U"/"u" card-image grid
// input, "A"/"a" grid input, anything else general model input.
InputKind input_kind(std::string_view extension);

// The refusal: message box "入力 Error" naming the path, running status "どうぞ！".
void show_input_name_error(std::string_view path);

// The name check on shell.INPUT_FILE_NAME (user thread). Accepted: the parts
// and the stem are set, INPUT_OPEN and INPUT_FILE_ACCEPTED raised, the name
// kept as the last accepted one. Refused: the box, INPUT_OPEN and FILE_CHOSEN
// cleared, and the last accepted name (if any) restored with its parts.
// Ignored: INPUT_OPEN and FILE_CHOSEN cleared, nothing else changes. Returns
// whether the name was accepted.
bool parse_input_file_name(ShellState& shell);

// ---------------------------------------------------------------- the Open dialog

// The dialog's filter list, written as the original "|"-separated text, and
// its conversion into description/pattern pairs.
const std::string& input_filter_text();
std::vector<FileFilter> convert_filter_string(std::string_view filter_text);

// The folder of a path: the text before its last "/" that is not the first
// character; nullopt when there is none or it is empty.
std::optional<std::string> folder_of_path(std::string_view path);

// The file-name text of the first Open: the folder, "/" and the three
// patterns ("*.inp; *.abd; *.ucg"); a folder that ends in "/" takes the
// patterns directly; no folder gives "*.inp;*.abd;*.ucg".
std::string first_dialog_name_text(std::string_view folder);

// What the Open callback keeps between its calls (the dialog's file-name
// text) and what it hands to the user thread (the accepted path). Shared by
// the two threads; every member is behind the mutex, which is never held
// across a call into the platform.
class InputChoice {
public:
    // GUI thread: the File menu's Open. Shows the dialog ("Input Your
    // Filename", the filter list, the kept name text; at the first Open the
    // folder of the newest recent path or else the current folder), checks the
    // chosen path and, when it is accepted, leaves it for the user thread and
    // raises FILE_CHOSEN. Cancel, a refused name (with its box) or a name with
    // "*" clear INPUT_OPEN and FILE_CHOSEN.
    void choose_input_file();

    // User thread: the folder the dialog starts in, from the newest recent path.
    void publish_recent_folder(const ShellState& shell);
    // User thread: the path accepted in the dialog since the last call.
    std::optional<std::string> take_chosen_path();

    // The file-name text the next dialog shows (empty before the first Open).
    std::string dialog_name_text() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> chosen_path_;
    std::string name_text_;
    bool first_open_ = true;
    std::string start_folder_;
};

// User thread: takes the path left by the Open dialog into INPUT_FILE_NAME and
// passes it through the name check. False when none was waiting.
bool take_dialog_choice(ShellState& shell, InputChoice& choice);

// ---------------------------------------------------------------- start-up window and recent files

// The configuration folder as CP932 text; empty when it cannot be obtained.
std::string configuration_folder_text();

// The recent-file list: reads shell.RECENT_FILE_LIST_PATH into RECENT_FILES and
// NUMBER_RECENT_FILES. A list shorter than its count, or with a count above 16
// or below 0, is rewritten with the paths that could be read, each padded
// with blanks to a 2048-byte record. Returns false when the list is absent or
// unreadable, or could not be repaired (no menu items are then added).
bool read_recent_file_list(ShellState& shell);

// The recent-file items of the File menu (items 5 onward), one per path: its
// first 128 bytes, trimmed, and one blank.
void append_recent_file_items(const ShellState& shell);

// Start-up: the start-up window (unit 0) with its status texts and colours,
// the frame maximised or (small_frame) 700 x 240 pixels centred 50 pixels
// above the middle, the configuration folder into WINDOWS_DIRECTORY, and the
// recent-file list into the File menu.
void open_main_window_and_recent_files(ShellState& shell, InputChoice& choice, bool small_frame);

// ---------------------------------------------------------------- auto-execute file

enum class AutoExecuteStatus {
    Absent,      // no such file
    Refused,     // not a regular file of ours, or writable by others: left in place
    Unopenable,  // could not be opened: left in place
    NoPath,      // opened but no path could be read: deleted
    PathRead,    // a path was read: deleted
};
struct AutoExecuteResult {
    AutoExecuteStatus status = AutoExecuteStatus::Absent;
    std::string path;    // CP932, PathRead only
    std::string reason;  // CP932, why a file was refused
};

std::filesystem::path auto_execute_file_path(std::string_view windows_directory);

// Reads the auto-execute file in the folder. Only a regular file owned by the
// user and writable by nobody else is used; its first item is the path, in
// apostrophes or quotation marks or else up to the first blank or comma. A
// file that was opened is deleted.
AutoExecuteResult read_auto_execute_file(std::string_view windows_directory);

// The first free-format text item of the records: leading blanks skipped,
// blank records passed over; quoted ('...' or "...", a doubled quote stands
// for one) or up to the first blank, TAB or comma. nullopt when the records
// hold no item (or begin with a null item).
std::optional<std::string> read_path_item(const std::vector<std::string>& records);

}  // namespace ortelan
