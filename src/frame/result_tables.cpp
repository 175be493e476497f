#include "frame/result_tables.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/output_retry.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

bool tables_wanted(const Model& model) { return model.NUMBER_CASE_NAME < 1 && model.NUMBER_LOAD_CASE != 0; }

void rewind_case_results(WorkFileSet& files) {
    files.binary(WF_Z0D).rewind();
    files.binary(WF_Z0F).rewind();
    files.binary(WF_Z0R).rewind();
}

void read_case_records(BinaryFile& file, Model& model, Cube<double>& table, std::int32_t rows, int width) {
    read_load_case_records(file, model.NUMBER_LOAD_CASE, rows, width, 1, table,
                           "the load-case result records of the stage cannot be read");
}

void ensure_table(Cube<double>& table, std::int32_t rows, std::int32_t cases, int width) {
    if (table.extent(1) < rows || table.extent(2) < cases || table.extent(3) < width) table.resize(rows, cases, width);
}

// Writes one record of `f`, formatted straight into the file's records.
void write_formatted(TextFile& out, const Format& f, std::initializer_list<FmtItem> items) {
    out.write_line_with(
        [&](std::string& text) { append_formatted(text, f, std::span<const FmtItem>(items.begin(), items.size())); });
}

// Appends the record(s) of `f` to `text`.
void write_formatted_into(std::string& text, const Format& f, std::initializer_list<FmtItem> items) {
    append_formatted(text, f, std::span<const FmtItem>(items.begin(), items.size()));
}

// The rows of the node tables: per node (in NODE_SORTED_ORDER, unused nodes
// left out) its name as the row starts it (A11 and the blank of 1X), and
// whether the node has a support. Built once for all cases of both tables.
struct NodeRows {
    std::vector<std::int32_t> nodes;
    std::vector<bool> supported;
    std::string heads;  // 12 bytes per entry of `nodes`
};
constexpr std::size_t node_head_width = 12;

NodeRows node_rows(const Model& model) {
    static const Format name_format("(A11)");
    NodeRows rows;
    for (std::int32_t k = 1; k <= model.NUMBER_NODE; ++k) {
        const std::int32_t n = model.NODE_SORTED_ORDER(k);
        if (is_true(model.NODE_UNUSED(n))) continue;
        bool any = false;
        for (int d = 1; d <= 6; ++d) any = any || model.BOUNDARY_CODE(6 * (n - 1) + d) > 0;
        rows.nodes.push_back(n);
        rows.supported.push_back(any);
        write_formatted_into(rows.heads, name_format, {model.NODE_NAME(n).trimmed()});
        rows.heads.push_back(' ');
    }
    return rows;
}

void write_node_table(TextFile& out, Model& model, const NodeRows& rows, std::int32_t c, const std::string& title,
                      const std::string& heading, bool supported_only) {
    static const std::string rule(85, '_');
    static const Format line85("(A85)");
    static const Format title_format("(A50,4X,A20,A11)");
    // The row is "(A11,1X,6E12.4,A1)" with the name and a closing blank: the
    // name part comes ready from `rows`, the blank is added after the values.
    static const Format values_format("(6E12.4)");
    write_formatted(out, line85, {rule});
    write_formatted(out, title_format, {title, model.LOAD_CASE_NAME(c), std::string_view("           ")});
    write_formatted(out, line85, {heading});
    for (std::size_t i = 0; i < rows.nodes.size(); ++i) {
        if (supported_only && !rows.supported[i]) continue;
        const std::int32_t n = rows.nodes[i];
        out.write_line_with([&](std::string& text) {
            text.append(rows.heads, i * node_head_width, node_head_width);
            write_formatted_into(
                text, values_format,
                {model.CASE_NODE_RESULT(n, c, 1), model.CASE_NODE_RESULT(n, c, 2), model.CASE_NODE_RESULT(n, c, 3),
                 model.CASE_NODE_RESULT(n, c, 4), model.CASE_NODE_RESULT(n, c, 5), model.CASE_NODE_RESULT(n, c, 6)});
            text.push_back(' ');
        });
    }
}

}  // namespace

std::optional<LoadCaseValuePlace> find_non_finite_load_case_value(BinaryFile& file, std::int32_t cases,
                                                                  std::int64_t width) {
    if (width < 1 || !file.is_open()) return std::nullopt;
    constexpr std::int64_t block_values = std::int64_t{1} << 15;
    thread_local std::vector<double> v;
    if (v.size() < static_cast<std::size_t>(block_values)) v.resize(static_cast<std::size_t>(block_values));
    std::int64_t at = 0;
    for (std::int32_t record = 1; record <= cases; ++record) {
        std::int32_t case_number = 0;
        if (!file.read_at(at, &case_number, sizeof case_number)) return std::nullopt;
        at += 4;
        for (std::int64_t first = 0; first < width;) {
            const std::int64_t count = std::min(block_values, width - first);
            if (!file.read_at(at, v.data(), static_cast<std::size_t>(8 * count))) return std::nullopt;
            const auto end = v.begin() + static_cast<std::ptrdiff_t>(count);
            const auto bad = std::find_if(v.begin(), end, [](double x) { return !std::isfinite(x); });
            if (bad != end) return LoadCaseValuePlace{case_number, first + (bad - v.begin()) + 1};
            at += 8 * count;
            first += count;
        }
    }
    return std::nullopt;
}

void read_load_case_records(BinaryFile& file, std::int32_t cases, std::int32_t rows, int width,
                            std::int32_t first_column, Cube<double>& table, const std::string& failure) {
    // Each record is read a block of whole rows at a time (about 256 KiB)
    // through a buffer kept per thread and reused, so that no record brings
    // fresh pages and the block is still in cache when it is spread out.
    constexpr std::size_t block_values = std::size_t{1} << 15;
    thread_local std::vector<double> v;
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    const std::int32_t step = w == 0 || rows < 1
                                  ? 0
                                  : static_cast<std::int32_t>(std::min<std::size_t>(
                                        std::max<std::size_t>(1, block_values / w), static_cast<std::size_t>(rows)));
    if (v.size() < w * static_cast<std::size_t>(step)) v.resize(w * static_cast<std::size_t>(step));
    for (std::int32_t i = 1; i <= cases; ++i) {
        std::int32_t case_number = 0;
        if (!file.read_i32(case_number)) end_program(EXIT_FILE_ERROR, failure);
        const std::int32_t c = first_column + i - 1;
        for (std::int32_t first = 1; step > 0 && first <= rows; first += step) {
            const std::int32_t count = std::min(step, rows - first + 1);
            if (!file.read_f64s(v.data(), w * static_cast<std::size_t>(count))) end_program(EXIT_FILE_ERROR, failure);
            // Column by column of the table: each (c, d) column is contiguous,
            // while its values lie `width` apart in the record.
            for (int d = 1; d <= width; ++d) {
                double* to = &table(first, c, d);
                (void)table(first + count - 1, c, d);  // (the block's last row, checked in checked builds)
                const double* from = v.data() + (d - 1);
                for (std::int32_t n = 0; n < count; ++n) to[n] = from[static_cast<std::size_t>(n) * w];
            }
        }
    }
}

void write_displacement_reaction_tables(Model& model, WorkFileSet& files) {
    if (!tables_wanted(model)) return;
    static const std::string displacement_title = " RESULT OF DISPLACEMENT:               LOAD_CASE =";
    static const std::string reaction_title = " RESULT OF Reaction Force:             LOAD_CASE =";
    static const std::string displacement_heading =
        std::string(" NODE_Name.           ") +
        to_cp932("UX          UY          UZ         θX         θY         θZ ");
    static const std::string reaction_heading =
        std::string(" NODE_Name.           ") + "FX          FY          FZ          MX          MY          MZ ";
    rewind_case_results(files);
    TextFile& out = files.out();
    ensure_table(model.CASE_NODE_RESULT, model.NUMBER_NODE, model.NUMBER_LOAD_CASE, 6);
    const NodeRows rows = node_rows(model);

    read_case_records(files.binary(WF_Z0D), model, model.CASE_NODE_RESULT, model.NUMBER_NODE, 6);
    for (std::int32_t p = 1; p <= model.NUMBER_LOAD_CASE; ++p)
        write_node_table(out, model, rows, model.LOAD_CASE_OUTPUT_ORDER(p), displacement_title, displacement_heading,
                         false);
    out.write_line(form_feed_line());

    read_case_records(files.binary(WF_Z0R), model, model.CASE_NODE_RESULT, model.NUMBER_NODE, 6);
    for (std::int32_t p = 1; p <= model.NUMBER_LOAD_CASE; ++p)
        write_node_table(out, model, rows, model.LOAD_CASE_OUTPUT_ORDER(p), reaction_title, reaction_heading, true);
    out.write_line(form_feed_line());
    out.write_line(format_line("(A78)", {" "}));
    require_members_written(files, {WF_OUT});
}

void write_beam_end_force_tables(Model& model, WorkFileSet& files) {
    if (!tables_wanted(model)) return;
    static const std::string rule =
        std::string("_________________________________________") + "____________________________________ ";
    static const std::string title = " RESULT OF Beam End Force:             LOAD_CASE =";
    static const std::string heading1 =
        std::string("    ELEMENT      ") + "        FORCES                                 MOMENTS       ";
    static const std::string heading2 =
        std::string("       Name      ") + to_cp932("  節点１       節点２                    節点１       節点２ ");
    static const Format line78("(A78)");
    static const Format title_format("(A50,4X,A20,A4)");
    static const Format names_format("(A11,A14,A13,9X,A17,A13)");
    static const Format pair_format("(2E13.4)");
    // The force labels fill their A12 fields; the moment labels are the
    // first 11 bytes of their texts (A11) and the two blanks of 2X.
    static const char* const force_labels[3] = {"        Fx= ", "        Fy= ", "        Fz= "};
    static const char* const moment_labels[3] = {"       Mx=   ", "       My=   ", "       Mz=   "};
    static const int force_components[3] = {1, 2, 3};
    static const int moment_components[3] = {4, 5, 6};

    rewind_case_results(files);
    TextFile& out = files.out();
    ensure_table(model.CASE_ELEMENT_FORCE, model.NUMBER_ELEMENT, model.NUMBER_LOAD_CASE, 12);
    read_case_records(files.binary(WF_Z0F), model, model.CASE_ELEMENT_FORCE, model.NUMBER_ELEMENT, 12);

    // The names row of an element is the same in every case's table: the
    // rows are written once, in ELEMENT_SORTED_ORDER, into one text.
    std::string name_rows;
    std::vector<std::size_t> name_row_ends;
    name_row_ends.reserve(static_cast<std::size_t>(std::max(model.NUMBER_ELEMENT, 0)));
    for (std::int32_t k = 1; k <= model.NUMBER_ELEMENT; ++k) {
        const std::int32_t e = model.ELEMENT_SORTED_ORDER(k);
        const std::string_view ni = model.NODE_NAME(model.ELEMENT_NODES(e, 1)).trimmed();
        const std::string_view nj = model.NODE_NAME(model.ELEMENT_NODES(e, 2)).trimmed();
        write_formatted_into(name_rows, names_format, {model.ELEMENT_NAME(e).trimmed(), ni, nj, ni, nj});
        name_row_ends.push_back(name_rows.size());
    }

    for (std::int32_t p = 1; p <= model.NUMBER_LOAD_CASE; ++p) {
        const std::int32_t c = model.LOAD_CASE_OUTPUT_ORDER(p);
        write_formatted(out, line78, {rule});
        write_formatted(out, title_format, {title, model.LOAD_CASE_NAME(c), std::string_view("    ")});
        write_formatted(out, line78, {heading1});
        write_formatted(out, line78, {heading2});
        write_formatted(out, line78, {" "});
        std::size_t row_begin = 0;
        for (std::int32_t k = 1; k <= model.NUMBER_ELEMENT; ++k) {
            const std::int32_t e = model.ELEMENT_SORTED_ORDER(k);
            const std::size_t row_end = name_row_ends[static_cast<std::size_t>(k - 1)];
            out.write_line(std::string_view(name_rows).substr(row_begin, row_end - row_begin));
            row_begin = row_end;
            // The row is "(A12,2E13.4,A11,2X,2E13.4,A1)" with the two labels
            // and a closing blank: the texts are put in as they are, the
            // numbers written by the format.
            for (int row = 0; row < 3; ++row) {
                const int a = force_components[row], b = moment_components[row];
                out.write_line_with([&](std::string& text) {
                    text.append(force_labels[row]);
                    write_formatted_into(text, pair_format,
                                         {model.CASE_ELEMENT_FORCE(e, c, a), model.CASE_ELEMENT_FORCE(e, c, a + 6)});
                    text.append(moment_labels[row]);
                    write_formatted_into(text, pair_format,
                                         {model.CASE_ELEMENT_FORCE(e, c, b), model.CASE_ELEMENT_FORCE(e, c, b + 6)});
                    text.push_back(' ');
                });
            }
            out.write_line(blank_line());
        }
    }
    require_members_written(files, {WF_OUT});
}

}  // namespace ortelan
