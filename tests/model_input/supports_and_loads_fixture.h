#pragma once
// A five-node, four-element beam built in code (nodes N1..N5 numbered 1..5,
// elements E1..E4), a cleaned input written into a temporary folder, the check
// listing and the .TEM file open, and the scripted platform for the fatal
// input stop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/workfile.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {

// Node coordinates of the beam: a level first span, a rising second one.
inline constexpr double BEAM_COORD[5][3] = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 1}, {20, 0, 2}};

inline std::unique_ptr<Model> make_beam_model(int max_load_case = 8, int max_local_axis = 2,
                                              int girder_type = GIRDER_NON_COMPOSITE) {
    auto m = std::make_unique<Model>();
    m->GIRDER_TYPE = girder_type;  // before the sizing: the loads per element follow it
    size_model_tables(*m, {.nodes = 5, .elements = 4, .load_cases = max_load_case, .local_axes = max_local_axis});
    m->NUMBER_NODE = 5;
    for (int i = 1; i <= 5; ++i) {
        m->NODE_NUMBER(i) = i;
        m->NODE_NAME(i) = "N" + std::to_string(i);
        for (int d = 1; d <= 3; ++d) m->NODE_COORD(i, d) = BEAM_COORD[i - 1][d - 1];
    }
    m->NUMBER_ELEMENT = 4;
    for (int e = 1; e <= 4; ++e) {
        m->ELEMENT_NUMBER(e) = e;
        m->ELEMENT_NAME(e) = "E" + std::to_string(e);
    }
    return m;
}

class SupportsAndLoadsFixture : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("beam", {WF_CHK, WF_TEM}));
        files.TEXT_WINDOW_UNIT = 1;
    }

    // Writes the cleaned input (given in UTF-8, stored as CP932) and opens it
    // as member 1.
    void use_input(std::string_view utf8) {
        const auto path = dir / "beam_KOVA_ABD.inn";
        files.input().close();
        write_file_bytes(path, sj(utf8));
        files.WORK_FILE_NAME[WF_INPUT] = path;
        ASSERT_TRUE(files.input().open(path));
    }

    // The lines of member k so far, in UTF-8.
    std::vector<std::string> lines_of(int k) {
        std::vector<std::string> out;
        for (const auto& l : member_lines(k)) out.push_back(from_cp932(l));
        return out;
    }
    // The check listing's lines in UTF-8 (in place of the fixture's bytes).
    std::vector<std::string> chk_lines() { return lines_of(WF_CHK); }
    std::string chk_text() {
        std::string t;
        for (const auto& l : chk_lines()) t += l + "\n";
        return t;
    }
};

}  // namespace ortelan::test
