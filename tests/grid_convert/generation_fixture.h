#pragma once
// A deck grid built in the tables (as the grid reading leaves it) and the
// generation of its general model on the work files of a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "grid_convert/generate_general_model.h"
#include "grid_input/grid_reading_fixture.h"

namespace ortelan::test {

class GenerationTest : public GridReadingTest {
protected:
    // `ng` girders G1.., `ns` cross beams S1.. (cross beam s on cross line s)
    // and `nl` deck lines L1..; every girder owns its point on every cross
    // beam. Girder g lies at Y = 2.5·(g - 1), cross line c at X = 12.5·(c - 1),
    // line l at Y = -1 + 7·(l - 1); every Z is 1.25. `max_girder` is the
    // capacity of the girder tables (the offset of the grid-point codes);
    // `extra` nodes and elements more than the grid needs fit in the tables.
    void make_grid(std::int32_t ng, std::int32_t ns, std::int32_t nl, bool three_d, std::int32_t max_girder = 0,
                   std::int32_t extra = 0) {
        const std::int32_t mg = std::max(max_girder, ng);
        size_grid(std::max(nl, 1), mg, ns, extra);
        Model& m = model;
        m.NUMBER_GIRDER = ng;
        m.NUMBER_SWAY = ns;
        m.NUMBER_CROSS = ns;
        m.NUMBER_LINE = nl;
        m.ANALYSIS_TYPE_3D = three_d;
        m.MODEL_3D = three_d;
        for (std::int32_t g = 1; g <= ng; ++g) m.GIRDER_NAME(g) = "G" + std::to_string(g);
        for (std::int32_t l = 1; l <= nl; ++l) m.LINE_NAME(l) = "L" + std::to_string(l);
        for (std::int32_t s = 1; s <= ns; ++s) {
            m.SWAY_NAME(s) = "S" + std::to_string(s);
            m.SWAY_CROSS_INDEX(s) = s;
            for (std::int32_t g = 1; g <= ng; ++g) m.GRID_POINT_MAP(g, s) = -1;
        }
        for (std::int32_t c = 1; c <= ns; ++c) {
            for (std::int32_t g = 1; g <= ng; ++g) set_point(m.GIRDER_POINT, g, c, 12.5 * (c - 1), 2.5 * (g - 1), 1.25);
            for (std::int32_t l = 1; l <= nl; ++l)
                set_point(m.LINE_POINT, l, c, 12.5 * (c - 1), -1.0 + 7.0 * (l - 1), 1.25);
        }
    }

    static void set_point(Cube<double>& p, std::int32_t i, std::int32_t c, double x, double y, double z) {
        p(i, c, 1) = x;
        p(i, c, 2) = y;
        p(i, c, 3) = z;
    }

    // Generates the model of the grid with `input` as the cleaned grid input;
    // the exit status when the generation ended the run, -1 when it returned.
    int generate(std::string_view input = "TITLE\n", bool girder_first = true, std::string_view ext = "NONE") {
        open_input(input);
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { generate_general_model(model, files, girder_first, std::string(ext)); });
    }

    // The generated model text, line by line, as UTF-8.
    std::vector<std::string> zab_lines() { return utf8_member_lines(WF_ZAB); }

    // The element that starts at girder g's panel s, or at girder g on cross
    // beam s, by its number (0 when there is none).
    std::int32_t girder_element_number(std::int32_t g, std::int32_t s) const {
        const std::int32_t e = model.GIRDER_ELEMENT(g, s);
        return e > 0 ? model.ELEMENT_NUMBER(e) : 0;
    }
    std::int32_t sway_element_number(std::int32_t g, std::int32_t s) const {
        const std::int32_t e = model.SWAY_ELEMENT(g, s);
        return e > 0 ? model.ELEMENT_NUMBER(e) : 0;
    }
    std::vector<std::int32_t> element_nodes(std::int32_t e) const {
        return {model.ELEMENT_NODES(e, 1), model.ELEMENT_NODES(e, 2), model.ELEMENT_NODES(e, 3)};
    }
};

}  // namespace ortelan::test
