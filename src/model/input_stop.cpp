#include "model/input_stop.h"

#include <string>
#include <utility>

#include "model/request_flags.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

std::string check_listing_path(const WorkFileSet& files) {
    std::string listing(trim_right(files.WORK_FILE_NAME_TEXT[WF_CHK]));
    if (listing.empty() && !files.WORK_FILE_NAME[WF_CHK].empty())
        listing = to_cp932(files.WORK_FILE_NAME[WF_CHK].string());
    return listing;
}

std::string with_check_listing_path(std::string_view box_text, const WorkFileSet& files) {
    // Where nobody reads the box (the console), standard error names the
    // listing at the end of the run instead.
    const std::string listing = platform().interactive() ? check_listing_path(files) : std::string();
    if (listing.empty()) return std::string(box_text);
    return std::string(box_text) + "\n\nCheck listing: " + listing;
}

bool show_check_listing(WorkFileSet& files) {
    TextFile& chk = files.chk();
    if (chk.is_open()) chk.flush();
    const std::string listing = check_listing_path(files);
    return !listing.empty() && platform().run_editor_and_wait(listing);
}

namespace {

// The box of a stop; the run is over, so closing the frame from now on needs
// no question.
void show_stop_box(std::string_view box_text, std::string_view caption) {
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    MessageBoxRequest box;
    box.text = std::string(box_text);
    box.caption = std::string(caption);
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Information;
    platform().message_box(box);
}

}  // namespace

void stop_on_input_error(WorkFileSet& files, std::string_view box_text, std::string_view caption, int status) {
    show_stop_box(with_check_listing_path(box_text, files), caption);
    show_check_listing(files);
    end_program(status, "input error: see the check listing");
}

void stop_with_box_only(WorkFileSet& files, std::string_view box_text, std::string_view caption, std::string reason,
                        int status) {
    if (files.chk().is_open()) files.chk().flush();
    show_stop_box(box_text, caption);
    end_program(status, std::move(reason));
}

}  // namespace ortelan
