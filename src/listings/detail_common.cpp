#include "listings/detail_common.h"

#include "influence/case_result_file.h"
#include "runtime/cp932.h"

namespace ortelan::listing {

const std::string& detail_heading_lead() {
    static const std::string lead = to_cp932("*** 明細表 ***  ");
    return lead;
}

std::string detail_title_record(std::string_view title) { return fit_to_width(adjust_left(title), 86); }

void write_detail_page_head(LineWriter& out, std::string_view title, std::string_view note) {
    out.line(form_feed_line());
    out.line(detail_title_record(title));
    out.line(note.empty() ? blank_line() : std::string(note));
    out.line(blank_line());
}

void load_case_result_member(WorkFileSet& files, int member, std::int32_t entities, std::int32_t cases,
                             std::int32_t components, Cube<double>& image) {
    read_case_results(files, member, CaseResultHeader{entities, cases, components}, image);
}

void finish_detail_listing(WorkFileSet& files, LineWriter& out) {
    if (!out.flush()) end_on_output_failure(files, files.WORK_FILE_NAME_TEXT[WF_OUT], out.error());
}

}  // namespace ortelan::listing
