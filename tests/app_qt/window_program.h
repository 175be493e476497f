#pragma once
// The program's own main program in the real Qt window (Qt's offscreen
// platform): the start-up hook and run_main_program run as app/main.cpp runs
// them, the update check and the run set-up are the real ones, and the
// calculation is a stand-in that records what it was started with. A third
// thread plays the person at the window: it reads the widgets and triggers
// menu items on the GUI thread, and answers message boxes and file dialogs
// through the backend's hooks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/qt/qt_platform.h"
#include "shell/main_program.h"

namespace ortelan::test {

// What the stand-in calculation was started with.
struct AnalysisRecord {
    std::string input;      // INPUT_FILE_NAME, CP932
    std::string extension;  // INPUT_EXTENSION
    int run_mode = 0;
    bool execute = false;  // EXECUTE_REQUESTED
    std::string menus;     // WindowProgram::menu_state()
};

class WindowProgram {
public:
    // The program started with these arguments (after its name).
    explicit WindowProgram(const std::vector<std::string>& arguments = {});
    ~WindowProgram();
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    // The body of the stand-in calculation, on the user thread after the
    // record has been taken; none: the calculation ends at once.
    std::function<void(ShellState&)> calculation;

    // Runs the program until it ends and returns its exit status. `person`
    // runs on a thread of its own meanwhile and ends the program itself; a
    // program still running 20 s after the person is done is asked to exit
    // (and the test fails).
    int run(const std::function<void()>& person);

    // ------------------------------------------------------------ the person's side

    // Runs f on the GUI thread and returns its result (never from the GUI
    // thread itself). A call the window never serves fails the test.
    template <class F>
    auto gui(F f) -> decltype(f());
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Start-up is over: menu 7 shows the version.
    bool started();
    // `count` analyses have ended and the program waits for a choice again.
    bool idle_after(std::size_t count);

    // Menu item (item 0 is the menu itself) triggered on the GUI thread, as a
    // click does; returns when its callback has returned.
    void choose(int menu, int item);
    // The frame's close button.
    void close_frame();
    std::vector<std::string> titles();         // UTF-8
    std::vector<std::string> items(int menu);  // UTF-8; separators ""
    bool enabled(int menu, int item);
    // Display, File Open, Execute, Re-open, Window Close: '+' enabled, '-' greyed.
    std::string menu_state();
    std::string status_pane(const char* name);  // UTF-8
    // Titles of the child windows that are shown, UTF-8.
    std::vector<std::string> windows();
    bool frame_visible();

    // Answers for the next file dialogs (nullopt cancels; none left: cancel)
    // and message boxes (nullopt presses Enter; none left: as nobody can).
    void answer_dialog(std::optional<std::filesystem::path> path);
    void answer_box(std::optional<MessageAnswer> answer);
    std::vector<FileDialogRequest> dialogs() const;
    std::vector<MessageBoxRequest> boxes() const;
    std::vector<AnalysisRecord> analyses() const;
    int font_dialogs() const { return font_dialogs_; }

    MainProgram& program() { return program_; }
    QtPlatform& window() { return *window_; }

private:
    template <class T>
    struct GuiCall {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> value;
    };
    // Waits for the call while the program runs; nullopt when it never came.
    template <class T>
    std::optional<T> await(GuiCall<T>& call);

    std::vector<std::string> argument_storage_;
    std::vector<char*> argv_;
    QtPlatform* window_ = nullptr;  // owned by the platform slot
    MainProgram program_;
    std::atomic<bool> running_{false};
    std::atomic<int> font_dialogs_{0};

    mutable std::mutex mutex_;
    std::deque<std::optional<std::filesystem::path>> dialog_answers_;
    std::deque<std::optional<MessageAnswer>> box_answers_;
    std::vector<FileDialogRequest> dialogs_;
    std::vector<MessageBoxRequest> boxes_;
    std::vector<AnalysisRecord> analyses_;
};

template <class T>
std::optional<T> WindowProgram::await(GuiCall<T>& call) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::unique_lock lock(call.mutex);
    while (!call.value) {
        if (!running_.load() || std::chrono::steady_clock::now() > limit) return std::nullopt;
        call.done.wait_for(lock, std::chrono::milliseconds(20));
    }
    return std::move(call.value);
}

template <class F>
auto WindowProgram::gui(F f) -> decltype(f()) {
    using R = decltype(f());
    using T = std::conditional_t<std::is_void_v<R>, bool, R>;
    auto call = std::make_shared<GuiCall<T>>();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [call, f]() mutable {
            std::optional<T> value;
            if constexpr (std::is_void_v<R>) {
                f();
                value = true;
            } else {
                value = f();
            }
            std::lock_guard lock(call->mutex);
            call->value = std::move(value);
            call->done.notify_all();
        },
        Qt::QueuedConnection);
    std::optional<T> value = await(*call);
    if (!value) ADD_FAILURE() << "the window did not answer (the program has ended?)";
    if constexpr (!std::is_void_v<R>) return value ? std::move(*value) : R{};
}

}  // namespace ortelan::test
