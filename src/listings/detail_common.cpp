/*
 * Supplies the fixed records, case-name tests and closing check used in building the detail
 * tables. The shared texts are built once, on first use, and handed out by reference. Page heads
 * go through the caller's LineWriter without a check of their own, so finish_detail_listing has to
 * follow the last line written.
 */
#include "listings/detail_common.h"

#include <array>
#include <utility>

#include "model/output_files.h"
#include "runtime/cp932.h"

namespace ortelan::listing {

const std::string& detail_heading_lead() {
    static const std::string lead = to_cp932("*** 明細表 ***  ");
    return lead;
}

const std::string& detail_blank_line() {
    static const std::string line = free_line({" "});
    return line;
}

std::string detail_title_record(std::string_view title) { return fit_to_width(adjust_left(title), 86); }

void write_detail_page_head(LineWriter& out, std::string_view title, std::string_view note) {
    out.line(form_feed_line());
    out.line(detail_title_record(title));
    // An empty note still takes a record, which keeps the head at four records on every page.
    out.line(note.empty() ? detail_blank_line() : free_line({note}));
    out.line(detail_blank_line());
}

bool separated_load_groups(std::string_view name, std::string_view previous) {
    static const std::array<std::pair<std::string, std::string>, 9> pairs{{
        {to_cp932("地覆"), to_cp932("歩道")},
        {to_cp932("添加"), to_cp932("中央")},
        {to_cp932("添加"), to_cp932("縁石")},
        {to_cp932("添架"), to_cp932("中央")},
        {to_cp932("添架"), to_cp932("縁石")},
        {to_cp932("桁自"), to_cp932("中央")},
        {to_cp932("桁自"), to_cp932("縁石")},
        {to_cp932("鋼重"), to_cp932("中央")},
        {to_cp932("鋼重"), to_cp932("縁石")},
    }};
    // The order within a pair counts: "地覆" after "歩道" matches, "歩道" after "地覆" does not.
    for (const auto& [first, before] : pairs)
        if (starts_with(name, first) && starts_with(previous, before)) return true;
    return false;
}

bool is_train_case(std::string_view name) {
    static constexpr std::array<std::string_view, 10> prefixes{"K1",  "E1",  "M1",  "N1",  "P1",
                                                               "K-1", "E-1", "M-1", "N-1", "P-1"};
    // Only the leading bytes are compared, so "K12" matches through "K1".
    for (std::string_view p : prefixes)
        if (starts_with(name, p)) return true;
    return false;
}

void finish_detail_listing(WorkFileSet& files, LineWriter& out) {
    if (!out.flush()) end_on_output_failure(files, files.WORK_FILE_NAME_TEXT[WF_OUT], out.error());
}

}  // namespace ortelan::listing
