// The validity of stored results at the start of an analysis: the run-state
// marker, the input and alignment-file times, and the checks of an
// after-composite input against its before-composite run.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "model/before_composite_run.h"
#include "model/input_stop.h"
#include "model/request_flags.h"
#include "model_input/block_frame.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/program_end.h"
#include "shell/analysis_driver.h"

namespace ortelan {

namespace {

constexpr std::size_t MARKER_FIRST_RECORD_WIDTH = 256;
constexpr std::size_t INPUT_RECORD_WIDTH = 512;

bool ask_yes_no(const std::string& text, const std::string& caption) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.buttons = MessageButtons::YesNo;
    box.icon = MessageIcon::Information;
    return platform().message_box(box) == MessageAnswer::Yes;
}

const std::string& rerun_caption() {
    static const std::string caption = to_cp932(" 再実行する<YES> 無視する <NO> ");
    return caption;
}

const std::string& changed_tail() {
    static const std::string tail = to_cp932("\nはその他のプログラムに修正されましたので，\n断面力解析を再実行することを推薦します!");
    return tail;
}

// Reads "a b c" in free format.
bool read_three(const std::string& record, int& a, int& b, int& c) {
    FreeReader r(record);
    r.next(a).next(b).next(c);
    return r.ok();
}

// Whether a file is missing, empty, or written after `time`.
bool changed_since(std::string_view path, std::int64_t time) {
    const auto size = file_size(path);
    if (!size || *size <= 0) return true;
    const auto written = file_write_time(path);
    return !written || *written > time;
}

// Where the records of a marker come from: the run-state file, or the
// records saved from it. Reads the next record as TextFile::read_line does.
using MarkerSource = std::function<ReadLine(std::string& record, std::size_t limit)>;

MarkerSource file_source(TextFile& marker) {
    return [&marker](std::string& record, std::size_t limit) { return marker.read_line(record, limit); };
}

// Records saved from a file; a record longer than the limit is cut as the
// file's reading would cut it.
MarkerSource saved_source(const std::vector<std::string>& records) {
    return [&records, next = std::size_t{0}](std::string& record, std::size_t limit) mutable {
        if (next >= records.size()) return ReadLine::End;
        record = records[next++];
        if (record.size() <= limit) return ReadLine::Ok;
        record.resize(limit);
        return ReadLine::TooLong;
    };
}

// A saved record keeps at most this many bytes, and a marker at most this
// many records (a marker carries at most 98 lines; blank lines between them
// are not carried and are few).
constexpr std::size_t SAVED_RECORD_WIDTH = 4096;
constexpr std::size_t MAX_SAVED_RECORDS = 16 * 1024;

// The first record of a marker, as text.
bool read_first_record(const MarkerSource& marker, std::string& record) {
    const ReadLine r = marker(record, MARKER_FIRST_RECORD_WIDTH);
    return r == ReadLine::Ok || r == ReadLine::TooLong;
}
bool read_first_record(TextFile& marker, std::string& record) { return read_first_record(file_source(marker), record); }

// The date and the time records that follow a marker's completion line.
bool read_completion_time(const MarkerSource& marker, LocalDateTime& t) {
    std::string date, time;
    return marker(date, std::string::npos) == ReadLine::Ok && read_three(date, t.year, t.month, t.day) &&
           marker(time, std::string::npos) == ReadLine::Ok && read_three(time, t.hour, t.minute, t.second);
}
bool read_completion_time(TextFile& marker, LocalDateTime& t) { return read_completion_time(file_source(marker), t); }

// The alignment file's extension that word 3 of the LINE_FILE record names
// (".LI9" or ".LL2"); empty when there is no alignment file to test.
std::string alignment_extension(const AnalysisRun& run) {
    const std::string_view kind = std::string_view(run.LINE_FILE_WORDS[3]).substr(0, 3);
    if (kind == "LI9") return ".LI9";
    if (kind == "LL2") return ".LL2";
    return {};
}

// The file `stem` + `extension` (a CP932 stem: folder and base name), found
// beside the stem without regard to case; a CP932 path.
std::string companion_of_stem(std::string_view stem, const std::string& extension) {
    const std::filesystem::path p = to_fs_path(trim_right(stem));
    return cp932_path(find_companion_file(p.parent_path(), p.filename().string() + extension));
}

}  // namespace

// ---------------------------------------------------------------- marker

namespace {

MarkerReading read_marker(const MarkerSource& tem) {
    MarkerReading m;
    std::string record;
    if (!read_first_record(tem, record)) return m;
    if (record.compare(0, COMPLETION_LINE_COMPARED, COMPLETION_LINE.substr(0, COMPLETION_LINE_COMPARED)) != 0 ||
        record.size() < COMPLETION_LINE_COMPARED) {
        m.state = MarkerState::NotCompleted;
        return m;
    }
    m.state = MarkerState::TimeUnreadable;
    LocalDateTime t;
    if (!read_completion_time(tem, t)) return m;

    // The count record, then the lines to carry up to "END TEM".
    bool count_record = true;
    bool too_many = false;
    for (;;) {
        const ReadLine r = tem(record, CARRIED_LINE_WIDTH);
        if (r != ReadLine::Ok && r != ReadLine::TooLong) break;
        if (record.compare(0, MARKER_END_LINE.size(), MARKER_END_LINE) == 0) break;
        if (count_record) {
            count_record = false;
            continue;
        }
        const std::string_view kept = trim_right(record);
        if (kept.size() <= 2) continue;
        if (m.carried.size() == MAX_CARRIED_LINES) {
            too_many = true;
            break;
        }
        m.carried.emplace_back(kept);
    }
    if (too_many) m.carried.clear();
    m.state = MarkerState::Completed;
    m.completed = t;
    m.completion_time = pack_local_time(t);
    return m;
}

}  // namespace

MarkerReading read_run_completion_marker(TextFile& tem) {
    if (!tem.is_open() || !tem.rewind()) return {};
    return read_marker(file_source(tem));
}

MarkerReading read_run_completion_marker(const std::vector<std::string>& records) {
    return read_marker(saved_source(records));
}

std::vector<std::string> read_marker_records(TextFile& tem) {
    std::vector<std::string> records;
    if (!tem.is_open() || !tem.rewind()) return records;
    std::string record;
    ReadLine r = tem.read_line(record, SAVED_RECORD_WIDTH);
    if ((r != ReadLine::Ok && r != ReadLine::TooLong) ||
        record.compare(0, COMPLETION_LINE_COMPARED, COMPLETION_LINE.substr(0, COMPLETION_LINE_COMPARED)) != 0)
        return records;
    records.push_back(record);
    while (records.size() < MAX_SAVED_RECORDS) {
        r = tem.read_line(record, SAVED_RECORD_WIDTH);
        if (r != ReadLine::Ok && r != ReadLine::TooLong) break;
        records.push_back(record);
        if (record.compare(0, MARKER_END_LINE.size(), MARKER_END_LINE) == 0) break;
    }
    return records;
}

bool write_calculation_begun(TextFile& tem) {
    bool ok = tem.rewind();
    ok = ok && tem.write_line(CALCULATION_BEGUN_LINE);
    ok = ok && tem.end_file();
    ok = ok && tem.flush();
    return ok && !tem.failed();
}

void invalidate_completion_marker(WorkFileSet& files) {
    TextFile& tem = files.tem();
    const bool was_open = tem.is_open();
    const std::filesystem::path& path = files.WORK_FILE_NAME[WF_TEM];
    if (was_open || (!path.empty() && tem.open(path, OpenOptions{.regular_only = true}))) {
        const bool rewritten = write_calculation_begun(tem);
        if (!was_open || !rewritten) tem.close();
        if (rewritten) return;
    }
    // Only a file of the program's own is removed (never a link or a folder
    // planted in its place).
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
        std::filesystem::remove(path, ec);
}

bool write_run_completion_marker(TextFile& tem, const LocalDateTime& t, const std::vector<std::string>& carried) {
    bool ok = tem.rewind();
    ok = tem.write_line(COMPLETION_LINE) && ok;
    ok = tem.write_line(format_line("(3I10)", {t.year, t.month, t.day})) && ok;
    ok = tem.write_line(format_line("(3I10)", {t.hour, t.minute, t.second})) && ok;
    ok = tem.write_line(free_line({static_cast<int>(carried.size())})) && ok;
    for (const std::string& line : carried) ok = tem.write_line(trim_right(line)) && ok;
    ok = tem.write_line(MARKER_END_LINE) && ok;
    ok = tem.end_file() && ok;
    ok = tem.flush() && ok;
    return ok;
}

void judge_stored_results(AnalysisRun& run, const ShellState& shell, WorkFileSet& files) {
    RequestFlags& f = request_flags();
    run.RESULTS_STATE = RESULTS_NONE;
    run.COMPLETION_TIME.reset();
    run.MARKER_CARRIED_LINES.clear();

    const MarkerReading marker = files.EARLIER_RUN_STATE ? read_run_completion_marker(*files.EARLIER_RUN_STATE)
                                                         : read_run_completion_marker(files.tem());
    if (marker.state != MarkerState::Completed) {
        // Missing, unfinished, or a completion without a date: the results
        // cannot be dated, so they are calculated anew.
        f.EXECUTE_REQUESTED.store(true);
        return;
    }
    run.MARKER_CARRIED_LINES = marker.carried;
    run.RESULTS_STATE = RESULTS_CURRENT;
    run.COMPLETION_TIME = marker.completion_time;

    const std::string& input = files.WORK_FILE_NAME_TEXT[WF_INPUT];
    if (changed_since(input, marker.completion_time)) {
        run.RESULTS_STATE = RESULTS_OLDER;
        if (shell.RUN_MODE == 0 && ask_yes_no(std::string(trim_right(input)) + changed_tail(), rerun_caption()))
            f.EXECUTE_REQUESTED.store(true);
    }
}

void check_alignment_file(AnalysisRun& run, const ShellState& shell, WorkFileSet& files) {
    for (std::string& w : run.LINE_FILE_WORDS) w.clear();
    TextFile& input = files.input();
    if (input.is_open() && input.rewind()) {
        std::string record;
        for (;;) {
            const ReadLine r = input.read_line(record, INPUT_RECORD_WIDTH);
            if (r != ReadLine::Ok && r != ReadLine::TooLong) break;
            const std::string line(trim(record));
            if (starts_with(line, "[END_GRID_COMMON]")) break;
            if (!starts_with(line, "LINE_FILE")) continue;
            FreeReader reader(line);
            for (int k = 1; k <= 3; ++k) {
                std::string word;
                reader.next(word);
                if (!reader.ok()) break;
                run.LINE_FILE_WORDS[static_cast<std::size_t>(k)] = word;
            }
            break;
        }
    }
    if (request_flags().EXECUTE_REQUESTED.load() || !run.COMPLETION_TIME) return;

    const std::string extension = alignment_extension(run);
    if (extension.empty()) return;
    const std::string path = companion_of_stem(shell.INPUT_STEM, extension);
    if (!file_exists(path)) return;
    if (changed_since(path, *run.COMPLETION_TIME) && ask_yes_no(path + changed_tail(), rerun_caption()))
        request_flags().EXECUTE_REQUESTED.store(true);
}

// ---------------------------------------------------------------- after composite

namespace {

struct AfterCompositeTexts {
    std::string end_or_read_caption = to_cp932("PRESS <YES> 終了  <NO> そのまま読み込み");
    std::string end_or_ignore_caption = to_cp932("PRESS <YES> 終了  <NO> 無視します");
    std::string q1_head = to_cp932("合成前の入力データは修正されました！　合成前の結果") +
                          to_cp932("をそのまま読み込みますか？  通常現在のプログラムを終了し，<");
    std::string q1_tail = to_cp932(
        " > を再計算する必要があります! \n\n<はい>： 終了（その後，手動で合成前再解析)；\n\n<いいえ>：そのまま読み込み（結果は正しくないかもしれません)");
    std::string q2 = to_cp932("合成前の入力データは修正されました！　本当に，合成前の結果") +
                     to_cp932("をそのまま読み込みますか？  \n\n（通常現在のプログラムを終了し，合成前を再計算する必要があります!） \n\n<はい>： 終了（その後，手動で合成前再解析)；\n\n<いいえ>：前回結果見るだけ，継続します．（結果は正しくないかもしれません)");
    std::string q3_head = to_cp932("合成前の入力データ:  ");
    std::string q3_tail = to_cp932("  は再計算されましたので，合成後断面力解析を再実行することを推薦します!") +
                          to_cp932("\n\n 通常再計算する必要があります! \n\n<はい>： 合成後断面力解析再計算；\n\n<いいえ>：前回結果を表示（合成前結果は正しくない！)");
    std::string q4_head = to_cp932("合成前の線形ファイルは修正されました！　通常現在のプログラムを終了し，<");
    std::string q4_tail = to_cp932(
        " > を再計算する必要があります! \n\n<はい>： 終了（その後，手動で合成前再解析)；\n\n<いいえ>：無視します（結果は正しくないかもしれません)");
    std::string q5 = to_cp932("合成前の線形ファイルは修正されました！　本当に，合成前の結果") +
                     to_cp932("をそのまま読み込みますか？  \n\n（通常現在のプログラムを終了し，合成前を再計算する必要があります!） \n\n<はい>： 終了（その後，手動で合成前再解析)；\n\n<いいえ>：前回結果見るだけ，継続します．（結果は正しくないかもしれません)");
};

const AfterCompositeTexts& after_texts() {
    static const AfterCompositeTexts t;
    return t;
}

[[noreturn]] void end_for_before_composite_run() {
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    end_program(EXIT_USER_STOPPED, "the before-composite input is to be calculated again first");
}

// A before run whose marker is there but does not tell a completed run (it
// was stopped or killed during its calculation, or the marker is damaged):
// its stored results are no sound base, so the run ends, naming the input
// to be calculated first.
[[noreturn]] void stop_on_unfinished_before_run(WorkFileSet& files, const GridCommon& common,
                                                const std::string& marker_text, const std::string& what) {
    stop_with_box_only(files, before_composite_results_missing_text(common.FILENAME_BEFORE), INPUT_STOP_CAPTION,
                       "the before-composite run has not completed: " + from_cp932(marker_text) + ": " + what,
                       EXIT_FILE_ERROR);
}

}  // namespace

void run_after_composite_checks(AnalysisRun& run, const GridCommon& common, const ShellState& shell,
                                WorkFileSet& files) {
    const AfterCompositeTexts& t = after_texts();
    const std::string stem(trim_right(common.FILENAME_BEFORE));

    // 1. The before run's marker, in that run's results folder.
    const std::filesystem::path marker_path =
        before_composite_result_file(common.FILENAME_BEFORE, common.FILENAME_BEFORE_GIVEN, ".TEM");
    const std::string marker_text = cp932_path(marker_path);
    std::optional<std::int64_t> before_time;
    {
        const auto size = file_size(marker_text);
        if (size && *size > 0) {
            TextFile marker;
            if (!marker.open(marker_path, OpenOptions{.read_only = true}))
                stop_on_unfinished_before_run(files, common, marker_text, "the marker cannot be opened");
            std::string first;
            LocalDateTime c;
            if (!read_first_record(marker, first))
                stop_on_unfinished_before_run(files, common, marker_text, "the marker cannot be read");
            if (!starts_with(first, COMPLETION_LINE.substr(0, 24)))
                stop_on_unfinished_before_run(files, common, marker_text, "no completion marker");
            if (!read_completion_time(marker, c))
                stop_on_unfinished_before_run(files, common, marker_text, "the completion time cannot be read");
            before_time = pack_local_time(c);
        }
    }

    // 2. The before-composite input changed since its run (or the run is
    // missing): questions 1 and 2.
    const std::string before_input = companion_of_stem(stem, ".ABD");
    const auto input_size = file_size(before_input);
    const auto input_time = file_write_time(before_input);
    const bool current = before_time && input_size && *input_size > 0 && input_time && *before_time >= *input_time;
    if (!current) {
        const std::string named = before_time ? before_input : marker_text;
        if (ask_yes_no(t.q1_head + std::string(trim_right(named)) + t.q1_tail, t.end_or_read_caption))
            end_for_before_composite_run();
        if (ask_yes_no(t.q2, t.end_or_read_caption)) end_for_before_composite_run();
    }
    // A before run that cannot be dated is compared with nothing.
    if (!before_time) return;

    // 3. The before run is newer than this input's results.
    if (run.COMPLETION_TIME && *before_time > *run.COMPLETION_TIME && shell.RUN_MODE == 0 &&
        ask_yes_no(t.q3_head + std::string(trim_right(before_input)) + t.q3_tail, rerun_caption()))
        request_flags().EXECUTE_REQUESTED.store(true);

    // 4. The before input's alignment file.
    const std::string extension = alignment_extension(run);
    if (extension.empty()) return;
    const std::string line_file = companion_of_stem(stem, extension);
    if (!file_exists(line_file)) return;
    const auto line_size = file_size(line_file);
    const auto line_time = file_write_time(line_file);
    if (line_size && *line_size > 0 && line_time && *before_time >= *line_time) return;
    if (ask_yes_no(t.q4_head + std::string(trim_right(line_file)) + t.q4_tail, t.end_or_ignore_caption))
        end_for_before_composite_run();
    if (ask_yes_no(t.q5, t.end_or_ignore_caption)) end_for_before_composite_run();
}

}  // namespace ortelan
