#pragma once
// A grid reader run on a cleaned input written by the test: the input, check
// listing, listing and .TEM files in a temporary folder, the model tables
// allocated for given grid capacities, and the scripted platform that answers
// the boxes and records the editor.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {

class GridReadingTest : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        size_grid(4, 40, 6);
    }

    // Grid capacities as the pre-scan would give them (room for a node and
    // two elements per grid point and for the k points), and the tables.
    void size_grid(std::int32_t lines, std::int32_t girders, std::int32_t sways) {
        free_model_arrays(model);
        const std::int32_t points = girders * sways;
        size_model_tables(model, {.nodes = points + 10,
                                  .elements = 2 * points + 10,
                                  .lines = lines,
                                  .girders = girders,
                                  .sways = sways,
                                  .cross_beams = sways});
    }

    // Writes the cleaned input (UTF-8 lines joined by "\n", converted to
    // CP932) and opens the work files the readers and the generation use.
    void open_input(std::string_view utf8_text) {
        write_file_bytes(dir / "bridge_KOVA_ABD.inn", to_cp932(utf8_text));
        ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "bridge_KOVA_ABD.inn"));
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_OUT, WF_CHK, WF_TEM, WF_ZAB}));
        files.TEXT_WINDOW_UNIT = 1;
    }

    // The check listing so far, as UTF-8.
    std::string chk_text() {
        files.chk().flush();
        return from_cp932(read_file_bytes(files.WORK_FILE_NAME[WF_CHK]));
    }
    // The message boxes shown and the editor runs, as the scripted log has them.
    std::vector<std::string> boxes() const { return calls("message_box"); }
    std::vector<std::string> editor_runs() const { return calls("run_editor_and_wait"); }

    std::string name(const Name20& n) const { return from_cp932(n.trimmed()); }

    Model model;
    GridReading reading;
};

// A grid input: the title, [GRID_COMMON] with `common_rows`, then `rest`.
inline std::string grid_text(std::string_view common_rows, std::string_view rest = {}) {
    return "BRIDGE TITLE\n[GRID_COMMON]\n" + std::string(common_rows) + "[END_GRID_COMMON]\n" + std::string(rest);
}

// A [GRID_GRID] block with the three entries as given.
inline std::string grid_block(std::string_view entries) {
    return "[GRID_GRID]\n" + std::string(entries) + "[END_GRID_GRID]\n";
}

inline const std::string THREE_ENTRIES =
    "GIRDER_N_NAME 主桁 3 G1 G2 G3\nLINE_N_NAME 線 2 L1 L2\nSWAY_N_NAME 横桁 3 S1 S2 S3\n";

}  // namespace ortelan::test
