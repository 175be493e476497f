#include "listings/listing_text.h"

#include <cstdio>
#include <system_error>

#include "model/output_retry.h"
#include "platform/system.h"
#include "runtime/program_end.h"

namespace ortelan::listing {

std::string adjust_right(std::string_view s) {
    std::string_view body = trim_right(s);
    return std::string(s.size() - body.size(), ' ') + std::string(body);
}

std::string right_adjusted_name(const Name20& name, std::size_t width) {
    return adjust_right(fit_to_width(name.padded(), width));
}

std::string title_line(std::string_view title) { return free_line({trim(title)}); }

std::string release_flags_text(const Model& m, std::int32_t e, int first) {
    return format_line(
        "(6I1)", {m.ELEMENT_RELEASE(e, first), m.ELEMENT_RELEASE(e, first + 1), m.ELEMENT_RELEASE(e, first + 2),
                  m.ELEMENT_RELEASE(e, first + 3), m.ELEMENT_RELEASE(e, first + 4), m.ELEMENT_RELEASE(e, first + 5)});
}

std::string number_text(double v) { return std::string(trim(format_line("(F15.3)", {v}))); }

void write_warning_line(TextFile& chk, std::string_view record, bool to_standard_error) {
    chk.write_line(record);
    if (to_standard_error) {
        std::fprintf(stderr, "%s\n", from_cp932(trim(record)).c_str());
        std::fflush(stderr);
    }
}

std::string path_message_text(const std::filesystem::path& p) {
    if (auto t = try_cp932_path(p)) return *t;
    return to_cp932(p.string());
}

void write_output_error_line(WorkFileSet& files, std::string_view cp932_path, std::string_view what) {
    static const std::string head = to_cp932(" Write Error: ");
    TextFile& chk = files.chk();
    chk.write_line(head + std::string(trim_right(cp932_path)) + std::string(what));
    chk.flush();
}

void end_on_output_failure(WorkFileSet& files, const std::string& cp932_path, const std::string& reason) {
    static const std::string middle = to_cp932(" could not be written completely: ");
    write_output_error_line(files, cp932_path, middle + to_cp932(reason));
    end_program(EXIT_FILE_ERROR, "cannot write " + from_cp932(trim_right(cp932_path)) + ": " + reason);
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
    std::filesystem::remove(path, ec);
    end_on_output_failure(files, path_message_text(path), failure);
}

}  // namespace ortelan::listing
