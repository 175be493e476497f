#pragma once
// A 3-D deck grid with an [ARCH] block generated into the model tables, and
// the look-ups the arch tests share: nodes and elements by name, their
// numbers, points and ends.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid_convert/generation_fixture.h"
#include "grid_input/arch_reading.h"
#include "model_input/read_general_model.h"
#include "runtime/clean_line.h"
#include "runtime/cp932.h"

namespace ortelan::test {

// An AR_Gi_COLUMN row at cross beam `s` without cross ties or sway bracing,
// with a line "Gg COL STEEL `height` `segments`" for each of the first
// `girders` girders, every segment but the top one 1.0 high.
inline std::string arch_column_row(const std::string& s, std::int32_t girders, const std::string& height,
                                   std::int32_t segments) {
    std::string rows = "AR_Gi_COLUMN " + s + " NONE NONE NONE NONE 000000\n";
    for (std::int32_t g = 1; g <= girders; ++g) {
        rows += "G" + std::to_string(g) + " COL STEEL " + height + " " + std::to_string(segments);
        for (std::int32_t j = 1; j < segments; ++j) rows += " 1.0";
        rows += "\n";
    }
    return rows;
}

class ArchTest : public GenerationTest {
protected:
    // `ng` girders G1.. at Y = 2.5·(g - 1) and `ns` cross beams S1.. at
    // X = 12.5·(s - 1), every point at Z 1.25, with room for the arch.
    void make_arch_grid(std::int32_t ng, std::int32_t ns, std::int32_t room = 2000) {
        make_grid(ng, ns, 1, true, 0, room);
    }

    // An ArchReading of the grid as the block's reading starts it (no cross
    // beam a column position yet), for the row readers run alone.
    std::unique_ptr<ArchReading> start_arch_reading(bool girder_first = true) {
        return std::make_unique<ArchReading>(model, files,
                                             grid_numbering(model.NUMBER_GIRDER, model.NUMBER_SWAY, girder_first));
    }

    // Generates the model with `rows` as the [ARCH] block (after `blocks`);
    // the exit status, -1 when the generation returned.
    int generate_arch(const std::string& rows, bool girder_first = true, const std::string& blocks = {}) {
        return generate("TITLE\n" + blocks + "[ARCH]\n" + rows + "[END_ARCH]\n", girder_first);
    }

    // The index of the node or element named `utf8` (first match), 0 when none.
    std::int32_t node(std::string_view utf8) const { return find(model.NODE_NAME, model.NUMBER_NODE, utf8); }
    std::int32_t element(std::string_view utf8) const { return find(model.ELEMENT_NAME, model.NUMBER_ELEMENT, utf8); }
    // How many nodes or elements carry the name.
    std::int32_t nodes_named(std::string_view utf8) const { return count(model.NODE_NAME, model.NUMBER_NODE, utf8); }
    std::int32_t elements_named(std::string_view utf8) const {
        return count(model.ELEMENT_NAME, model.NUMBER_ELEMENT, utf8);
    }

    // The number and the point of the named node (it must exist).
    std::int32_t node_number(std::string_view utf8) const {
        const std::int32_t n = node(utf8);
        EXPECT_GT(n, 0) << utf8;
        return n > 0 ? model.NODE_NUMBER(n) : 0;
    }
    std::array<double, 3> node_point(std::string_view utf8) const {
        const std::int32_t n = node(utf8);
        EXPECT_GT(n, 0) << utf8;
        if (n <= 0) return {0.0, 0.0, 0.0};
        return {model.NODE_COORD(n, 1), model.NODE_COORD(n, 2), model.NODE_COORD(n, 3)};
    }
    // The number and the node numbers I, J, K of the named element.
    std::array<std::int32_t, 4> element_row(std::string_view utf8) const {
        const std::int32_t e = element(utf8);
        EXPECT_GT(e, 0) << utf8;
        if (e <= 0) return {0, 0, 0, 0};
        return {model.ELEMENT_NUMBER(e), model.ELEMENT_NODES(e, 1), model.ELEMENT_NODES(e, 2),
                model.ELEMENT_NODES(e, 3)};
    }
    // The names of the nodes and elements after the first `from` (UTF-8).
    std::vector<std::string> node_names(std::int32_t from = 0) const {
        return names(model.NODE_NAME, from, model.NUMBER_NODE);
    }
    std::vector<std::string> element_names(std::int32_t from = 0) const {
        return names(model.ELEMENT_NAME, from, model.NUMBER_ELEMENT);
    }

    // Reads the generated model text back as the analysis does (its lines
    // cleaned by the input's cleaning rule) into `back`; the exit status of
    // the general model reading, -1 when it returned.
    int read_back(Model& back) {
        std::string cleaned;
        for (std::string line : member_lines(WF_ZAB)) {
            const CleanedLine action = clean_input_line(line);
            if (action == CleanedLine::End) break;
            if (action == CleanedLine::Copy) cleaned += line + "\n";
        }
        write_file_bytes(dir / "generated.inn", cleaned);
        size_model_tables(back, {.nodes = model.MAX_NODE, .elements = model.MAX_ELEMENT});
        files.text(WF_INPUT).close();
        open_member(WF_INPUT, dir / "generated.inn");
        GeneralModelReadState state;
        return exit_status_of([&] { read_general_model(back, files, state); });
    }

private:
    static std::int32_t find(const Vec<Name20>& table, std::int32_t n, std::string_view utf8) {
        const std::string wanted = to_cp932(utf8);
        for (std::int32_t i = 1; i <= n; ++i)
            if (table(i) == wanted) return i;
        return 0;
    }
    static std::int32_t count(const Vec<Name20>& table, std::int32_t n, std::string_view utf8) {
        const std::string wanted = to_cp932(utf8);
        std::int32_t k = 0;
        for (std::int32_t i = 1; i <= n; ++i) k += table(i) == wanted ? 1 : 0;
        return k;
    }
    static std::vector<std::string> names(const Vec<Name20>& table, std::int32_t from, std::int32_t n) {
        std::vector<std::string> list;
        for (std::int32_t i = from + 1; i <= n; ++i) list.push_back(from_cp932(table(i).trimmed()));
        return list;
    }
};

}  // namespace ortelan::test
