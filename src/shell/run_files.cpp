#include "shell/run_files.h"

#include <algorithm>
#include <vector>

#include "graphics/display_constants.h"
#include "model/output_retry.h"
#include "model/request_flags.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

const std::string& results_folder_suffix() {
    static const std::string s = to_cp932("_計算結果");
    return s;
}
const std::string& cleaned_copy_suffix() {
    static const std::string s = to_cp932("_KOVA_ABD.inn");
    return s;
}
const std::string& retry_tail() {
    static const std::string s = to_cp932(" is opened by other program,    Please close and try again  !");
    return s;
}

// Whether the CP932 text names a file the file system can be asked for: every
// byte sequence is a CP932 character (a name that came from elsewhere, e.g. a
// UTF-8 auto-execute file, may not be).
bool has_cp932_form(std::string_view text) {
    static const std::string replacement = "\xEF\xBF\xBD";
    return from_cp932(text).find(replacement) == std::string::npos;
}

// The CP932 text of a file-system path, for messages; characters with no
// CP932 form become "?".
std::string path_text(const std::filesystem::path& p) {
    if (auto t = try_cp932_path(p)) return *t;
    return to_cp932(p.string());
}

// A retry box (OK and Cancel, stop icon, the write-error caption); Cancel ends
// the program with exit status 4.
void ask_retry_or_end(const std::string& text, const std::string& reason, const std::string& what) {
    MessageBoxRequest box;
    box.text = text;
    if (!reason.empty()) box.text += "\n" + reason;
    box.caption = write_error_caption();
    box.buttons = MessageButtons::OkCancel;
    box.icon = MessageIcon::Stop;
    if (platform().message_box(box) != MessageAnswer::Ok) end_program(EXIT_FILE_ERROR, "cannot open " + what);
}

template <class File>
void open_member_with_retry(File& file, WorkFileSet& files, int k) {
    const std::filesystem::path& path = files.WORK_FILE_NAME[static_cast<std::size_t>(k)];
    for (;;) {
        file.close();
        if (file.open(path, OpenOptions{.regular_only = true})) return;
        std::string text = std::string(trim_right(work_file_description(k))) +
                           files.WORK_FILE_NAME_TEXT[static_cast<std::size_t>(k)] + retry_tail();
        std::string reason = open_failure_reason(file.error(), path);
        ask_retry_or_end(text, reason, path.string());
        file.close();
    }
}

void open_cleaned_copy_with_retry(TextFile& file, const WorkFileSet& files, OpenOptions options) {
    static const std::string head = to_cp932("SYSTEM用 File = ");
    for (;;) {
        file.close();
        if (file.open(files.CLEANED_INPUT_FILE, options)) return;
        std::string reason = open_failure_reason(file.error(), files.CLEANED_INPUT_FILE);
        ask_retry_or_end(head + files.CLEANED_INPUT_FILE_TEXT + retry_tail(), reason,
                         files.CLEANED_INPUT_FILE.string());
    }
}

// Whether the input holds at least one free-format value (a file of blank
// lines holds none).
bool input_has_data(TextFile& input) {
    std::string first;
    if (input.read_line(first) != ReadLine::Ok) return false;
    RecordSource more = [&input](std::string& record) { return input.read_line(record) == ReadLine::Ok; };
    std::string value;
    return read_free_continued(first, more, value);
}

// Rewrites the recent-file list with `list` (newest first); the count record
// first, then one trimmed path per record.
void write_recent_file_list(const std::filesystem::path& list_path, const std::string& list_text,
                            const std::vector<std::string>& list) {
    TextFile file;
    for (;;) {
        file.close();
        if (file.open(list_path) && file.write_line(free_line({static_cast<int>(list.size())}))) break;
        static const std::string tail = to_cp932(" is opened by other program, Please close and try again !");
        ask_retry_or_end(list_text + tail, open_failure_reason(file.error(), list_path), list_path.string());
    }
    for (const auto& path : list) file.write_line(trim_right(path));
    file.close();
}

void refuse_input(const std::string& text, const std::string& caption, MessageButtons buttons) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.buttons = buttons;
    box.icon = MessageIcon::Stop;
    platform().message_box(box);
    RequestFlags& flags = request_flags();
    flags.INPUT_OPEN.store(false);
    flags.FILE_CHOSEN.store(false);
}

}  // namespace

CleanedLine clean_input_line(std::string& line) {
    // The comment test looks at the line as read, leading blanks removed (a
    // leading TAB is kept, so "\t!" is not a comment).
    std::size_t first = line.find_first_not_of(' ');
    bool comment = first != std::string::npos && line[first] == '!';

    std::replace(line.begin(), line.end(), '\t', ' ');
    std::size_t end = line.find_last_not_of(' ');
    std::size_t length = end == std::string::npos ? 0 : end + 1;
    if (length >= CLEANED_LINE_WIDTH) return CleanedLine::TooLong;
    line.resize(length);

    bool any = false;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t w = char_width(line, i);
        if (w == 2) {
            unsigned char lead = static_cast<unsigned char>(line[i]);
            unsigned char trail = static_cast<unsigned char>(line[i + 1]);
            // Full-width blank 81 40, ideographic comma 81 41, full-width comma 81 43.
            if (lead == 0x81 && (trail == 0x40 || trail == 0x41 || trail == 0x43)) {
                line[i] = ' ';
                line[i + 1] = ' ';
            }
            any = true;
        } else {
            if (line[i] == '/') line[i] = '_';
            if (line[i] != ' ') any = true;
        }
        i += w;
    }

    if (starts_with(line, "[END_ALL]")) return CleanedLine::End;
    if (comment) return CleanedLine::Comment;
    if (!any) return CleanedLine::Blank;
    line.resize(trim_right(line).size());
    return CleanedLine::Copy;
}

int copy_cleaned_input(TextFile& source, TextFile& target, TextFile* check_listing) {
    int count = 0;
    std::string line;
    while (source.read_line(line) == ReadLine::Ok) {
        ++count;
        CleanedLine action = clean_input_line(line);
        if (action == CleanedLine::End) break;
        if (action == CleanedLine::Copy) target.write_line(line);
        if (action == CleanedLine::TooLong && check_listing) {
            static const std::string text1 = " Warning : line";
            static const std::string text2 = " is too long (4096 characters or more) and has been skipped; shorten it";
            check_listing->write_line(free_line({text1, count, text2}));
        }
    }
    if (count == 0) target.write_line(" ");
    // A copy that wrote nothing must not leave an earlier copy behind.
    target.end_file();
    target.close();
    return count;
}

std::string default_recent_file_list_path() {
    std::filesystem::path folder;
    try {
        folder = config_folder();
    } catch (const PathError&) {
        folder = std::filesystem::current_path();
    }
    return path_text(folder / RECENT_FILE_LIST_NAME);
}

void prepare_run_files(ShellState& shell, WorkFileSet& files, const RecentFileCallback& recent_file_callback) {
    RequestFlags& flags = request_flags();
    Platform& p = platform();

    // A name that does not decode as CP932 cannot name a file: refuse it
    // before anything is created.
    if (!has_cp932_form(shell.INPUT_FILE_NAME) || !has_cp932_form(shell.INPUT_STEM)) {
        static const std::string caption = to_cp932("入力 Error");
        static const std::string text =
            to_cp932("入力ファイル名に CP932 (シフトJIS) で表せない文字があります。名前を変えてください : ");
        refuse_input(text + shell.INPUT_FILE_NAME + " ", caption, MessageButtons::Ok);
        return;
    }

    // 1. This input's window, when it has one already (the last equal entry).
    int window = 0;
    for (int i = 1; i <= shell.CHILD_WINDOW_COUNT; ++i)
        if (shell.WINDOW_INPUT_PATH[static_cast<std::size_t>(i)] == shell.INPUT_FILE_NAME) window = i;

    // 2. Names. Member 1 is the input itself; the others are named by the base
    // name and their extension in the results folder beside the input.
    const std::string input_text = shell.INPUT_STEM + shell.INPUT_EXTENSION.substr(0, 4);
    files.WORK_FILE_NAME[WF_INPUT] = to_fs_path(input_text);
    files.WORK_FILE_NAME_TEXT[WF_INPUT] = input_text;
    const std::string folder_text = shell.INPUT_STEM + results_folder_suffix();
    files.RESULTS_FOLDER = to_fs_path(folder_text);
    create_folder(folder_text);  // a folder that cannot be made shows up as open failures below
    files.CLEANED_INPUT_FILE = files.RESULTS_FOLDER / to_fs_path(shell.INPUT_BASE_NAME + cleaned_copy_suffix());
    files.CLEANED_INPUT_FILE_TEXT = path_text(files.CLEANED_INPUT_FILE);
    for (int k = 2; k <= NUMBER_WORK_FILES; ++k) {
        auto& name = files.WORK_FILE_NAME[static_cast<std::size_t>(k)];
        name = files.RESULTS_FOLDER / to_fs_path(shell.INPUT_BASE_NAME + std::string(work_file_extension(k)));
        files.WORK_FILE_NAME_TEXT[static_cast<std::size_t>(k)] = path_text(name);
    }

    // 3. The text window: the input's own one again, or a new one.
    int& unit = files.TEXT_WINDOW_UNIT;
    if (window > 0) {
        unit = window;
        p.focus_window(unit);
        p.maximise_window(unit);
    } else {
        ++shell.CHILD_WINDOW_COUNT;
        unit = shell.CHILD_WINDOW_COUNT;
        shell.WINDOW_INPUT_PATH.resize(static_cast<std::size_t>(unit) + 1);
        shell.WINDOW_INPUT_PATH[static_cast<std::size_t>(unit)] = shell.INPUT_FILE_NAME;
        p.open_text_window(unit, std::string(trim_right(input_text)) + " ");
        p.maximise_window(unit);
        p.select_font(unit, shell.GRAPHICS.FONT_SETTING[1].FONT_SPEC);
    }
    p.set_text_colour(unit, TEXT_COLOUR);
    p.set_background_colour(unit, BACKGROUND_COLOUR);
    p.clear_window(unit);
    p.write_line(unit, "");

    // 4. The recent-file list: this input first, then the others in their
    // order without it, at most 16.
    std::vector<std::string> list{shell.INPUT_FILE_NAME};
    for (int i = 1; i <= shell.NUMBER_RECENT_FILES && list.size() < MAX_RECENT_FILES; ++i) {
        const std::string& old = shell.RECENT_FILES[static_cast<std::size_t>(i)];
        if (old != shell.INPUT_FILE_NAME) list.push_back(old);
    }
    if (shell.RECENT_FILE_LIST_PATH.empty()) shell.RECENT_FILE_LIST_PATH = default_recent_file_list_path();
    write_recent_file_list(to_fs_path(shell.RECENT_FILE_LIST_PATH),
                           std::string(trim_right(shell.RECENT_FILE_LIST_PATH)), list);

    // 5. The File menu's recent-file items, rebuilt from the new list.
    for (int item = LAST_RECENT_FILE_ITEM; item >= FIRST_RECENT_FILE_ITEM; --item) p.delete_menu_item(MENU_FILE, item);
    shell.NUMBER_RECENT_FILES = static_cast<int>(list.size());
    for (int i = 1; i <= shell.NUMBER_RECENT_FILES; ++i) {
        std::string& entry = shell.RECENT_FILES[static_cast<std::size_t>(i)];
        entry = list[static_cast<std::size_t>(i - 1)];
        std::string text = std::string(trim_right(cut_to_width(entry, RECENT_FILE_ITEM_WIDTH))) + " ";
        p.append_menu_item(MENU_FILE, text, recent_file_callback ? recent_file_callback(i) : MenuCallback{}, true);
    }
    for (int i = shell.NUMBER_RECENT_FILES + 1; i <= MAX_RECENT_FILES; ++i)
        shell.RECENT_FILES[static_cast<std::size_t>(i)].clear();

    // 6. A stop asked for meanwhile: nothing is opened.
    if (flags.STOP_REQUESTED.load()) {
        flags.INPUT_OPEN.store(false);
        flags.FILE_CHOSEN.store(false);
        return;
    }

    // 7. The window lines.
    static const std::string directory_head = " DIRECTORY  = ";
    static const std::string input_head = to_cp932(" 入力ＩＮＰ File = ");
    static const std::string output_head = to_cp932(" 出力ＯＵＴ File = ");
    p.set_text_position(unit, 1, 1);
    p.write_line(unit, directory_head + shell.INPUT_DRIVE + shell.INPUT_DIRECTORY);
    p.write_line(unit, input_head + shell.INPUT_BASE_NAME + shell.INPUT_EXTENSION);
    p.write_line(unit, output_head + shell.INPUT_BASE_NAME + ".OUT");

    // 8. The cleaned copy, written below.
    TextFile cleaned;
    open_cleaned_copy_with_retry(cleaned, files, OpenOptions{.regular_only = true});

    // 9. The members. The input is read as it is (it may be a link); every
    // other member is a file of the program's own, so nothing but a regular
    // file is taken.
    TextFile& input = files.input();
    input.close();
    if (!input.open(files.WORK_FILE_NAME[WF_INPUT], OpenOptions{.read_only = true}) || !input_has_data(input)) {
        static const std::string head = to_cp932(" No Data in 入力　ＩＮＰ File = ");
        static const std::string tail = " ,   Please close and try again  !";
        static const std::string caption = "Read Error";
        input.close();
        refuse_input(head + input_text + tail, caption, MessageButtons::OkCancel);
        return;
    }
    for (int k = 2; k <= NUMBER_WORK_FILES; ++k) {
        if (is_text_member(k))
            open_member_with_retry(files.text(k), files, k);
        else
            open_member_with_retry(files.binary(k), files, k);
    }

    // 10. The cleaned copy; from now on the input member reads it.
    input.rewind();
    cleaned.rewind();
    copy_cleaned_input(input, cleaned, &files.chk());
    input.close();
    open_cleaned_copy_with_retry(input, files, OpenOptions{.regular_only = true, .read_only = true});

    // 11.
    static const std::string checking = to_cp932(" 入力データチェック");
    p.write_line(unit, checking);
}

}  // namespace ortelan
