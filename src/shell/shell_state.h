#pragma once
// The state of the shell: what the main program, the choice of the input and
// the run set-up keep between analyses. It lives on the user thread (the Open
// dialog's name check writes the name parts while the user thread waits in
// its idle loop); what the GUI thread's callbacks store is in the request
// flags. Texts are CP932; paths are kept trimmed (no blank padding).
#include <array>
#include <string>
#include <vector>

#include "graphics/graphics_state.h"
#include "model/work_files.h"
#include "platform/platform.h"

namespace ortelan {

// Menu numbers, in the order the start-up hook builds the menu bar. Items
// count from 1 within a menu, separators included; item 0 is the whole menu.
enum MenuNumber : int {
    MENU_FILE = 1,
    MENU_ANALYSIS = 2,
    MENU_DISPLAY = 3,
    MENU_SETTING = 4,
    MENU_RESULT = 5,
    MENU_WINDOW = 6,
    MENU_VERSION = 7,
    MENU_MAKER = 8,
    MENU_CHECK_LISTING = 9,
    MENU_LANGUAGE = 10,
};

// The File menu's first recent-file item; items 1-4 (Open, Exit, print,
// separator) stay when the recent files are rebuilt.
inline constexpr int FIRST_RECENT_FILE_ITEM = 5;
inline constexpr int LAST_RECENT_FILE_ITEM = 20;
inline constexpr int MAX_RECENT_FILES = 16;
// Bytes of a recent path shown as a File-menu item.
inline constexpr std::size_t RECENT_FILE_ITEM_WIDTH = 128;

// The name of the recent-file list in the configuration folder.
inline constexpr const char* RECENT_FILE_LIST_NAME = "FILE_Provious_ORTELAN_SOLVERX";

struct ShellState {
    // ------------------------------------------------------------ program
    std::string PROGRAM_VERSION;
    std::string PROGRAM_NAME;
    std::string UPDATE_NOTE;
    std::string SECOND_ARGUMENT;
    // 0 interactive, 1 input path given, 2 path with "a" or an auto-execute
    // file, 3 path with "b".
    int RUN_MODE = 0;

    // ------------------------------------------------------------ the input
    // The chosen path as given, and its parts as the name check splits it:
    // drive (empty on Linux), folder with its trailing separator, base name,
    // extension with its dot (at most three more characters), and the stem
    // (drive, folder and base name joined).
    std::string INPUT_FILE_NAME;
    std::string INPUT_DRIVE;
    std::string INPUT_DIRECTORY;
    std::string INPUT_BASE_NAME;
    std::string INPUT_EXTENSION;
    std::string INPUT_STEM;
    std::string LAST_ACCEPTED_INPUT_NAME;

    // ------------------------------------------------------------ recent files
    // The configuration folder stands where the original program used the
    // Windows directory; RECENT_FILE_LIST_PATH is the list file in it (empty:
    // the run set-up takes the configuration folder's list).
    std::string WINDOWS_DIRECTORY;
    std::string RECENT_FILE_LIST_PATH;
    // Index 1..NUMBER_RECENT_FILES, newest first (index 0 unused).
    std::array<std::string, MAX_RECENT_FILES + 1> RECENT_FILES{};
    int NUMBER_RECENT_FILES = 0;

    // ------------------------------------------------------------ child windows
    // Window i (unit i, i = 1..CHILD_WINDOW_COUNT) shows the input whose path is
    // WINDOW_INPUT_PATH[i] (index 0, the start-up window, unused). The table
    // grows with every new input; a window lives as long as the program. The
    // unit of the current input's window is the WorkFileSet's TEXT_WINDOW_UNIT.
    std::vector<std::string> WINDOW_INPUT_PATH = std::vector<std::string>(1);
    int CHILD_WINDOW_COUNT = 0;
    // The window configuration read at start-up (pixel height, text rows and
    // columns give the font heights).
    WindowSize WINDOW_CONFIG;

    // ------------------------------------------------------------ the run's files
    // The work-file members (index 2..22) that were not there before the run
    // set-up opened them: a failed run removes those it left empty.
    std::array<bool, NUMBER_WORK_FILES + 1> MEMBERS_CREATED_BY_RUN{};

    // ------------------------------------------------------------ drawings
    // The graphics state of the program: the label fonts (FontSetting 1..5)
    // and faces (1..6) set up at start-up, the button row and what the views
    // keep from one to the next. The text window it draws in is the current
    // input's (graphics_state_for).
    GraphicsState GRAPHICS;
};

}  // namespace ortelan
