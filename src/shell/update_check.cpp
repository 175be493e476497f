#include "shell/update_check.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/input_choice.h"
#include "shell/main_program.h"

#ifdef ORTELAN_HAVE_HTTP
#include "platform/http/http_get.h"
#endif

namespace ortelan {

namespace {

namespace fs = std::filesystem;

// Bytes of the version text taken from the page.
constexpr std::size_t NEWEST_VERSION_WIDTH = 11;
// The version-check file and the settings are a few lines; anything beyond
// this is not read.
constexpr std::size_t MAX_SMALL_FILE_BYTES = 64 * 1024;
constexpr int MAX_TIMEOUT_MS = 60000;

struct Texts {
    std::string up_to_date = to_cp932(" ← 最新版KOVA");
    std::string out_of_date = to_cp932("　← 現在の KOVA は最新版ではありません！");
    std::string failed = to_cp932("　最新版確認できません．インターネット接続エラー");
    std::string hour = to_cp932("時");
    std::string minute = to_cp932("分");
    std::string second = to_cp932("秒)");
    std::string question_head = to_cp932("現在の KOVA は最新版ではありません！\n\n");
    std::string question_from = to_cp932(" より，KOVA最新版をダウンロードできます. \n\n");
    std::string question_open = to_cp932("を開きますか？\n\n( この表示は１日１回のみ )\n\n"
                                         "KOVA is updated, do you want to download it?");
    std::string no_server = to_cp932("　最新版確認なし．更新サーバーが設定されていません (update-server.conf)");
    std::string no_browser_head = to_cp932("ブラウザを起動できませんでした．\n\n次のアドレスから KOVA最新版をダウンロードできます.\n\n");
    std::string no_browser_tail = to_cp932("\n\nThe browser could not be started: the newest KOVA can be downloaded "
                                           "from the address above.");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// The file's bytes, at most MAX_SMALL_FILE_BYTES; nullopt when it cannot be read.
std::optional<std::string> read_small_file(std::FILE* f) {
    std::string bytes(MAX_SMALL_FILE_BYTES, '\0');
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    if (std::ferror(f)) return std::nullopt;
    bytes.resize(n);
    return bytes;
}

// The records of a text: each without its line end (LF or CR LF); a last
// record without a line end counts when it has at least one byte.
std::vector<std::string_view> records(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view record = text.substr(0, end);
        if (end != std::string_view::npos && !record.empty() && record.back() == '\r') record.remove_suffix(1);
        out.push_back(record);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// An item's leading digits (with an optional sign) as an integer; 0 when it
// has none.
int leading_integer(std::string_view item) {
    std::size_t i = 0;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) negative = item[i++] == '-';
    long long value = 0;
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i) {
        value = value * 10 + (item[i] - '0');
        if (value > 1'000'000'000) break;
    }
    return static_cast<int>(negative ? -value : value);
}

// Whether the date record (year, month and day split at blanks) names the day.
bool is_date(std::string_view record, const LocalDateTime& day) {
    std::vector<int> items;
    std::size_t i = 0;
    while (items.size() < 3) {
        while (i < record.size() && record[i] == ' ') ++i;
        if (i >= record.size()) return false;
        const std::size_t end = std::min(record.find(' ', i), record.size());
        items.push_back(leading_integer(record.substr(i, end - i)));
        i = end;
    }
    return items[0] == day.year && items[1] == day.month && items[2] == day.day;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// What an earlier check today left in the version-check file.
struct EarlierCheck {
    bool checked_today = false;
    std::string note;
};

// Step 1: the file is read when it can be opened for reading and writing,
// then deleted. `removed` tells whether it is gone afterwards (also when it was
// never there).
EarlierCheck read_and_remove_check_file(const fs::path& file, const LocalDateTime& today, bool* removed) {
    EarlierCheck earlier;
    FilePtr f(std::fopen(file.c_str(), "r+b"));
    if (!f) {
        std::error_code ec;
        *removed = !fs::exists(file, ec) && !ec;
        return earlier;
    }
    if (const std::optional<std::string> bytes = read_small_file(f.get())) {
        const std::vector<std::string_view> lines = records(*bytes);
        if (!lines.empty() && is_date(lines[0], today) && lines.size() >= 3) {
            earlier.checked_today = true;
            earlier.note = cut_to_width(lines[2], UPDATE_NOTE_WIDTH);
        }
    }
    f.reset();
    std::error_code ec;
    *removed = fs::remove(file, ec) && !ec;
    return earlier;
}

std::string failure_note(const LocalDateTime& t) {
    const Texts& x = texts();
    return cut_to_width(
        fmt::format("{} ({}{}{}{}{}{}", x.failed, t.hour, x.hour, t.minute, x.minute, t.second, x.second),
        UPDATE_NOTE_WIDTH);
}

// The newest version text from the server; nullopt when it could not be had.
std::optional<std::string> ask_server(const UpdateSettings& settings) {
    if (settings.host.empty()) return std::nullopt;
#ifdef ORTELAN_HAVE_HTTP
    HttpGetRequest request;
    request.host = settings.host;
    request.port = settings.port;
    request.path = NEWEST_VERSION_PATH;
    request.connect_timeout_ms = settings.connect_timeout_ms;
    request.read_timeout_ms = settings.read_timeout_ms;
    const HttpGetResult answer = http_get(request);
    if (!answer.answered || answer.status >= 300) return std::nullopt;
    std::string newest = newest_version_text(answer.body);
    if (newest.empty()) return std::nullopt;
    return newest;
#else
    return std::nullopt;  // built without an HTTP client
#endif
}

bool ask_to_download(const std::string& page) {
    const Texts& x = texts();
    MessageBoxRequest box;
    box.text = x.question_head + page + x.question_from + page + x.question_open;
    box.caption = PROGRAM_NAME_TEXT;
    box.buttons = MessageButtons::YesNo;
    box.icon = MessageIcon::Information;
    // No default named: a window preselects Yes, and where nobody can answer
    // the answer is No, so an unattended start never opens a browser.
    box.default_button = 0;
    return platform().message_box(box) == MessageAnswer::Yes;
}

// No browser could be started: the address, for the person to open.
void show_download_address(const std::string& page) {
    const Texts& x = texts();
    MessageBoxRequest box;
    box.text = x.no_browser_head + page + x.no_browser_tail;
    box.caption = PROGRAM_NAME_TEXT;
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Information;
    platform().message_box(box);
}

std::string_view trim_setting(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number of at most nine digits; nullopt otherwise.
std::optional<int> setting_number(std::string_view s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

int timeout_setting(std::string_view value, int fallback) {
    const std::optional<int> n = setting_number(value);
    return n && *n > 0 ? std::min(*n, MAX_TIMEOUT_MS) : fallback;
}

}  // namespace

UpdateSettings read_update_settings(const fs::path& folder) {
    UpdateSettings settings;
    FilePtr f(std::fopen((folder / UPDATE_SETTINGS_FILE_NAME).c_str(), "rb"));
    if (!f) return settings;
    const std::optional<std::string> bytes = read_small_file(f.get());
    if (!bytes) return settings;
    for (std::string_view line : records(*bytes)) {
        line = trim_setting(line);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim_setting(line.substr(0, eq));
        const std::string_view value = trim_setting(line.substr(eq + 1));
        if (key == "host") {
            settings.host = std::string(value);
        } else if (key == "port") {
            const std::optional<int> n = setting_number(value);
            settings.port = n ? *n : -1;
        } else if (key == "download_page") {
            settings.download_page = to_cp932(value);
        } else if (key == "connect_timeout_ms") {
            settings.connect_timeout_ms = timeout_setting(value, settings.connect_timeout_ms);
        } else if (key == "read_timeout_ms") {
            settings.read_timeout_ms = timeout_setting(value, settings.read_timeout_ms);
        }
    }
    return settings;
}

std::string newest_version_text(std::string_view page) {
    for (std::string_view line : records(page)) {
        const std::size_t at = line.find("Ver2");
        if (at != std::string_view::npos) return cut_to_width(line.substr(at), NEWEST_VERSION_WIDTH);
    }
    return {};
}

bool version_is_out_of_date(std::string_view version, std::string_view newest) {
    // std::string_view compares bytes as unsigned char, shorter prefix first.
    return version.compare(newest) < 0;
}

std::string check_for_update(std::string_view version) {
    const Texts& x = texts();
    const LocalDateTime now = local_now();

    std::optional<fs::path> file;
    try {
        file = config_folder() / VERSION_CHECK_FILE_NAME;
    } catch (const PathError&) {
        // No configuration folder: the check goes on without recording.
    }
    // Without a server there is nothing to ask: the check does not run, the
    // version-check file is left as it is, and the note says why.
    const UpdateSettings settings = file ? read_update_settings(file->parent_path()) : UpdateSettings{};
    if (settings.host.empty()) return x.no_server;

    // 1. Today's note so far; the file is deleted and written anew below.
    EarlierCheck earlier;
    bool removed = false;
    if (file) earlier = read_and_remove_check_file(*file, now, &removed);

    // 2. Lines 1 and 2 of the new file; when deleting or creating it fails,
    // nothing is recorded.
    FilePtr out;
    if (file && removed) out.reset(std::fopen(file->c_str(), "wb"));
    if (out) {
        const std::string head =
            fmt::format("{} {} {}\r\n{}\r\n", now.year, now.month, now.day, fit_to_width(version, VERSION_TEXT_WIDTH));
        std::fwrite(head.data(), 1, head.size(), out.get());
        std::fflush(out.get());
    }
    auto finish = [&out](const std::string& note, std::string_view line_end) {
        if (out) {
            std::fwrite(note.data(), 1, note.size(), out.get());
            std::fwrite(line_end.data(), 1, line_end.size(), out.get());
            out.reset();
        }
        return note;
    };

    // 3-5. The newest version from the server.
    const std::optional<std::string> newest = ask_server(settings);
    // 4. The failure note ends its line in the file; the note handed back has
    // no line end (it goes into a menu title).
    if (!newest) return finish(failure_note(now), "\r\n");

    // 6-7. Up to date.
    if (!version_is_out_of_date(fit_to_width(version, VERSION_TEXT_WIDTH), *newest)) return finish(x.up_to_date, "");

    // 8-10. Out of date: the question, unless an earlier check today declined
    // it or could not ask the server. Without a download page there is
    // nothing to offer.
    const bool due = !earlier.checked_today || earlier.note == x.up_to_date;
    if (due && !settings.download_page.empty() && ask_to_download(settings.download_page)) {
        out.reset();  // the file keeps lines 1 and 2
        if (!platform().open_web_page(settings.download_page)) show_download_address(settings.download_page);
        end_program(EXIT_COMPLETED, "the download page of the newest version was opened");
    }
    return finish(x.out_of_date, "");
}

}  // namespace ortelan
