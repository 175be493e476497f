/*
 * Works out how much of the stiffness matrix's upper triangle must be stored, and checks the
 * model's size before a stage uses it. The layout routine turns element connectivity and fixed
 * degrees of freedom into column heights, then into cumulative pointers and a total. One caller
 * uses private arrays and hands back only the band and profile; the other fills the model's own
 * pointer array and sets its skyline length. The size check tests the element and node counts
 * first, because the layout runs only when both fit, and then writes the outcome to the check
 * listing and the text window.
 */
#include "frame/skyline_layout.h"

#include <algorithm>
#include <limits>
#include <string>

#include "model/input_stop.h"
#include "model/model.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

// Two passes: the elements give each node its lowest neighbour, then each equation gets a height
// that is added to the running total. For two free nodes joined by one element the heights are 0
// to 5 and 6 to 11, so the total is 15 + 51 = 66 and max_band is 11.
std::int64_t lay_out_skyline_columns(std::int32_t number_node, std::int32_t number_element,
                                     const Mat<std::int32_t>& element_nodes, const Vec<std::int32_t>& boundary_code,
                                     Vec<std::int32_t>& pointer, std::vector<std::int32_t>& lowest,
                                     std::int32_t& max_band) {
    max_band = 0;
    // With no nodes, pointer and lowest are left untouched.
    if (number_node < 1) return 0;
    // Lowest node joined to each node by an element.
    lowest.resize(static_cast<std::size_t>(number_node) + 1);
    // A node starts as its own lowest, so one without elements still gets the couplings among its
    // own six degrees of freedom. Entry 0 is unused.
    for (std::int32_t n = 1; n <= number_node; ++n) lowest[static_cast<std::size_t>(n)] = n;
    for (std::int32_t e = 1; e <= number_element; ++e) {
        const std::int32_t a = element_nodes(e, 1), b = element_nodes(e, 2);
        const std::int32_t lo = std::min(a, b), hi = std::max(a, b);
        // Only the higher node's column has to reach up to the lower node, since just the upper
        // triangle is stored. Both element ends must be indices from 1 to number_node; they are
        // not checked here.
        auto& m = lowest[static_cast<std::size_t>(hi)];
        m = std::min(m, lo);
    }
    // Column heights, then the running sum. The sum is kept in 64 bits; a
    // pointer that would not fit in 32 bits is held at the largest value (the
    // caller refuses such a model by its total).
    std::int64_t total = 0;
    for (std::int32_t n = 1; n <= number_node; ++n) {
        for (std::int32_t d = 1; d <= 6; ++d) {
            const std::int32_t j = 6 * (n - 1) + d;
            // Six rows for each node back to the lowest neighbour, plus the rows above the
            // diagonal within the node itself. For n = 5, lowest 3 and d = 2 this is 6 * 2 + 1 =
            // 13.
            std::int32_t height = 6 * (n - lowest[static_cast<std::size_t>(n)]) + (d - 1);
            // Only code 1 empties a column; a degree of freedom with any other code keeps its full
            // height.
            if (boundary_code(j) == 1 || j == 1) height = 0;
            if (j >= 2) max_band = std::max(max_band, height);
            total += height;
            pointer(j) = static_cast<std::int32_t>(
                std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
        }
    }
    return total;
}

// Lays out into local arrays, so the model's pointers and skyline length stay as they were. A
// profile of 2147483647 means that value or more.
void compute_skyline_profile(const Model& model, std::int32_t& max_band, std::int32_t& profile) {
    const std::int32_t neq = 6 * std::max(model.NUMBER_NODE, 0);
    Vec<std::int32_t> pointer(neq);
    std::vector<std::int32_t> lowest;
    const std::int64_t total = lay_out_skyline_columns(model.NUMBER_NODE, model.NUMBER_ELEMENT, model.ELEMENT_NODES,
                                                       model.BOUNDARY_CODE, pointer, lowest, max_band);
    profile = static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

namespace {

void write_size_line(TextFile& chk, std::string_view label, std::int32_t value) {
    chk.write_line(free_line({label, value}));
}

// The window report's full-width labels, converted once.
struct WindowLabels {
    std::string element = to_cp932(" ＥＬＥＭＥＮＴ　　ＮＵＭＢＥＲ = ");
    std::string node = to_cp932(" ＮＯＤＥ　　　　　ＮＵＭＢＥＲ = ");
    std::string matrix = to_cp932(" ＭＡＴＲＩＸ「Ｋ」ＮＵＭＢＥＲ = ");
    std::string above = to_cp932("　　　　　　　　　　　＞ Ｍａｘ = ");
    std::string below = to_cp932("　　　　　　　　　　　＜ Ｍａｘ = ");
    std::string running = to_cp932("自動計算中");
};
const WindowLabels& window_labels() {
    static const WindowLabels labels;
    return labels;
}

// The window report. Without a layout (a count above its capacity) only the
// element and node lines are written, before the run ends; the automatic-run
// line of a batch option is written only with a layout.
void report_in_window(const Model& model, int unit, std::string_view second_argument, bool is_grid_model,
                      bool with_layout, std::int64_t total, std::int32_t skyline_length) {
    if (!has_platform()) return;
    Platform& p = platform();
    const std::string_view option = trim(second_argument);
    // An empty or one-character argument gets the size report; a longer one counts as a batch
    // option.
    if (option.size() <= 1) {
        p.set_text_position(unit, is_grid_model ? 2 : 27, 1);
        const bool elements_over = model.NUMBER_ELEMENT > model.MAX_ELEMENT;
        const bool nodes_over = model.NUMBER_NODE > model.MAX_NODE;
        const WindowLabels& t = window_labels();
        p.write_line(unit, free_line({t.element, model.NUMBER_ELEMENT}));
        p.write_line(unit, free_line({elements_over ? t.above : t.below, model.MAX_ELEMENT}));
        p.write_line(unit, free_line({t.node, model.NUMBER_NODE}));
        p.write_line(unit, free_line({nodes_over ? t.above : t.below, model.MAX_NODE}));
        if (!with_layout) return;
        p.write_line(unit, free_line({t.matrix, static_cast<long long>(total)}));
        p.write_line(unit, free_line({t.below, skyline_length}));
    } else if (with_layout) {
        p.set_text_position(unit, 3, 1);
        p.set_text_colour(unit, text_palette_colour(9));
        p.write_line(unit, free_line({std::string(option) + window_labels().running}));
    }
}

}  // namespace

void check_model_size(Model& model, WorkFileSet& files, std::string_view second_argument, bool is_grid_model) {
    static const std::string element_label = "   Element Number    = ";
    static const std::string node_label = "   Node    Number    = ";
    static const std::string matrix_label = "   Matrix [K] Number = ";
    static const std::string above_label = "             > Max   = ";
    static const std::string below_label = "             < Max   = ";

    TextFile& chk = files.chk();
    // A count equal to its capacity still passes.
    const bool elements_over = model.NUMBER_ELEMENT > model.MAX_ELEMENT;
    const bool nodes_over = model.NUMBER_NODE > model.MAX_NODE;
    auto write_count_lines = [&] {
        write_size_line(chk, element_label, model.NUMBER_ELEMENT);
        write_size_line(chk, elements_over ? above_label : below_label, model.MAX_ELEMENT);
        write_size_line(chk, node_label, model.NUMBER_NODE);
        write_size_line(chk, nodes_over ? above_label : below_label, model.MAX_NODE);
    };

    std::int64_t total = 0;
    bool too_large = elements_over || nodes_over;
    if (!too_large) {
        const std::int32_t neq = 6 * model.NUMBER_NODE;
        // Sized for the full node capacity, so a later stage with more nodes needs no new
        // allocation. The node check above ensures that 6 * MAX_NODE covers neq.
        if (model.PROFILE_COLUMN_POINTER.extent() < neq) model.PROFILE_COLUMN_POINTER.resize(6 * model.MAX_NODE);
        std::vector<std::int32_t> lowest;
        std::int32_t band = 0;
        total = lay_out_skyline_columns(model.NUMBER_NODE, model.NUMBER_ELEMENT, model.ELEMENT_NODES,
                                        model.BOUNDARY_CODE, model.PROFILE_COLUMN_POINTER, lowest, band);
        // A profile whose length has no 32-bit form is beyond any capacity.
        too_large = total >= std::numeric_limits<std::int32_t>::max();
    }

    if (too_large) {
        // The count lines must go out before the loop below closes the listings.
        write_count_lines();
        report_in_window(model, files.TEXT_WINDOW_UNIT, second_argument, is_grid_model, false, 0, 0);
        // The input, the listings and the .TEM file are closed before the box.
        for (int k = WF_INPUT; k <= WF_TEM; ++k) files.close(k);
        static const std::string text = std::string("Error in Your Data,") + " Node or Element number exceeds Max, " +
                                        " See *.chk & Correct *.abd, Then try again !  ";
        static const std::string caption = "PRESS <ENTER> KEY TO Exit ...";
        stop_on_input_error(files, text, caption);
    }

    // The total is at most 2147483646 here, so adding 1 still fits in 32 bits. That is why a total
    // equal to the 32-bit maximum is already refused.
    model.SKYLINE_LENGTH = static_cast<std::int32_t>(total + 1);
    write_count_lines();
    chk.write_line(free_line({matrix_label, static_cast<long long>(total)}));
    write_size_line(chk, below_label, model.SKYLINE_LENGTH);
    chk.write_line(blank_line());

    report_in_window(model, files.TEXT_WINDOW_UNIT, second_argument, is_grid_model, true, total,
                     model.SKYLINE_LENGTH);
}

}  // namespace ortelan
