/*
 * Writes prescribed displacements into a table with one column per load case and six rows per
 * node, direction d of node n being row 6 * (n - 1) + d. The first reader clears the table and
 * passes its rows to read_node_value_rows; the second puts vertical settlements on top. The order
 * of the two matters, since clearing afterwards would wipe the settlements. Both work with node
 * indices, so the nodes must already be in their final order.
 */
#include "model_input/read_displacement.h"

#include <map>
#include <string>

#include "model/lookup.h"
#include "model/model.h"
#include "model/work_files.h"
#include "model_input/block_frame.h"
#include "model_input/ranges.h"
#include "model_input/read_load_node.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

void read_displacement(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& displacements_given) {
    static const std::string UNKNOWN = to_cp932("224.強制変位 [DISPLACEMENT] unknown input ");
    static const std::string LIMIT_TITLE = to_cp932(" Error in 224.強制変位[DISPLACEMENT]");
    static const NodeValueRows ROWS{{UNKNOWN, LIMIT_TITLE, "     FOR  NODE   FROM =", false, {}}, "UR",
                                    "   Error in [DISPLACEMENT]"};
    static constexpr BlockHeader HEADER = DISPLACEMENT_HEADER;

    // Done before the block is looked up, so an absent block still leaves zeros for the settlement
    // reader and for the later scan of displacements. All case columns are cleared, not just those
    // of known cases, because later lines may open new ones.
    for (std::int32_t c = 1; c <= model.PRESCRIBED_DISP.extent(2); ++c)
        for (std::int32_t r = 1; r <= 6 * model.NUMBER_NODE && r <= model.PRESCRIBED_DISP.extent(1); ++r)
            model.PRESCRIBED_DISP(r, c) = 0.0;

    BlockInput block(files);
    if (!block.find(HEADER)) return;
    InputEchoTrace echo(files);
    echo.write_header(block.header_line());
    read_node_value_rows(model, files, block, echo, ROWS, model.PRESCRIBED_DISP, error_count, displacements_given);
}

namespace {

// The first node whose 20-byte name equals `name` cut or padded to 20 bytes.
std::int32_t find_node_by_full_name(const Model& model, std::string_view name) {
    // Brings the wanted name to the stored width once, so that padded names compare byte for byte:
    // "G1-S3" becomes those 5 bytes and 15 blanks. A longer name matches a node that bears its
    // first 20 bytes.
    const std::string wanted = fit_to_width(name, Name20::width);
    for (std::int32_t i = 1; i <= model.NUMBER_NODE; ++i)
        if (model.NODE_NAME(i).padded() == wanted) return i;
    return -1;
}

}  // namespace

void read_grid_tinnka(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& displacements_given) {
    static const std::string UNKNOWN = to_cp932("123．支点沈下 [GRID_TINNKA] unknown input ");
    static const std::string LIMIT_TITLE = to_cp932(" Error in 123．支点沈下[GRID_TINNKA]");
    static const std::string SAME_CASE =
        to_cp932("123．支点沈下 [GRID_TINNKA] two case names give the same settlement case (20 bytes): ");
    static const std::string SETTLEMENT = to_cp932("沈下");
    static constexpr BlockHeader HEADER = SETTLEMENT_HEADER;

    BlockInput block(files);
    if (!block.find(HEADER)) return;
    InputEchoTrace echo(files);
    echo.write_header(block.header_line());

    // The given name that created each settlement case of this block, so that
    // a different name cut to the same case is refused, not added to it.
    std::map<std::int32_t, std::string> given_name_of_slot;

    TextFile& chk = files.chk();
    for_each_block_row(block, &echo, [&](const std::string& row) {
        std::string given, target;
        double value = 0.0;
        if (!read_free(row, text_item(given, 20), text_item(target, 20), value)) {
            report_unknown_input(chk, UNKNOWN, row, error_count);
            return;
        }
        echo.write(format_line("(A20,1X,A20,1X,E13.5)", {given, target, value}));

        const std::string given_trimmed(trim(given));
        // The prefix takes 4 of the 20 bytes, which leaves 16 for the given name.
        // "ABUTMENT-LEFT-P1A" and "ABUTMENT-LEFT-P1B" differ only in byte 17 and so end up as the
        // same case name.
        const std::string case_name = cut_to_width(SETTLEMENT + given_trimmed, Name20::width);
        const LoadCaseSlot slot = take_load_case_slot(model, case_name, false);
        if (slot.slot == 0) {
            report_case_limit(chk, LIMIT_TITLE, model.MAX_LOAD_CASE, slot.refused_slot, error_count);
            return;
        }
        // The first line that reaches a slot records its given name, and later lines with that
        // name pass. Only names of this block are compared, so a case that already existed is
        // simply taken over by the first line that uses it.
        const auto known = given_name_of_slot.find(slot.slot);
        if (known == given_name_of_slot.end()) {
            given_name_of_slot.emplace(slot.slot, given_trimmed);
        } else if (known->second != given_trimmed) {
            chk.write_line("");
            chk.write_line(free_line({SAME_CASE, known->second, " / ", given_trimmed}));
            chk.write_line(std::string(" your input:   ") + std::string(trim(row)));
            ++error_count;
            return;
        }
        // Set as soon as the line has its case, before the target is looked up, so a line with an
        // unknown target sets it too.
        displacements_given = 1;

        const std::string_view wanted = trim_right(target);
        std::int32_t sway = 0;
        // Cross beams are searched before nodes: a name borne by both means the cross beam.
        for (std::int32_t j = 1; j <= model.NUMBER_SWAY; ++j) {
            if (model.SWAY_NAME(j).trimmed() == wanted) {
                sway = j;
                break;
            }
        }
        if (sway > 0) {
            // Builds the node name of each girder on this cross beam, such as "G2-S3" for girder
            // "G2" and cross beam "S3". A girder with no such node is passed over without a
            // message.
            for (std::int32_t g = 1; g <= model.NUMBER_GIRDER; ++g) {
                const std::string node_name =
                    std::string(model.GIRDER_NAME(g).trimmed()) + "-" + std::string(model.SWAY_NAME(sway).trimmed());
                const std::int32_t node = find_node_by_full_name(model, node_name);
                // Row 3 of the node's six is the vertical displacement, so node 4 uses row 21. The
                // value is assigned, not added: a later line for the same node and case replaces
                // the earlier one.
                if (node > 0) model.PRESCRIBED_DISP(6 * (node - 1) + 3, slot.slot) = value;
            }
        } else {
            const std::int32_t node = find_node_by_full_name(model, target);
            // A target that is neither a cross beam nor a node is an input error, but the case
            // slot taken above stays in the case list.
            if (node < 1) {
                report_unknown_input(chk, UNKNOWN, row, error_count);
                return;
            }
            model.PRESCRIBED_DISP(6 * (node - 1) + 3, slot.slot) = value;
        }
    });
}

}  // namespace ortelan
