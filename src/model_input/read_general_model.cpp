/*
 * Runs the whole reading as one fixed chain in which each step relies on what the earlier ones
 * left in the model and the state. Elements refer to nodes by user number until the end-node check
 * turns these into indices and settles the node order; data stored by node index, such as supports
 * and displacements, is read only after that. Errors are gathered in a count and end the program
 * at set points, so one run can list several of them.
 */
#include "model_input/read_general_model.h"

#include <string>
#include <vector>

#include "frame/node_renumbering.h"
#include "model/model.h"
#include "model_input/read_boundary_loads.h"
#include "model_input/read_coordinate_element.h"
#include "model_input/read_output.h"
#include "model_input/read_section_material.h"
#include "model_input/read_spring_element.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

struct DriverTexts {
    std::string stage_nodes_elements = to_cp932("読み込み中：　節点・要素データ変換中");
    std::string stage_springs = to_cp932("読み込み中：　バネ要素");
    std::string stage_sections = to_cp932("読み込み中：　断面・材料定数");
};

const DriverTexts& driver_texts() {
    static const DriverTexts t;
    return t;
}

}  // namespace

void read_general_model(Model& m, WorkFileSet& files, GeneralModelReadState& state) {
    const DriverTexts& t = driver_texts();

    // 1. A fresh reading state and empty section, material and type tables.
    state.clear();
    m.NUMBER_SECTION = 0;
    m.NUMBER_MATERIAL = 0;
    // Must come before the element reader, whose long form writes both entries; clearing them
    // later would lose those values.
    for (std::int32_t e = 1; e <= m.MAX_ELEMENT; ++e) {
        m.ELEMENT_SECTION(e) = 0;
        m.ELEMENT_MATERIAL(e) = 0;
    }

    // 2. Nodes and beam elements; 3. spring elements and the first stop.
    show_reading_stage(files, t.stage_nodes_elements);
    read_coordinate_and_element(m, files, state);
    show_reading_stage(files, t.stage_springs);
    read_spring_element(m, files, state);

    // 4-6. Duplicates, and the second stop.
    check_duplicate_nodes_and_elements(m, files, state);
    // Later steps look nodes and elements up by number or name and would find only one of several
    // equal entries, so the reading must not go on to the renumbering with duplicates.
    if (state.READ_ERROR_COUNT > 0) {
        static const std::string errors = "   [ELEM] [COOR] Number of Errors   = ";
        static const std::string warnings = "   [ELEM] [COOR] Number of Warnings = ";
        static const std::string window_errors = "   Number of Errors   = ";
        static const std::string window_warnings = "   Number of Warnings = ";
        static const std::string stop_text = "[ELEM] [COOR]Error in Your Data,";
        TextFile& chk = files.chk();
        chk.write_line(blank_line());
        chk.write_line(blank_line());
        write_count_line(chk, errors, state.READ_ERROR_COUNT);
        chk.write_line(blank_line());
        // The total joins the warnings counted in the state with those counted apart in the work
        // files.
        write_count_line(chk, warnings, state.READ_WARNING_COUNT + files.UNCOUNTED_WARNING_COUNT);
        chk.write_line(blank_line());
        write_window_line(files, blank_line());
        write_window_line(files, free_line({window_errors, state.READ_ERROR_COUNT}));
        write_window_line(files, blank_line());
        write_window_line(files,
                          free_line({window_warnings, state.READ_WARNING_COUNT + files.UNCOUNTED_WARNING_COUNT}));
        write_window_line(files, blank_line());
        stop_reading(files, stop_text, SEE_CHECK_LISTING_LOWER);
    }

    // 7-9. End nodes to indices, renumbering, names to the new order.
    for (std::int32_t i = 1; i <= 6 * m.NUMBER_NODE; ++i) m.BOUNDARY_CODE(i) = 0;
    check_elements_and_renumber_nodes(m, files, state.READ_ERROR_COUNT);
    {
        // RENUM_WORK_4(i) is the new place of old node i. The names go through a copy because
        // moving them in place would overwrite names not yet moved: with new places 3, 1, 2 the
        // first name would land on the third before that one was read. Element 0 of the copy is
        // unused, to keep the 1-based indices.
        std::vector<Name20> saved(static_cast<std::size_t>(m.NUMBER_NODE) + 1);
        for (std::int32_t i = 1; i <= m.NUMBER_NODE; ++i) saved[static_cast<std::size_t>(i)] = m.NODE_NAME(i);
        for (std::int32_t i = 1; i <= m.NUMBER_NODE; ++i)
            m.NODE_NAME(m.RENUM_WORK_4(i)) = saved[static_cast<std::size_t>(i)];
    }

    // 10. Supports, local axes, loads, prescribed displacements, settlements.
    read_boundary_and_loads(m, files, state);

    // 11. Sections, materials, types.
    show_reading_stage(files, t.stage_sections);
    read_type_section_material(m, files, state);

    // 12-13. Prescribed displacements make their degrees of freedom prescribed.
    apply_prescribed_displacement_codes(m, files, state);

    // 14-15. Output order.
    for (std::int32_t c = 1; c <= m.NUMBER_LOAD_CASE; ++c) m.LOAD_CASE_OUTPUT_ORDER(c) = c;
    // Comes last because the identity order above needs the final number of load cases, and that
    // order must be in place before the block is read.
    read_output(m, files);
}

}  // namespace ortelan
