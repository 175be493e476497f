/*
 * Runs the real program in an offscreen Qt window while a second thread plays the person at the
 * screen. The constructor installs the platform and the hooks, so boxes and file dialogs take
 * queued answers and each analysis leaves a record. run then drives the program on the calling
 * thread and returns its exit status. Widgets are read and clicked inside functions handed to gui;
 * records and answer queues are shared between threads under mutex_.
 */
#include "window_program.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <cstdlib>
#include <thread>

#include "model/request_flags.h"
#include "runtime/program_end.h"
#include "shell/menus.h"

namespace ortelan::test {

namespace {

// Menus and items count from 1, item 0 is the menu's own title, and separators count too: after
// Open, Exit, Print_screen and a separator, the first recent file is item 5. A position past the
// end gives null.
QAction* menu_action(QMainWindow* frame, int menu, int item) {
    const auto bar = frame->menuBar()->actions();
    if (menu < 1 || menu > bar.size()) return nullptr;
    QAction* title = bar.at(menu - 1);
    if (item == 0) return title;
    const auto list = title->menu() ? title->menu()->actions() : QList<QAction*>{};
    return item <= list.size() ? list.at(item - 1) : nullptr;
}

}  // namespace

WindowProgram::WindowProgram(const std::vector<std::string>& arguments) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);  // never a window on a real display
    argument_storage_.push_back("ortelan-solverx");
    argument_storage_.insert(argument_storage_.end(), arguments.begin(), arguments.end());
    // Pointers are taken once all strings are in place, since a further push_back could move them
    // and leave argv_ dangling.
    for (std::string& a : argument_storage_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    auto owned = std::make_unique<QtPlatform>(static_cast<int>(argument_storage_.size()), argv_.data());
    window_ = owned.get();
    set_platform(std::move(owned));

    window_->set_message_auto_answer([this](const MessageBoxRequest& box) -> std::optional<MessageAnswer> {
        std::lock_guard lock(mutex_);
        boxes_.push_back(box);
        if (box_answers_.empty()) return unattended_answer(box);
        const std::optional<MessageAnswer> answer = box_answers_.front();
        box_answers_.pop_front();
        return answer;
    });
    window_->set_file_dialog_auto_answer([this](const FileDialogRequest& request) {
        std::lock_guard lock(mutex_);
        dialogs_.push_back(request);
        if (dialog_answers_.empty()) return std::optional<std::filesystem::path>();
        std::optional<std::filesystem::path> answer = dialog_answers_.front();
        dialog_answers_.pop_front();
        return answer;
    });

    program_.hooks.run_analysis = [this](ShellState& shell, WorkFileSet&) {
        AnalysisRecord record{shell.INPUT_FILE_NAME, shell.INPUT_EXTENSION, shell.RUN_MODE,
                              request_flags().EXECUTE_REQUESTED.load(), menu_state()};
        {
            // The record is built before locking because menu_state waits for the GUI thread,
            // which may itself need mutex_ to answer a box.
            std::lock_guard lock(mutex_);
            analyses_.push_back(std::move(record));
        }
        // Runs without the lock, so a test's calculation may call titles or boxes. Left unset, the
        // analysis ends at once.
        if (calculation) calculation(shell);
    };
    program_.hooks.edit_font_and_colour = [this](ShellState&, WorkFileSet&) { ++font_dialogs_; };
}

WindowProgram::~WindowProgram() {
    program_.files.close_all();
    set_platform(nullptr);
}

int WindowProgram::run(const std::function<void()>& person) {
    // Set before the thread starts, or its final wait could take the program for ended.
    running_ = true;
    std::thread person_thread([&] {
        person();
        // A failed ASSERT inside person leaves only that function, so this wait is still reached.
        // Past the limit, the stop and exit requests are raised so that the program can end and
        // the test fails instead of hanging.
        if (!wait_until([this] { return !running_.load(); })) {
            ADD_FAILURE() << "the program did not end";
            RequestFlags& f = request_flags();
            f.STOP_REQUESTED.store(true);
            raise_request(f.EXIT_REQUESTED);
        }
    });
    int status = -1;
    try {
        status = window_->run([this] { INITIALSETTINGS(program_.choice); },
                              [this] {
                                  run_main_program(program_);
                                  // Reached only when run_main_program returns; ending through
                                  // end_program gives that call's status, such as
                                  // EXIT_USER_STOPPED.
                                  return -1;
                              });
    } catch (...) {
        // Destroying a joinable std::thread terminates the process, so the person is released and
        // joined before the exception goes on.
        running_ = false;
        person_thread.join();
        throw;
    }
    running_ = false;
    person_thread.join();
    return status;
}

// ---------------------------------------------------------------- the person's side

bool WindowProgram::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool WindowProgram::started() {
    const std::vector<std::string> t = titles();
    // Only the start of the title is compared, because the note of the update check may follow the
    // version.
    return t.size() >= MENU_VERSION && t[MENU_VERSION - 1].rfind("Ver20110808", 0) == 0;
}

bool WindowProgram::idle_after(std::size_t count) {
    // The run's end enables Open first and then clears the choice; both seen
    // means the program has gone back to waiting.
    const RequestFlags& f = request_flags();
    // The record is added when an analysis starts, so the count alone does not show that it has
    // ended.
    return analyses().size() == count && enabled(MENU_FILE, 1) && !f.FILE_CHOSEN.load() && !f.INPUT_OPEN.load();
}

void WindowProgram::choose(int menu, int item) {
    const bool found = gui([&] {
        QAction* action = menu_action(window_->frame(), menu, item);
        if (!action) return false;
        action->trigger();
        return true;
    });
    // Only a missing item fails here; a greyed one still counts as found, so tests check enabled
    // separately.
    EXPECT_TRUE(found) << "no menu item " << menu << "," << item;
}

void WindowProgram::close_frame() {
    gui([this] { window_->frame()->close(); });
}

std::vector<std::string> WindowProgram::titles() {
    return gui([this] {
        std::vector<std::string> t;
        for (QAction* a : window_->frame()->menuBar()->actions()) t.push_back(a->text().toStdString());
        return t;
    });
}

std::vector<std::string> WindowProgram::items(int menu) {
    return gui([this, menu] {
        std::vector<std::string> t;
        QAction* title = menu_action(window_->frame(), menu, 0);
        if (title && title->menu())
            for (QAction* a : title->menu()->actions()) t.push_back(a->text().toStdString());
        return t;
    });
}

bool WindowProgram::enabled(int menu, int item) {
    return gui([this, menu, item] {
        QAction* action = menu_action(window_->frame(), menu, item);
        return action && action->isEnabled();
    });
}

std::string WindowProgram::menu_state() {
    std::string s;
    // One sign each for Display, Open, Execute, Re-open and Window Close, in that order: "-+--+"
    // means only Open and Close are usable.
    for (auto [menu, item] :
         {std::pair{MENU_DISPLAY, 0}, {MENU_FILE, 1}, {MENU_ANALYSIS, 1}, {MENU_ANALYSIS, 2}, {MENU_WINDOW, 1}})
        s += enabled(menu, item) ? '+' : '-';
    return s;
}

std::string WindowProgram::status_pane(const char* name) {
    return gui([this, name] {
        auto* label = window_->frame()->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text().toStdString() : std::string("(no pane)");
    });
}

std::vector<std::string> WindowProgram::windows() {
    return gui([this] {
        std::vector<std::string> t;
        // The list also holds hidden windows, which must not count as open.
        for (QMdiSubWindow* sub : window_->frame()->findChild<QMdiArea*>(QStringLiteral("client"))->subWindowList())
            if (sub->isVisible()) t.push_back(sub->windowTitle().toStdString());
        return t;
    });
}

bool WindowProgram::frame_visible() {
    return gui([this] { return window_->frame()->isVisible(); });
}

void WindowProgram::answer_dialog(std::optional<std::filesystem::path> path) {
    // Queue the answer before the click that opens the dialog; an empty optional answers it
    // without a path.
    std::lock_guard lock(mutex_);
    dialog_answers_.push_back(std::move(path));
}

void WindowProgram::answer_box(std::optional<MessageAnswer> answer) {
    std::lock_guard lock(mutex_);
    box_answers_.push_back(answer);
}

std::vector<FileDialogRequest> WindowProgram::dialogs() const {
    // A copy is returned because another thread may append to the list once the lock is released.
    std::lock_guard lock(mutex_);
    return dialogs_;
}

std::vector<MessageBoxRequest> WindowProgram::boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
}

std::vector<AnalysisRecord> WindowProgram::analyses() const {
    std::lock_guard lock(mutex_);
    return analyses_;
}

}  // namespace ortelan::test
