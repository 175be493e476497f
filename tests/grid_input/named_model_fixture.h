#pragma once
// A reader of the general model's later blocks run on a model built in code:
// named nodes and elements, the cleaned input written by the test, the check
// listing in a temporary folder, and the scripted platform that answers the
// stop's box and records the editor.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {

class NamedModelTest : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        size_model_tables(model, {.nodes = 20, .elements = 20});
    }

    // A node named `name` (UTF-8) with the UZ boundary code given, used by an
    // element unless `unused`; returns its index.
    std::int32_t add_node(std::string_view name, std::int32_t uz_code = 0, bool unused = false) {
        const std::int32_t n = ++model.NUMBER_NODE;
        model.NODE_NAME(n) = to_cp932(name);
        model.NODE_NUMBER(n) = n;
        model.BOUNDARY_CODE(6 * (n - 1) + 3) = uz_code;
        model.NODE_UNUSED(n) = to_logical(unused);
        return n;
    }
    std::int32_t add_element(std::string_view name) {
        const std::int32_t e = ++model.NUMBER_ELEMENT;
        model.ELEMENT_NAME(e) = to_cp932(name);
        model.ELEMENT_NUMBER(e) = e;
        return e;
    }

    // Writes the cleaned input (UTF-8, converted to CP932) and opens it with
    // the check listing.
    void open_input(std::string_view utf8_text) {
        write_file_bytes(dir / "bridge_KOVA_ABD.inn", to_cp932(utf8_text));
        ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "bridge_KOVA_ABD.inn"));
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_OUT, WF_CHK, WF_TEM}));
        files.TEXT_WINDOW_UNIT = 1;
    }

    // The check listing's lines so far, as UTF-8.
    std::vector<std::string> chk_utf8_lines() {
        std::vector<std::string> out;
        for (const std::string& l : chk_lines()) out.push_back(from_cp932(l));
        return out;
    }
    std::vector<std::string> boxes() const { return calls("message_box"); }
    std::vector<std::string> editor_runs() const { return calls("run_editor_and_wait"); }

    Model model;
};

}  // namespace ortelan::test
