#pragma once
// The update check at an interactive start: the newest version text from the
// update server, compared with the program's own; when the program is out of
// date, at most once a day, the offer to open the download page (accepting it
// opens the page and ends the program). The outcome is recorded as a note in
// the version-check file of the configuration folder and handed back for the
// version menu's title.
//
// Settings: the file "update-server.conf" in the configuration folder, lines
// "key = value" ('#' starts a comment line; unknown keys are ignored):
//   host                the update server (a name or an address); none: the
//                       check does not run
//   port                its port, 80 when not given
//   download_page       the address opened in the browser; none: no offer
//   connect_timeout_ms  looking up and connecting (default 5000)
//   read_timeout_ms     sending the request and receiving the page (default 5000)
// Nothing from the server's answer is used but the version text; the page
// opened is always the one of the settings.
#include <filesystem>
#include <string>
#include <string_view>

namespace ortelan {

inline constexpr const char* UPDATE_SETTINGS_FILE_NAME = "update-server.conf";
// The page on the update server that names the newest version.
inline constexpr const char* NEWEST_VERSION_PATH = "/kova/public_html/KOVA_newest.htm";
// Bytes of the version text written to the version-check file; a note is at
// most one byte less.
inline constexpr std::size_t VERSION_TEXT_WIDTH = 128;
inline constexpr std::size_t UPDATE_NOTE_WIDTH = 127;

struct UpdateSettings {
    std::string host;           // empty: no server set
    int port = 80;              // -1 when the setting is not a number
    std::string download_page;  // CP932; empty: not set
    int connect_timeout_ms = 5000;
    int read_timeout_ms = 5000;
};
// The settings file in the folder; a missing file gives no server.
UpdateSettings read_update_settings(const std::filesystem::path& folder);

// The newest version text of a page: the 11 bytes from the first "Ver2" of the
// first line that holds one (fewer when the line ends sooner); empty when no
// line does.
std::string newest_version_text(std::string_view page);
// Whether the program's version text sorts byte by byte strictly before the
// newest one (a text that is a prefix of the other sorts first).
bool version_is_out_of_date(std::string_view version, std::string_view newest);

// User thread. Checks the server, records the outcome in the version-check
// file and returns the note (CP932, at most UPDATE_NOTE_WIDTH bytes, without a
// line end): " ← 最新版KOVA" (up to date), "　← 現在の KOVA は最新版ではありま
// せん！" (out of date, not taken up) or "　最新版確認できません．インターネ
// ット接続エラー (h時m分s秒)" (the server could not be asked). With no server
// set nothing is asked or recorded and the note says that no update server is
// set. `version` is the program's version text (blank-padded to 128 bytes
// here). Asks with a Yes/No box when the program is out of date and the
// question is due today; Yes opens the download page (when no browser can be
// started, a box gives its address) and ends the program with status 0
// (ProgramEnd).
std::string check_for_update(std::string_view version);

}  // namespace ortelan
