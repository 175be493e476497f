// The shell's steps that other parts of the program provide, as far as they
// exist. Where a step is not there yet, a stand-in says so plainly: the
// analysis of an input ends with a message in the check listing and the text
// window (and exit status 1 in a command-line run), and the font dialog says
// it is not available. Each stand-in is replaced here by the real step when it lands.
#include "model/request_flags.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"
#include "shell/input_choice.h"
#include "shell/main_program.h"
#include "shell/run_files.h"
#include "shell/update_check.h"

namespace ortelan {

namespace {

// The update check asks the configured server; the note it hands back goes
// after the version text in the Version menu's title.
void check_for_update_at_start(ShellState& shell) {
    shell.UPDATE_NOTE = check_for_update(cut_to_width(shell.PROGRAM_VERSION, VERSION_CHECK_WIDTH));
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
    hooks.check_for_update = check_for_update_at_start;
    hooks.prepare_run_files = prepare_run_files;
    hooks.run_analysis = run_analysis_unavailable;
    hooks.edit_font_and_colour = edit_font_and_colour_unavailable;
    return hooks;
}

}  // namespace ortelan
