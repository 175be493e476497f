/*
 * Converts names between CP932 and the file system's form and wraps the POSIX calls the program
 * needs for files, the clock, child processes and terminal output. File functions convert their
 * CP932 argument first and report failure through their result, while the configuration folder and
 * the strict name conversions throw PathError. File times and calendar dates meet on one scale of
 * local seconds, because both go through pack_local_time. Editor launching runs in stages: a
 * command vector is built from the environment, then spawned and waited for.
 */
#include "platform/system.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "runtime/cp932.h"

// Handed to posix_spawnp so that the child inherits this process's environment.
extern char** environ;

namespace ortelan {
namespace fs = std::filesystem;

// ---------------------------------------------------------------- paths

fs::path to_fs_path(std::string_view cp932) { return fs::path(from_cp932(cp932)); }

std::optional<std::string> try_cp932_path(const fs::path& p) { return to_cp932_strict(p.native()); }

std::string cp932_path(const fs::path& p) {
    auto s = try_cp932_path(p);
    if (!s) throw PathError("file name has no CP932 form: " + p.native());
    return *s;
}

std::vector<std::string> cp932_arguments(int argc, const char* const* argv) {
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) {
        auto s = to_cp932_strict(argv[i]);
        if (!s) throw PathError(std::string("argument has no CP932 form: ") + argv[i]);
        out.push_back(std::move(*s));
    }
    return out;
}

// ---------------------------------------------------------------- clock

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 =
    // 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days; 719468 moves day 0 from 0000-03-01 to 1970-01-01. That
    // date has era 4 and doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

LocalDateTime from_tm(const std::tm& tm, int hundredths) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, hundredths};
}

// Goes through the local calendar instead of using t directly, so the result is on the scale of
// pack_local_time and not in UTC.
std::int64_t pack_local_epoch(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return pack_local_time(from_tm(tm, 0));
}

}  // namespace

LocalDateTime local_now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    std::time_t t = tv.tv_sec;
    localtime_r(&t, &tm);
    return from_tm(tm, static_cast<int>(tv.tv_usec / 10000));
}

std::int64_t pack_local_time(const LocalDateTime& t) {
    // Months outside 1..12 are carried into the year, so any packed value stays
    // on the same scale.
    std::int64_t m = t.month - 1;
    // Division rounding down, also for negative months: month 0 gives m = -1 and carry -1, thus
    // December of the year before; month 13 gives carry 1, thus January of the next.
    const std::int64_t carry = m >= 0 ? m / 12 : -((11 - m) / 12);
    const std::int64_t y = t.year + carry;
    m -= carry * 12;
    // The day is added to the first of the month without a range check, so day 0 is the last day
    // of the month before.
    const std::int64_t days = days_from_civil(y, static_cast<unsigned>(m + 1), 1) + (t.day - 1);
    return days * 86400 + std::int64_t{t.hour} * 3600 + std::int64_t{t.minute} * 60 + t.second;
}

LocalDateTime unpack_local_time(std::int64_t packed) {
    // Rounds down so that secs stays in 0..86399: packed -1 gives day -1 and 86399 seconds, which
    // is 1969-12-31 23:59:59.
    std::int64_t days = packed >= 0 ? packed / 86400 : -((86399 - packed) / 86400);
    std::int64_t secs = packed - days * 86400;
    // civil_from_days
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on the era's final
    // day: doe 146096 gives 145999 / 365 = 399, where it would otherwise reach 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March = 0, so 10 and 11 are January and February; the next line gives
    // those two their calendar year back.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), static_cast<int>(secs / 3600),
            static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60), 0};
}

// ---------------------------------------------------------------- files

bool file_exists(std::string_view cp932) {
    struct stat st{};
    return ::stat(to_fs_path(cp932).c_str(), &st) == 0;
}

std::optional<std::int64_t> file_size(std::string_view cp932) {
    struct stat st{};
    if (::stat(to_fs_path(cp932).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
}

std::optional<std::int64_t> file_write_time(std::string_view cp932) {
    struct stat st{};
    if (::stat(to_fs_path(cp932).c_str(), &st) != 0) return std::nullopt;
    return pack_local_epoch(st.st_mtime);
}

bool create_folder(std::string_view cp932) {
    std::error_code ec;
    const fs::path p = to_fs_path(cp932);
    fs::create_directory(p, ec);
    // The answer comes from the folder's state, not from create_directory, which also returns
    // false for an existing folder. A missing parent or a plain file of that name gives false.
    return fs::is_directory(p, ec);
}

bool delete_file(std::string_view cp932) { return ::unlink(to_fs_path(cp932).c_str()) == 0; }

std::optional<std::string> current_directory() {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    if (ec) return std::nullopt;
    return try_cp932_path(p);
}

namespace {

// Creates p and its missing parents with mode 0700.
void make_private_folders(const fs::path& p) {
    if (p.empty()) return;
    std::error_code ec;
    if (fs::is_directory(p, ec)) return;
    // mkdir makes one level only, so parents come first; the comparison stops the recursion at the
    // root, which is its own parent.
    if (p.has_parent_path() && p.parent_path() != p) make_private_folders(p.parent_path());
    // EEXIST is accepted because another process may create the folder after the test above.
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST)
        throw PathError("cannot create the folder " + p.native() + ": " + std::strerror(errno));
    // mkdir honours the umask, which can only take permissions away from 0700.
}

}  // namespace

fs::path config_folder() {
    fs::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) throw PathError("cannot find the configuration folder: neither XDG_CONFIG_HOME nor HOME is set");
        base = fs::path(home) / ".config";
    }
    fs::path folder = base / "ortelan-solverx";
    make_private_folders(folder);
    return folder;
}

// ---------------------------------------------------------------- programs

SpawnResult run_and_wait(const std::vector<std::string>& argv) {
    SpawnResult r;
    if (argv.empty() || argv[0].empty()) {
        r.error = "no program to start";
        return r;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from argv's strings, which must stay unchanged until the spawn; the
    // array has to end with a null pointer.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is returned directly, hence strerror(rc) and not errno.
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        r.error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return r;
    }
    int status = 0;
    // A signal handled by this process can interrupt the wait, which is then simply resumed.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            r.error = std::string("waiting for ") + argv[0] + ": " + std::strerror(errno);
            return r;
        }
    }
    // posix_spawnp of glibc reports a missing program through the child's
    // exit status 127.
    r.started = true;
    r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

namespace {

// Quotes have no special meaning here: a quoted program path with a blank in it is split too.
std::vector<std::string> split_blanks(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

std::vector<std::string> editor_command(const fs::path& file) {
    std::vector<std::string> cmd;
    for (const char* var : {"VISUAL", "EDITOR"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            cmd = split_blanks(v);
            // A variable holding only blanks yields no words, so the next one is tried.
            if (!cmd.empty()) break;
        }
    }
    if (cmd.empty()) cmd.push_back("xdg-open");
    // Added after the splitting, so blanks in the file name do no harm.
    cmd.push_back(file.native());
    return cmd;
}

SpawnResult run_editor(std::string_view cp932_path) { return run_and_wait(editor_command(to_fs_path(cp932_path))); }

std::vector<std::string> browser_command(const std::string& url_utf8) { return {"xdg-open", url_utf8}; }

// ---------------------------------------------------------------- check listing

bool is_unknown_input_line(std::string_view line) {
    return line.find("Unknown input") != std::string_view::npos || line.find("unknown input") != std::string_view::npos;
}

bool is_error_line(std::string_view line) {
    static const std::string japanese = to_cp932("エラー");
    const std::string_view text = trim(line);
    // Has to precede the word search, since both phrases contain "Error" themselves.
    if (text.find("Number of Errors") != std::string_view::npos || text.starts_with("Error(Warning)")) return false;
    if (is_unknown_input_line(line)) return true;
    for (std::string_view word : {std::string_view("Error"), std::string_view("ERROR"), std::string_view(japanese)})
        if (text.find(word) != std::string_view::npos) return true;
    return false;
}

namespace {

// The character set of the environment's locale; empty when it names none.
std::string terminal_codeset() {
    // Reads the environment's locale into a separate object, leaving the process's own locale
    // untouched. The codeset name is copied before that object is freed.
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (environment == static_cast<locale_t>(nullptr)) return {};
    std::string codeset = nl_langinfo_l(CODESET, environment);
    freelocale(environment);
    return codeset;
}

}  // namespace

std::string to_terminal_text(std::string_view cp932) {
    const std::string utf8 = from_cp932(cp932);
    // Determined once, at the first call; later changes to the environment have no effect.
    static const std::string codeset = terminal_codeset();
    // ANSI_X3.4-1968 is glibc's name for ASCII, as in the C locale.
    if (codeset.empty() || codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return utf8;
    const iconv_t cd = iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* to = out.data();
    std::size_t to_left = out.size();
    // iconv advances both pointers past what it converted, so after an unconvertible character the
    // loop puts '?' and resumes behind it. Other errors, such as a full buffer, end the conversion
    // with the text so far.
    while (in_left > 0 && iconv(cd, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1)) {
        if (errno != EILSEQ && errno != EINVAL) break;
        if (to_left == 0) break;
        *to++ = '?';  // a character the set cannot take, even transliterated
        --to_left;
        // Steps over the lead byte, then the continuation bytes (10xxxxxx), so a three-byte
        // character becomes one '?' and not three.
        ++in;
        --in_left;
        while (in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) ++in, --in_left;
    }
    iconv_close(cd);
    out.resize(out.size() - to_left);
    return out;
}

}  // namespace ortelan
