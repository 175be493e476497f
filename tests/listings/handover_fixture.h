#pragma once
// The hand-over tests' run: girders of grid points and panel elements filled
// in code, named cases, the case-result members written with chosen values,
// and the hand-over files read back as UTF-8 lines.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "listings/detail_fixture.h"
#include "listings/handover_files.h"

namespace ortelan::test {

// `girders` x `sways` grid points, node index (g - 1) x sways + s numbered
// 100 g + s, mapped in GRID_POINT_MAP and GRID_NODE; every girder gets a
// 10 m element in every panel (GIRDER_ELEMENT), of section 1 (axes not
// swapped). Section 2 has its axes swapped.
inline std::unique_ptr<Model> make_girder_model(int girders, int sways) {
    auto mp = make_model({.nodes = std::max(girders * sways, 1),
                          .elements = std::max(girders * (sways - 1), 2),  // two sections at least
                          .girders = std::max(girders, 1),
                          .sways = std::max(sways, 1)});
    Model& m = *mp;
    m.NUMBER_GIRDER = girders;
    m.NUMBER_SWAY = sways;
    add_material(m, 1, "STEEL", 2.0E8, 0.3);
    add_section(m, 1, "GIRDER", 0.1, 0.01, 0.02, 0.001);
    add_section(m, 2, "SWAPPED", 0.1, 0.01, 0.02, 0.001);
    m.SECTION_FLAG(2) = LOGICAL_TRUE;
    for (int g = 1; g <= girders; ++g)
        for (int s = 1; s <= sways; ++s) {
            const std::int32_t n = add_node(m, 100 * g + s, "G" + std::to_string(g) + "-S" + std::to_string(s),
                                            10.0 * (s - 1), 3.0 * (g - 1), 0.0);
            m.GRID_POINT_MAP(g, s) = n;
            m.GRID_NODE(g, s) = n;
        }
    for (int g = 1; g <= girders; ++g)
        for (int s = 1; s < sways; ++s) {
            const std::int32_t i = (g - 1) * sways + s;
            const std::int32_t e = add_element(m, 10 * g + s, "E", i, i + 1, i, 1, 1);
            m.ELEMENT_LENGTH(e) = 10.0;
            m.GIRDER_ELEMENT(g, s) = e;
        }
    return mp;
}

class HandoverFixture : public DetailFixture {
protected:
    void SetUp() override {
        DetailFixture::SetUp();
        handover.INPUT_BASE_NAME = "bridge";
    }

    std::filesystem::path handover_path(HandoverFile f) const {
        return handover_file_path(files, handover.INPUT_BASE_NAME, f);
    }

    // The lines of a hand-over file as UTF-8.
    std::vector<std::string> handover_lines(HandoverFile f) {
        std::vector<std::string> lines;
        for (const auto& r : records_of(handover_path(f))) lines.push_back(from_cp932(r));
        return lines;
    }

    std::vector<std::string> chk_utf8() {
        std::vector<std::string> lines;
        for (const auto& r : chk_records()) lines.push_back(from_cp932(r));
        return lines;
    }

    HandoverRun handover;
    HandoverFilesWritten written;
};

}  // namespace ortelan::test
