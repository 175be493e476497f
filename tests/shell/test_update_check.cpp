/*
 * Runs the update check against a real HTTP server on the loopback interface and compares three
 * results: the returned note, the bytes of the check file and the log of boxes and opened pages.
 * The fixture gives each test its own configuration folder; a test writes settings there that
 * point at a LocalHttpServer, then calls check_for_update. That call reads the settings and the
 * earlier check file, asks the server, may show a question and records the outcome. Later tests
 * call the page search, version comparison, settings reader and HTTP GET directly, without the
 * fixture.
 */
#include "shell/update_check.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/input_choice.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

#ifdef ORTELAN_HAVE_HTTP
#include <QtCore/QCoreApplication>

#include "platform/http/http_get.h"
#endif

// The checks that talk to a server need the HTTP client of the Qt build.
#ifdef ORTELAN_HAVE_HTTP
#define REQUIRE_HTTP() (void)0
#else
// GTEST_SKIP returns from the enclosing function, so this has to stand in the test body itself,
// ahead of any server or settings work. In a helper it would leave only the helper and the test
// would run on.
#define REQUIRE_HTTP() GTEST_SKIP() << "built without an HTTP client"
#endif

namespace ortelan {
namespace {

using test::read_file_bytes;
using test::sj;
using test::TempDir;
using test::write_file_bytes;
namespace fs = std::filesystem;

// ---------------------------------------------------------------- a local HTTP server

// Listens on 127.0.0.1 at a free port and gives every request the same
// answer; without an answer it accepts connections and never says a word.
class LocalHttpServer {
public:
    // An empty string and nullopt are different servers: "" closes the connection without sending
    // a byte, nullopt keeps it open in silence.
    explicit LocalHttpServer(std::optional<std::string> answer) : answer_(std::move(answer)) {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so tests running side by side do not collide.
        // The number is known only after bind and is read back with getsockname.
        addr.sin_port = 0;
        if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_fd_, 8) != 0)
            throw std::runtime_error("cannot start the test server");
        socklen_t len = sizeof addr;
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last: the thread reads the members set above, and a throw from the constructor
        // while a thread was running would end the process. Connections are already queued by
        // listen, so a client may connect before serve() first polls.
        thread_ = std::thread([this] { serve(); });
    }
    // The join comes before the closes because serve() uses listen_fd_ and appends to held_
    // without a lock. The thread sees stop_ after at most one 20 ms poll when idle, later if it is
    // in the middle of a connection.
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listen_fd_);
    }
    int port() const { return port_; }
    // The request heads received so far.
    std::vector<std::string> requests() const {
        // Returns a copy taken under the lock, since the serving thread may append while the test
        // is looking.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Handles one connection at a time on the server thread: collect the request head, record it,
    // then either send the whole answer and close or keep the socket open and say nothing.
    void serve() {
        while (!stop_) {
            pollfd p{listen_fd_, POLLIN, 0};
            // The short time-out is what lets the loop look at stop_ again when no client comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string head;
            // Reads until the blank line that ends a request head, which may arrive in several
            // pieces. The turn limit bounds the wait for a client that stops sending: 100 turns of
            // at most 20 ms are about 2 seconds.
            for (int turns = 0; turns < 100 && head.find("\r\n\r\n") == std::string::npos; ++turns) {
                pollfd q{fd, POLLIN, 0};
                if (::poll(&q, 1, 20) <= 0) continue;
                char buf[1024];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard lock(mutex_);
                // Recorded before anything is sent, so a client that has its answer can rely on
                // requests() holding its request. Silent servers record too, which lets tests
                // count requests there as well.
                requests_.push_back(head);
            }
            if (!answer_) {
                // Closing here would look like an ended answer to the client. The open socket
                // forces it into its read time-out; the destructor closes it.
                held_.push_back(fd);
                continue;
            }
            for (std::size_t sent = 0; sent < answer_->size();) {
                // The client may hang up early, for example when a body passes its size cap.
                // MSG_NOSIGNAL turns that into an error return instead of a SIGPIPE that would
                // kill the test program. A send may also take only part of the data, hence the
                // loop.
                const ssize_t n = ::send(fd, answer_->data() + sent, answer_->size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }

    std::optional<std::string> answer_;
    int listen_fd_ = -1;
    int port_ = 0;
    // Written by the destroying thread and read by serve() without the mutex, so it has to be
    // atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards requests_ only; mutable so that the const requests() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    // Touched by the server thread alone until the join, afterwards by the destructor.
    std::vector<int> held_;
};

// A port on 127.0.0.1 where nobody listens.
int refusing_port() {
    // The socket is bound to learn a free port number but never listens, and it is closed before
    // the number is used, so a connect to that port is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Content-Length is computed from the body, so "Ver20100101" announces 11 bytes. Each line in
// extra_headers must bring its own \r\n, because the text is put between two header lines as it
// is.
std::string http_answer(int status, std::string_view reason, std::string_view body,
                        std::string_view extra_headers = "") {
    return "HTTP/1.0 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Type: text/html\r\n" + std::string(extra_headers) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// A page whose version line is markup around the version text.
std::string version_page(std::string_view version) {
    // The second version stands on a later line and is older than VERSION. A search that took the
    // last match instead of the first would find the program up to date and fail the out-of-date
    // tests.
    return "<html><head><title>KOVA</title></head>\r\n<body>\r\n<h1>KOVA newest: <b>" + std::string(version) +
           "</b> (released)</h1>\r\n<p>Ver20000101 is an old one</p>\r\n</body></html>\r\n";
}

// ---------------------------------------------------------------- the fixture

constexpr const char* VERSION = "Ver20110808";
// Reaches the program through the settings file that use_server writes, and is expected back in
// the question and in the open_web_page call.
constexpr const char* DOWNLOAD_PAGE = "https://example.org/kova/download.html";
// The settings written by the tests do not name this path; it has to come from the program.
constexpr const char* QUESTION_PATH = "/kova/public_html/KOVA_newest.htm";

// The expected notes are kept in the encoding check_for_update returns, so they compare byte for
// byte with both the note and the check file.
const std::string& up_to_date_note() {
    static const std::string n = sj(" ← 最新版KOVA");
    return n;
}
const std::string& out_of_date_note() {
    static const std::string n = sj("　← 現在の KOVA は最新版ではありません！");
    return n;
}
// The numbers carry no leading zeros: 9:05:07 reads 9時5分7秒. The note thus depends on the second of
// the check, which is why expect_failure tries a range of times.
std::string failure_note(const LocalDateTime& t) {
    return sj("　最新版確認できません．インターネット接続エラー (" + std::to_string(t.hour) + "時" +
              std::to_string(t.minute) + "分" + std::to_string(t.second) + "秒)");
}
std::string date_line(const LocalDateTime& t) {
    return std::to_string(t.year) + " " + std::to_string(t.month) + " " + std::to_string(t.day);
}

// Combines the scripted base fixture, which logs boxes and page openings, with a private
// configuration folder, so no test depends on the settings of the machine it runs on.
class UpdateCheckTest : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        // The folder must exist before use_server or a test writes a settings or check file into
        // it.
        fs::create_directories(config());
    }

    fs::path config() const { return dir / "cfg" / "ortelan-solverx"; }
    fs::path check_file() const { return config() / VERSION_CHECK_FILE_NAME; }
    // May be called again for a new port, as it rewrites the whole file. The read time-out of 300
    // ms keeps the case of the silent server short.
    void use_server(int port) {
        write_file_bytes(config() / UPDATE_SETTINGS_FILE_NAME,
                         "# test server\nhost = 127.0.0.1\nport = " + std::to_string(port) +
                             "\ndownload_page = " + DOWNLOAD_PAGE +
                             "\nconnect_timeout_ms = 2000\nread_timeout_ms = 300\n");
    }
    // The update questions of the log.
    std::vector<std::string> questions() const { return calls("message_box"); }
    // The check file as the program left it: lines 1 and 2 and what follows.
    std::string expected_file(const LocalDateTime& t, std::string_view rest) const {
        return date_line(t) + "\r\n" + VERSION + std::string(128 - 11, ' ') + "\r\n" + std::string(rest);
    }

    // Built from the dir of the base class, which is constructed before this member.
    test::ConfigHome config_home{dir / "cfg"};
};

// The failure note and the check file it left, allowing for the clock moving
// on during the check.
void expect_failure(const std::string& note, const std::string& file, const LocalDateTime& before,
                    const LocalDateTime& after, const std::string& version_line) {
    // Tries each second from before to after and wants one single time that explains the note and
    // the file together. A check running from 10:00:59 to 10:01:00 passes with either second, but
    // not with a note from one and a file from the other. The date line moves with it, so midnight
    // is covered.
    bool found = false;
    for (std::int64_t s = pack_local_time(before); s <= pack_local_time(after) && !found; ++s) {
        const LocalDateTime t = unpack_local_time(s);
        found = note == failure_note(t) && file == date_line(t) + "\r\n" + version_line + "\r\n" + note + "\r\n";
    }
    EXPECT_TRUE(found) << from_cp932(note) << "\n" << from_cp932(file);
}

// ---------------------------------------------------------------- what the server says

TEST_F(UpdateCheckTest, ServerAnswersGiveTheirNotesAndTheRecordedFile) {
    REQUIRE_HTTP();
    enum Outcome { UpToDate, OutOfDate, Failed };
    struct Case {
        const char* what;
        std::optional<std::string> answer;  // nullopt: the server never answers
        Outcome outcome;
    };
    // The two error statuses carry a page with a newer version on purpose: a check that ignored
    // the status would report OutOfDate instead of Failed. The page without a version line shows
    // that the search minds upper and lower case and that "Ver1" does not count.
    const Case cases[] = {
        {"newer version inside markup", http_answer(200, "OK", version_page("Ver20120115")), OutOfDate},
        {"the program's own version", http_answer(200, "OK", version_page("Ver20110808")), UpToDate},
        {"an older version", http_answer(200, "OK", "Ver20100101"), UpToDate},
        {"no version line", http_answer(200, "OK", "<html>ver20120115 VER20120115 Ver1</html>\r\n"), Failed},
        {"not found", http_answer(404, "Not Found", version_page("Ver20120115")), Failed},
        {"redirect", http_answer(302, "Found", version_page("Ver20120115"), "Location: http://127.0.0.1:1/x\r\n"),
         Failed},
        {"never answers", std::nullopt, Failed},
    };
    const std::string version_line = VERSION + std::string(128 - 11, ' ');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A declined question or a failure recorded today suppresses the next question, so a file
        // left by one case would change the outcome of the following one.
        fs::remove(check_file());
        scripted->clear_log();
        LocalHttpServer server(c.answer);
        use_server(server.port());

        const LocalDateTime before = local_now();
        const std::string note = check_for_update(VERSION);
        const LocalDateTime after = local_now();

        ASSERT_EQ(server.requests().size(), 1u);
        // rfind with position 0 matches only at the start, so this is a prefix test; the minor
        // HTTP version is left open.
        EXPECT_EQ(server.requests()[0].rfind(std::string("GET ") + QUESTION_PATH + " HTTP/1.", 0), 0u)
            << server.requests()[0];
        // The file is read back as bytes because the padding and the line ends are part of what is
        // checked.
        const std::string file = read_file_bytes(check_file());
        switch (c.outcome) {
        case UpToDate:
            EXPECT_EQ(note, up_to_date_note());
            EXPECT_EQ(file, expected_file(before, note));
            EXPECT_TRUE(questions().empty());
            break;
        case OutOfDate:
            // Nobody answers the scripted box: No.
            EXPECT_EQ(note, out_of_date_note());
            EXPECT_EQ(file, expected_file(before, note));
            EXPECT_EQ(questions().size(), 1u);
            break;
        case Failed:
            expect_failure(note, file, before, after, version_line);
            EXPECT_TRUE(questions().empty());
            break;
        }
        EXPECT_LE(note.size(), UPDATE_NOTE_WIDTH);
    }
}

// There is no REQUIRE_HTTP here: a build without the HTTP client has to give the same failure note
// and file.
TEST_F(UpdateCheckTest, UnreachableServerGivesTheFailureNote) {
    const std::string version_line = VERSION + std::string(128 - 11, ' ');
    use_server(refusing_port());
    const LocalDateTime before = local_now();
    const std::string note = check_for_update(VERSION);
    expect_failure(note, read_file_bytes(check_file()), before, local_now(), version_line);
}

// With no server set nothing is asked: the note says so and the file of an
// earlier check stays as it was.
TEST_F(UpdateCheckTest, NoServerSetRunsNoCheckAndSaysSo) {
    const std::string no_server = "\u3000最新版確認なし．更新サーバーが設定されていません (update-server.conf)";
    const std::string earlier = date_line(local_now()) + "\r\n" + VERSION + "\r\n" + up_to_date_note();
    struct Case {
        const char* what;
        std::optional<std::string> settings;  // nullopt: no settings file
    };
    const Case cases[] = {
        {"no settings file", std::nullopt},
        {"settings without a host", "port = 8080\ndownload_page = " + std::string(DOWNLOAD_PAGE) + "\n"},
        {"an empty host", "host =   \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so that the nullopt case really runs without a settings file and not with
        // that of the case before.
        fs::remove(config() / UPDATE_SETTINGS_FILE_NAME);
        if (c.settings) write_file_bytes(config() / UPDATE_SETTINGS_FILE_NAME, *c.settings);
        write_file_bytes(check_file(), earlier);
        scripted->clear_log();
        EXPECT_EQ(from_cp932(check_for_update(VERSION)), no_server);
        EXPECT_EQ(read_file_bytes(check_file()), earlier);
        EXPECT_TRUE(questions().empty());
    }
    // The other half of the rule: where there was no check file, none may be created.
    fs::remove(check_file());
    EXPECT_EQ(from_cp932(check_for_update(VERSION)), no_server);
    EXPECT_FALSE(fs::exists(check_file()));
}

// Yes leaves check_for_update by a ProgramEnd exception instead of a return, so the call sits in a
// try block and reaching the line after it is the failure.
TEST_F(UpdateCheckTest, QuestionNamesTheDownloadPageAndYesOpensItAndEnds) {
    REQUIRE_HTTP();
    LocalHttpServer server(http_answer(200, "OK", version_page("Ver20120115")));
    use_server(server.port());
    scripted->script_message_answer(MessageAnswer::Yes);
    const LocalDateTime now = local_now();
    try {
        check_for_update(VERSION);
        FAIL() << "Yes did not end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status(), EXIT_COMPLETED);
    }
    const std::string page = DOWNLOAD_PAGE;
    // The log shows a line end inside a box text as a backslash and an n, hence the doubled
    // backslashes.
    const std::string text = "現在の KOVA は最新版ではありません！\\n\\n" + page +
                             " より，KOVA最新版をダウンロードできます. \\n\\n" + page +
                             "を開きますか？\\n\\n( この表示は１日１回のみ )\\n\\nKOVA is updated, do you want to "
                             "download it?";
    const std::vector<std::string> log = scripted->log();
    const std::vector<std::string> expected = {
        "message_box|ORTELAN_SOLVERX|" + text + "|yes_no|information|default=0|application|=yes",
        "open_web_page|" + page,
    };
    EXPECT_EQ(log, expected);
    // Lines 1 and 2 only: a later start today asks again.
    EXPECT_EQ(read_file_bytes(check_file()), expected_file(now, ""));

    scripted->clear_log();
    EXPECT_EQ(check_for_update(VERSION), out_of_date_note());
    EXPECT_EQ(questions().size(), 1u);
}

// Yes, and no browser can be started: a box gives the address, then the
// program ends as Yes promises.
TEST_F(UpdateCheckTest, YesWithoutABrowserShowsTheAddress) {
    REQUIRE_HTTP();
    LocalHttpServer server(http_answer(200, "OK", version_page("Ver20120115")));
    use_server(server.port());
    scripted->script_message_answer(MessageAnswer::Yes);
    scripted->set_web_page_opens(false);
    try {
        check_for_update(VERSION);
        FAIL() << "Yes did not end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status(), EXIT_COMPLETED);
    }
    const std::string page = DOWNLOAD_PAGE;
    const std::vector<std::string> log = scripted->log();
    // ASSERT stops the test here if entries are missing; the indexing below would otherwise run
    // past the end of the log.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "open_web_page|" + page);
    EXPECT_EQ(log[2], "message_box|ORTELAN_SOLVERX|ブラウザを起動できませんでした．\\n\\n次のアドレスから KOVA最新版を"
                      "ダウンロードできます.\\n\\n" + page + "\\n\\nThe browser could not be started: the newest "
                      "KOVA can be downloaded from the address above.|ok|information|default=0|application|=ok");
}

TEST_F(UpdateCheckTest, DeclinedQuestionIsNotAskedAgainTheSameDay) {
    REQUIRE_HTTP();
    LocalHttpServer server(http_answer(200, "OK", version_page("Ver20120115")));
    use_server(server.port());
    scripted->script_message_answer(MessageAnswer::No);
    EXPECT_EQ(check_for_update(VERSION), out_of_date_note());
    EXPECT_EQ(questions().size(), 1u);

    scripted->clear_log();
    scripted->script_message_answer(MessageAnswer::Yes);  // must stay unused
    EXPECT_EQ(check_for_update(VERSION), out_of_date_note());
    EXPECT_TRUE(questions().empty());
    // The scripted Yes is still waiting, which proves that no box consumed it.
    EXPECT_FALSE(scripted->script_done());
    EXPECT_EQ(read_file_bytes(check_file()), expected_file(local_now(), out_of_date_note()));
}

// ---------------------------------------------------------------- the day rules

TEST_F(UpdateCheckTest, EarlierCheckDecidesWhetherAnOutOfDateProgramIsAsked) {
    REQUIRE_HTTP();
    const LocalDateTime today = local_now();
    // Packed local times count seconds, so subtracting 24 * 3600 also steps correctly over the
    // start of a month or year.
    const LocalDateTime yesterday = unpack_local_time(pack_local_time(today) - 24 * 3600);
    const std::string version_line = VERSION + std::string(128 - 11, ' ') + "\r\n";
    struct Case {
        const char* what;
        std::optional<std::string> file;  // nullopt: no file
        bool asked;
    };
    const Case cases[] = {
        {"no earlier check", std::nullopt, true},
        {"declined earlier today", date_line(today) + "\r\n" + version_line + out_of_date_note(), false},
        {"up to date earlier today", date_line(today) + "\r\n" + version_line + up_to_date_note(), true},
        {"failed earlier today", date_line(today) + "\r\n" + version_line + failure_note(today) + "\r\n", false},
        {"declined yesterday", date_line(yesterday) + "\r\n" + version_line + out_of_date_note(), true},
        {"line 3 missing (Yes earlier today)", date_line(today) + "\r\n" + version_line, true},
        {"date not three numbers", std::to_string(today.year) + " " + std::to_string(today.month) + "\r\n" +
                                       version_line + out_of_date_note(),
         true},
        {"LF line ends", date_line(today) + "\n" + VERSION + "\n" + out_of_date_note(), false},
    };
    LocalHttpServer server(http_answer(200, "OK", version_page("Ver20120115")));
    use_server(server.port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(check_file());
        if (c.file) write_file_bytes(check_file(), *c.file);
        scripted->clear_log();
        // The note and the rewritten file are the same in every case, because an unanswered box
        // counts as No. The earlier file decides about the question, not about the result.
        EXPECT_EQ(check_for_update(VERSION), out_of_date_note());
        EXPECT_EQ(questions().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(read_file_bytes(check_file()), expected_file(today, out_of_date_note()));
    }
}

TEST_F(UpdateCheckTest, NoteIsHandedBackWhenTheFileCannotBeRecorded) {
    REQUIRE_HTTP();
    LocalHttpServer server(http_answer(200, "OK", "Ver20110808"));
    use_server(server.port());
    // A folder where the file should be: it can be neither read nor deleted.
    fs::create_directory(check_file());
    // Failing to record the check must not cost the caller the note.
    EXPECT_EQ(check_for_update(VERSION), up_to_date_note());
    EXPECT_TRUE(fs::is_directory(check_file()));
    EXPECT_TRUE(fs::is_empty(check_file()));

    // No configuration folder at all: no settings, so no server either.
    write_file_bytes(dir / "plain-file", "x");
    ::setenv("XDG_CONFIG_HOME", (dir / "plain-file").c_str(), 1);
    // The configuration home is now a plain file, so no folder can exist below it and the settings
    // written earlier are out of reach.
    EXPECT_EQ(from_cp932(check_for_update(VERSION)),
              "\u3000最新版確認なし．更新サーバーが設定されていません (update-server.conf)");
}

// ---------------------------------------------------------------- the pieces

TEST(UpdateCheckPieces, NewestVersionIsElevenBytesOfTheFirstVersionLine) {
    // The search wants "Ver2" and takes up to 11 bytes from there, the length of "Ver20120115".
    // When the line ends sooner the text is cut there, without the \r: "xx Ver201\r\n" gives
    // "Ver201", although a full version follows on the next line. No match gives an empty text.
    struct Case {
        const char* page;
        const char* newest;
    };
    const Case cases[] = {
        {"<h1>Newest</h1>\n<b>Ver20120115</b> Ver20990101\nVer20130101\n", "Ver20120115"},
        {"title\r\nxx Ver201\r\nVer20120115\r\n", "Ver201"},  // the line ends sooner
        {"no version\nver2 VER2 Ver1\n", ""},
        {"Ver20120115", "Ver20120115"},  // a last line without its end
    };
    for (const Case& c : cases) EXPECT_EQ(newest_version_text(c.page), c.newest) << c.page;
}

// Out of date means that the program's version sorts before the newest one. "Ver2011" is a prefix
// of "Ver20110808" and so sorts first. The byte 0x81 is 129 and sorts after 'a', which is 97;
// compared as signed char it would be negative and both of the last two results would flip.
TEST(UpdateCheckPieces, VersionsCompareByteByByteWithPrefixesFirst) {
    const std::string padded = VERSION + std::string(128 - 11, ' ');
    struct Case {
        std::string version;
        std::string newest;
        bool out_of_date;
    };
    const Case cases[] = {
        {padded, "Ver20110808", false},          // trailing blanks never sort before
        {padded, "Ver20120115", true},
        {padded, "Ver20100101", false},
        {padded, "Ver2011", false},              // a shorter newest text is a prefix
        {"Ver2011", "Ver20110808", true},
        {"Ver2\x81\x40", "Ver2a", false},        // bytes are unsigned
        {"Ver2a", "Ver2\x81\x40", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(version_is_out_of_date(c.version, c.newest), c.out_of_date) << c.version << " / " << c.newest;
}

// Covers the reader's rules: a # line is ignored even with an = in it, blanks around keys and
// values and a \r at the line end are dropped, and unknown keys do no harm.
TEST(UpdateCheckPieces, SettingsFileGivesServerPageAndTimeOuts) {
    TempDir dir;
    EXPECT_TRUE(read_update_settings(dir.path()).host.empty());
    write_file_bytes(dir / UPDATE_SETTINGS_FILE_NAME,
                     "# comment = ignored\r\n  host =  updates.example.org \r\ndownload_page=https://e.org/dl\r\n"
                     "read_timeout_ms = 250\r\nconnect_timeout_ms = soon\r\nunknown = 1\r\n");
    UpdateSettings s = read_update_settings(dir.path());
    EXPECT_EQ(s.host, "updates.example.org");
    EXPECT_EQ(s.port, 80);
    EXPECT_EQ(s.download_page, "https://e.org/dl");
    EXPECT_EQ(s.read_timeout_ms, 250);
    // "soon" is not a number, so the time-out stays at 5000.
    EXPECT_EQ(s.connect_timeout_ms, 5000);
    write_file_bytes(dir / UPDATE_SETTINGS_FILE_NAME, "host=h\nport=8080\n");
    EXPECT_EQ(read_update_settings(dir.path()).port, 8080);
    write_file_bytes(dir / UPDATE_SETTINGS_FILE_NAME, "host=h\nport=http\n");
    // Unlike a time-out, an unreadable port does not fall back to its default of 80 but becomes
    // -1.
    EXPECT_EQ(read_update_settings(dir.path()).port, -1);
}

// ---------------------------------------------------------------- the HTTP GET

#ifdef ORTELAN_HAVE_HTTP

HttpGetRequest local_request(int port, std::string host = "127.0.0.1") {
    HttpGetRequest r;
    r.host = std::move(host);
    r.port = port;
    r.path = "/a/page.htm";
    r.connect_timeout_ms = 2000;
    r.read_timeout_ms = 2000;
    return r;
}

TEST(HttpGet, BodyEndsWithTheConnectionWhenNoLengthIsGiven) {
    // Large enough to need many reads, and sent without a Content-Length, so only the closing of
    // the connection marks its end.
    const std::string body(100000, 'x');
    LocalHttpServer server("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body);
    // A name to look up ("localhost" may name ::1 first, where nobody listens).
    const HttpGetResult r = http_get(local_request(server.port(), "localhost"));
    EXPECT_TRUE(r.answered) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, body);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /a/page.htm HTTP/1.0\r\n", 0), 0u);
    EXPECT_NE(server.requests()[0].find("\r\nHost: localhost:" + std::to_string(server.port()) + "\r\n"),
              std::string::npos);
}

// In each case the result must be unanswered, with an error text and an empty body, even when part
// of a body has arrived: "cut short" promises 50 bytes and sends 10.
TEST(HttpGet, RefusesWhatItCannotTrust) {
    struct Case {
        const char* what;
        std::string answer;
    };
    const std::string big(2000, 'x');
    const Case cases[] = {
        {"body over the cap, no length", "HTTP/1.0 200 OK\r\n\r\n" + big},
        {"length over the cap", http_answer(200, "OK", big)},
        {"cut short", "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nonly a few"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n"},
        {"closed at once", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server(c.answer);
        HttpGetRequest request = local_request(server.port());
        // Both oversized bodies have 2000 bytes. One is announced by its length, the other shows
        // its size only while it is being read.
        request.max_body_bytes = 1000;
        const HttpGetResult r = http_get(request);
        EXPECT_FALSE(r.answered);
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpGet, RedirectIsReportedNotFollowedAndSilenceTimesOut) {
    // The target is a live server, so a client that followed the redirect would succeed and leave
    // a request there; its empty list is the proof. A redirect still counts as answered, and
    // judging the status is left to the caller.
    LocalHttpServer target(http_answer(200, "OK", "target"));
    LocalHttpServer redirect(http_answer(301, "Moved", "moved",
                                         "Location: http://127.0.0.1:" + std::to_string(target.port()) + "/\r\n"));
    const HttpGetResult r = http_get(local_request(redirect.port()));
    EXPECT_TRUE(r.answered) << r.error;
    EXPECT_EQ(r.status, 301);
    EXPECT_EQ(r.body, "moved");
    EXPECT_TRUE(target.requests().empty());

    LocalHttpServer silent(std::nullopt);
    HttpGetRequest request = local_request(silent.port());
    request.read_timeout_ms = 200;
    const HttpGetResult quiet = http_get(request);
    EXPECT_FALSE(quiet.answered);
    EXPECT_NE(quiet.error.find("in time"), std::string::npos) << quiet.error;
}

// The console backend runs without a Qt application object, the window backend
// with one on another thread: the GET works either way, from any thread.
TEST(HttpGet, WorksWithAnApplicationObjectOnAnotherThread) {
    LocalHttpServer server(http_answer(200, "OK", "hello"));
    // QCoreApplication keeps references to argc and argv, so they are locals that outlive app, and
    // name is a writable array.
    int argc = 1;
    char name[] = "test_shell";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(http_get(local_request(server.port())).body, "hello");
    HttpGetResult from_thread;
    std::thread user([&] { from_thread = http_get(local_request(server.port(), "localhost")); });
    // The join must come before from_thread is read, as the other thread writes it.
    user.join();
    EXPECT_TRUE(from_thread.answered) << from_thread.error;
    EXPECT_EQ(from_thread.body, "hello");
}

#endif

}  // namespace
}  // namespace ortelan
