#pragma once
// A finished deck grid as the end of a grid reading sees it: girders G1..Gn
// and deck lines set directly, every panel carrying girder elements, the
// transverse stations from the top line, one span, the work files open and
// the names of the input and of its before-composite input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/build_grid_load_cases.h"
#include "grid_reading_fixture.h"
#include "result_store_fixture.h"

namespace ortelan::test {

class DeckTest : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        make_deck(3, {0.0, 10.0, 20.0, 30.0});
    }

    // Girders G1..G<girders> at Y = -3(g - 1), lines L1 (top, Y 1.5) and L2
    // (Y -3(girders - 1) - 1.5), cross beam S<s> on cross line s at X = xs[s - 1].
    // Every panel carries an element of every girder; one span S1 to the last
    // cross beam, its length not given. GIRDER_TYPE 1, no loads.
    void make_deck(std::int32_t girders, const std::vector<double>& xs, std::int32_t deck_loads = 4) {
        const auto sways = static_cast<std::int32_t>(xs.size());
        files.close_all();
        free_model_arrays(model);
        size_model_tables(model, {.nodes = 10,
                                  .elements = 10,
                                  .lines = 4,
                                  .girders = girders,
                                  .sways = sways,
                                  .cross_beams = sways,
                                  .deck_loads = deck_loads,
                                  .point_loads = 2});
        std::vector<std::string> g_names, s_names;
        for (int g = 1; g <= girders; ++g) g_names.push_back("G" + std::to_string(g));
        for (int s = 1; s <= sways; ++s) s_names.push_back("S" + std::to_string(s));
        name_grid(g_names, {"L1", "L2"}, s_names);
        list_cross_lines();
        const double bottom = -3.0 * (girders - 1) - 1.5;
        for (std::int32_t s = 1; s <= sways; ++s) {
            const double x = xs[static_cast<std::size_t>(s - 1)];
            for (std::int32_t g = 1; g <= girders; ++g) {
                give_girder_point(g, s, x, -3.0 * (g - 1), 0.0);
                model.GIRDER_STATION_AT_SWAY(g, s) = 1.5 + 3.0 * (g - 1);
                if (s < sways) model.GIRDER_ELEMENT(g, s) = 100 * g + s;
            }
            give_line_point(1, s, x, 1.5, 0.0);
            give_line_point(2, s, x, bottom, 0.0);
            model.LINE_STATION(1, s) = 0.0;
            model.LINE_STATION(2, s) = 1.5 - bottom;
        }
        model.UPPER_LINE_INDEX = 1;
        model.LOWER_LINE_INDEX = 2;
        model.CENTER_LINE_INDEX = 0;
        model.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
        model.NUMBER_TIME_DEPENDENT_CASE = 3;
        model.NUMBER_DECK_LOAD = 0;
        model.NUMBER_POINT_LOAD = 0;
        model.NUMBER_SPAN = 1;
        model.SPAN_SWAY(1, 1) = 1;
        model.SPAN_SWAY(1, 2) = sways;
        open_input("TITLE\n");
        open_member(WF_Z1D, dir / "bridge.Z1D");
        source.INPUT_BASE_NAME = "bridge";
        source.INPUT_STEM = to_cp932((dir / "bridge").string());
        source.FILENAME_BEFORE = to_cp932((dir / "before").string());
        source.FILENAME_BEFORE_GIVEN = "before";
    }

    // A deck load of kind `kind` named `name` (UTF-8).
    void add_deck_load(const std::string& name, std::int32_t kind = 2) {
        const std::int32_t d = ++model.NUMBER_DECK_LOAD;
        model.DECK_LOAD_KIND(d) = kind;
        model.DECK_LOAD_CASE_NAME(d) = to_cp932(name);
    }

    // Runs the build; the exit status when it ended the run, -1 when it returned.
    int build() {
        return exit_status_of([&] { build_grid_load_cases(model, files, files.binary(WF_Z1D), source); });
    }

    // The named cases 1..NUMBER_CASE_NAME in UTF-8.
    std::vector<std::string> case_names() const {
        std::vector<std::string> out;
        for (std::int32_t i = 1; i <= model.NUMBER_CASE_NAME; ++i) out.push_back(name(model.CASE_NAME(i)));
        return out;
    }

    GridLoadCaseSource source;
};

}  // namespace ortelan::test
