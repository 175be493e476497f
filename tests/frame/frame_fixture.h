#pragma once
// Small models built in code for the frame tests, a check listing in a
// temporary folder, and the scripted platform for the fatal paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "model/model.h"
#include "model/work_files.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {

// A model with room for `nodes` nodes and `elements` elements, every table
// allocated and zero.
inline std::unique_ptr<Model> make_model(int nodes, int elements) {
    auto m = std::make_unique<Model>();
    size_model_tables(*m, {.nodes = nodes, .elements = elements});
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
class FrameFixture : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_CHK}));
        files.TEXT_WINDOW_UNIT = 1;
    }
};

}  // namespace ortelan::test
