#include "model/input_stop.h"

#include <string>

#include "model/request_flags.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

bool show_check_listing(WorkFileSet& files) {
    TextFile& chk = files.chk();
    if (chk.is_open()) chk.flush();
    std::string listing(trim_right(files.WORK_FILE_NAME_TEXT[WF_CHK]));
    if (listing.empty() && !files.WORK_FILE_NAME[WF_CHK].empty())
        listing = to_cp932(files.WORK_FILE_NAME[WF_CHK].string());
    return !listing.empty() && platform().run_editor_and_wait(listing);
}

void stop_on_input_error(WorkFileSet& files, std::string_view box_text, std::string_view caption, int status) {
    // The run is over: closing the frame from now on needs no question.
    request_flags().FRAME_CLOSE_ALLOWED.store(true);

    MessageBoxRequest box;
    box.text = std::string(box_text);
    box.caption = std::string(caption);
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Information;
    platform().message_box(box);

    show_check_listing(files);
    end_program(status, "input error: see the check listing");
}

}  // namespace ortelan
