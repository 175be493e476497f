#pragma once
// The generated grid of the solution benchmarks and their measuring helpers.
//
// A grid of girders x cross lines (5 m panels, 2.5 m girder spacing, three
// continuous spans: vertical supports on four cross lines), a unit load at
// every node; section 1 girders, 2 cross beams. Its last load case "POINT"
// is a point load at the middle of the deck; with `dead_load` a case "DEAD"
// before it carries a uniform load on every girder element.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "frame/element_axes.h"
#include "model/model.h"
#include "support/model_capacities.h"

namespace ortelan::bench {

struct GridLoads {
    bool dead_load = false;
    // Every node's name; empty: "N" and the node's number.
    std::string node_name;
};

inline std::unique_ptr<Model> make_grid(int girders, int lines, const GridLoads& loads) {
    auto m = std::make_unique<Model>();
    const int nodes = girders * lines;
    const int elements = girders * (lines - 1) + (girders - 1) * lines;
    const int cases = loads.dead_load ? 2 : 1;
    test::size_model_tables(*m, {.nodes = nodes, .elements = elements, .load_cases = cases});
    m->GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    m->NUMBER_TIME_DEPENDENT_CASE = 3;
    m->NUMBER_NODE = nodes;
    m->NUMBER_ELEMENT = elements;
    m->NUMBER_LOAD_CASE = cases;
    if (loads.dead_load) m->LOAD_CASE_NAME(1) = "DEAD";
    m->LOAD_CASE_NAME(cases) = "POINT";
    for (int r = 1; r <= cases; ++r) m->LOAD_CASE_OUTPUT_ORDER(r) = r;
    // Section 1 girders, 2 cross beams.
    m->MATERIAL_E(1) = 2.0E8;
    m->MATERIAL_NU(1) = 0.3;
    const double props[2][4] = {{0.05, 0.02, 0.05, 0.002}, {0.02, 0.004, 0.01, 0.0005}};
    for (int s = 1; s <= 2; ++s) {
        m->SECTION_AREA(s) = props[s - 1][0];
        m->SECTION_IY(s) = props[s - 1][1];
        m->SECTION_IZ(s) = props[s - 1][2];
        m->SECTION_J(s) = props[s - 1][3];
    }
    auto id = [&](int g, int s) { return s * girders + g + 1; };
    for (int s = 0; s < lines; ++s)
        for (int g = 0; g < girders; ++g) {
            const int n = id(g, s);
            m->NODE_NUMBER(n) = n;
            m->NODE_SORTED_ORDER(n) = n;
            m->NODE_NAME(n) = loads.node_name.empty() ? "N" + std::to_string(n) : loads.node_name;
            m->NODE_COORD(n, 1) = 5.0 * s;
            m->NODE_COORD(n, 2) = 2.5 * g;
            m->NODE_INFLUENCE(n) = LOGICAL_TRUE;
        }
    int e = 0;
    auto add = [&](int a, int b, int section, int k) {
        ++e;
        m->ELEMENT_NUMBER(e) = e;
        m->ELEMENT_SORTED_ORDER(e) = e;
        m->ELEMENT_NAME(e) = "E" + std::to_string(e);
        m->ELEMENT_NODES(e, 1) = a;
        m->ELEMENT_NODES(e, 2) = b;
        m->ELEMENT_NODES(e, 3) = k;
        m->ELEMENT_SECTION(e) = section;
        m->ELEMENT_MATERIAL(e) = 1;
    };
    // Third points: a node one girder over (girders) or one line back (cross beams).
    for (int s = 0; s + 1 < lines; ++s)
        for (int g = 0; g < girders; ++g) {
            add(id(g, s), id(g, s + 1), 1, id(g == 0 ? 1 : g - 1, s));
            if (!loads.dead_load) continue;
            m->MEMBER_LOAD_COUNT(e, 1) = 1;
            m->MEMBER_LOAD_DIR(e, 1, 1) = -3;
            m->MEMBER_LOAD_VALUE(e, 1, 1, 1) = -20.0;
            m->MEMBER_LOAD_VALUE(e, 1, 2, 1) = -20.0;
            m->MEMBER_LOAD_VALUE(e, 1, 3, 1) = 0.0;
            m->MEMBER_LOAD_VALUE(e, 1, 4, 1) = -1.0;
        }
    for (int s = 0; s < lines; ++s)
        for (int g = 0; g + 1 < girders; ++g) add(id(g, s), id(g + 1, s), 2, id(g, s == 0 ? 1 : s - 1));
    compute_element_axes(*m);
    // Three continuous spans: vertical supports on four cross lines.
    const int support_lines[4] = {0, (lines - 1) / 3, 2 * (lines - 1) / 3, lines - 1};
    for (int s : support_lines)
        for (int g = 0; g < girders; ++g) {
            const int base = 6 * (id(g, s) - 1);
            m->BOUNDARY_CODE(base + 3) = 1;
            m->BOUNDARY_CODE(base + 2) = 1;
            if (s == 0) m->BOUNDARY_CODE(base + 1) = 1;
        }
    m->NODE_LOAD(6 * (id(girders / 2, lines / 2) - 1) + 3, cases) = -100.0;
    return m;
}

// A field of /proc/self/status in kB (e.g. "VmHWM:").
inline long resident_kb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}
// Starts the peak resident memory afresh from what is resident now.
inline void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace ortelan::bench
