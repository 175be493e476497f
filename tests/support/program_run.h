#pragma once
// Runs the built ortelan-solverx as a child process on the console backend
// (no display in its environment, its own configuration folder), for the
// tests that look at the program as a user runs it.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace ortelan::test {

inline const std::filesystem::path& program_path() {
    static const std::filesystem::path p = std::filesystem::path(ORTELAN_BINARY_DIR) / "app" / "ortelan-solverx";
    return p;
}

struct ProgramOptions {
    // The largest file the program may write (RLIMIT_FSIZE, SIGXFSZ left at
    // its default as a shell leaves it), as on a disk that fills up; none
    // when empty. The output then goes through a pipe, as to a terminal, so
    // that the limit binds the program's own files only.
    std::optional<rlim_t> file_size_limit;
    // Run under this user and group id (only a root test may switch), so
    // that file permissions hold for the program; none when empty.
    std::optional<uid_t> run_as;
    // Standard input is a pipe that nobody writes to: a program that read it
    // would wait until the watchdog ends it.
    bool blocking_stdin = false;
    // The watchdog: a program still running after this is killed and the run
    // reported as timed out (generous; it only keeps a hanging program from
    // hanging the test).
    std::chrono::seconds watchdog{60};
    // Names set (a value) or removed (nullopt) in the program's environment,
    // after the display names are removed.
    std::map<std::string, std::optional<std::string>> environment;
    // The largest address space of the program (RLIMIT_AS), so that a run
    // that does allocate huge tables fails at once instead of taking the
    // machine's memory; none when empty.
    std::optional<rlim_t> address_limit;
};

struct ProgramRun {
    int status = -1;  // the exit status; -1 when killed or ended by a signal
    bool timed_out = false;
    std::string output;  // standard output and error (CP932 and UTF-8 bytes)
    long peak_kb = 0;    // the largest resident size of the program
};

// Runs the program in `folder` with the arguments; the configuration folder
// is folder/config, and the environment names no display and no Qt platform
// unless options.environment sets them.
inline ProgramRun run_program(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                              const ProgramOptions& options = {}) {
    const std::filesystem::path log = folder / "program.log";
    int in[2] = {-1, -1};
    if (options.blocking_stdin && pipe(in) != 0) return {};
    int out[2] = {-1, -1};
    const bool piped = options.file_size_limit.has_value();
    if (piped && pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) unsetenv(name);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        for (const auto& [name, value] : options.environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        if (options.address_limit) {
            const rlimit limit{*options.address_limit, *options.address_limit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        if (chdir(folder.c_str()) != 0) _exit(120);
        if (piped) {
            if (dup2(out[1], 1) < 0 || dup2(out[1], 2) < 0) _exit(121);
            close(out[0]);
            close(out[1]);
        } else if (!freopen(log.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) {
            _exit(121);
        }
        if (options.blocking_stdin) {
            if (dup2(in[0], 0) < 0) _exit(123);
            close(in[0]);
            close(in[1]);
        }
        if (options.file_size_limit) {
            signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit {};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *options.file_size_limit;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
        }
        if (options.run_as && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(*options.run_as)) != 0 ||
                               setuid(*options.run_as) != 0))
            _exit(125);
        std::vector<char*> argv{const_cast<char*>(program_path().c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program_path().c_str(), argv.data());
        _exit(122);
    }
    if (options.blocking_stdin) close(in[0]);
    ProgramRun r;
    // What the pipe holds so far; the program must not block on a full pipe.
    const auto take_output = [&] {
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            r.output.append(buffer, static_cast<std::size_t>(n));
    };
    if (piped) {
        close(out[1]);
        fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
    }
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + options.watchdog;
    for (;;) {
        if (piped) take_output();
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0) {
            if (piped) close(out[0]);
            return r;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (options.blocking_stdin) close(in[1]);
    r.status = !r.timed_out && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (piped) {
        take_output();
        close(out[0]);
    } else {
        r.output = read_file_bytes(log);
    }
    r.peak_kb = usage.ru_maxrss;
    return r;
}

// The values of the row of `name` in the first table of a listing (text with
// CR LF or LF line ends) whose header begins with `table` and names the load
// case; empty when there is none.
inline std::vector<double> table_row(const std::string& listing, const std::string& table, const std::string& load_case,
                                     const std::string& name) {
    std::istringstream in(listing);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(" " + table, 0) == 0) {
            std::istringstream h(line.substr(line.find('=') + 1));
            std::string c;
            h >> c;
            inside = c == load_case;
            continue;
        }
        std::istringstream fields(line);
        std::string first;
        if (!inside || !(fields >> first) || first != name) continue;
        std::vector<double> values;
        double v = 0;
        while (fields >> v) values.push_back(v);
        return values;
    }
    return {};
}

}  // namespace ortelan::test
