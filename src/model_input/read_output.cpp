/*
 * Moves the load cases named in [OUTPUT] to the front of LOAD_CASE_OUTPUT_ORDER. Rows are first
 * collected into a list of case indices, with a flag per case against duplicates, while unusable
 * rows are reported and counted. The order array is rewritten only after the whole block was read
 * without errors; otherwise the reading is stopped. Case names must already be in the model,
 * because the rows are resolved against them.
 */
#include "model_input/read_output.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/work_files.h"
#include "model_input/block_frame.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

// Fields of a selection row: the keyword and at most 19 load-case names.
constexpr int MAX_SELECTION_FIELDS = 20;

// Only the two given spellings count; a mixed one such as "Load_F" matches neither.
bool begins_with_either(std::string_view row, std::string_view upper, std::string_view lower) {
    return starts_with(row, upper) || starts_with(row, lower);
}

// Reads the row as the largest number of 20-byte fields (at most 20) it
// holds; returns that number (0 when not even one reads).
int read_selection_fields(std::string_view row, std::array<std::string, MAX_SELECTION_FIELDS>& fields) {
    // Counts down with a new reader for each attempt, so a failed try does not affect the next. A
    // keyword with two names is thus accepted at n = 3. The array is reused between rows, so only
    // its first n fields belong to this row.
    for (int n = MAX_SELECTION_FIELDS; n >= 1; --n) {
        FreeReader reader(row);
        for (int k = 0; k < n; ++k) reader.next(text_item(fields[static_cast<std::size_t>(k)], 20));
        if (reader.ok()) return n;
    }
    return 0;
}

}  // namespace

void read_output(Model& model, WorkFileSet& files) {
    static const std::string BLOCK_TITLE = "[OUTPUT] ";
    static const std::string COUNT_TITLE = to_cp932("出力選択 ");
    static const std::string STOP_TEXT = to_cp932("[出力選択]Error in Your Data,");
    static constexpr BlockHeader HEADER = OUTPUT_HEADER;

    const std::int32_t cases = model.NUMBER_LOAD_CASE;
    std::vector<std::int32_t> selection;
    // Indexed by the case number itself, hence one element more than there are cases; element 0
    // stays unused.
    std::vector<bool> chosen(static_cast<std::size_t>(cases > 0 ? cases + 1 : 1), false);
    std::int32_t errors = 0;
    TextFile& chk = files.chk();

    BlockInput block(files);
    if (block.find(HEADER)) {
        // The trace gets the header only: no rows and no end records.
        InputEchoTrace echo(files);
        echo.write_header(block.header_line());
        std::array<std::string, MAX_SELECTION_FIELDS> fields;
        for_each_block_row(block, nullptr, [&](const std::string& row) {
            if (begins_with_either(row, "LOAD_F", "load_f")) {
                const int n = read_selection_fields(row, fields);
                bool known = n >= 1;
                // Starts at the second field because the first is the keyword. A row holding the
                // keyword alone is accepted and selects nothing.
                for (int k = 2; k <= n; ++k) {
                    const std::string_view name = trim_right(fields[static_cast<std::size_t>(k - 1)]);
                    std::int32_t found = 0;
                    for (std::int32_t c = 1; c <= cases; ++c) {
                        if (model.LOAD_CASE_NAME(c).trimmed() == name) {
                            found = c;
                            break;
                        }
                    }
                    if (found == 0) {
                        known = false;
                        break;
                    }
                    // A case named again keeps the place of its first naming.
                    if (!chosen[static_cast<std::size_t>(found)]) {
                        chosen[static_cast<std::size_t>(found)] = true;
                        selection.push_back(found);
                    }
                }
                // A row with an unknown name falls through to the error report below, together
                // with rows of an unknown keyword.
                if (known) return;
            } else if (begins_with_either(row, "LOAD_I", "load_i") || begins_with_either(row, "BASIC", "basic")) {
                return;
            }
            write_unknown_input_in(chk, BLOCK_TITLE, row);
            ++errors;
        });
    }

    // Checked after the last row, so one run lists all the bad rows of the block.
    if (errors > 0) {
        chk.write_line(blank_line());
        chk.write_line(free_line({COUNT_TITLE}));
        write_count_line(chk, "Number of Errors = ", errors);
        chk.write_line(blank_line());
        stop_reading(files, STOP_TEXT, SEE_CHECK_LISTING_UPPER);
    }
    // Leaves the order untouched when nothing was named. It also covers a model without load
    // cases, where no name can be found, before the count is used as a vector size.
    if (selection.empty()) return;

    // The selected cases first, in the order named, then the others in their
    // former order.
    std::vector<std::int32_t> former(static_cast<std::size_t>(cases));
    // A copy is needed because the array is overwritten from the front while the former order is
    // still being read.
    for (std::int32_t k = 1; k <= cases; ++k) former[static_cast<std::size_t>(k - 1)] = model.LOAD_CASE_OUTPUT_ORDER(k);
    std::int32_t position = 0;
    for (std::int32_t c : selection) model.LOAD_CASE_OUTPUT_ORDER(++position) = c;
    for (std::int32_t c : former) {
        if (position >= cases) break;
        // With former order 1 2 3 4 and cases 3 and 1 named, the result is 3 1 2 4. The range test
        // stands before the flag lookup so that an entry outside 1..cases never indexes the flags.
        if (c < 1 || c > cases || !chosen[static_cast<std::size_t>(c)]) model.LOAD_CASE_OUTPUT_ORDER(++position) = c;
    }
}

}  // namespace ortelan
