#pragma once
// A run of the general model readers on a cleaned input written by the test:
// the input, check listing, listing and .TEM files in a temporary folder, the
// model tables allocated for given capacities, and the scripted platform that
// answers the fatal stop's box.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/request_flags.h"
#include "model/work_files.h"
#include "model_input/block_frame.h"
#include "platform/scripted/scripted_platform.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "support/test_support.h"

namespace ortelan::test {

class ModelReading : public ::testing::Test {
protected:
    void SetUp() override {
        auto p = std::make_unique<ScriptedPlatform>();
        scripted = p.get();
        previous = set_platform(std::move(p));
        request_flags().reset();
    }
    void TearDown() override {
        files.close_all();
        set_platform(std::move(previous));
        request_flags().reset();
    }

    // Capacities as the pre-scan would give them, and the tables.
    void size_model(std::int32_t nodes, std::int32_t elements, std::int32_t springs = 1, std::int32_t cases = 1) {
        model.MAX_NODE = nodes;
        model.MAX_ELEMENT = elements;
        model.MAX_SPRING = springs;
        model.MAX_LOAD_CASE = cases;
        model.MAX_LOCAL_AXIS = 1;
        model.MAX_LINE = 1;
        model.MAX_GIRDER = 1;
        model.MAX_SWAY = 1;
        model.MAX_CROSS = 1;
        model.MAX_DECK_LOAD = 1;
        model.MAX_POINT_LOAD = 1;
        model.MAX_LIVE_SECTION = 1;
        set_fixed_capacities(model);
        allocate_model_arrays(model);
    }

    // Writes the cleaned input (UTF-8 text, converted to CP932) and opens the
    // work files the readers use.
    void open_input(std::string_view utf8_text) { open_input_bytes(to_cp932(utf8_text)); }
    void open_input_bytes(std::string_view cp932_text) {
        write_file_bytes(dir / "bridge_KOVA_ABD.inn", cp932_text);
        const struct {
            int member;
            const char* name;
        } members[] = {{WF_INPUT, "bridge_KOVA_ABD.inn"}, {WF_OUT, "bridge.OUT"}, {WF_CHK, "bridge.CHK"},
                       {WF_TEM, "bridge.TEM"}};
        for (const auto& mem : members) {
            files.WORK_FILE_NAME[mem.member] = dir / mem.name;
            files.WORK_FILE_NAME_TEXT[mem.member] = (dir / mem.name).string();
            ASSERT_TRUE(files.text(mem.member).open(dir / mem.name));
        }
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

    // Runs `step`; the exit status when it ended the program, -1 when it
    // returned.
    int exit_status_of(const std::function<void()>& step) {
        try {
            step();
        } catch (const ProgramEnd& e) {
            return e.status();
        }
        return -1;
    }

    // The message boxes shown, as the scripted log has them.
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& l : scripted->log())
            if (l.rfind("message_box|", 0) == 0) out.push_back(l);
        return out;
    }

    TempDir dir;
    Model model;
    WorkFileSet files;
    GeneralModelReadState state;
    ScriptedPlatform* scripted = nullptr;
    std::unique_ptr<Platform> previous;
};

// Number of times `part` occurs in `text`.
inline int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
    return n;
}

}  // namespace ortelan::test
