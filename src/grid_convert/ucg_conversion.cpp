// The stops and warnings that the card-image conversion shares.
#include "grid_convert/ucg_conversion.h"

#include "model/input_stop.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

struct StopTexts {
    std::string refusal = to_cp932("この *.UCG ファイルが変換できません.");
    std::string caption = "PRESS <ENTER> KEY TO Exit ...See *.CHK ";
    std::string card_lead = to_cp932(" 入力データ = ");
};

// Built once, on first use, and kept until the program ends, so the references handed out below
// stay valid.
const StopTexts& texts() {
    static const StopTexts t;
    return t;
}

void write_message(TextFile& chk, std::string_view message) {
    chk.write_line(" ");
    chk.write_line(std::string(" ") + std::string(message));
}

}  // namespace

const std::string& ucg_refusal_text() { return texts().refusal; }
const std::string& ucg_listing_caption() { return texts().caption; }
const std::string& ucg_card_lead() { return texts().card_lead; }

// The listing lines come first because the stop does not return. Listing and box take the CP932
// text as it is; only the last argument is converted from CP932.
void stop_on_card_error(WorkFileSet& files, std::string_view card, std::string_view message) {
    TextFile& chk = files.chk();
    write_message(chk, message);
    chk.write_line(texts().card_lead + std::string(trim_right(card)));
    stop_with_box_only(files, texts().refusal + "\n" + std::string(message), texts().caption,
                       "input error: " + from_cp932(message) + ": " + from_cp932(trim_right(card)));
}

// Writes no card line, since there is no card to show.
void stop_on_ucg_error(WorkFileSet& files, std::string_view message) {
    write_message(files.chk(), message);
    stop_with_box_only(files, texts().refusal + "\n" + std::string(message), texts().caption,
                       "input error: " + from_cp932(message));
}

// Unlike the stops, this returns and the conversion goes on. It does not touch error_count, so a
// caller that counts must do so itself.
void write_card_warning(WorkFileSet& files, std::string_view card, std::string_view message) {
    TextFile& chk = files.chk();
    write_message(chk, message);
    chk.write_line(texts().card_lead + std::string(trim_right(card)));
}

}  // namespace ortelan
