/*
 * Reads a grid bridge input from its options to its impact span lengths and fills one Model, which
 * every step takes over from the step before. A GridReading travels along and gathers the error
 * and warning counts, so several blocks are read before a checkpoint acts on the totals. The order
 * is binding: the tables are preset before the readers that fill them in part, and line names and
 * branch points are resolved once the coordinates are in. An input without cross beams leaves
 * early and goes straight to the general model.
 */
#include "grid_input/read_grid_input.h"

#include <filesystem>
#include <string>

#include "grid_convert/generate_general_model.h"
#include "grid_input/build_grid_load_cases.h"
#include "grid_input/check_grid_topology.h"
#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "grid_input/line_file.h"
#include "grid_input/line_load_step.h"
#include "grid_input/read_fatigue.h"
#include "grid_input/read_grid_common.h"
#include "grid_input/read_grid_coor.h"
#include "grid_input/read_grid_eda.h"
#include "grid_input/read_grid_i_length.h"
#include "grid_input/read_grid_load.h"
#include "grid_input/read_grid_option.h"
#include "grid_input/read_grid_sway_del.h"
#include "grid_input/read_grid_z_modify.h"
#include "model/companion_files.h"
#include "model/lookup.h"
#include "model/request_flags.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

struct Texts {
    std::string basic_data = to_cp932("読み込み中：　基本条件");
    std::string coordinates = to_cp932("読み込み中：　座標入力・自動計算など");
    std::string loads = to_cp932("読み込み中：　荷重入力");
    std::string building_cases = to_cp932("読み込み中：　荷重ケースを作成");
    std::string other_members = to_cp932("読み込み中：　その他要素・節点などの入力");
    std::string upper_line = to_cp932("[GRID_COMMON]: 最上側ライン名入力エラー: ");
    std::string lower_line = to_cp932("[GRID_COMMON]: 最下側ライン名入力エラー: ");
    std::string center_line = to_cp932("[GRID_COMMON]: 道路中心線入力エラー: ");
    std::string pair_before = to_cp932("101.合成前ファイル名 = ");
    std::string pair_after = to_cp932(";      合成後ファイル名 = ");
    std::string pair_question = to_cp932("\n\n以上のファイル名は正しいですか？");
    std::string pair_question_again = to_cp932("\n\n以上のファイル名は本当に正しいですか？？？？？？？？？");
    std::string pair_advice = to_cp932(
        "\n\n以下の条件を満足しません：\n(合成前名: *_合成前.ABD;　合成後名: *_合成後.ABD　をお勧めします．)"
        "\n\nはい　　　：　正しい\n\nキャンセル：　正しくない，終了します(手動で101.合成前ファイル名を再指定)");
    std::string pair_caption = to_cp932("警告（キャンセルの場合は終了します）");
    std::string pair_caption_again = to_cp932("ファイル名は本当に正しいですか？（キャンセルの場合は終了します）");
    std::string missing_caption = to_cp932("立体影響線解析Error:  ファイルなし");
    std::string missing_text = to_cp932(".ABD\nは存在しないので，合成前断面力解析結果はありません!");
};

// The texts are converted once, on the first call; later calls return the same object, so
// references into it stay valid for the whole run.
const Texts& texts() {
    static const Texts t;
    return t;
}

constexpr std::string_view NO_BEFORE_COMPOSITE_FILE = "NO_FILE_EXISTED";

// Step 1: the tables the readers fill only in part start from zero.
void initialise_tables(Model& m) {
    m.DECK_LOAD_KIND.fill(0);
    m.DECK_LOAD_LINES.fill(0);
    m.DECK_LOAD_SURFACE.fill(0.0);
    m.SWAY_CROSS_INDEX.fill(0);
    m.CENTER_LINE_INDEX = 0;
    m.ELEMENT_SECTION.fill(0);
    m.ELEMENT_MATERIAL.fill(0);
}

// Step 5: the before-composite input stands in this input's folder, whatever
// folder the name given in the input points to.
void resolve_before_composite_name(GridCommon& c, const GridInputNames& input) {
    // The name as given is kept before the next assignment to FILENAME_BEFORE replaces it: the
    // pair check and the load case step still need that spelling.
    c.FILENAME_BEFORE_GIVEN = c.FILENAME_BEFORE;
    // Drive and directory are trimmed one by one and joined as plain text, so "C:" and "\WORK\"
    // give "C:\WORK\"; blanks left after the drive would break the path.
    const std::filesystem::path folder =
        to_fs_path(std::string(trim(input.INPUT_DRIVE)) + std::string(trim(input.INPUT_DIRECTORY)));
    c.FILENAME_BEFORE = cp932_path(folder / to_fs_path(companion_file_name(c.FILENAME_BEFORE_GIVEN)));
}

// An OK/Cancel question with the stop icon and Cancel preselected; Cancel
// ends the run (exit status 3).
void confirm_or_end(const std::string& text, const std::string& caption) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.buttons = MessageButtons::OkCancel;
    box.icon = MessageIcon::Stop;
    box.default_button = 2;
    // Only an explicit Ok returns to the caller. Any other answer, not just Cancel, goes on to end
    // the run.
    if (platform().message_box(box) == MessageAnswer::Ok) return;
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    end_program(EXIT_USER_STOPPED, "the before-composite input name was not confirmed");
}

// Step 6: names that do not pair are confirmed twice; a before-composite
// input that does not exist is shown, and the reading goes on.
void check_before_composite_pair(const GridCommon& c, const GridInputNames& input) {
    const Texts& t = texts();
    if (trim(c.FILENAME_BEFORE) == NO_BEFORE_COMPOSITE_FILE) return;
    // The pairing is judged on the name as given, not on the resolved path; a result of 0 means
    // the two names do not pair.
    if (check_composite_pair_names(c.FILENAME_BEFORE_GIVEN, input.INPUT_BASE_NAME) == 0) {
        const std::string names = t.pair_before + std::string(trim(c.FILENAME_BEFORE_GIVEN)) + t.pair_after +
                                  std::string(trim(input.INPUT_BASE_NAME));
        confirm_or_end(names + t.pair_question + t.pair_advice, t.pair_caption);
        // Reached only when the first question was answered with Ok, since confirm_or_end does not
        // come back otherwise.
        confirm_or_end(names + t.pair_question_again + t.pair_advice, t.pair_caption_again);
    }
    const std::filesystem::path before = to_fs_path(trim(c.FILENAME_BEFORE));
    // The extension is appended to the whole file name and does not replace a part after a dot:
    // "A.1" is looked for as "A.1.ABD".
    const std::filesystem::path found = find_companion_file(before.parent_path(), before.filename().string() + ".ABD");
    std::error_code ec;
    // With an error code passed in, exists does not throw; a path that cannot be examined counts
    // as not existing and leads to the message below.
    if (std::filesystem::exists(found, ec)) return;
    MessageBoxRequest box;
    box.text = std::string(trim(c.FILENAME_BEFORE)) + t.missing_text;
    box.caption = t.missing_caption;
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Stop;
    platform().message_box(box);
}

// Step 7: nothing given yet, no branch point.
void prepare_geometry(Model& m) {
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l) m.LINE_STATION(l, s) = -1.0;
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) m.GRID_NODE(g, s) = -1;
    }
    // A negative code is what resolve_branch_points reads as "this girder keeps its own point", so
    // every place must hold one before the coordinate readers enter theirs.
    m.GRID_POINT_MAP.fill(-1);
}

// Step 8: "N..." and "n..." (the default "NONE") mean no alignment file.
void read_alignment_file(Model& m, WorkFileSet& files, const GridInputNames& input, GridReading& reading) {
    const std::string& word = m.LINE_FILE_EXT_NAME;
    // An empty word is not taken as "none": it passes this test and goes on to read_line_file.
    if (!word.empty() && (word[0] == 'N' || word[0] == 'n')) return;
    LineFileSource source;
    source.INPUT_STEM = input.INPUT_STEM;
    source.LINE_FILE_EXT_NAME = word;
    source.GIRDER_TYPE = m.GIRDER_TYPE;
    source.FILENAME_BEFORE = m.FILENAME_BEFORE;
    read_line_file(m, files, source, reading.ERROR_COUNT);
}

// Step 9: cross beams that [GRID_COOR] inserts carry the mark.
void mark_inserted_cross_beams(Model& m) {
    // Starts just after the cross beams counted so far, so those stay as they are: with
    // NUMBER_SWAY 12 and MAX_SWAY 20, marks go to 13 to 20. It therefore has to run before
    // [GRID_COOR] raises the count.
    for (std::int32_t s = m.NUMBER_SWAY + 1; s <= m.MAX_SWAY; ++s) m.SWAY_MINUS_MARK(s) = LOGICAL_TRUE;
}

}  // namespace

// The upper and lower names are only checked, and their index is dropped; the centre line's index
// is stored. Names that are not found add to ERROR_COUNT, which the caller examines later.
void check_line_names(Model& m, WorkFileSet& files, GridReading& reading) {
    const Texts& t = texts();
    // "AUTO" and the automatic line name match as beginnings, "0" only as the whole name. "NO"
    // counts for the centre line alone: "NO1" means no centre line there, but is looked up as a
    // line name for the upper or lower line.
    auto automatic = [&](const Name20& name, bool centre) {
        const std::string& n = name.padded();
        return starts_with(n, "AUTO") || starts_with(n, automatic_line_name()) || name.trimmed() == "0" ||
               (centre && starts_with(n, "NO"));
    };
    // 0 stands both for an automatic name and for one not found; only the second raises the error
    // count.
    auto index_of = [&](const Name20& name, const std::string& prefix, bool centre) -> std::int32_t {
        if (automatic(name, centre)) return 0;
        return find_line_index(name.padded(), reading.ERROR_COUNT, &files.chk(), m.NUMBER_LINE, m.LINE_NAME,
                               prefix + name.padded());
    };
    index_of(m.UPPER_LINE_NAME, t.upper_line, false);
    index_of(m.LOWER_LINE_NAME, t.lower_line, false);
    m.CENTER_LINE_INDEX = index_of(m.CENTER_LINE_NAME, t.center_line, true);
}

// Turns the point codes into the girder whose point is used at each cross beam. Girders are taken
// in ascending order and a point is copied as it stands at that moment, so a lower-numbered source
// has already been resolved and a higher-numbered one has not.
void resolve_branch_points(Model& m) {
    const std::int32_t M = m.MAX_GIRDER;
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
            const std::int32_t code = m.GRID_POINT_MAP(g, s);
            if (code < 0) {
                // Without a code the girder refers to itself: girder 3 gets 3, and its GRID_NODE
                // is left alone.
                m.GIRDER_STATION_MAP(g, s) = g;
                continue;
            }
            const std::int32_t h = point_code_girder(code, g, M);
            m.GIRDER_STATION_MAP(g, s) = h;
            m.GRID_NODE(g, s) = 1;
            // A source of 0 names no girder and has no point to copy; a source equal to g would
            // copy the point onto itself. Both still have their map entry and GRID_NODE set above.
            if (h == 0 || h == g) continue;
            // The maps are indexed by cross beam, the points by cross index, so the number is
            // translated first.
            const std::int32_t c = m.SWAY_CROSS_INDEX(s);
            for (int k = 1; k <= 3; ++k) m.GIRDER_POINT(g, c, k) = m.GIRDER_POINT(h, c, k);
        }
}

// DZ is added in place, so a second call would raise everything twice: with DZ 2.5 an elevation of
// 10.0 becomes 12.5, then 15.0. The general model is generated afterwards and so sees the raised
// values.
void raise_elevations_and_generate(Model& m, WorkFileSet& files, const GridReading& reading) {
    for (std::int32_t c = 1; c <= m.NUMBER_CROSS; ++c) {
        for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l) m.LINE_POINT(l, c, 3) += m.DZ;
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) m.GIRDER_POINT(g, c, 3) += m.DZ;
    }
    generate_general_model(m, files, reading.NUMB, m.LINE_FILE_EXT_NAME);
}

void read_grid_input(Model& m, WorkFileSet& files, const GridInputNames& input, int run_mode) {
    GridReading reading;
    initialise_tables(m);
    show_reading_progress(files, texts().basic_data);
    read_grid_option(m.grid_options(), files, reading);
    read_grid_common_and_grid(m, files, reading);
    resolve_before_composite_name(m.grid_common(), input);
    // The questions can end the run, so they are put only in run mode 0; other modes go on without
    // asking.
    if (m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE && run_mode == 0) check_before_composite_pair(m.grid_common(), input);

    // Without [GRID_GRID] the model comes from the general blocks alone; the
    // counts are not examined on this path.
    if (m.NUMBER_SWAY == 0) {
        generate_general_model(m, files, reading.NUMB, m.LINE_FILE_EXT_NAME);
        return;
    }

    prepare_geometry(m);
    read_alignment_file(m, files, input, reading);
    read_grid_eda(m, files, reading);
    mark_inserted_cross_beams(m);
    read_grid_coor_and_line_girder(m, files, reading);
    check_line_names(m, files, reading);
    resolve_branch_points(m);
    // Examined only here, so one run lists the errors of the alignment file, the coordinates and
    // the line names together.
    if (reading.ERROR_COUNT > 0) stop_grid_reading(files, reading);

    show_reading_progress(files, texts().coordinates);
    report_missing_intersections(m, files, reading);
    if (reading.ERROR_COUNT > 0 || reading.WARNING_COUNT > 0) ask_about_missing_coordinates(files, reading);

    check_grid_topology(m, files, reading.CALC);

    read_grid_z_new_modify(m, files, reading);
    read_grid_sway_del(m, files, reading);

    show_reading_progress(files, texts().loads);
    read_grid_load(m, files, reading.ERROR_COUNT);
    read_fatigue(m, files, reading.ERROR_COUNT);
    // Loads and fatigue are both read before the count is examined, so errors in one do not hide
    // those in the other.
    if (reading.ERROR_COUNT > 0) stop_grid_reading(files, reading);
    if (reading.WARNING_COUNT > 0) ask_about_load_warnings(files, reading);
    // Comes after the checkpoint, so the loads are scaled only once the errors are ruled out and
    // the warnings have been put to the user.
    scale_strip_line_loads(m, files, reading);

    raise_elevations_and_generate(m, files, reading);

    show_reading_progress(files, texts().building_cases);
    build_grid_load_cases(
        m, files, files.binary(WF_Z1D),
        GridLoadCaseSource{input.INPUT_BASE_NAME, input.INPUT_STEM, m.FILENAME_BEFORE, m.FILENAME_BEFORE_GIVEN});

    show_reading_progress(files, texts().other_members);
    // Walks the elements by number and name, so it has to follow the generation of the model. It
    // counts its own errors and stops by itself, without using ERROR_COUNT.
    read_grid_i_length(m, files);
}

}  // namespace ortelan
