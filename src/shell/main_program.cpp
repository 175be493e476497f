#include "shell/main_program.h"

#include <fmt/format.h>

#include "frame/frame_stage.h"
#include "model/output_files.h"
#include "model/progress.h"
#include "model/request_flags.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"
#include "shell/menus.h"

namespace ortelan {

namespace {

// Every mouse event but the right button going down wakes the idle loop.
constexpr MouseMask IDLE_MOUSE_MASK = MOUSE_MASK_ALL & ~mouse_bit(MouseEvent::RightDown);

// Bytes of a version-check record, and of the name shown after "Filename = ".
constexpr std::size_t VERSION_RECORD_WIDTH = 512;
constexpr std::size_t FILENAME_SHOWN_WIDTH = 512;
// Bytes of the input path echoed for a command-line run.
constexpr std::size_t ECHOED_PATH_WIDTH = 80;
constexpr std::size_t FONT_FACE_WIDTH = 32;

// The label fonts: colour number and height rule of entries 1-5.
constexpr int FONT_COLOURS[NUMBER_LABEL_FONTS + 1] = {0, 15, 3, 15, 3, 1};

const std::string& default_update_note() {
    static const std::string note = to_cp932("最新版確認できません．インターネット接続エラー");
    return note;
}

// The first occurrence of `word` that starts on a character boundary.
bool contains_word(std::string_view record, std::string_view word) {
    for (std::size_t i = 0; i + word.size() <= record.size(); i += char_width(record, i))
        if (record.compare(i, word.size(), word) == 0) return true;
    return false;
}

std::string folder_file(std::string_view folder, const char* name) {
    std::string path(trim_right(folder));
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

// The run's text window, or the start-up window before any run.
int text_window(const MainProgram& program) { return program.files.TEXT_WINDOW_UNIT; }

[[noreturn]] void end_idle_program(const MainProgram& program) {
    end_program(program.analysis_started ? EXIT_COMPLETED : EXIT_INPUT_ERROR,
                program.analysis_started ? "the program was ended" : "no usable input was chosen");
}

// The Window menu's Close: the focused input window goes; the start-up
// window stays.
void close_focused_window(MainProgram& program) {
    Platform& p = platform();
    const std::optional<int> unit = p.focused_window();
    if (!unit || *unit < 1) return;
    p.close_window(*unit);
    auto& paths = program.shell.WINDOW_INPUT_PATH;
    if (static_cast<std::size_t>(*unit) < paths.size()) paths[static_cast<std::size_t>(*unit)].clear();
    if (program.files.TEXT_WINDOW_UNIT == *unit) program.files.TEXT_WINDOW_UNIT = 0;
}

// The check listing of the last run in the text editor, while idle. The
// request stays set until the editor has been closed, so a frame close meanwhile
// is swallowed, and is cleared afterwards.
void show_check_listing(MainProgram& program) {
    RequestFlags& f = request_flags();
    const std::string& path = program.files.WORK_FILE_NAME_TEXT[WF_CHK];
    const bool language_menu = trim(program.shell.SECOND_ARGUMENT).empty();
    if (!path.empty()) {
        if (language_menu) show_editor_open_in_language_menu(true);
        platform().run_editor_and_wait(path);
        if (language_menu) show_editor_open_in_language_menu(false);
    }
    f.CHECK_LISTING_REQUESTED.store(false);
}

void serve_font_request(MainProgram& program) {
    RequestFlags& f = request_flags();
    f.MENU_REQUEST_PENDING.store(true);
    f.FONT_DIALOG_REQUESTED.store(false);
    platform().clear_window(text_window(program));
    program.hooks.edit_font_and_colour(program.shell, program.files);
    f.MENU_REQUEST_PENDING.store(false);
}

// What an idle program does about the requests that need no input: exit,
// closing a window, the check listing, the font dialog. The mailbox is
// emptied afterwards: nothing else acts on it while idle, and a request left
// in it would refuse the display and font commands.
void serve_idle_requests(MainProgram& program) {
    RequestFlags& f = request_flags();
    if (f.EXIT_REQUESTED.load()) end_program(EXIT_COMPLETED, "exit requested");
    if (f.WINDOW_CLOSE_REQUESTED.exchange(false)) close_focused_window(program);
    if (f.CHECK_LISTING_REQUESTED.load()) show_check_listing(program);
    if (f.EXIT_REQUESTED.load()) end_program(EXIT_COMPLETED, "exit requested");
    if (f.FONT_DIALOG_REQUESTED.load()) serve_font_request(program);
    f.MENU_REQUEST_PENDING.store(false);
}

// A command-line run never waits for a choice: an input path that is empty
// or names no readable regular file (missing, a folder, a FIFO, a device)
// ends the program with exit status 4 after a message naming the path and
// the system's reason, before anything is created for it.
void refuse_unreadable_command_line_input(const std::string& path) {
    TextFile probe;
    const std::filesystem::path fs_path = to_fs_path(trim_right(path));
    if (probe.open(fs_path, OpenOptions{.read_only = true, .regular_target = true})) return;
    MessageBoxRequest box;
    box.text = unreadable_input_text(std::string(trim_right(path)), probe.error(), fs_path);
    box.caption = "Read Error";
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Stop;
    platform().message_box(box);
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    end_program(EXIT_FILE_ERROR, "cannot read the input " + probe.error());
}

// Step 1 of a turn: the chosen input set up and analysed.
void analyse_chosen_input(MainProgram& program) {
    RequestFlags& f = request_flags();
    ShellState& shell = program.shell;
    f.STOP_REQUESTED.store(false);
    f.MENU_REQUEST_PENDING.store(false);
    program.hooks.prepare_run_files(shell, program.files, make_recent_file_callback);
    program.choice.publish_recent_folder(shell);
    if (!f.INPUT_OPEN.load()) return;

    set_menus_for_run_start(shell);
    f.EXECUTE_REQUESTED.store(shell.RUN_MODE == 1 || shell.RUN_MODE == 2);
    program.analysis_started = true;
    program.hooks.run_analysis(shell, program.files);

    if (shell.RUN_MODE > 0) end_program(EXIT_COMPLETED, "analysis completed");
    f.STOP_REQUESTED.store(true);
    f.INPUT_OPEN.store(false);
    f.FILE_CHOSEN.store(false);
    // Open and the recent files become usable only now: a choice made the
    // moment they are is not cleared with the finished run's.
    set_menus_after_run(shell);
    program.files.close_all();
}

}  // namespace

// ---------------------------------------------------------------- command line

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine line;
    line.input_given = !arguments.empty();
    if (line.input_given) line.input_path = std::string(trim(arguments[0]));
    if (arguments.size() >= 2) line.second_argument = std::string(trim_right(arguments[1]));
    line.small_frame = line.second_argument.size() > 1;
    if (!line.input_path.empty()) {
        line.run_mode = 1;
        if (!line.second_argument.empty() && line.second_argument[0] == 'a') line.run_mode = 2;
        if (!line.second_argument.empty() && line.second_argument[0] == 'b') line.run_mode = 3;
    }
    line.option_known = line.second_argument.empty() ||
                        std::string_view("abAB").find(line.second_argument[0]) != std::string_view::npos;
    return line;
}

std::string command_line_run_end_line(const MainProgram& program, int status) {
    static const char* const outcomes[] = {
        "completed",
        "ended on an input error",
        "ended: the structure is unstable",
        "stopped",
        "ended: a file could not be read or written",
        "ended on an internal error",
    };
    static const char* const kinds[] = {"general model", "grid input", "card-image grid input"};
    const ShellState& shell = program.shell;
    const WorkFileSet& files = program.files;
    const bool set_up = !files.RESULTS_FOLDER.empty();
    std::string line = "ortelan-solverx: ";
    if (set_up)
        line += std::string(kinds[static_cast<int>(input_kind(shell.INPUT_EXTENSION))]) + " " +
                from_cp932(std::string(trim_right(shell.INPUT_BASE_NAME)) + shell.INPUT_EXTENSION) + " ";
    line += status >= 0 && status <= EXIT_INTERNAL_ERROR ? outcomes[status] : "ended";
    line += " (status " + std::to_string(status) + ")";
    if (!set_up) return line;
    line += "; results folder " + from_cp932(path_message_text(files.RESULTS_FOLDER));
    std::error_code ec;
    if (std::filesystem::is_regular_file(files.WORK_FILE_NAME[WF_OUT], ec))
        line += ", listing " + from_cp932(files.WORK_FILE_NAME_TEXT[WF_OUT]);
    if (status != EXIT_COMPLETED) line += ", check listing " + from_cp932(files.WORK_FILE_NAME_TEXT[WF_CHK]);
    return line;
}

// ---------------------------------------------------------------- fonts

std::string font_spec_text(std::string_view face, int height) {
    return fmt::format("'t'{}''h{:05d}'", trim_right(face), height);
}

void set_up_label_fonts(ShellState& shell) {
    Platform& p = platform();
    constexpr int unit = 0;

    // Face 1 is the window system's first font; faces 2-6 are fixed.
    p.select_font(unit, "n1");
    shell.GRAPHICS.FONT_FACES[1] =
        std::string(trim_right(cut_to_width(trim_right(p.font_info(unit).face), FONT_FACE_WIDTH)));
    static const std::array<std::string, 5> faces = {"Times New Roman", "Arial", "MingLiU", to_cp932("ＭＳ 明朝"),
                                                     to_cp932("ＭＳ ゴシック")};
    for (std::size_t i = 0; i < faces.size(); ++i) shell.GRAPHICS.FONT_FACES[i + 2] = faces[i];

    // The text-row height of the start-up window.
    const WindowSize& config = shell.WINDOW_CONFIG;
    const int row_height = config.text_rows > 0 ? config.pixel_height / config.text_rows : 0;

    FontSetting& common = shell.GRAPHICS.FONT_SETTING[1];
    common.FONT_SPEC = font_spec_text(shell.GRAPHICS.FONT_FACES[2], row_height);
    p.select_font(unit, common.FONT_SPEC);
    p.font_info(unit);
    p.set_text_cursor(unit, true);
    p.set_view_window(unit, 0.0, 0.0, config.text_columns, config.text_rows);

    const int heights[NUMBER_LABEL_FONTS + 1] = {0, row_height, static_cast<int>(row_height * 0.6), row_height, 1, 1};
    for (int k = 1; k <= NUMBER_LABEL_FONTS; ++k) {
        FontSetting& font = shell.GRAPHICS.FONT_SETTING[static_cast<std::size_t>(k)];
        font.FONT_HEIGHT = heights[k];
        font.FONT_SPEC = font_spec_text(shell.GRAPHICS.FONT_FACES[2], heights[k]);
        font.FONT_COLOUR = FONT_COLOURS[k];
        font.FONT_ITALIC = false;
        font.FONT_FACE_NUMBER = 0;
    }
}

// ---------------------------------------------------------------- texts

const std::string& mouse_wait_text() {
    static const std::string text = [] {
        std::string blanks(324, ' ');
        blanks[269] = ':';
        return to_cp932("ファイルを選択してください！") + blanks;
    }();
    return text;
}

std::string read_update_note(std::string_view windows_directory) {
    std::string note = default_update_note();
    if (trim_right(windows_directory).empty()) return note;
    TextFile file;
    if (!file.open(to_fs_path(folder_file(windows_directory, VERSION_CHECK_FILE_NAME)),
                   OpenOptions{.read_only = true}))
        return note;
    static const std::string word = to_cp932("最新版");
    std::string record;
    for (;;) {
        const ReadLine r = file.read_line(record, VERSION_RECORD_WIDTH);
        if (r != ReadLine::Ok && r != ReadLine::TooLong) break;
        if (contains_word(record, word)) {
            note = std::string(trim_right(cut_to_width(adjust_left(record), VERSION_CHECK_WIDTH)));
            break;
        }
    }
    return note;
}

// ---------------------------------------------------------------- the program

void start_main_program(MainProgram& program) {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    ShellState& shell = program.shell;

    // 1-4. Version, name, window table, flags.
    shell.PROGRAM_VERSION = PROGRAM_VERSION_TEXT;
    shell.PROGRAM_NAME = PROGRAM_NAME_TEXT;
    for (std::string& path : shell.WINDOW_INPUT_PATH) path.clear();
    f.MENU_LANGUAGE_ENGLISH.store(false);
    f.INPUT_OPEN.store(false);
    f.FILE_CHOSEN.store(false);

    // The worker-thread setting is read once, here, so that an invalid value
    // is reported at the start of every run.
    configured_worker_threads();

    // 5. The command line.
    const CommandLine line = parse_command_line(p.arguments());
    shell.SECOND_ARGUMENT = line.second_argument;

    // 6-7. The start-up window, the recent files, the frame's close.
    open_main_window_and_recent_files(shell, program.choice, line.small_frame);
    install_frame_close_hook();

    // 8. The label fonts.
    set_up_label_fonts(shell);

    // 9. Menus until the update check is done.
    f.MENU_REQUEST_PENDING.store(false);
    grey_menus_before_update_check();

    // 10-11. The update check, or the note it left last time.
    shell.INPUT_FILE_NAME = line.input_path;
    if (line.input_path.empty()) {
        shell.UPDATE_NOTE = default_update_note();
        program.hooks.check_for_update(shell);
    } else {
        shell.UPDATE_NOTE = read_update_note(shell.WINDOWS_DIRECTORY);
    }

    // 12. The File menu.
    enable_file_menu_after_update_check();

    // 13. The input of a command-line or auto-execute run.
    if (line.input_given) refuse_unreadable_command_line_input(line.input_path);
    if (!line.input_path.empty()) {
        p.write_line(0, free_line({" FILE_INPUT=", trim_right(cut_to_width(shell.INPUT_FILE_NAME, ECHOED_PATH_WIDTH))}));
        f.INPUT_OPEN.store(true);
        f.FILE_CHOSEN.store(true);
        parse_input_file_name(shell);
        shell.RUN_MODE = line.run_mode;
    } else {
        shell.RUN_MODE = 0;
        const AutoExecuteResult automatic = read_auto_execute_file(shell.WINDOWS_DIRECTORY);
        if (automatic.status == AutoExecuteStatus::Refused) {
            static const std::string head = to_cp932(" 自動実行ファイルを使いません（");
            static const std::string tail = to_cp932("）: ");
            p.write_line(0, head + automatic.reason + tail +
                                cp932_path(auto_execute_file_path(shell.WINDOWS_DIRECTORY)));
        } else if (automatic.status == AutoExecuteStatus::PathRead) {
            shell.INPUT_FILE_NAME = automatic.path;
            f.INPUT_OPEN.store(true);
            f.FILE_CHOSEN.store(true);
            parse_input_file_name(shell);
            shell.RUN_MODE = 2;
        }
    }

    // 14. Menus 7 and 8, and 9 and 10 in a run with an option.
    set_version_and_maker_titles(shell);
}

void run_idle_turn(MainProgram& program) {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    ShellState& shell = program.shell;

    // 1. An accepted input: set up and analysed.
    take_dialog_choice(shell, program.choice);
    if (f.INPUT_OPEN.load()) analyse_chosen_input(program);

    // 2. A recent file (one choice per turn).
    for (int k = 1; k <= MAX_RECENT_FILES; ++k) {
        auto& chosen = f.RECENT_FILE_CHOSEN[static_cast<std::size_t>(k)];
        if (!chosen.load()) continue;
        if (k <= shell.NUMBER_RECENT_FILES) {
            shell.INPUT_FILE_NAME = shell.RECENT_FILES[static_cast<std::size_t>(k)];
            parse_input_file_name(shell);
        } else {
            f.FILE_CHOSEN.store(false);  // an item of a list rebuilt meanwhile
        }
        chosen.store(false);
        break;
    }

    // 3. Re-open the input of the focused window.
    if (f.REOPEN_REQUESTED.load()) {
        const std::optional<int> unit = p.focused_window();
        const auto& paths = shell.WINDOW_INPUT_PATH;
        if (unit && *unit >= 1 && static_cast<std::size_t>(*unit) < paths.size() &&
            !paths[static_cast<std::size_t>(*unit)].empty()) {
            shell.INPUT_FILE_NAME = paths[static_cast<std::size_t>(*unit)];
            parse_input_file_name(shell);
        } else {
            f.FILE_CHOSEN.store(false);
        }
        f.REOPEN_REQUESTED.store(false);
    }

    // 4. The font dialog, and whatever else waits that needs no input.
    serve_idle_requests(program);

    // 5-6. Wait for a choice. A menu command wakes the wait at once; a wake
    // without a mouse event is never taken for a click.
    p.set_mouse_wait_text(mouse_wait_text());
    while (!f.FILE_CHOSEN.load()) {
        const MouseWaitResult wait = p.wait_mouse_event(text_window(program), IDLE_MOUSE_MASK);
        if (f.EXIT_REQUESTED.load()) end_program(EXIT_COMPLETED, "exit requested");
        if (wait.status == MouseWait::EndRequested) end_idle_program(program);
        serve_idle_requests(program);
    }
    take_dialog_choice(shell, program.choice);

    // 7. The choice in the status bar.
    static const std::string chosen_text = to_cp932("選択した");
    p.set_status_text(chosen_text);
    show_status_progress(text_window(program), -1,
                         std::string_view("Filename = " +
                                          std::string(trim_right(cut_to_width(shell.INPUT_FILE_NAME,
                                                                              FILENAME_SHOWN_WIDTH)))));
}

void run_main_program(MainProgram& program) {
    start_main_program(program);
    for (;;) run_idle_turn(program);
}

// ---------------------------------------------------------------- frame close

void install_frame_close_hook() { platform().set_frame_close_handler(handle_frame_close); }

FrameClose handle_frame_close() {
    RequestFlags& f = request_flags();
    if (f.CHECK_LISTING_REQUESTED.load()) return FrameClose::Swallow;
    if (f.FRAME_CLOSE_ALLOWED.load() || f.EXIT_REQUESTED.load()) {
        f.STOP_REQUESTED.store(true);
        raise_request(f.EXIT_REQUESTED);
        return FrameClose::Allow;
    }
    MessageBoxRequest box;
    box.text = "Are you sure that you want to exit the program";
    box.caption = PROGRAM_NAME_TEXT;
    box.buttons = MessageButtons::OkCancel;
    box.icon = MessageIcon::Information;
    box.default_button = 3;
    box.modality = Modality::System;
    if (platform().message_box(box) == MessageAnswer::Ok) {
        f.STOP_REQUESTED.store(true);
        f.FRAME_CLOSE_ALLOWED.store(true);
        raise_request(f.EXIT_REQUESTED);
    }
    return FrameClose::Swallow;
}

}  // namespace ortelan
