// The shell's steps that other parts of the program provide, as far as they
// exist. Where a step is not there yet, a stand-in says so plainly: the update
// check reports that the server could not be asked, the analysis of an input
// ends with a message in the check listing and the text window (and exit
// status 1 in a command-line run), and the font dialog says it is not
// available. Each stand-in is replaced here by the real step when it lands.
#include <fmt/format.h>

#include "model/request_flags.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"
#include "shell/input_choice.h"
#include "shell/main_program.h"
#include "shell/run_files.h"

namespace ortelan {

namespace {

// No update server is configured: the check ends with the failure note.
void check_for_update_unavailable(ShellState& shell) {
    const LocalDateTime now = local_now();
    static const std::string head = to_cp932("　最新版確認できません．インターネット接続エラー");
    static const std::string hour = to_cp932("時");
    static const std::string minute = to_cp932("分");
    static const std::string second = to_cp932("秒)");
    shell.UPDATE_NOTE = cut_to_width(fmt::format("{} ({}{}{}{}{}{}", head, now.hour, hour, now.minute, minute,
                                                 now.second, second),
                                     VERSION_CHECK_WIDTH);
}

const std::string& input_kind_text(InputKind kind) {
    static const std::string grid = to_cp932("格子入力 (*.abd)");
    static const std::string card = to_cp932("カード形式格子入力 (*.ucg)");
    static const std::string general = to_cp932("一般モデル入力 (*.inp)");
    switch (kind) {
    case InputKind::Grid: return grid;
    case InputKind::CardImageGrid: return card;
    case InputKind::GeneralModel: break;
    }
    return general;
}

// The analysis of this input kind is not available yet: the check listing and
// the text window say so; a command-line run ends with the input-error status.
void run_analysis_unavailable(ShellState& shell, WorkFileSet& files) {
    static const std::string head = to_cp932(" *** 解析できません *** ");
    static const std::string tail = to_cp932(" の解析は、このプログラムではまだできません。");
    static const std::string name_head = to_cp932(" 入力ファイル = ");
    const std::vector<std::string> lines = {
        head + input_kind_text(input_kind(shell.INPUT_EXTENSION)) + tail,
        name_head + std::string(trim_right(shell.INPUT_FILE_NAME)),
    };

    TextFile& chk = files.chk();
    if (chk.is_open()) {
        chk.rewind();
        chk.write_lines(lines);
        chk.flush();
    }
    Platform& p = platform();
    for (const std::string& line : lines) p.write_line(files.TEXT_WINDOW_UNIT, line);
    static const std::string status = to_cp932("解析できません");
    p.set_status_text(status);

    if (shell.RUN_MODE > 0) end_program(EXIT_INPUT_ERROR, from_cp932(lines[0]));
}

// The font dialog is not available yet: the request is answered in the window.
void edit_font_and_colour_unavailable(ShellState&, WorkFileSet& files) {
    static const std::string line = to_cp932(" フォントと色の設定は、このプログラムではまだできません。");
    platform().write_line(files.TEXT_WINDOW_UNIT, line);
    RequestFlags& f = request_flags();
    f.Set_font_size_XYZ_is_Selected.store(false);
    f.Set_font_size_name_GIRDER_is_Selected.store(false);
    f.Set_font_size_NODE_is_Selected.store(false);
    f.Set_font_size_ELEM_is_Selected.store(false);
}

}  // namespace

ShellHooks default_shell_hooks() {
    ShellHooks hooks;
    hooks.check_for_update = check_for_update_unavailable;
    hooks.prepare_run_files = prepare_run_files;
    hooks.run_analysis = run_analysis_unavailable;
    hooks.edit_font_and_colour = edit_font_and_colour_unavailable;
    return hooks;
}

}  // namespace ortelan
