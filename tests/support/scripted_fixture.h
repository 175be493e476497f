#pragma once
// The set-up most tests of the program share: a scripted platform installed in
// place of whatever was there (and put back afterwards), the request flags
// cleared before and after, the run's work files in a temporary folder, and the
// configuration folder pointed somewhere else for a while. Each piece also
// stands alone for a test that needs only that one.
//
// Header only: the test_support library links the runtime alone, while every
// test program that includes this links the model and the platform anyway.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/request_flags.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "platform/scripted/scripted_platform.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"
#include "support/test_support.h"
#include "support/work_members.h"

namespace ortelan::test {

// The lines that begin with `prefix`, in their order.
inline std::vector<std::string> lines_beginning(const std::vector<std::string>& lines, std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.starts_with(prefix)) out.push_back(l);
    return out;
}

// XDG_CONFIG_HOME names `folder` while this object lives; afterwards it has
// its old value again, or is unset when it had none.
class ConfigHome {
public:
    explicit ConfigHome(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHome() {
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    std::optional<std::string> saved_;
};

// A fresh scripted platform installed while this object lives; the platform
// installed before it (if any) is put back at the end.
class ScriptedPlatformScope {
public:
    explicit ScriptedPlatformScope(std::vector<std::string> arguments = {}) : previous_(set_platform(nullptr)) {
        replace(std::move(arguments));
    }
    ~ScriptedPlatformScope() { set_platform(std::move(previous_)); }
    ScriptedPlatformScope(const ScriptedPlatformScope&) = delete;
    ScriptedPlatformScope& operator=(const ScriptedPlatformScope&) = delete;

    // Installs another fresh scripted platform with `arguments` as its command
    // line; the current one is destroyed before the new one is made.
    ScriptedPlatform& replace(std::vector<std::string> arguments = {}) {
        return replace_with<ScriptedPlatform>(std::move(arguments));
    }
    // The same with a scripted platform of a test's own kind (one that acts
    // on some calls as a user would), made from `args`.
    template <class P, class... Args>
    P& replace_with(Args&&... args) {
        set_platform(nullptr);
        auto owned = std::make_unique<P>(std::forward<Args>(args)...);
        P& made = *owned;
        current_ = &made;
        set_platform(std::move(owned));
        return made;
    }
    ScriptedPlatform& get() const { return *current_; }

private:
    std::unique_ptr<Platform> previous_;
    ScriptedPlatform* current_ = nullptr;
};

// A test with a scripted platform and clean request flags, a temporary folder
// and the run's work files (none open until the test opens some; all closed
// at the end).
class ScriptedFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform_.emplace();
        scripted = &platform_->get();
        request_flags().reset();
    }
    void TearDown() override {
        files.close_all();
        platform_.reset();
        scripted = nullptr;
        request_flags().reset();
    }

    // Puts a fresh scripted platform with `arguments` as its command line in
    // place of the test's current one (TearDown still puts back the platform
    // that SetUp found).
    ScriptedPlatform& install_scripted(std::vector<std::string> arguments = {}) {
        scripted = &platform_->replace(std::move(arguments));
        return *scripted;
    }
    // The same with a scripted platform of the test's own kind.
    template <class P, class... Args>
    P& install_scripted_as(Args&&... args) {
        P& made = platform_->replace_with<P>(std::forward<Args>(args)...);
        scripted = &made;
        return made;
    }

    // Names member k `path` (and gives the same as its text) and opens it.
    void open_member(int k, const std::filesystem::path& path) { open_work_member(files, k, path); }
    // Opens the members as `<base_name><member's extension>` in the folder,
    // e.g. bridge.CHK.
    void open_members(std::string_view base_name, std::initializer_list<int> members) {
        open_work_members(files, dir.path(), base_name, members);
    }

    // The scripted log lines of one kind of call: those that begin with `call|`.
    std::vector<std::string> calls(const std::string& call) const {
        return lines_beginning(scripted->log(), call + "|");
    }

    // Runs `step`; the exit status when it ended the program, -1 when it
    // returned.
    static int exit_status_of(const std::function<void()>& step) {
        try {
            step();
        } catch (const ProgramEnd& e) {
            return e.status();
        }
        return -1;
    }

    // The lines written to text member k so far, as bytes without line ends.
    std::vector<std::string> member_lines(int k) { return work_member_lines(files, k); }
    std::vector<std::string> chk_lines() { return member_lines(WF_CHK); }
    // Whether the check listing holds `line` as a whole line.
    bool chk_has(const std::string& line) {
        for (const auto& l : chk_lines())
            if (l == line) return true;
        return false;
    }

    TempDir dir;
    WorkFileSet files;
    ScriptedPlatform* scripted = nullptr;

private:
    std::optional<ScriptedPlatformScope> platform_;
};

}  // namespace ortelan::test
