#pragma once
// A scripted platform that asks for a stop when a step shows a given progress
// text, as the Analysis menu's stop would while the step runs.
#include <string>
#include <string_view>

#include "model/request_flags.h"
#include "platform/scripted/scripted_platform.h"
#include "runtime/cp932.h"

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

}  // namespace ortelan::test
