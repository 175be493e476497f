#pragma once
// Opening an output file that another program may hold: the user is asked to
// close it and try again, or to end the program.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/workfile.h"

namespace ortelan {

// The caption of every write-error retry box:
// "Write Error  （キャンセルの場合は終了します）" (CP932).
const std::string& write_error_caption();

// The usual box text for an output file: the path (CP932, trailing blanks
// dropped) followed by " is opened by other program, Please close and try
// again !", cut to 1024 bytes on a character boundary.
std::string write_error_text(std::string_view cp932_path);

// The wider tail of the work files' and the hand-over files' boxes:
// " is opened by other program,    Please close and try again  !".
const std::string& wide_retry_tail();

// The system's reason for the last failure of an open (CP932), without the
// path that error() puts in front of it; empty when there is none.
std::string open_failure_reason(const std::string& error, const std::filesystem::path& path);

// Opens `path` for writing (without truncation, regular files only; the
// writer rewinds and rewrites it). When the open fails, a box with the
// caller's own box_text (followed by the system's reason on a line of its
// own), the write-error caption, OK and Cancel and the stop icon is shown;
// OK closes the file and tries again, Cancel ends the program with exit
// status 4 (throws ProgramEnd). Returns only with the file open.
void open_output_with_retry(TextFile& file, const std::filesystem::path& path, std::string_view box_text);
void open_output_with_retry(BinaryFile& file, const std::filesystem::path& path, std::string_view box_text);

// As above with write_error_text(cp932_path) as the box text.
void open_output_with_retry(TextFile& file, std::string_view cp932_path);
void open_output_with_retry(BinaryFile& file, std::string_view cp932_path);

// A file of the run could not be written (a full disk, a size limit): a box
// naming the file and the system's reason (`failure` as error() gives it),
// then the end of the program with exit status 4. Nothing more is written,
// so no listing is left looking complete.
[[noreturn]] void end_on_write_failure(const std::string& failure);

// Ends the program as end_on_write_failure does when a write, flush or close
// of one of the given members failed; the members are flushed first, so a
// failure still held in a stream's buffer shows here.
struct WorkFileSet;
void require_members_written(WorkFileSet& files, std::initializer_list<int> members);

}  // namespace ortelan
