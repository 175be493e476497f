/*
 * Ends the run when an output file cannot be opened or finished, after leaving a line in the check
 * listing. A cancelled open is logged and the exception passed on; a failed write or close leads
 * through removal of the partial file to the listing line and then the error box. The listing
 * comes first because the box call never returns.
 */
#include "model/output_files.h"

#include <system_error>

#include "model/output_retry.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

std::string path_message_text(const std::filesystem::path& p) {
    if (auto t = try_cp932_path(p)) return *t;
    return to_cp932(p.string());
}

void write_output_error_line(WorkFileSet& files, std::string_view cp932_path, std::string_view what) {
    static const std::string head = to_cp932(" Write Error: ");
    TextFile& chk = files.chk();
    chk.write_line(head + std::string(trim_right(cp932_path)) + std::string(what));
    // Flushed at once because the callers end the run right after this line.
    chk.flush();
}

void end_on_output_failure(WorkFileSet& files, const std::string& cp932_path, const std::string& reason) {
    static const std::string middle = to_cp932(" could not be written completely: ");
    write_output_error_line(files, cp932_path, middle + to_cp932(reason));
    // The user is told too, not only the check listing: the write-error box
    // names the file once (a file's own error text already begins with it).
    const std::string path = from_cp932(trim_right(cp932_path));
    const std::string lead = path + ": ";
    // With path "a.out", the reason "a.out: disk full" passes unchanged, while "disk full" becomes
    // "a.out: disk full".
    end_on_write_failure(reason.compare(0, lead.size(), lead) == 0 ? reason : lead + reason);
}

void open_output_or_end(WorkFileSet& files, TextFile& file, const std::filesystem::path& path,
                        std::string_view box_text) {
    try {
        open_output_with_retry(file, path, box_text);
    } catch (const ProgramEnd&) {
        static const std::string tail = to_cp932(" was not written (Cancel in the write-error box); the run ends.");
        write_output_error_line(files, path_message_text(path), tail);
        throw;
    }
}

void end_on_incomplete_file(WorkFileSet& files, const std::filesystem::path& path, const std::string& failure) {
    std::error_code ec;
    // Taking an error_code keeps a failed removal from throwing, so the report below still goes
    // out.
    std::filesystem::remove(path, ec);
    end_on_output_failure(files, path_message_text(path), failure);
}

void close_output_or_end(WorkFileSet& files, TextFile& file, const std::filesystem::path& path, bool written,
                         std::string write_failure) {
    // The close comes first in the condition, so it runs even when `written` is false and the
    // removal follows it.
    if (!file.close(written) || !written) end_on_incomplete_file(files, path, written ? file.error() : write_failure);
}

}  // namespace ortelan
