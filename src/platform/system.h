#pragma once
// Operating-system services that are the same for every backend: path
// conversion between the program's CP932 names and the file system, file
// information, the local clock, folders, the configuration folder, and starting
// a program with an argument vector (never through a shell). Callable from any
// thread; none of them touches a window.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

// A file name that cannot be used: no CP932 form, or a folder that cannot be
// created. what() is UTF-8 and names the path.
class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------- paths

// A CP932 path as the file system names it (UTF-8 on Linux). Bytes that are
// not valid CP932 are shown as U+FFFD.
std::filesystem::path to_fs_path(std::string_view cp932_path);
// A file-system path in CP932; nullopt when it has a character with no CP932 form.
std::optional<std::string> try_cp932_path(const std::filesystem::path& p);
// As try_cp932_path, but throws PathError ("file name has no CP932 form: ...").
std::string cp932_path(const std::filesystem::path& p);

// The command-line arguments after the program's name, in CP932. Throws
// PathError naming the first argument that has no CP932 form.
std::vector<std::string> cp932_arguments(int argc, const char* const* argv);

// ---------------------------------------------------------------- clock

struct LocalDateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    int hundredths = 0;
};

// The local date and time now, with hundredths of a second.
LocalDateTime local_now();

// A local date and time as whole seconds on one scale (the seconds since
// 1970-01-01 00:00:00 of the local calendar, not shifted to UTC), so a stored
// date compares directly with a file's last-write time. Hundredths are dropped.
std::int64_t pack_local_time(const LocalDateTime& t);
LocalDateTime unpack_local_time(std::int64_t packed);

// ---------------------------------------------------------------- files

bool file_exists(std::string_view cp932_path);
// Size in bytes of a regular file; nullopt when it cannot be read.
std::optional<std::int64_t> file_size(std::string_view cp932_path);
// Last-write time in packed local seconds; nullopt when it cannot be read.
std::optional<std::int64_t> file_write_time(std::string_view cp932_path);
// True when the folder exists afterwards (also when it existed before).
bool create_folder(std::string_view cp932_path);
// True when the file was removed.
bool delete_file(std::string_view cp932_path);
// The current directory in CP932; nullopt when it has no CP932 form.
std::optional<std::string> current_directory();

// The program's configuration folder: $XDG_CONFIG_HOME/ortelan-solverx, or
// ~/.config/ortelan-solverx when that variable is unset or not absolute.
// Created (with missing parents) with user-only permissions (0700) when it
// does not exist; an existing folder is left as it is. Throws PathError when it
// cannot be created.
std::filesystem::path config_folder();

// ---------------------------------------------------------------- programs

struct SpawnResult {
    bool started = false;
    int exit_status = -1;  // the program's exit status; -1 when killed by a signal
    std::string error;     // why it could not be started
};

// Starts argv[0] (looked up in PATH) with the arguments as given, each one
// argument whatever blanks or quotes it holds, and waits for it.
SpawnResult run_and_wait(const std::vector<std::string>& argv);

// The command that shows a text file: $VISUAL, else $EDITOR (each split at
// blanks into program and options), else xdg-open; the file is the last
// argument, whole.
std::vector<std::string> editor_command(const std::filesystem::path& file);
// Shows the text file (CP932 path) in the editor of editor_command and waits
// until the editor has ended.
SpawnResult run_editor(std::string_view cp932_path);
// The command that opens a web page in the browser.
std::vector<std::string> browser_command(const std::string& url_utf8);

// ---------------------------------------------------------------- check listing

// Whether a line of a check listing (CP932) reports a row that could not be
// read: " Unknown input in [BLOCK]" of the general blocks, "... unknown input"
// of the grid blocks. The rows and notes that explain it follow it.
bool is_unknown_input_line(std::string_view cp932_line);
// Whether a line of a check listing (CP932) reports an error: it holds
// "Error", "ERROR" or "エラー", or is an unknown-input line; the totals
// ("... Number of Errors   = ") and the box texts' "Error(Warning)" do not count.
bool is_error_line(std::string_view cp932_line);
// The text (CP932) in the encoding of the terminal: the character set of the
// environment's locale (LC_ALL, LC_CTYPE, LANG), UTF-8 where that names none
// or only ASCII; characters the set lacks become "?".
std::string to_terminal_text(std::string_view cp932);

}  // namespace ortelan
