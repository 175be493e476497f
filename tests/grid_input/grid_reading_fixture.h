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
    // two elements per grid point and for the k points, and `extra` nodes and
    // elements more), and the tables.
    void size_grid(std::int32_t lines, std::int32_t girders, std::int32_t sways, std::int32_t extra = 0) {
        free_model_arrays(model);
        const std::int32_t points = girders * sways;
        size_model_tables(model, {.nodes = points + 10 + extra,
                                  .elements = 2 * points + 10 + extra,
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
    // The lines written to text member k so far, as UTF-8.
    std::vector<std::string> utf8_member_lines(int k) {
        std::vector<std::string> lines = member_lines(k);
        for (std::string& l : lines) l = from_cp932(l);
        return lines;
    }
    // The check listing's lines so far, as UTF-8.
    std::vector<std::string> utf8_chk_lines() { return utf8_member_lines(WF_CHK); }
    // The message boxes shown and the editor runs, as the scripted log has them.
    std::vector<std::string> boxes() const { return calls("message_box"); }
    std::vector<std::string> editor_runs() const { return calls("run_editor_and_wait"); }

    std::string name(const Name20& n) const { return from_cp932(n.trimmed()); }

    // The names of [GRID_GRID] set directly (UTF-8), and the geometry as the
    // driver prepares it: no cross line yet, nothing given, no branch point.
    void name_grid(const std::vector<std::string>& girders, const std::vector<std::string>& lines,
                   const std::vector<std::string>& sways) {
        auto fill = [](Vec<Name20>& table, std::int32_t& count, const std::vector<std::string>& names) {
            count = static_cast<std::int32_t>(names.size());
            for (std::int32_t i = 1; i <= count; ++i) table(i) = to_cp932(names[static_cast<std::size_t>(i - 1)]);
        };
        fill(model.GIRDER_NAME, model.NUMBER_GIRDER, girders);
        fill(model.LINE_NAME, model.NUMBER_LINE, lines);
        fill(model.SWAY_NAME, model.NUMBER_SWAY, sways);
        model.NUMBER_CROSS = 0;
        model.SWAY_CROSS_INDEX.fill(0);
        model.GRID_POINT_MAP.fill(-1);
        for (std::int32_t s = 1; s <= model.NUMBER_SWAY; ++s) {
            for (std::int32_t g = 1; g <= model.NUMBER_GIRDER; ++g) model.GRID_NODE(g, s) = -1;
            for (std::int32_t l = 1; l <= model.NUMBER_LINE; ++l) model.LINE_STATION(l, s) = -1.0;
        }
    }
    // Cross beam s on cross line s, named like it.
    void list_cross_lines() {
        model.NUMBER_CROSS = model.NUMBER_SWAY;
        for (std::int32_t s = 1; s <= model.NUMBER_SWAY; ++s) {
            model.CROSS_NAME(s) = model.SWAY_NAME(s);
            model.SWAY_CROSS_INDEX(s) = s;
        }
    }
    // Sets a girder's point on cross line c and marks it given at cross beam c.
    void give_girder_point(std::int32_t g, std::int32_t c, double x, double y, double z) {
        model.GIRDER_POINT(g, c, 1) = x;
        model.GIRDER_POINT(g, c, 2) = y;
        model.GIRDER_POINT(g, c, 3) = z;
        model.GRID_NODE(g, c) = 1;
    }
    void give_line_point(std::int32_t l, std::int32_t c, double x, double y, double z) {
        model.LINE_POINT(l, c, 1) = x;
        model.LINE_POINT(l, c, 2) = y;
        model.LINE_POINT(l, c, 3) = z;
        model.LINE_STATION(l, c) = 1.0;
    }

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

// A [GRID_COOR] block that gives every point of the THREE_ENTRIES grid: girder
// Gg at cross beam Ss at (10(s-1), -3(g-1), 0), line L1 at Y 1.5, L2 at -7.5.
inline std::string three_entries_points() {
    std::string block = "[GRID_COOR]\n";
    for (int s = 1; s <= 3; ++s) {
        const std::string x = std::to_string(10 * (s - 1));
        const std::string sway = " S" + std::to_string(s) + " " + x + " ";
        for (int g = 1; g <= 3; ++g) block += "G" + std::to_string(g) + sway + std::to_string(-3 * (g - 1)) + " 0\n";
        block += "L1" + sway + "1.5 0\nL2" + sway + "-7.5 0\n";
    }
    return block + "[END_GRID_COOR]\n";
}

}  // namespace ortelan::test
