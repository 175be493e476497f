#pragma once
// A card-image conversion run on a file written by the test: the input as
// the user wrote it and its cleaned copy (member 1) made by the run's copy
// rules, the check listing, the .ZUC and the run's other members in a
// temporary folder, the tables sized by the run's pre-scan from the first
// data set, and the scripted platform that answers the boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid_convert/cleaned_copy.h"
#include "grid_convert/ucg_card_deck.h"
#include "grid_convert/ucg_conversion.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/workfile.h"
#include "shell/prescan.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {

class UcgGridTest : public ScriptedFixture {
protected:
    // Writes the input (CP932 lines), makes its cleaned copy, opens the
    // members and sizes the tables from the copy by the run's pre-scan;
    // GIRDER_TYPE is 1 as at the start of the reading.
    void prepare(const std::vector<std::string>& raw) {
        ASSERT_TRUE(write_text_lines(input_path(), raw));
        ASSERT_NO_FATAL_FAILURE(write_cleaned_copy());
        files.RESULTS_FOLDER = dir / "bridge_計算結果";
        std::filesystem::create_directories(files.RESULTS_FOLDER);
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_OUT, WF_CHK, WF_TEM, WF_ZUC, WF_Z1D}));
        files.TEXT_WINDOW_UNIT = 1;
        free_model_arrays(model);
        prescan_input(files.chk(), files.input(), ".ucg", model.counts());
        model.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
        set_fixed_capacities(model);
        allocate_model_arrays(model);
    }
    // The cleaned copy made again from the input file by the run's copy
    // rules (member 1, reopened on the copy).
    void write_cleaned_copy() {
        files.close(WF_INPUT);
        ASSERT_NO_FATAL_FAILURE(make_cleaned_copy(input_path(), dir / "bridge_clean.ucg"));
        ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "bridge_clean.ucg"));
    }
    std::filesystem::path input_path() const { return dir / "bridge.ucg"; }

    UcgInputNames names() const { return UcgInputNames{"bridge", (dir / "bridge").string(), input_path()}; }
    // Converts the data set; the exit status when the conversion ended the
    // run, -1 when it returned.
    int convert() {
        return exit_status_of([&] { convert_ucg_input(model, files, names()); });
    }
    int convert_file(const std::vector<std::string>& raw) {
        prepare(raw);
        if (HasFatalFailure()) return -2;
        return convert();
    }

    // The check listing so far, as UTF-8.
    std::string chk_text() {
        files.chk().flush();
        return from_cp932(read_file_bytes(files.WORK_FILE_NAME[WF_CHK]));
    }
    std::vector<std::string> boxes() const { return calls("message_box"); }
    std::vector<std::string> editor_runs() const { return calls("run_editor_and_wait"); }
    std::string name(const Name20& n) const { return from_cp932(n.trimmed()); }
    std::vector<std::string> sway_names() const {
        std::vector<std::string> out;
        for (std::int32_t s = 1; s <= model.NUMBER_SWAY; ++s) out.push_back(name(model.SWAY_NAME(s)));
        return out;
    }
    std::vector<std::string> node_names() const {
        std::vector<std::string> out;
        for (std::int32_t k = 1; k <= model.NUMBER_NODE; ++k) out.push_back(name(model.NODE_NAME(k)));
        return out;
    }
    // The node number of the grid point of girder g at every cross beam.
    std::vector<std::int32_t> girder_nodes(std::int32_t g) const {
        std::vector<std::int32_t> out;
        for (std::int32_t s = 1; s <= model.NUMBER_SWAY; ++s) out.push_back(model.GRID_NODE(g, s));
        return out;
    }
    // The member of girder g in every interval, by its end nodes ("" none).
    std::vector<std::string> girder_members(std::int32_t g) const {
        std::vector<std::string> out;
        for (std::int32_t s = 1; s < model.NUMBER_SWAY; ++s) {
            const std::int32_t e = model.GIRDER_ELEMENT(g, s);
            out.push_back(e > 0 ? std::to_string(model.ELEMENT_NODES(e, 1)) + "-" +
                                      std::to_string(model.ELEMENT_NODES(e, 2))
                                : "");
        }
        return out;
    }

    Model model;
};

}  // namespace ortelan::test
