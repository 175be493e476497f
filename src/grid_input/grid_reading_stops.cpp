/*
 * Ends a grid reading or asks the user whether to go on, after writing the state of the reading to
 * the check listing. The questions share one path: listing lines first, then ask_grid_question,
 * then end_at_user_request on Yes, while No returns to the caller. The fatal stops write their
 * lines and leave through stop_reading, so whatever must reach the listing has to be written
 * before that call.
 */
#include "grid_input/grid_reading_stops.h"

#include "model/input_stop.h"
#include "model/request_flags.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

struct Texts {
    std::string coordinates_caption = to_cp932("<はい>： 終了；　　<いいえ>：継続 ...   座標入力チェック");
    std::string coordinates_text =
        "Error(Warning) in Your Data, See *.chk & Correct *.ABD," +
        to_cp932(
            " Then try again ! \n\n座標を入力していない交点(主桁・ラインと横桁)はあります！ "
            "必要ないと判断する場合，この警告を無視してください．\n\n<はい>： 終了；　　<いいえ>：継続");
    std::string load_warning_caption = "Press <Yes> to Exit, <No> to Continue ...";
    std::string load_warning_text =
        "Warning in Your Data, Do you want" +
        to_cp932(" to Exit & Correct *.ABD ! (detail see *.chk) \n\n<はい>： 終了；　　<いいえ>：継続");
    std::string order_caption = to_cp932(" <YES> 終了 <NO> それでも無視して，継続します");
};

// Built on the first call and kept for the rest of the run, so the CP932 conversions are done
// once.
const Texts& texts() {
    static const Texts t;
    return t;
}

const std::string ERROR_IN_YOUR_DATA = "Error in Your Data,";

}  // namespace

// The warning line adds the warnings held in the file set to the reading's own: 2 in the reading
// and 1 uncounted print as 3. Neither count is changed.
void write_grid_reading_counts(WorkFileSet& files, const GridReading& reading) {
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    chk.write_line(blank_line());
    write_count_line(chk, "Number of Errors   = ", reading.ERROR_COUNT);
    chk.write_line(blank_line());
    write_count_line(chk, "Number of Warnings = ", reading.WARNING_COUNT + files.UNCOUNTED_WARNING_COUNT);
}

bool ask_grid_question(const std::string& text, const std::string& caption, int default_button) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.buttons = MessageButtons::YesNo;
    box.icon = MessageIcon::Information;
    box.default_button = default_button;
    // Any answer other than Yes counts as No, and the callers then go on.
    return platform().message_box(box) == MessageAnswer::Yes;
}

void end_at_user_request(WorkFileSet& files, const char* reason) {
    // Both steps must come before end_program, which does not return.
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    if (files.chk().is_open()) files.chk().flush();
    end_program(EXIT_USER_STOPPED, reason);
}

void stop_grid_reading(WorkFileSet& files, const GridReading& reading) {
    write_grid_reading_counts(files, reading);
    stop_reading(files, ERROR_IN_YOUR_DATA, SEE_CHECK_LISTING_UPPER);
}

void ask_about_missing_coordinates(WorkFileSet& files, GridReading& reading) {
    write_grid_reading_counts(files, reading);
    const bool yes = ask_grid_question(texts().coordinates_text, texts().coordinates_caption, 0);
    show_check_listing(files);
    // Errors outweigh the answer: with 1 error the run ends with EXIT_INPUT_ERROR even on No. The
    // answer matters only when warnings alone were counted.
    if (reading.ERROR_COUNT > 0) {
        request_flags().FRAME_CLOSE_ALLOWED.store(true);
        end_program(EXIT_INPUT_ERROR, "input error: see the check listing");
    }
    if (yes) end_at_user_request(files, "the user ended the run at the missing coordinates");
    // Clears the reading's own count so that later stages see new warnings only;
    // UNCOUNTED_WARNING_COUNT stays and still shows in later count lines.
    reading.WARNING_COUNT = 0;
}

// The error count is printed but not examined, so the caller must have dealt with errors before
// asking.
void ask_about_load_warnings(WorkFileSet& files, const GridReading& reading) {
    write_grid_reading_counts(files, reading);
    if (!ask_grid_question(texts().load_warning_text, texts().load_warning_caption, 2)) return;
    end_at_user_request(files, "the user ended the run at the warnings of the deck loads");
}

// Takes the count as a plain number, so a block can report its own errors rather than those of the
// whole reading.
void stop_grid_block(WorkFileSet& files, std::string_view block_line, std::int32_t error_count,
                     std::string_view box_first, std::string_view box_see) {
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    chk.write_line(free_line({block_line}));
    write_count_line(chk, "Number of Errors = ", error_count);
    chk.write_line(blank_line());
    stop_reading(files, box_first, box_see);
}

void ask_about_automatic_order(WorkFileSet& files, const std::vector<std::string>& listing_lines,
                               const std::string& box_text) {
    TextFile& chk = files.chk();
    for (const std::string& line : listing_lines) chk.write_line(line.empty() ? blank_line() : free_line({line}));
    if (!ask_grid_question(box_text, texts().order_caption, 0)) return;
    end_at_user_request(files, "the user ended the run: girders and cross beams are ordered by the program");
}

}  // namespace ortelan
