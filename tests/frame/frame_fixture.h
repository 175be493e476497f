#pragma once
// Small models built in code for the frame tests, a check listing in a
// temporary folder, and the scripted platform for the fatal paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/request_flags.h"
#include "model/work_files.h"
#include "platform/scripted/scripted_platform.h"
#include "runtime/workfile.h"
#include "support/test_support.h"

namespace ortelan::test {

// A model with room for `nodes` nodes and `elements` elements, every table
// allocated and zero.
inline std::unique_ptr<Model> make_model(int nodes, int elements) {
    auto m = std::make_unique<Model>();
    m->MAX_NODE = nodes;
    m->MAX_ELEMENT = elements;
    m->MAX_LOAD_CASE = 1;
    m->MAX_LOCAL_AXIS = 1;
    m->MAX_SPRING = 1;
    m->MAX_LINE = 1;
    m->MAX_GIRDER = 1;
    m->MAX_SWAY = 1;
    m->MAX_CROSS = 1;
    m->MAX_DECK_LOAD = 1;
    m->MAX_POINT_LOAD = 1;
    m->MAX_LIVE_SECTION = 1;
    set_fixed_capacities(*m);
    allocate_model_arrays(*m);
    m->RENUM_WORK_1.resize(nodes);
    m->RENUM_WORK_2.resize(nodes);
    m->RENUM_WORK_3.resize(nodes);
    m->RENUM_WORK_4.resize(nodes);
    m->RENUM_TAKEN.resize(std::max(nodes, elements));
    m->RENUM_NODE_ELEMENTS.resize(nodes, m->MAX_ELEMENT_PER_NODE);
    m->RENUM_SAVED_COORD.resize(nodes, 3);
    m->RENUM_SAVED_ELEMENT_NODES.resize(elements, 3);
    m->PROFILE_COLUMN_POINTER.resize(6 * nodes);
    return m;
}

// A fixture with the scripted platform installed and a check listing open.
class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto p = std::make_unique<ScriptedPlatform>();
        scripted = p.get();
        previous = set_platform(std::move(p));
        request_flags().reset();
        files.WORK_FILE_NAME[WF_CHK] = dir / "bridge.CHK";
        files.WORK_FILE_NAME_TEXT[WF_CHK] = (dir / "bridge.CHK").string();
        ASSERT_TRUE(files.chk().open(files.WORK_FILE_NAME[WF_CHK]));
        files.TEXT_WINDOW_UNIT = 1;
    }
    void TearDown() override {
        files.close_all();
        set_platform(std::move(previous));
        request_flags().reset();
    }
    // The check listing's lines so far.
    std::vector<std::string> chk_lines() {
        files.chk().flush();
        std::vector<std::string> lines;
        read_text_lines(files.WORK_FILE_NAME[WF_CHK], lines);
        return lines;
    }
    bool chk_has(const std::string& line) {
        for (const auto& l : chk_lines())
            if (l == line) return true;
        return false;
    }
    // The scripted log lines that begin with `call|`.
    std::vector<std::string> calls(const std::string& call) const {
        std::vector<std::string> out;
        for (const auto& l : scripted->log())
            if (l.rfind(call + "|", 0) == 0) out.push_back(l);
        return out;
    }

    TempDir dir;
    WorkFileSet files;
    ScriptedPlatform* scripted = nullptr;
    std::unique_ptr<Platform> previous;
};

}  // namespace ortelan::test
