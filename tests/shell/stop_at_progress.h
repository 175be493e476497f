#pragma once
// A scripted platform that asks for a stop when a step shows a given progress
// text, as the Analysis menu's stop would while the step runs, and the test
// of a command-line run of a fixture deck stopped that way.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/model.h"
#include "model/request_flags.h"
#include "platform/scripted/scripted_platform.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/command_line_analysis.h"
#include "shell/shell_state.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {

class StopAtProgressText : public ScriptedPlatform {
public:
    enum class Match {
        whole,             // the text shown is the text
        after_percentage,  // the text shown is a percentage "nnn%" and then the text
    };
    StopAtProgressText(std::string_view utf8_text, Match match) : text_(to_cp932(utf8_text)), match_(match) {}

    void show_progress(const std::string& text) override {
        const bool hit = match_ == Match::whole
                             ? text == text_
                             : text.size() > 4 && text[3] == '%' && text.compare(4, text_.size(), text_) == 0;
        if (hit) request_flags().STOP_REQUESTED.store(true);
        ScriptedPlatform::show_progress(text);
    }

private:
    std::string text_;
    Match match_;
};

class StopAtProgressRun : public ScriptedFixture {
protected:
    // Analyses the fixture deck `fixture`, copied in as deck.abd, from the
    // command line in this process with the stop asked for at the progress
    // text: the status the run ends with, nullopt when it returns.
    std::optional<int> analyse_until_stop_at(std::string_view fixture, std::string_view utf8_text,
                                             StopAtProgressText::Match match) {
        install_scripted_as<StopAtProgressText>(utf8_text, match);
        std::filesystem::copy_file(std::filesystem::path(ORTELAN_FIXTURE_DIR) / std::string(fixture), dir / "deck.abd");
        ShellState shell;
        return analyse_from_command_line(model, shell, files, dir / "deck.abd", dir.path());
    }
    // The run's file of `extension` (e.g. ".TEM") in its results folder.
    std::filesystem::path result(std::string_view extension) const {
        return dir / "deck_計算結果" / ("deck" + std::string(extension));
    }

    Model model;
};

}  // namespace ortelan::test
