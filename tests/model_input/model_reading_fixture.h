#pragma once
// A run of the general model readers on a cleaned input written by the test:
// the input, check listing, listing and .TEM files in a temporary folder, the
// model tables allocated for given capacities, and the scripted platform that
// answers the fatal stop's box.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/work_files.h"
#include "model_input/block_frame.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {

class ModelReading : public ScriptedFixture {
protected:
    // Capacities as the pre-scan would give them, and the tables.
    void size_model(std::int32_t nodes, std::int32_t elements, std::int32_t springs = 1, std::int32_t cases = 1) {
        size_model_tables(model, {.nodes = nodes, .elements = elements, .load_cases = cases, .springs = springs});
    }

    // Writes the cleaned input (UTF-8 text, converted to CP932) and opens the
    // work files the readers use.
    void open_input(std::string_view utf8_text) { open_input_bytes(to_cp932(utf8_text)); }
    void open_input_bytes(std::string_view cp932_text) {
        write_file_bytes(dir / "bridge_KOVA_ABD.inn", cp932_text);
        ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "bridge_KOVA_ABD.inn"));
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_OUT, WF_CHK, WF_TEM}));
        files.TEXT_WINDOW_UNIT = 1;
    }

    // A work file's text so far, as UTF-8.
    std::string text_of(int member) {
        files.text(member).flush();
        return from_cp932(read_file_bytes(files.WORK_FILE_NAME[member]));
    }
    std::string chk_text() { return text_of(WF_CHK); }
    std::string tem_text() { return text_of(WF_TEM); }
    std::string out_text() { return text_of(WF_OUT); }

    // The message boxes shown, as the scripted log has them.
    std::vector<std::string> boxes() const { return calls("message_box"); }

    Model model;
    GeneralModelReadState state;
};

// Number of times `part` occurs in `text`.
inline int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
    return n;
}

}  // namespace ortelan::test
