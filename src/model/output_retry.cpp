/*
 * Loops between opening an output file and asking the user, until the open succeeds or the program
 * ends. The text and binary overloads share one template, and those taking a CP932 path build both
 * the file path and the box text from it. Write failures after opening have no retry: they show
 * one box and end the program.
 */
#include "model/output_retry.h"

#include "model/work_files.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

constexpr std::size_t kMaxBoxText = 1024;

template <class File>
void open_with_retry(File& file, const std::filesystem::path& path, std::string_view box_text) {
    for (;;) {
        // Each attempt starts from a closed file, whatever state the caller or the last attempt
        // left.
        file.close();
        if (file.open(path, OpenOptions{.regular_only = true})) return;
        // The reason is taken before the close further down, while error() still describes this
        // open.
        std::string reason = open_failure_reason(file.error(), path);

        MessageBoxRequest box;
        box.text = std::string(box_text);
        if (!reason.empty()) box.text += "\n" + reason;
        box.caption = write_error_caption();
        box.buttons = MessageButtons::OkCancel;
        box.icon = MessageIcon::Stop;
        MessageAnswer answer = platform().message_box(box);
        file.close();
        // Any answer other than Ok counts as Cancel.
        if (answer != MessageAnswer::Ok)
            end_program(EXIT_FILE_ERROR, "cannot write " + path.string() + ": " + file.error());
    }
}

}  // namespace

const std::string& write_error_caption() {
    static const std::string caption = to_cp932("Write Error  （キャンセルの場合は終了します）");
    return caption;
}

std::string write_error_text(std::string_view cp932_path) {
    static const std::string tail = to_cp932(" is opened by other program, Please close and try again !");
    std::string text = std::string(trim_right(cp932_path)) + tail;
    return cut_to_width(text, kMaxBoxText);
}

const std::string& wide_retry_tail() {
    static const std::string s = " is opened by other program,    Please close and try again  !";
    return s;
}

std::string open_failure_reason(const std::string& error, const std::filesystem::path& path) {
    std::string prefix = path.string() + ": ";
    std::string_view reason = error;
    // For path "a.out", the error "a.out: Permission denied" gives "Permission denied"; text
    // without that prefix is kept whole.
    if (reason.substr(0, prefix.size()) == prefix) reason.remove_prefix(prefix.size());
    return to_cp932(reason);
}

void end_on_write_failure(const std::string& failure) {
    static const std::string head = to_cp932("ファイルに書き込めません（ディスクの空きを確認してください）: ");
    MessageBoxRequest box;
    box.text = cut_to_width(head + to_cp932(failure), kMaxBoxText);
    box.caption = "Write Error";
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Stop;
    // Without a platform there is nothing to show the box, but the program still ends with the
    // same status.
    if (has_platform()) platform().message_box(box);
    end_program(EXIT_FILE_ERROR, "cannot write " + failure);
}

void require_members_written(WorkFileSet& files, std::initializer_list<int> members) {
    for (int k : members) {
        // A member that is not open is skipped by the flush, yet an earlier failure recorded for
        // it still counts. The first failed member in list order is the one reported.
        files.flush(k);
        if (files.failed(k)) end_on_write_failure(files.error(k));
    }
}

void open_output_with_retry(TextFile& file, const std::filesystem::path& path, std::string_view box_text) {
    open_with_retry(file, path, box_text);
}
void open_output_with_retry(BinaryFile& file, const std::filesystem::path& path, std::string_view box_text) {
    open_with_retry(file, path, box_text);
}
void open_output_with_retry(TextFile& file, std::string_view cp932_path) {
    // Trailing blanks are dropped here as well as in the box text, so the box names the path that
    // was tried.
    open_with_retry(file, to_fs_path(trim_right(cp932_path)), write_error_text(cp932_path));
}
void open_output_with_retry(BinaryFile& file, std::string_view cp932_path) {
    open_with_retry(file, to_fs_path(trim_right(cp932_path)), write_error_text(cp932_path));
}

}  // namespace ortelan
