// OS services: paths, file information, the local clock, the configuration
// folder and starting the editor with an argument vector.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>

#include "platform/system.h"
#include "runtime/cp932.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

namespace fs = std::filesystem;
using test::sj;
using test::TempDir;

// Sets an environment variable (or removes it with nullptr) for one test.
class EnvVar {
public:
    // The old value is copied into a string before the variable is changed, because the pointer
    // from getenv may no longer be valid after setenv or unsetenv.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
        // The C library keeps the zone it last read from TZ, so tzset is called here and again in
        // the destructor to make a change take effect.
        if (name_ == "TZ") tzset();
    }
    // Guards in one block are undone in reverse order of construction, so two guards on one name
    // would still restore the first value.
    ~EnvVar() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
        if (name_ == "TZ") tzset();
    }

private:
    std::string name_;
    // Empty means that the variable did not exist, so the destructor removes it. A variable that
    // existed with no text holds an empty string here and is set back to that.
    std::optional<std::string> old_;
};

TEST(Paths, Cp932NamesRoundTripAndOthersAreRefused) {
    const std::string name = sj("/data/橋梁_計算結果/節点.abd");
    EXPECT_EQ(to_fs_path(name).native(), "/data/橋梁_計算結果/節点.abd");
    EXPECT_EQ(cp932_path(to_fs_path(name)), name);

    const fs::path korean = "/data/한국.abd";  // Hangul has no CP932 form
    EXPECT_EQ(try_cp932_path(korean), std::nullopt);
    // The exception is caught by hand because its text is checked as well: it must name the path
    // and the encoding that failed.
    try {
        cp932_path(korean);
        FAIL() << "no error";
    } catch (const PathError& e) {
        EXPECT_NE(std::string(e.what()).find("/data/한국.abd"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("CP932"), std::string::npos) << e.what();
    }

    // Argument 0, the program name, is left out of the result, so three arguments give two
    // strings.
    const char* ok[] = {"ortelan-solverx", "/data/節点.abd", "a"};
    EXPECT_EQ(cp932_arguments(3, ok), (std::vector<std::string>{sj("/data/節点.abd"), "a"}));
    const char* bad[] = {"ortelan-solverx", "/data/한국.abd"};
    EXPECT_THROW(cp932_arguments(2, bad), PathError);
}

TEST(Clock, PackedLocalTimesAreWholeSecondsOnOneScale) {
    struct Case {
        LocalDateTime t;
        std::int64_t packed;
    };
    // Seconds since 1970-01-01 00:00:00 of the calendar, computed by hand.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0, 0}, 0},
        {{2001, 2, 3, 4, 5, 6, 99}, 11356LL * 86400 + 4 * 3600 + 5 * 60 + 6},  // hundredths dropped
        {{2000, 2, 29, 23, 59, 59, 0}, 11016LL * 86400 + 86399},                // leap day
        {{2000, 3, 1, 0, 0, 0, 0}, 11017LL * 86400},
        {{1969, 12, 31, 23, 59, 59, 0}, -1},
    };
    // Unpacking is checked by packing again, since the hundredths cannot come back: 99 in the
    // second case is lost. The day check covers rounding below zero, where -1 must become the last
    // second of 31 December and not a time on 1 January.
    for (const auto& c : cases) {
        EXPECT_EQ(pack_local_time(c.t), c.packed) << c.t.year << "-" << c.t.month << "-" << c.t.day;
        const LocalDateTime u = unpack_local_time(c.packed);
        EXPECT_EQ(pack_local_time(u), c.packed);
        EXPECT_EQ(u.day, c.t.day);
    }
    // A month beyond 12 carries into the year.
    EXPECT_EQ(pack_local_time({2000, 13, 1, 0, 0, 0, 0}), pack_local_time({2001, 1, 1, 0, 0, 0, 0}));

    const LocalDateTime now = local_now();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.hundredths, 0);
    EXPECT_LE(now.hundredths, 99);
}

TEST(Files, SizeAndLastWriteTimeInLocalSeconds) {
    TempDir dir;
    const std::string path = cp932_path(dir / "節点.abd");
    test::write_file_bytes(to_fs_path(path), "12345");
    // 2001-02-03 04:05:06 UTC as the file's modification time.
    const std::time_t utc = 11356LL * 86400 + 4 * 3600 + 5 * 60 + 6;
    const timeval times[2] = {{utc, 0}, {utc, 0}};
    // The time checks below have no meaning if the time was not set, so the test stops here on
    // failure.
    ASSERT_EQ(utimes(to_fs_path(path).c_str(), times), 0);

    EXPECT_TRUE(file_exists(path));
    EXPECT_EQ(file_size(path), 5);
    {
        EnvVar tz("TZ", "UTC0");
        EXPECT_EQ(file_write_time(path), pack_local_time({2001, 2, 3, 4, 5, 6, 0}));
    }
    {
        // The first guard's block has ended, so TZ is back to its old value before this one
        // records it. The file is unchanged and only the zone differs: hour 4 plus 9 gives hour
        // 13.
        EnvVar tz("TZ", "JST-9");  // nine hours ahead of UTC
        EXPECT_EQ(file_write_time(path), pack_local_time({2001, 2, 3, 13, 5, 6, 0}));
    }

    const std::string missing = cp932_path(dir / "無い.abd");
    EXPECT_FALSE(file_exists(missing));
    EXPECT_EQ(file_size(missing), std::nullopt);
    EXPECT_EQ(file_write_time(missing), std::nullopt);

    const std::string folder = cp932_path(dir / "橋_計算結果");
    EXPECT_TRUE(create_folder(folder));
    EXPECT_TRUE(create_folder(folder));  // existing
    EXPECT_TRUE(fs::is_directory(to_fs_path(folder)));
    // Only the last folder of the path is created. Here its parent is missing as well, so the call
    // reports failure.
    EXPECT_FALSE(create_folder(cp932_path(dir / "no" / "parent")));
    // The folder exists, but a size is given for files only.
    EXPECT_EQ(file_size(folder), std::nullopt);

    EXPECT_TRUE(delete_file(path));
    EXPECT_FALSE(file_exists(path));
    EXPECT_FALSE(delete_file(path));
    EXPECT_TRUE(current_directory().has_value());
}

TEST(ConfigFolder, UnderXdgConfigHomeWithUserOnlyPermissions) {
    TempDir dir;
    // Two levels are missing at the first call, this folder and the program's own folder in it, so
    // config_folder has to create both.
    const fs::path home = dir / "config home";  // does not exist yet
    {
        EnvVar xdg("XDG_CONFIG_HOME", home.c_str());
        const fs::path folder = config_folder();
        EXPECT_EQ(folder, home / "ortelan-solverx");
        struct stat st{};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask removes the file type bits, which st_mode also carries, and leaves the nine
        // permission bits.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(config_folder(), folder);  // a second call finds it
    }
    {
        // Without XDG_CONFIG_HOME (or with a relative one) it is under ~/.config.
        EnvVar xdg("XDG_CONFIG_HOME", "relative");
        EnvVar h("HOME", dir.path().c_str());
        EXPECT_EQ(config_folder(), dir / ".config" / "ortelan-solverx");
    }
    {
        fs::create_directory(dir / "ro");
        // Without write permission no subfolder can be made in it.
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        EnvVar xdg("XDG_CONFIG_HOME", (dir / "ro").c_str());
        // The superuser is not held back by permission bits, so the folder would be created and
        // nothing thrown.
        if (geteuid() != 0) {
            EXPECT_THROW(config_folder(), PathError);
        }
    }
}

// A fake editor that writes its arguments, one per line in brackets, into the
// marker file named by $MARKER.
fs::path write_fake_editor(const TempDir& dir) {
    // The count line is written with > and empties the marker first, so the second run in the test
    // below does not add to the first. The exit status 3 differs from plain success and from 127,
    // which shows that the script's own status is passed on.
    const fs::path script = dir / "fake-editor";
    test::write_file_bytes(script,
                           "#!/bin/sh\n"
                           "printf '%s\\n' \"$#\" > \"$MARKER\"\n"
                           "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$MARKER\"; done\n"
                           "exit 3\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST(Editor, StartedWithAnArgumentVectorAndWaitedFor) {
    TempDir dir;
    const fs::path editor = write_fake_editor(dir);
    const fs::path marker = dir / "marker";
    // Blanks, quotes and $HOME would be split or expanded by a shell. The name must arrive as one
    // unchanged argument. No such file is created, since the script only records the name.
    const fs::path listing = dir / "my \"check\" $HOME 'list' 節点.chk";
    EnvVar m("MARKER", marker.c_str());
    {
        // The value is split at the blank, so the script sees two arguments, --wait and the
        // listing. EDITOR names a program that does not exist, which shows that VISUAL is taken
        // first.
        EnvVar visual("VISUAL", (editor.native() + " --wait").c_str());
        EnvVar ed("EDITOR", "/nonexistent/editor");
        const SpawnResult r = run_editor(cp932_path(listing));
        ASSERT_TRUE(r.started) << r.error;
        EXPECT_EQ(r.exit_status, 3);  // waited for: the marker is complete
        EXPECT_EQ(test::read_file_bytes(marker), "2\n[--wait]\n[" + listing.native() + "]\n");
    }
    {
        EnvVar visual("VISUAL", nullptr);
        EnvVar ed("EDITOR", editor.c_str());
        EXPECT_EQ(editor_command(listing), (std::vector<std::string>{editor.native(), listing.native()}));
        ASSERT_TRUE(run_editor(cp932_path(listing)).started);
        EXPECT_EQ(test::read_file_bytes(marker), "1\n[" + listing.native() + "]\n");
    }
    {
        EnvVar visual("VISUAL", "");
        // With EDITOR removed too, the command falls back to xdg-open.
        EnvVar ed("EDITOR", nullptr);
        EXPECT_EQ(editor_command(listing), (std::vector<std::string>{"xdg-open", listing.native()}));
    }
}

TEST(Editor, MissingProgramIsReported) {
    const SpawnResult r = run_and_wait({"/nonexistent/ortelan-editor", "x"});
    // A failed start may show up in either of two ways: as an error from the call, or as status
    // 127, which a child conventionally returns when its program cannot be executed.
    EXPECT_TRUE(!r.started || r.exit_status == 127);
    if (!r.started) {
        EXPECT_NE(r.error.find("/nonexistent/ortelan-editor"), std::string::npos);
    }
    // An empty vector names no program, so nothing is started.
    EXPECT_FALSE(run_and_wait({}).started);
}

}  // namespace
}  // namespace ortelan
