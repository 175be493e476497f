#pragma once
// The deck-load reader run on a grid of 3 girders G1..G3, 4 deck lines L1..L4
// and 5 cross beams S1..S5 (cross beam s on cross line s at X = 10(s - 1);
// the girders at Y = 0, -3, -6; the lines at Y = 1, -1.5, -4.5, -8).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "grid_input/read_grid_load.h"
#include "grid_reading_fixture.h"

namespace ortelan::test {

class DeckLoadTest : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        size_deck(10);
    }

    void size_deck(std::int32_t deck_loads) {
        free_model_arrays(model);
        size_model_tables(model, {.nodes = 30,
                                  .elements = 40,
                                  .lines = 4,
                                  .girders = 3,
                                  .sways = 5,
                                  .cross_beams = 5,
                                  .deck_loads = deck_loads,
                                  .point_loads = 4});
        name_grid({"G1", "G2", "G3"}, {"L1", "L2", "L3", "L4"}, {"S1", "S2", "S3", "S4", "S5"});
        list_cross_lines();
        const double line_y[] = {1.0, -1.5, -4.5, -8.0};
        for (std::int32_t s = 1; s <= 5; ++s) {
            const double x = 10.0 * (s - 1);
            for (std::int32_t g = 1; g <= 3; ++g) give_girder_point(g, s, x, -3.0 * (g - 1), 0.0);
            for (std::int32_t l = 1; l <= 4; ++l) give_line_point(l, s, x, line_y[l - 1], 0.0);
        }
    }

    // Reads the deck-load block of a cleaned input holding `text` (UTF-8)
    // after a title line; the exit status, or -1 when the reader returned.
    int read(std::string_view text) {
        open_input("TITLE\n" + std::string(text));
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { read_grid_load(model, files, errors); });
    }

    double value(std::int32_t i, std::int32_t j, std::int32_t s, std::int32_t k) const {
        return model.DECK_LOAD_SURFACE(i, j, s, k);
    }

    std::int32_t errors = 0;
};

}  // namespace ortelan::test
