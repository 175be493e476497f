/*
 * Turns a path from the Open dialog, the recent-file list, the auto-execute file or the command
 * line into an input the run can use. The path goes into shell.INPUT_FILE_NAME;
 * parse_input_file_name then completes, splits and checks it, and answers through the ShellState
 * fields and the request flags the idle loop polls. The dialog runs on another thread, so it
 * leaves its path in InputChoice, behind a mutex, and take_dialog_choice carries it over. At
 * start-up the recent-file list must be read before its newest folder is published to the dialog.
 */
#include "shell/input_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "graphics/display_constants.h"
#include "model/progress.h"
#include "model/request_flags.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/workfile.h"
#include "shell/menus.h"

namespace ortelan {

namespace {

// The small frame of a command-line run with a long option.
constexpr int SMALL_FRAME_WIDTH = 700;
constexpr int SMALL_FRAME_HEIGHT = 240;
constexpr int SMALL_FRAME_RAISE = 50;

// The auto-execute file holds one path; anything beyond this is not read.
constexpr std::size_t AUTO_EXECUTE_FILE_LIMIT = 64 * 1024;

const std::string& text_ready() {
    // A local static is converted at the first call, so it does not depend on the order in which
    // globals are initialised.
    static const std::string t = to_cp932("どうぞ！");
    return t;
}

// Equality without regard to case. The bytes go through unsigned char because the lead bytes of
// CP932 characters are negative in a signed char, which toupper does not accept.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Position of the last '/' at or after `from`, scanning whole characters.
std::optional<std::size_t> last_slash(std::string_view s, std::size_t from = 0) {
    std::optional<std::size_t> found;
    // The scan starts at 0 even when `from` is larger: starting in the middle could land on the
    // second byte of a character and lose step with the boundaries.
    for (std::size_t i = 0; i < s.size(); i += char_width(s, i))
        if (s[i] == '/' && i >= from) found = i;
    return found;
}

// The stem is not copied here; both callers set INPUT_STEM themselves.
void store_parts(ShellState& shell, const InputNameParts& parts) {
    shell.INPUT_DRIVE = parts.drive;
    shell.INPUT_DIRECTORY = parts.directory;
    shell.INPUT_BASE_NAME = parts.base_name;
    shell.INPUT_EXTENSION = parts.extension;
}

}  // namespace

// ---------------------------------------------------------------- the name check

InputNameParts split_input_file_name(std::string_view path) {
    InputNameParts parts;
    const std::string_view given = trim_right(path);
    std::string full;
    if (!given.empty() && given.front() == '/') {
        full = given;
    } else {
        const std::optional<std::string> cwd = current_directory();
        // All parts stay empty, which check_input_file_name refuses for its empty base name.
        if (!cwd) return parts;
        full = *cwd;
        if (full.empty() || full.back() != '/') full += '/';
        full += given;
    }
    // '/' and '.' are never the second byte of a CP932 character, so the
    // path can be normalised and split as bytes.
    full = std::filesystem::path(full).lexically_normal().string();

    const std::size_t slash = last_slash(full).value_or(0);
    parts.directory = full.substr(0, slash + 1);
    const std::string file = full.substr(slash + 1);
    // The last dot decides, so "a.b.inp" has the base name "a.b". For ".inp" the base name is
    // empty, and a path ending in "/" leaves both parts empty; both are refused later.
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        parts.base_name = file;
    } else {
        parts.base_name = file.substr(0, dot);
        parts.extension = file.substr(dot);
    }
    parts.stem = parts.drive + parts.directory + parts.base_name;
    return parts;
}

InputNameCheck check_input_file_name(const InputNameParts& parts) {
    if (parts.base_name.find('*') != std::string::npos) return InputNameCheck::Ignored;
    // The four bytes are the dot and three letters; the size test also guarantees that substr(1)
    // below has something to skip.
    if (parts.base_name.empty() || parts.extension.size() != 4) return InputNameCheck::Refused;
    const std::string_view kind = std::string_view(parts.extension).substr(1);
    if (same_letters(kind, "INP") || same_letters(kind, "ABD") || same_letters(kind, "UCG"))
        return InputNameCheck::Accepted;
    return InputNameCheck::Refused;
}

InputKind input_kind(std::string_view extension) {
    // An extension with nothing after its dot, or none at all, counts as a blank and so as general
    // model input.
    const char c = extension.size() >= 2 ? extension[1] : ' ';
    if (c == 'U' || c == 'u') return InputKind::CardImageGrid;
    if (c == 'A' || c == 'a') return InputKind::Grid;
    return InputKind::GeneralModel;
}

void show_input_name_error(std::string_view path) {
    static const std::string caption = to_cp932("入力 Error");
    static const std::string head = to_cp932("入力ファイル名 (*") + ".INP" + to_cp932(")を確認してください !");
    MessageBoxRequest box;
    box.caption = caption;
    box.text = head + std::string(trim_right(path)) + " ";
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Stop;
    Platform& p = platform();
    p.message_box(box);
    p.set_status_text(text_ready());
}

bool parse_input_file_name(ShellState& shell) {
    RequestFlags& flags = request_flags();
    InputNameParts parts = split_input_file_name(shell.INPUT_FILE_NAME);
    switch (check_input_file_name(parts)) {
    case InputNameCheck::Ignored:
        flags.INPUT_OPEN.store(false);
        // With FILE_CHOSEN cleared the idle loop goes on waiting for another choice.
        flags.FILE_CHOSEN.store(false);
        return false;
    case InputNameCheck::Accepted:
        store_parts(shell, parts);
        shell.INPUT_STEM = parts.stem;
        // The name is kept as it was given, not as the completed path, so restoring it later means
        // splitting it again.
        shell.LAST_ACCEPTED_INPUT_NAME = shell.INPUT_FILE_NAME;
        flags.INPUT_FILE_ACCEPTED.store(true);
        flags.INPUT_OPEN.store(true);
        return true;
    case InputNameCheck::Refused:
        break;
    }
    show_input_name_error(shell.INPUT_FILE_NAME);
    flags.INPUT_OPEN.store(false);
    flags.FILE_CHOSEN.store(false);
    // INPUT_OPEN stays cleared even when an earlier name is restored: the fields describe that
    // input again, but it is not run a second time.
    if (flags.INPUT_FILE_ACCEPTED.load() && !shell.LAST_ACCEPTED_INPUT_NAME.empty()) {
        shell.INPUT_FILE_NAME = shell.LAST_ACCEPTED_INPUT_NAME;
        parts = split_input_file_name(shell.INPUT_FILE_NAME);
    }
    // With no earlier accepted name these are the parts of the refused path, so the fields match
    // INPUT_FILE_NAME either way.
    store_parts(shell, parts);
    shell.INPUT_STEM = parts.stem;
    return false;
}

// ---------------------------------------------------------------- the Open dialog

const std::string& input_filter_text() {
    static const std::string text =
        "All Input Files(*.inp; *.abd; *.ucg)|*.inp;*.abd;*.ucg|"
        "Input Files(*.inp)|*.inp|"
        "GRID_ABD Files (*.abd)|*.abd|"
        "GRID_UCG Files (*.ucg)|*.ucg|"
        "All Files (*.*)|*.*||";
    return text;
}

std::vector<FileFilter> convert_filter_string(std::string_view filter_text) {
    // Description and patterns alternate between the '|'; an empty
    // description ends the list.
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The comparison is <= so that text ending in '|' still gives its last, empty field. The
    // filter text above splits into twelve fields: five pairs and the two empty ones after "*.*".
    while (start <= filter_text.size()) {
        const std::size_t bar = filter_text.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? filter_text.size() : bar;
        fields.emplace_back(filter_text.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    // A description without a pattern field after it is dropped.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].empty()) break;
        filters.push_back(FileFilter{fields[i], fields[i + 1]});
    }
    return filters;
}

std::optional<std::string> folder_of_path(std::string_view path) {
    const std::string_view p = trim_right(path);
    if (p.size() <= 1) return std::nullopt;
    // Searching from 1 leaves out the root's own slash: "/data/model.inp" gives "/data", while
    // "/model.inp" gives nothing.
    const std::optional<std::size_t> slash = last_slash(p, 1);
    if (!slash || *slash == 0) return std::nullopt;
    return std::string(p.substr(0, *slash));
}

std::string first_dialog_name_text(std::string_view folder) {
    if (folder.empty()) return "*.inp;*.abd;*.ucg";
    if (folder.back() == '/') return std::string(folder) + "*.inp; *.abd; *.ucg";
    return std::string(folder) + "/*.inp; *.abd; *.ucg";
}

void InputChoice::choose_input_file() {
    static const std::string title = "Input Your Filename";
    static const std::vector<FileFilter> filters = convert_filter_string(input_filter_text());
    RequestFlags& flags = request_flags();

    FileDialogRequest request;
    request.title = title;
    request.filters = filters;
    bool first = false;
    std::string folder;
    {
        std::lock_guard lock(mutex_);
        // The flag is used up here, before the dialog is shown, so cancelling the first dialog
        // does not bring the start folder back at the next one.
        first = std::exchange(first_open_, false);
        folder = start_folder_;
    }
    if (first) {
        // The current folder is looked up between two locks, so the user thread is not kept
        // waiting for the mutex meanwhile.
        if (folder.empty()) folder = current_directory().value_or(std::string());
        std::lock_guard lock(mutex_);
        name_text_ = first_dialog_name_text(folder);
    }
    {
        std::lock_guard lock(mutex_);
        request.initial_name = name_text_;
    }

    const std::optional<std::string> path = platform().open_file_dialog(request);
    InputNameCheck check = InputNameCheck::Refused;
    if (path) {
        {
            std::lock_guard lock(mutex_);
            // Stored before the check, so the next dialog starts from the last returned name even
            // if that name was refused.
            name_text_ = *path;
        }
        check = check_input_file_name(split_input_file_name(*path));
        if (check == InputNameCheck::Accepted) {
            {
                std::lock_guard lock(mutex_);
                chosen_path_ = cut_to_width(*path, INPUT_PATH_WIDTH);
            }
            // The path must be in place before the flag is raised: the user thread leaves its wait
            // on FILE_CHOSEN and then takes the path, and in the reverse order it could find none.
            raise_request(flags.FILE_CHOSEN);
            return;
        }
        if (check == InputNameCheck::Refused) show_input_name_error(*path);
    }
    {
        std::lock_guard lock(mutex_);
        // This also withdraws a path accepted in an earlier dialog that the user thread has not
        // taken yet.
        chosen_path_.reset();
    }
    flags.INPUT_OPEN.store(false);
    flags.FILE_CHOSEN.store(false);
}

void InputChoice::publish_recent_folder(const ShellState& shell) {
    std::string folder;
    // Entry 1 is the newest path; index 0 is not used. An empty folder makes the first Open fall
    // back on the current one. Once that first Open has happened, the published folder no longer
    // affects the dialog text.
    if (shell.NUMBER_RECENT_FILES >= 1) folder = folder_of_path(shell.RECENT_FILES[1]).value_or(std::string());
    std::lock_guard lock(mutex_);
    start_folder_ = std::move(folder);
}

std::optional<std::string> InputChoice::take_chosen_path() {
    std::lock_guard lock(mutex_);
    // The exchange empties the slot, so a path is handed over once, although the idle loop asks
    // twice in a turn.
    return std::exchange(chosen_path_, std::nullopt);
}

std::string InputChoice::dialog_name_text() const {
    std::lock_guard lock(mutex_);
    return name_text_;
}

bool take_dialog_choice(ShellState& shell, InputChoice& choice) {
    std::optional<std::string> path = choice.take_chosen_path();
    if (!path) return false;
    shell.INPUT_FILE_NAME = std::move(*path);
    parse_input_file_name(shell);
    // True means that a path was waiting, not that it was accepted; INPUT_OPEN tells the latter.
    return true;
}

// ---------------------------------------------------------------- start-up window and recent files

std::string configuration_folder_text() {
    try {
        return cp932_path(config_folder());
    } catch (const PathError&) {
        // Callers treat the empty text as "no folder": start-up looks for the recent-file list in
        // the current folder, and read_auto_execute_file reports Absent.
        return std::string();
    }
}

bool read_recent_file_list(ShellState& shell) {
    const std::filesystem::path list_path = to_fs_path(shell.RECENT_FILE_LIST_PATH);
    std::error_code ec;
    if (!std::filesystem::exists(list_path, ec)) return false;

    // Zero until the paths have been read, so a list that fails to open or has no readable count
    // leaves no recent files. An absent list returns earlier and leaves the number as it was.
    shell.NUMBER_RECENT_FILES = 0;
    TextFile file;
    if (!file.open(list_path, OpenOptions{.read_only = true})) return false;

    // The count is one free-format integer; blank records before it are
    // passed over as a list-directed read does.
    std::string record;
    int count = 0;
    if (file.read_line(record) != ReadLine::Ok) return false;
    const RecordSource more = [&file](std::string& next) { return file.read_line(next) == ReadLine::Ok; };
    if (!read_free_continued(record, more, count)) return false;

    std::vector<std::string> paths;
    // A negative count reads nothing, and a large one stops at MAX_RECENT_FILES.
    while (static_cast<int>(paths.size()) < std::min(count, MAX_RECENT_FILES)) {
        const ReadLine r = file.read_line(record, INPUT_PATH_WIDTH);
        // An overlong record still counts as a path, cut to the kept width.
        if (r != ReadLine::Ok && r != ReadLine::TooLong) break;
        paths.emplace_back(trim_right(cut_to_width(record, INPUT_PATH_WIDTH)));
    }
    // Closed before the same path may be written again below.
    file.close();

    const int read = static_cast<int>(paths.size());
    for (int i = 1; i <= MAX_RECENT_FILES; ++i)
        shell.RECENT_FILES[static_cast<std::size_t>(i)] = i <= read ? paths[static_cast<std::size_t>(i - 1)] : "";
    shell.NUMBER_RECENT_FILES = read;
    // A count of 5 followed by 3 paths is rewritten as 3, and a count of -1 as 0. If the rewriting
    // fails the caller adds no menu items, but the paths read stay in the ShellState and still
    // supply the dialog's folder.
    if (read == count) return true;

    // Fewer paths than announced, or a count out of range: the list is
    // rewritten to say what it holds, each path as a full 2048-byte record
    // (the reader trims the blanks; the run set-up writes trimmed paths).
    std::vector<std::string> lines{free_line({read})};
    for (const std::string& path : paths) lines.push_back(fit_to_width(path, INPUT_PATH_WIDTH));
    return write_text_lines(list_path, lines);
}

void append_recent_file_items(const ShellState& shell) {
    Platform& p = platform();
    for (int i = 1; i <= shell.NUMBER_RECENT_FILES; ++i) {
        const std::string& path = shell.RECENT_FILES[static_cast<std::size_t>(i)];
        // The callback is made from i, the index in RECENT_FILES, and not from the label, which
        // may be cut.
        p.append_menu_item(MENU_FILE, std::string(trim_right(cut_to_width(path, RECENT_FILE_ITEM_WIDTH))) + " ",
                           make_recent_file_callback(i), true);
    }
}

void open_main_window_and_recent_files(ShellState& shell, InputChoice& choice, bool small_frame) {
    Platform& p = platform();
    constexpr int unit = 0;

    // 1-3. The start-up window and its status texts; the status bar is
    // toggled twice on the way and stays shown.
    p.open_text_window(unit, std::string(trim_right(shell.PROGRAM_NAME)));
    p.window_command(WindowCommand::ToggleStatusBar);
    p.set_status_text(text_ready());
    static const std::string prompt = to_cp932("ファイルを選択してください！");
    show_status_progress(unit, -1, std::string_view(prompt));
    // set_up_label_fonts later derives the text-row height from this size, so the window must be
    // open by then.
    shell.WINDOW_CONFIG = p.window_size(unit);
    p.set_text_colour(unit, TEXT_COLOUR);
    p.set_background_colour(unit, BACKGROUND_COLOUR);
    p.clear_window(unit);
    p.window_command(WindowCommand::ToggleStatusBar);

    // 4. The frame.
    if (small_frame) {
        // On a 1920 x 1080 screen the frame's corner is at x = (1920 - 700) / 2 = 610 and y =
        // (1080 - 240) / 2 - 50 = 370.
        const ScreenSize screen = p.screen_size();
        const FrameRect rect{(screen.width - SMALL_FRAME_WIDTH) / 2,
                             (screen.height - SMALL_FRAME_HEIGHT) / 2 - SMALL_FRAME_RAISE, SMALL_FRAME_WIDTH,
                             SMALL_FRAME_HEIGHT};
        p.set_frame_state(FrameState::Placed, rect);
    } else {
        p.set_frame_state(FrameState::Maximised);
    }
    p.maximise_window(unit);

    // 5. One blank line.
    p.write_line(unit, "");

    // 6-11. The configuration folder and the recent-file list in it (the
    // current folder stands in when there is no configuration folder).
    shell.WINDOWS_DIRECTORY = configuration_folder_text();
    std::string folder = shell.WINDOWS_DIRECTORY;
    // Only the local copy falls back; WINDOWS_DIRECTORY stays empty, so no auto-execute file is
    // looked for in the current folder.
    if (folder.empty()) folder = current_directory().value_or(std::string("."));
    if (folder.back() != '/') folder += '/';
    shell.RECENT_FILE_LIST_PATH = folder + RECENT_FILE_LIST_NAME;
    if (read_recent_file_list(shell)) append_recent_file_items(shell);
    // Done whatever the reading returned, but after it, since the folder comes from RECENT_FILES.
    choice.publish_recent_folder(shell);
}

// ---------------------------------------------------------------- auto-execute file

std::filesystem::path auto_execute_file_path(std::string_view windows_directory) {
    return to_fs_path(windows_directory) / AUTO_EXECUTE_FILE_NAME;
}

std::optional<std::string> read_path_item(const std::vector<std::string>& records) {
    for (const std::string& record : records) {
        std::size_t i = record.find_first_not_of(" \t\r");
        if (i == std::string::npos) continue;  // a blank record: the item follows later
        const char first = record[i];
        if (first == ',') return std::nullopt;  // a null item leaves the path unread
        std::string item;
        // A quoted item may hold blanks and commas. It ends at its closing quote or, without one,
        // at the end of the record; it does not run on into the next. An empty pair of quotes
        // gives an empty path, not nullopt.
        if (first == '\'' || first == '"') {
            for (++i; i < record.size(); ++i) {
                if (record[i] == first) {
                    // Two quotes in a row stand for one: 'it''s.inp' is read as it's.inp. The
                    // extra ++i steps over the second.
                    if (i + 1 < record.size() && record[i + 1] == first) {
                        item += first;
                        ++i;
                        continue;
                    }
                    break;
                }
                item += record[i];
            }
        } else {
            // Blanks and commas are never the second byte of a CP932
            // character, so the bytes can be scanned directly.
            const std::size_t end = record.find_first_of(" \t,", i);
            item = record.substr(i, end == std::string::npos ? std::string::npos : end - i);
        }
        return cut_to_width(item, INPUT_PATH_WIDTH);
    }
    return std::nullopt;
}

AutoExecuteResult read_auto_execute_file(std::string_view windows_directory) {
    AutoExecuteResult result;
    if (trim_right(windows_directory).empty()) return result;
    const std::filesystem::path path = auto_execute_file_path(windows_directory);

    struct stat link_info {};
    if (::lstat(path.c_str(), &link_info) != 0) return result;

    static const std::string not_regular = to_cp932("普通のファイルではありません");
    static const std::string not_owner = to_cp932("ファイルの所有者が本人ではありません");
    static const std::string writable = to_cp932("他の利用者が書き込めます");
    // The lambda does not close the descriptor, so each refusal after the open closes it first.
    auto refuse = [&result](const std::string& reason) {
        result.status = AutoExecuteStatus::Refused;
        result.reason = reason;
        return result;
    };
    // The file is opened without following a link and judged by what was
    // opened, so it cannot be swapped between the look and the read.
    if (S_ISLNK(link_info.st_mode)) return refuse(not_regular);
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO, which the S_ISREG
    // test then turns away. O_NOFOLLOW makes the open fail if the last component has become a
    // link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.status = AutoExecuteStatus::Unopenable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        result.status = AutoExecuteStatus::Unopenable;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(not_regular);
    }
    if (info.st_uid != ::geteuid()) {
        ::close(fd);
        return refuse(not_owner);
    }
    // Mode 0644 passes; 0664 is refused for its group write bit.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        return refuse(writable);
    }

    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() >= AUTO_EXECUTE_FILE_LIMIT) break;
    }
    ::close(fd);
    std::error_code ec;
    // Deleted before the content is parsed, so a file without a usable path goes too and does not
    // come up again at the next start. With ec, a failed removal does not throw.
    std::filesystem::remove(path, ec);

    std::vector<std::string> records;
    std::size_t start = 0;
    // A last line without a newline still counts as a record, and a newline at the very end adds
    // no empty one.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string record = bytes.substr(start, end - start);
        if (!record.empty() && record.back() == '\r') record.pop_back();
        records.push_back(std::move(record));
        start = end + 1;
    }
    const std::optional<std::string> item = read_path_item(records);
    if (!item) {
        result.status = AutoExecuteStatus::NoPath;
        return result;
    }
    // The path is not checked here; start_main_program passes it through parse_input_file_name
    // like any other.
    result.status = AutoExecuteStatus::PathRead;
    result.path = *item;
    return result;
}

}  // namespace ortelan
