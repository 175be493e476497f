/*
 * Builds the frame's menu bar and turns menu choices into requests for the user thread.
 * INITIALSETTINGS appends the menus with their callbacks; the request callbacks run on the GUI
 * thread and do none of the work themselves, but store atomics in the shared RequestFlags and then
 * call raise_request. Open goes to InputChoice instead. The remaining functions rename, grey or
 * delete menus as the program moves through the update check, a run and its end, so
 * INITIALSETTINGS must come before them. Menus and items are addressed by number, item 0 being the
 * menu itself, so the order of appending matters.
 */
#include "shell/menus.h"

#include <algorithm>

#include "graphics/display_constants.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "shell/main_program.h"

namespace ortelan {

namespace {

struct DisplayItem {
    const char* text;  // UTF-8; nullptr for a separator
    // Index into RequestFlags::DISPLAY_COMMAND_FLAGS; the 0 of a separator is never used, because
    // a separator gets no callback.
    int flag;
};

// The Display menu in order, with the flag each item sets.
constexpr DisplayItem DISPLAY_ITEMS[NUMBER_DISPLAY_ITEMS] = {
    {"&Pre.screen(前回画面)", DISPLAY_previous_screen_is_Selected},
    {"&Zoom in   (局部拡大)", DISPLAY_ZOOM_IN_mouse_is_Selected},
    {"&Translate (画面移動)", DISPLAY_Translate_INPUT_mouse_is_Selected},
    {"&Zoom in  (拡大1.25)", DISPLAY_ZOOM_IN_Scale_is_Selected},
    {"&Zoom out (縮小0.80)", DISPLAY_ZOOM_OUT_Scale_is_Selected},
    {nullptr, 0},
    {"&Translate(移動上↑)", DISPLAY_Translate_UP_is_Selected},
    {"&Translate(移動上↓)", DISPLAY_Translate_DN_is_Selected},
    {nullptr, 0},
    {"&Translate(移動上←)", DISPLAY_Translate_L_is_Selected},
    {"&Translate(移動上→)", DISPLAY_Translate_R_is_Selected},
    {nullptr, 0},
    {"&X Rotate (回転+15ﾟ)", DISPLAY_X_Rotation_L_is_Selected},
    {"&X Rotate (回転-15ﾟ)", DISPLAY_X_Rotation_R_is_Selected},
    {nullptr, 0},
    {"&Y Rotate (回転+15ﾟ)", DISPLAY_Y_Rotation_L_is_Selected},
    {"&Y Rotate (回転-15ﾟ)", DISPLAY_Y_Rotation_R_is_Selected},
    {nullptr, 0},
    {"&Z Rotate (回転+15ﾟ)", DISPLAY_Z_Rotation_L_is_Selected},
    {"&Z Rotate (回転-15ﾟ)", DISPLAY_Z_Rotation_R_is_Selected},
    {nullptr, 0},
    {"&Zoom scale(拡大縮小)", DISPLAY_ZOOM_INPUT_Scale_is_Selected},
    {"&Tran. scale(任意移動)", DISPLAY_Translate_INPUT_Scale_is_Selected},
    {nullptr, 0},
    {"&Display_XY (平面001)", DISPLAY_XY_is_Selected},
    {"&Display_XZ (正面010)", DISPLAY_XZ_is_Selected},
    {"&Display_YZ (側面100)", DISPLAY_YZ_is_Selected},
    {nullptr, 0},
    {"&Display_ALL(全1 111)", DISPLAY_ALL_is_Selected},
    {"&Display_XYZ(全2-111)", DISPLAY_XYZ_is_Selected},
    {"&View pt coor. (視点)", DISPLAY_VIEW_POINT_is_Selected},
};

// Every text of the menus, converted once.
struct Texts {
    // First title of both the File menu and the version menu; enable_file_menu_after_update_check
    // and set_version_and_maker_titles replace it.
    std::string version_checking = to_cp932("&Version確認中");
    std::string analysis = to_cp932("解析");
    std::string display = to_cp932("表示");
    std::string setting = to_cp932("設定");
    std::string result = to_cp932("結果図示");
    std::string execute = to_cp932("&Execute(計算)");
    std::string reopen = to_cp932("&Re_open_file(再開く)");
    std::string exit_file = to_cp932("Exit-file(終了)");
    std::string font_xyz = to_cp932("&Set_font_size_XYZ(座標軸)");
    std::string font_name = to_cp932("&Set_font_size_name (桁名)");
    std::string font_node = to_cp932("&Set_font_size_NODE (節点)");
    std::string font_elem = to_cp932("&Set_font_size_ELEM (要素)");
    std::string font_other = to_cp932("&Set_font_size_OTHER(共通)");
    std::string model = to_cp932("Model 　　　　　 モデル図");
    std::string deformation = to_cp932("Deformation　  変形図");
    std::string girder_force = to_cp932("Girder_Force　 主桁断面力図");
    std::string displacement = to_cp932("Displacement　主桁変位図");
    std::string automatic = to_cp932("自動計算中");
    std::string maker = "Ostrel";
    std::string language = "Japaness/English";
    std::string editor_open = to_cp932("Japaness/English   メモ帳終了してください！！！！！！");
    std::string stop_question = "Are you sure to stop ? ";
    std::array<std::string, NUMBER_DISPLAY_ITEMS> display_items;
    // Titles of menus 1-5: [english][menu].
    std::array<std::array<std::string, 6>, 2> titles;

    Texts() {
        // A separator leaves an empty string in its place, so index i means the same entry here
        // and in DISPLAY_ITEMS.
        for (int i = 0; i < NUMBER_DISPLAY_ITEMS; ++i)
            if (DISPLAY_ITEMS[i].text) display_items[static_cast<std::size_t>(i)] = to_cp932(DISPLAY_ITEMS[i].text);
        // Place 0 is a filler, so that menu numbers 1 to 5 index the titles directly.
        titles[0] = {"", to_cp932("&ファイル　   "), to_cp932("解析      "), to_cp932("表示      "),
                     to_cp932("設定      "), to_cp932("結果図示   ")};
        titles[1] = {"", to_cp932("&File　　　　 "), "Analysis  ", "Display   ", "Setting   ", "Result    "};
    }
};

// Converted on the first call and kept until the program ends, so references into it, such as the
// one main_menu_title returns, stay valid. The language makes the initialisation of the local
// static happen once even if two threads arrive together.
const Texts& texts() {
    static const Texts t;
    return t;
}

// Marks which label the font dialog is to change. Item 5 sets nothing: the absence of a target
// flag is what stands for the common text.
void set_font_target(int item) {
    RequestFlags& f = request_flags();
    switch (item) {
    case 1: f.Set_font_size_XYZ_is_Selected.store(true); break;
    case 2: f.Set_font_size_name_GIRDER_is_Selected.store(true); break;
    case 3: f.Set_font_size_NODE_is_Selected.store(true); break;
    case 4: f.Set_font_size_ELEM_is_Selected.store(true); break;
    default: break;  // the common text: no target flag
    }
}

// Covers only the recent-file items in use. With 3 recent files the loop runs from
// FIRST_RECENT_FILE_ITEM to two items further; with 0, last falls below the first item and nothing
// is touched; a larger count is capped at LAST_RECENT_FILE_ITEM.
void set_recent_items_enabled(const ShellState& shell, bool enabled) {
    Platform& p = platform();
    const int last = std::min(FIRST_RECENT_FILE_ITEM + shell.NUMBER_RECENT_FILES - 1, LAST_RECENT_FILE_ITEM);
    for (int item = FIRST_RECENT_FILE_ITEM; item <= last; ++item) p.set_menu_enabled(MENU_FILE, item, enabled);
}

}  // namespace

// ---------------------------------------------------------------- the start-up hook

bool INITIALSETTINGS(InputChoice& choice) {
    Platform& p = platform();
    const Texts& t = texts();
    p.set_frame_state(FrameState::Minimised);

    // 1 File
    p.append_menu(t.version_checking);
    // The callback keeps a reference, so choice must live as long as the menu does.
    p.append_menu_item(MENU_FILE, "&Open", [&choice] { choice.choose_input_file(); });
    p.append_menu_item(MENU_FILE, "E&xit", on_menu_exit);
    // The window system's print command: the active child window as it stands.
    p.append_menu_item(MENU_FILE, "&Print_screen", [] { platform().print_active_window(); });
    p.append_menu_separator(MENU_FILE);

    // 2 Analysis
    p.append_menu(t.analysis);
    p.append_menu_item(MENU_ANALYSIS, t.execute, on_menu_execute);
    p.append_menu_item(MENU_ANALYSIS, t.reopen, on_menu_reopen);
    p.append_menu_item(MENU_ANALYSIS, t.exit_file, on_menu_exit_file);

    // 3 Display
    p.append_menu(t.display);
    for (int i = 0; i < NUMBER_DISPLAY_ITEMS; ++i) {
        const DisplayItem& item = DISPLAY_ITEMS[i];
        if (!item.text) {
            p.append_menu_separator(MENU_DISPLAY);
            continue;
        }
        // The callback holds its own copy of the number and depends on nothing in the loop.
        const int flag = item.flag;
        p.append_menu_item(MENU_DISPLAY, t.display_items[static_cast<std::size_t>(i)],
                           [flag] { on_menu_display_command(flag); });
    }

    // 4 Setting
    p.append_menu(t.setting);
    p.append_menu_item(MENU_SETTING, t.font_xyz, [] { on_menu_font_size(1); });
    p.append_menu_item(MENU_SETTING, t.font_name, [] { on_menu_font_size(2); });
    p.append_menu_item(MENU_SETTING, t.font_node, [] { on_menu_font_size(3); });
    p.append_menu_item(MENU_SETTING, t.font_elem, [] { on_menu_font_size(4); });
    p.append_menu_item(MENU_SETTING, t.font_other, [] { on_menu_font_size(5); });

    // 5 Result
    p.append_menu(t.result);
    // The four entries run down the table from DRAWING_BUTTON[6] to DRAWING_BUTTON[3]; the menu
    // order is the reverse of the button order.
    p.append_menu_item(MENU_RESULT, t.model, [] { on_menu_result_drawing(DRAWING_BUTTON[6]); });
    p.append_menu_item(MENU_RESULT, t.deformation, [] { on_menu_result_drawing(DRAWING_BUTTON[5]); });
    p.append_menu_item(MENU_RESULT, t.girder_force, [] { on_menu_result_drawing(DRAWING_BUTTON[4]); });
    p.append_menu_item(MENU_RESULT, t.displacement, [] { on_menu_result_drawing(DRAWING_BUTTON[3]); });

    // 6 Window
    p.append_menu("&Window");
    p.append_menu_item(MENU_WINDOW, "&Close", on_menu_close_window);
    p.append_window_command(MENU_WINDOW, "&Cascade", WindowCommand::Cascade);
    p.append_window_command(MENU_WINDOW, "&Tile", WindowCommand::Tile);
    p.append_window_command(MENU_WINDOW, "&StatusBar", WindowCommand::ToggleStatusBar);

    // 7 Version, 8 maker
    p.append_menu(t.version_checking);
    p.append_menu(t.maker);

    // 9 check listing
    p.append_menu("&Open_CHK_file");
    p.append_menu_item(MENU_CHECK_LISTING, "&Open_CHK_file", on_menu_open_chk);

    // 10 language
    p.append_menu(t.language);
    p.append_menu_item(MENU_LANGUAGE, t.language, toggle_menu_language);

    p.set_window_menu(MENU_WINDOW);
    return true;
}

// ---------------------------------------------------------------- callbacks

void on_menu_open_chk() {
    RequestFlags& f = request_flags();
    if (!f.INPUT_FILE_ACCEPTED.load()) return;
    // The particular request is stored before the pending flag is raised, so a thread that sees
    // the pending flag also finds what was asked for. The other callbacks keep the same order.
    f.CHECK_LISTING_REQUESTED.store(true);
    raise_request(f.MENU_REQUEST_PENDING);
}

void on_menu_execute() {
    RequestFlags& f = request_flags();
    if (!f.INPUT_FILE_ACCEPTED.load()) return;
    f.EXECUTE_REQUESTED.store(true);
    raise_request(f.MENU_REQUEST_PENDING);
}

// Raises FILE_CHOSEN, as a recent file does; REOPEN_REQUESTED, stored first, tells the two apart.
void on_menu_reopen() {
    RequestFlags& f = request_flags();
    if (!f.INPUT_FILE_ACCEPTED.load()) return;
    f.REOPEN_REQUESTED.store(true);
    f.MENU_REQUEST_PENDING.store(true);
    raise_request(f.FILE_CHOSEN);
}

void on_menu_exit_file() {
    MessageBoxRequest box;
    box.text = texts().stop_question;
    box.caption = PROGRAM_NAME_TEXT;
    box.buttons = MessageButtons::YesNo;
    box.icon = MessageIcon::Question;
    // Any answer but Yes leaves the flags as they were.
    if (platform().message_box(box) != MessageAnswer::Yes) return;
    RequestFlags& f = request_flags();
    // Drops a re-open chosen earlier, which would otherwise remain set beside the stop request.
    f.REOPEN_REQUESTED.store(false);
    f.STOP_REQUESTED.store(true);
    raise_request(f.MENU_REQUEST_PENDING);
}

// Acts like a set of radio buttons: buttons 1 to DRAWING_BUTTON[7] are cleared before the chosen
// one is set, so an earlier choice does not stay on with it. Ignored until an input file has been
// accepted.
void on_menu_result_drawing(int button) {
    RequestFlags& f = request_flags();
    if (!f.INPUT_FILE_ACCEPTED.load()) return;
    for (int b = 1; b <= DRAWING_BUTTON[7]; ++b) f.BUTTON_ON[static_cast<std::size_t>(b)].store(false);
    f.BUTTON_ON[static_cast<std::size_t>(button)].store(true);
    raise_request(f.MENU_REQUEST_PENDING);
}

// A command is dropped, not queued, while an earlier menu request is still pending or no input is
// open.
void on_menu_display_command(int flag) {
    RequestFlags& f = request_flags();
    // Test and set in two steps: safe because every callback runs on the one
    // GUI thread.
    if (f.MENU_REQUEST_PENDING.load() || !f.INPUT_OPEN.load()) return;
    f.DISPLAY_COMMAND_FLAGS[static_cast<std::size_t>(flag)].store(true);
    raise_request(f.MENU_REQUEST_PENDING);
}

// Needs no input file, but is dropped while a menu request is pending. Setting
// MENU_REQUEST_PENDING here in turn holds back display commands and further font choices until it
// is cleared.
void on_menu_font_size(int item) {
    RequestFlags& f = request_flags();
    if (f.MENU_REQUEST_PENDING.load()) return;
    set_font_target(item);
    f.MENU_REQUEST_PENDING.store(true);
    raise_request(f.FONT_DIALOG_REQUESTED);
}

void on_menu_close_window() { raise_request(request_flags().WINDOW_CLOSE_REQUESTED); }

void on_menu_exit() {
    // The GUI thread never ends the program: the user thread ends at its next
    // check (at once when idle) and closes the work files itself.
    RequestFlags& f = request_flags();
    // Stored before EXIT_REQUESTED is raised, so a thread that sees the exit request finds the
    // stop request set too.
    f.STOP_REQUESTED.store(true);
    raise_request(f.EXIT_REQUESTED);
}

// The last choice wins: position 2 followed by position 4 leaves only 4 set. The position is used
// as an unchecked index, so it must lie within RECENT_FILE_CHOSEN.
void on_menu_recent_file(int position) {
    RequestFlags& f = request_flags();
    for (auto& chosen : f.RECENT_FILE_CHOSEN) chosen.store(false);
    f.RECENT_FILE_CHOSEN[static_cast<std::size_t>(position)].store(true);
    raise_request(f.FILE_CHOSEN);
}

// The position is captured by value, because the callback outlives this call.
MenuCallback make_recent_file_callback(int position) {
    return [position] { on_menu_recent_file(position); };
}

void toggle_menu_language() {
    RequestFlags& f = request_flags();
    const bool english = !f.MENU_LANGUAGE_ENGLISH.load();
    // Kept as the current language, which enable_file_menu_after_update_check reads when it puts
    // the File title back.
    f.MENU_LANGUAGE_ENGLISH.store(english);
    Platform& p = platform();
    for (int menu = MENU_FILE; menu <= MENU_RESULT; ++menu) p.set_menu_text(menu, 0, main_menu_title(menu, english));
}

// ---------------------------------------------------------------- titles

const std::string& main_menu_title(int menu, bool english) {
    return texts().titles[english ? 1 : 0][static_cast<std::size_t>(menu)];
}

// ---------------------------------------------------------------- greying and renaming

void grey_menus_before_update_check() {
    Platform& p = platform();
    p.set_menu_enabled(MENU_FILE, 0, false);
    p.set_menu_enabled(MENU_DISPLAY, 0, false);
    p.set_menu_enabled(MENU_ANALYSIS, 1, false);
    p.set_menu_enabled(MENU_ANALYSIS, 2, false);
}

void enable_file_menu_after_update_check() {
    Platform& p = platform();
    p.set_menu_enabled(MENU_FILE, 0, true);
    p.set_menu_text(MENU_FILE, 0, main_menu_title(MENU_FILE, request_flags().MENU_LANGUAGE_ENGLISH.load()));
}

// A second argument that is not blank marks an automatic run: its text goes into the maker title
// and the language and check-listing menus are removed. Otherwise the update note follows the
// version, so the note must be in the shell before this call; "Ver20110808" with the note
// "abc\r\n" gives "Ver20110808abc".
void set_version_and_maker_titles(const ShellState& shell) {
    Platform& p = platform();
    const std::string version(trim_right(shell.PROGRAM_VERSION));
    if (!trim(shell.SECOND_ARGUMENT).empty()) {
        p.set_menu_text(MENU_VERSION, 0, version);
        p.set_menu_text(MENU_MAKER, 0, std::string(trim_right(shell.SECOND_ARGUMENT)) + texts().automatic);
        // Menu 10 goes before menu 9, so that removing one cannot shift the number of the other.
        p.delete_menu_item(MENU_LANGUAGE, 0);
        p.delete_menu_item(MENU_CHECK_LISTING, 0);
    } else {
        // A note may end in a line break (the failure note does); a title has none.
        std::string_view note = shell.UPDATE_NOTE;
        while (!note.empty() && (note.back() == '\n' || note.back() == '\r' || note.back() == ' '))
            note.remove_suffix(1);
        p.set_menu_text(MENU_VERSION, 0, version + std::string(note));
    }
}

// Tests the same condition as set_version_and_maker_titles, so the maker title is put back only
// where that function had changed it.
void end_automatic_run_title(const ShellState& shell) {
    if (!trim(shell.SECOND_ARGUMENT).empty()) platform().set_menu_text(MENU_MAKER, 0, texts().maker);
}

// While a run is on, the user cannot pick another input (Open, Re_open, recent files) or close a
// window from the menu. set_menus_after_run gives these back but leaves Display and Execute
// enabled.
void set_menus_for_run_start(const ShellState& shell) {
    Platform& p = platform();
    p.set_menu_enabled(MENU_DISPLAY, 0, true);
    p.set_menu_enabled(MENU_FILE, 1, false);
    p.set_menu_enabled(MENU_ANALYSIS, 1, true);
    p.set_menu_enabled(MENU_ANALYSIS, 2, false);
    p.set_menu_enabled(MENU_WINDOW, 1, false);
    set_recent_items_enabled(shell, false);
}

void set_menus_after_run(const ShellState& shell) {
    Platform& p = platform();
    p.set_menu_enabled(MENU_FILE, 1, true);
    p.set_menu_enabled(MENU_ANALYSIS, 2, true);
    p.set_menu_enabled(MENU_WINDOW, 1, true);
    set_recent_items_enabled(shell, true);
}

// The language menu's title doubles as the notice that the editor has to be closed; passing false
// brings the normal title back.
void show_editor_open_in_language_menu(bool open) {
    const Texts& t = texts();
    platform().set_menu_text(MENU_LANGUAGE, 0, open ? t.editor_open : t.language);
}

}  // namespace ortelan
