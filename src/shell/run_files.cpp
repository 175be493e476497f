#include "shell/run_files.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "graphics/display_constants.h"
#include "model/output_files.h"
#include "model/output_retry.h"
#include "model/request_flags.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/program_end.h"
#include "shell/analysis_driver.h"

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
// Whether the CP932 text names a file the file system can be asked for: every
// byte sequence is a CP932 character (a name that came from elsewhere, e.g. a
// UTF-8 auto-execute file, may not be).
bool has_cp932_form(std::string_view text) {
    static const std::string replacement = "\xEF\xBF\xBD";
    return from_cp932(text).find(replacement) == std::string::npos;
}

// A retry box (OK and Cancel, stop icon, the write-error caption); Cancel
// runs `before_end` (when given) and ends the program with exit status 4.
void ask_retry_or_end(const std::string& text, const std::string& reason, const std::string& what,
                      const std::function<void()>& before_end = {}) {
    MessageBoxRequest box;
    box.text = text;
    if (!reason.empty()) box.text += "\n" + reason;
    box.caption = write_error_caption();
    box.buttons = MessageButtons::OkCancel;
    box.icon = MessageIcon::Stop;
    if (platform().message_box(box) != MessageAnswer::Ok) {
        if (before_end) before_end();
        end_program(EXIT_FILE_ERROR, "cannot open " + what);
    }
}

// An input refused after it was found readable takes away an earlier run's
// completion marker from its results folder, so the earlier results are not
// taken for those of this input; where there is no run-state file nothing is
// created.
void invalidate_existing_marker(WorkFileSet& files) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(files.WORK_FILE_NAME[WF_TEM], ec)))
        invalidate_completion_marker(files);
}

template <class File>
void open_member_with_retry(File& file, WorkFileSet& files, int k, const std::function<void()>& before_end = {}) {
    const std::filesystem::path& path = files.WORK_FILE_NAME[static_cast<std::size_t>(k)];
    for (;;) {
        file.close();
        if (file.open(path, OpenOptions{.regular_only = true})) return;
        std::string text = std::string(trim_right(work_file_description(k))) +
                           files.WORK_FILE_NAME_TEXT[static_cast<std::size_t>(k)] + wide_retry_tail();
        std::string reason = open_failure_reason(file.error(), path);
        ask_retry_or_end(text, reason, path.string(), before_end);
        file.close();
    }
}

// Member k (2 and up) by its kind, text or binary.
void open_work_member_with_retry(WorkFileSet& files, int k) {
    if (is_text_member(k))
        open_member_with_retry(files.text(k), files, k);
    else
        open_member_with_retry(files.binary(k), files, k);
}

void open_cleaned_copy_with_retry(TextFile& file, const WorkFileSet& files, OpenOptions options) {
    static const std::string head = to_cp932("SYSTEM用 File = ");
    for (;;) {
        file.close();
        if (file.open(files.CLEANED_INPUT_FILE, options)) return;
        std::string reason = open_failure_reason(file.error(), files.CLEANED_INPUT_FILE);
        ask_retry_or_end(head + files.CLEANED_INPUT_FILE_TEXT + wide_retry_tail(), reason,
                         files.CLEANED_INPUT_FILE.string());
    }
}

bool line_read(ReadLine r) { return r == ReadLine::Ok || r == ReadLine::TooLong; }

// Whether the input holds at least one free-format value (a file of blank
// lines holds none).
bool input_has_data(TextFile& input) {
    std::string first;
    if (!line_read(input.read_line(first, INPUT_READ_LIMIT))) return false;
    RecordSource more = [&input](std::string& record) { return line_read(input.read_line(record, INPUT_READ_LIMIT)); };
    std::string value;
    return read_free_continued(first, more, value);
}

// Ends a command-line run with `status`; in the window the input is refused
// and the user chooses again.
void end_command_line_run(const ShellState& shell, int status, const std::string& reason) {
    if (shell.RUN_MODE > 0) {
        request_flags().FRAME_CLOSE_ALLOWED.store(true);
        end_program(status, reason);
    }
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

// Copies `source` from its start into the cleaned copy (open for writing),
// the lines it skips noted in the check listing. A copy that was not read or
// written whole (a full disk) is never read as the model: the run ends.
void write_cleaned_copy(TextFile& source, TextFile& cleaned, WorkFileSet& files) {
    source.rewind();
    cleaned.rewind();
    copy_cleaned_input(source, cleaned, &files.chk());
    if (source.failed()) end_on_write_failure(source.error());
    if (cleaned.failed()) end_on_write_failure(cleaned.error());
}

// The cleaned copy made anew from `source`, which is then closed; the input
// member reads the new copy.
void replace_cleaned_copy(TextFile& source, WorkFileSet& files) {
    TextFile cleaned;
    open_cleaned_copy_with_retry(cleaned, files, OpenOptions{.regular_only = true});
    write_cleaned_copy(source, cleaned, files);
    source.close();
    open_cleaned_copy_with_retry(files.input(), files, OpenOptions{.regular_only = true, .read_only = true});
}

// The UTF-8 scan of a whole file: a byte-order mark at the start is passed
// over; `first_line` is the 1-based line of the first multi-byte character.
struct Utf8Scan {
    int state = 0;           // continuation bytes still expected
    unsigned char lead = 0;  // the lead byte of the character being read
    bool second = false;     // the next byte is the character's second
    bool valid = true;
    int line = 1;
    int first_line = 0;

    void take(unsigned char b) {
        if (state > 0) {
            bool ok = (b & 0xC0) == 0x80;
            if (ok && second) {
                // Overlong forms, surrogates and values past U+10FFFF.
                if (lead == 0xE0) ok = b >= 0xA0;
                if (lead == 0xED) ok = b <= 0x9F;
                if (lead == 0xF0) ok = b >= 0x90;
                if (lead == 0xF4) ok = b <= 0x8F;
            }
            second = false;
            if (!ok) valid = false;
            --state;
            return;
        }
        if (b < 0x80) {
            if (b == '\n') ++line;
            return;
        }
        if (b >= 0xC2 && b <= 0xDF)
            state = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            state = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            state = 3;
        else
            valid = false;
        lead = b;
        second = true;
        if (first_line == 0) first_line = line;
    }
};

}  // namespace

std::string unreadable_input_text(const std::string& path_text, const std::string& error,
                                  const std::filesystem::path& path) {
    static const std::string head = to_cp932(" 入力ファイルを開けません : ");
    return head + path_text + "\n" + open_failure_reason(error, path);
}

int find_utf8_text_line(const std::filesystem::path& path) {
    BinaryFile file;
    if (!file.open(path, OpenOptions{.read_only = true, .regular_target = true})) return 0;
    Utf8Scan scan;
    std::vector<unsigned char> block(64 * 1024);
    bool start = true;
    for (;;) {
        const std::int64_t before = file.position();
        const bool whole = file.read_bytes(block.data(), block.size());
        const std::size_t got =
            whole ? block.size() : static_cast<std::size_t>(std::max<std::int64_t>(0, file.position() - before));
        std::size_t i = 0;
        if (start && got >= UTF8_BOM.size() &&
            std::string_view(reinterpret_cast<const char*>(block.data()), UTF8_BOM.size()) == UTF8_BOM)
            i = UTF8_BOM.size();
        start = false;
        for (; i < got && scan.valid; ++i) scan.take(block[i]);
        if (!scan.valid || !whole) break;
    }
    if (file.failed() || !scan.valid || scan.state != 0) return 0;
    return scan.first_line;
}

int copy_cleaned_input(TextFile& source, TextFile& target, TextFile* check_listing) {
    int count = 0;
    std::string line;
    ReadLine r;
    while (line_read(r = source.read_line(line, INPUT_READ_LIMIT))) {
        ++count;
        const CleanedLine action = clean_read_line(r, line, count == 1);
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
    return path_message_text(folder / RECENT_FILE_LIST_NAME);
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
    files.EARLIER_RUN_STATE.reset();
    shell.MEMBERS_CREATED_BY_RUN.fill(false);

    // The input is opened before anything is created for it: a missing file,
    // a folder, a FIFO or a device is refused here (never waited on or read
    // without end) and no results folder is made for it. The input is read
    // as it is (it may be a link to a regular file).
    TextFile& input = files.input();
    input.close();
    if (!input.open(files.WORK_FILE_NAME[WF_INPUT], OpenOptions{.read_only = true, .regular_target = true})) {
        const std::string error = input.error();
        const std::string text = unreadable_input_text(input_text, error, files.WORK_FILE_NAME[WF_INPUT]);
        input.close();
        refuse_input(text, "Read Error", MessageButtons::Ok);
        end_command_line_run(shell, EXIT_FILE_ERROR, "cannot read the input " + error);
        return;
    }

    const std::string folder_text = shell.INPUT_STEM + results_folder_suffix();
    files.RESULTS_FOLDER = to_fs_path(folder_text);
    create_folder(folder_text);  // a folder that cannot be made shows up as open failures below
    files.CLEANED_INPUT_FILE = files.RESULTS_FOLDER / to_fs_path(shell.INPUT_BASE_NAME + cleaned_copy_suffix());
    files.CLEANED_INPUT_FILE_TEXT = path_message_text(files.CLEANED_INPUT_FILE);
    for (int k = 2; k <= NUMBER_WORK_FILES; ++k) {
        auto& name = files.WORK_FILE_NAME[static_cast<std::size_t>(k)];
        name = files.RESULTS_FOLDER / to_fs_path(shell.INPUT_BASE_NAME + std::string(work_file_extension(k)));
        files.WORK_FILE_NAME_TEXT[static_cast<std::size_t>(k)] = path_message_text(name);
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

    // 4. The recent-file list: this input first, by its absolute path (a
    // relative one would name another file when the program is started from
    // another folder), then the others in their order without it, at most 16.
    std::vector<std::string> list{input_text};
    for (int i = 1; i <= shell.NUMBER_RECENT_FILES && list.size() < MAX_RECENT_FILES; ++i) {
        const std::string& old = shell.RECENT_FILES[static_cast<std::size_t>(i)];
        if (old != input_text) list.push_back(old);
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

    // 6. A stop asked for meanwhile: nothing more is opened.
    if (flags.STOP_REQUESTED.load()) {
        input.close();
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

    // 8, 9. The input's data, before anything is written in the results
    // folder.
    if (!input_has_data(input)) {
        invalidate_existing_marker(files);
        static const std::string head = to_cp932(" No Data in 入力　ＩＮＰ File = ");
        static const std::string tail = " ,   Please close and try again  !";
        static const std::string caption = "Read Error";
        const bool read_error = input.failed();
        const std::string error = input.error();
        input.close();
        refuse_input(head + input_text + tail, caption, MessageButtons::OkCancel);
        if (read_error) end_command_line_run(shell, EXIT_FILE_ERROR, "cannot read the input " + error);
        end_command_line_run(shell, EXIT_INPUT_ERROR, "the input holds no data");
        return;
    }
    // Inputs are code page 932: a file that is UTF-8 throughout and holds
    // characters beyond ASCII would be read as garbled text.
    if (const int line = find_utf8_text_line(files.WORK_FILE_NAME[WF_INPUT]); line > 0) {
        static const std::string caption = to_cp932("入力 Error");
        static const std::string head =
            to_cp932(" 入力ファイルは UTF-8 で書かれています。入力はコードページ 932 (Shift_JIS) で保存してください。");
        static const std::string line_word = to_cp932(" 最初の該当行 = ");
        input.close();
        invalidate_existing_marker(files);
        refuse_input(head + "\n" + input_text + line_word + std::to_string(line), caption, MessageButtons::Ok);
        end_command_line_run(
            shell, EXIT_INPUT_ERROR,
            "the input is UTF-8 text (line " + std::to_string(line) + "); it must be code page 932 (Shift_JIS)");
        return;
    }

    for (int k = 2; k <= NUMBER_WORK_FILES; ++k) {
        std::error_code ec;
        shell.MEMBERS_CREATED_BY_RUN[static_cast<std::size_t>(k)] =
            !std::filesystem::exists(files.WORK_FILE_NAME[static_cast<std::size_t>(k)], ec) && !ec;
    }

    // The run-state member first: an earlier run's completion marker is set
    // aside and replaced by the record of an unfinished calculation before
    // anything else is written, so that a run that fails from here on never
    // leaves the earlier marker behind.
    TextFile& tem = files.tem();
    // A run-state file that cannot be opened (made read-only) is removed when
    // the run ends here, where the folder allows, so its marker does not
    // outlive this run.
    open_member_with_retry(tem, files, WF_TEM, [&files] { invalidate_completion_marker(files); });
    std::vector<std::string> earlier = read_marker_records(tem);
    if (tem.failed() || !write_calculation_begun(tem)) {
        // The file cannot be rewritten: it is removed rather than left with
        // the earlier marker.
        const std::string reason = tem.error();
        invalidate_completion_marker(files);
        end_on_write_failure(reason);
    }
    files.EARLIER_RUN_STATE = std::move(earlier);

    // 8. The cleaned copy, written below.
    TextFile cleaned;
    open_cleaned_copy_with_retry(cleaned, files, OpenOptions{.regular_only = true});

    // 9. The members. Every member is a file of the program's own, so nothing
    // but a regular file is taken.
    for (int k = 2; k <= NUMBER_WORK_FILES; ++k)
        if (k != WF_TEM) open_work_member_with_retry(files, k);

    // 10. The cleaned copy; from now on the input member reads it.
    write_cleaned_copy(input, cleaned, files);
    input.close();
    open_cleaned_copy_with_retry(input, files, OpenOptions{.regular_only = true, .read_only = true});

    // 11.
    static const std::string checking = to_cp932(" 入力データチェック");
    p.write_line(unit, checking);
}

void remove_members_left_empty(ShellState& shell, WorkFileSet& files) {
    for (int k = 2; k <= NUMBER_WORK_FILES; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (k == WF_CHK || k == WF_TEM || !shell.MEMBERS_CREATED_BY_RUN[i]) continue;
        files.close(k);
        std::error_code ec;
        if (std::filesystem::is_regular_file(files.WORK_FILE_NAME[i], ec) &&
            std::filesystem::file_size(files.WORK_FILE_NAME[i], ec) == 0 && !ec)
            std::filesystem::remove(files.WORK_FILE_NAME[i], ec);
        shell.MEMBERS_CREATED_BY_RUN[i] = false;
    }
}

void prepare_second_reading(WorkFileSet& files) {
    TextFile& input = files.input();
    input.close();
    if (!input.open(files.WORK_FILE_NAME[WF_INPUT], OpenOptions{.read_only = true, .regular_target = true})) {
        const std::string error = input.error();
        const std::string text =
            unreadable_input_text(files.WORK_FILE_NAME_TEXT[WF_INPUT], error, files.WORK_FILE_NAME[WF_INPUT]);
        input.close();
        request_flags().FRAME_CLOSE_ALLOWED.store(true);
        refuse_input(text, "Read Error", MessageButtons::Ok);
        end_program(EXIT_FILE_ERROR, "cannot read the input again " + error);
    }
    replace_cleaned_copy(input, files);
    for (int k = 2; k <= NUMBER_WORK_FILES; ++k)
        if (!files.is_open(k)) open_work_member_with_retry(files, k);
}

void take_generated_model_as_cleaned_input(WorkFileSet& files, int generated) {
    TextFile& source = files.text(generated);
    files.input().close();
    source.flush();
    if (source.failed()) end_on_write_failure(source.error());
    replace_cleaned_copy(source, files);
}

}  // namespace ortelan
