#pragma once
// Models built in code for the listing tests, the run's listing files in a
// temporary folder, and the scripted platform for the retry boxes.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "listings/input_echo.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/workfile.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {

struct Capacities {
    int nodes = 1, elements = 1, load_cases = 1, girders = 1, sways = 1, lines = 1;
    int deck_loads = 1, point_loads = 1, springs = 1;
};

// A model with every catalogue table allocated for the capacities, all zero.
inline std::unique_ptr<Model> make_model(const Capacities& c) {
    auto m = std::make_unique<Model>();
    size_model_tables(*m, {.nodes = c.nodes,
                           .elements = c.elements,
                           .load_cases = c.load_cases,
                           .springs = c.springs,
                           .lines = c.lines,
                           .girders = c.girders,
                           .sways = c.sways,
                           .cross_beams = c.sways,
                           .deck_loads = c.deck_loads,
                           .point_loads = c.point_loads});
    m->GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    return m;
}

// Adds a node at the next index; returns the index.
inline std::int32_t add_node(Model& m, std::int32_t number, std::string_view name, double x, double y, double z,
                             std::array<std::int32_t, 6> codes = {}) {
    const std::int32_t n = ++m.NUMBER_NODE;
    m.NODE_NUMBER(n) = number;
    m.NODE_NAME(n) = sj(name);
    m.NODE_COORD(n, 1) = x;
    m.NODE_COORD(n, 2) = y;
    m.NODE_COORD(n, 3) = z;
    for (int d = 1; d <= 6; ++d) m.BOUNDARY_CODE(6 * (n - 1) + d) = codes[static_cast<std::size_t>(d - 1)];
    return n;
}

// Adds an element at the next index (node, section and material indices);
// returns the index.
inline std::int32_t add_element(Model& m, std::int32_t number, std::string_view name, std::int32_t i, std::int32_t j,
                                std::int32_t k, std::int32_t section, std::int32_t material) {
    const std::int32_t e = ++m.NUMBER_ELEMENT;
    m.ELEMENT_NUMBER(e) = number;
    m.ELEMENT_NAME(e) = sj(name);
    m.ELEMENT_NODES(e, 1) = i;
    m.ELEMENT_NODES(e, 2) = j;
    m.ELEMENT_NODES(e, 3) = k;
    m.ELEMENT_SECTION(e) = section;
    m.ELEMENT_MATERIAL(e) = material;
    return e;
}

inline std::int32_t add_section(Model& m, std::int32_t number, std::string_view name, double a, double iy, double iz,
                                double j) {
    const std::int32_t s = ++m.NUMBER_SECTION;
    m.SECTION_NUMBER(s) = number;
    m.SECTION_NAME(s) = sj(name);
    m.SECTION_AREA(s) = a;
    m.SECTION_IY(s) = iy;
    m.SECTION_IZ(s) = iz;
    m.SECTION_J(s) = j;
    return s;
}

inline std::int32_t add_material(Model& m, std::int32_t number, std::string_view name, double e, double nu) {
    const std::int32_t k = ++m.NUMBER_MATERIAL;
    m.MATERIAL_NUMBER(k) = number;
    m.MATERIAL_NAME(k) = sj(name);
    m.MATERIAL_E(k) = e;
    m.MATERIAL_NU(k) = nu;
    return k;
}

// NODE_SORTED_ORDER and ELEMENT_SORTED_ORDER by ascending user number, and
// NODE_UNUSED for nodes that are no element's end (as the renumbering leaves
// them).
void build_orders_and_unused(Model& m);

// Splits a file's bytes at CR LF (every record must end in CR LF).
std::vector<std::string> split_records(const std::string& bytes);

// A fixture with the scripted platform installed and the listing (.OUT) and
// check listing (.CHK) of a run open in a temporary folder, which is also the
// results folder.
class ListingFixture : public ScriptedFixture {
protected:
    void SetUp() override;

    // The records of a file of the results folder.
    std::vector<std::string> records_of(const std::filesystem::path& p);
    std::vector<std::string> out_records();
    // The records of the listing as UTF-8.
    std::vector<std::string> out_utf8();
    std::vector<std::string> chk_records();
    std::vector<std::string> geo_records();

    InputEchoRun run;
};

// The listing's records from `first` on up to (not including) the first
// record equal to `stop` after it.
std::vector<std::string> records_between(const std::vector<std::string>& records, const std::string& first,
                                         const std::string& stop);

}  // namespace ortelan::test
