/*
 * Names the load cases a train analysis adds and writes its results as CP932 comma-separated text,
 * one result kind at a time. The fixed texts are converted once and picked by kind. For a kind the
 * calls run open_time_history, then a header with its rows per entity and pass, then
 * write_extremes; close comes after the last kind. Opening a file first finishes the one the same
 * object still held, and a failed write or close ends the run. Time histories are optional, so the
 * checks accept a file that was never opened.
 */
#include "moving_loads/train_results.h"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "listings/listing_text.h"
#include "model/model.h"
#include "model/output_files.h"
#include "model/output_retry.h"
#include "model/work_files.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// The kinds count from 1 and the text arrays from 0: Displacement gives slot 0, Force slot 2.
std::size_t kind_slot(TrainKind kind) { return static_cast<std::size_t>(kind) - 1; }

// These texts are joined byte by byte with names from the model, so they are held in CP932. The
// ones made only of ASCII letters, commas and brackets need no conversion, as their bytes are the
// same there.
struct TrainTexts {
    std::string cars = to_cp932("編成");
    std::string same = to_cp932("同向");
    std::string opposite = to_cp932("異向");
    std::string forward = to_cp932("始終方向");
    std::string backward = to_cp932("終始方向");
    std::string max_tail = to_cp932("両最大");
    std::string min_tail = to_cp932("両最小");
    std::string max = to_cp932("最大");
    std::string min = to_cp932("最小");
    std::string envelope_max = to_cp932("-最大");
    std::string envelope_min = to_cp932("-最小");

    std::array<std::string, 3> kind_text = {to_cp932("列車荷重(変位の計算)："), to_cp932("列車荷重(反力の計算)："),
                                            to_cp932("列車荷重(断面力の計算)：")};
    std::string formation_head = "( ";
    std::string formation_tail = to_cp932(" 両編成の場合)");

    std::array<std::string, 3> history_suffix = {to_cp932("_時刻歴出力_変位.CSV"), to_cp932("_時刻歴出力_反力.CSV"),
                                                 to_cp932("_時刻歴出力_断面力.CSV")};
    std::array<std::string, 3> extremes_suffix = {to_cp932("_最大最小時列車位置_変位.CSV"),
                                                  to_cp932("_最大最小時列車位置_反力.CSV"),
                                                  to_cp932("_最大最小時列車位置_曲げ.CSV")};

    // Extremes records.
    std::string case_head = to_cp932("荷重=,");
    std::string node_head = to_cp932(",,,節点=,");
    std::string element_head = to_cp932(",,,要素=,");
    std::string direction = to_cp932("    方向,");
    std::string force_direction = to_cp932("  断面力,");
    std::array<std::array<std::string, 6>, 3> component = {{
        {to_cp932("UX,"), to_cp932("UY,"), to_cp932("UZ,"), to_cp932("θX,"), to_cp932("θY,"), to_cp932("θZ,")},
        {"FX,", "FY,", "FZ,", "MX,", "MY,", "MZ,"},
        {"NX,", "SY,", "SZ,", "MX,", "MY,", "MZ"},
    }};
    // Two entries only: Force would be slot 2, outside this array, and uses end_i and end_j as its
    // labels instead.
    std::array<std::string, 2> value_label = {to_cp932("    変位,"), to_cp932("    反力,")};
    std::string end_i = to_cp932("    左端,");
    std::string end_j = to_cp932("    右端,");
    std::string position = to_cp932("    位置,");

    // Time-history records.
    std::string history_node = to_cp932("節点=");
    std::string history_element = to_cp932("要素=");
    std::string history_case = to_cp932("荷重=");
    std::array<std::string, 3> history_columns = {
        to_cp932("前輪位置,Ux*1000,Uy*1000,Uz*1000,θx*1000,θy*1000,θz*1000"),
        to_cp932("前輪位置,Fx,Fy,Fz,Mx,My,Mz"),
        to_cp932("前輪位置,(始端)Nx,Sy,Sz,Tx,My,Mz,(終端)Nx,Sy,Sz,Tx,My,Mz"),
    };
};

// Built on the first call and kept until the program exits, so a reference to one of its strings,
// such as train_kind_text returns, stays valid.
const TrainTexts& texts() {
    static const TrainTexts t;
    return t;
}

// Displacements of a time-history row are written in thousandths.
constexpr double HISTORY_DISPLACEMENT_SCALE = 1000.0;

// A force row holds six components for each of the two ends of an element.
std::int32_t component_count(TrainKind kind) { return kind == TrainKind::Force ? 12 : 6; }

// N items, all to be overwritten (FmtItem has no empty state).
template <std::size_t N>
std::array<FmtItem, N> item_array() {
    // The index pack only repeats FmtItem(0.0) N times; the cast to void discards the index
    // itself.
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<FmtItem, N>{((void)I, FmtItem(0.0))...};
    }
    (std::make_index_sequence<N>{});
}

// Ends the run when a write to `file` failed (a full disk).
void require_written(WorkFileSet& files, TextFile& file, const std::filesystem::path& path) {
    // A file that is not open passes, which lets callers check a time history nobody asked for.
    // The flush comes before the test of the failed flag, so that text still buffered is counted
    // too.
    if (!file.is_open() || (file.flush() && !file.failed())) return;
    // The error text is copied while the file is still open; the file is then closed before the
    // run ends over it.
    const std::string failure = file.error();
    file.close(false);
    end_on_incomplete_file(files, path, failure);
}

}  // namespace

// Positions count from 1 and start just after the existing names. With 4 names present, layout A
// and 8 to 10 cars, three formations give cases 5 to 10 and the envelope pair 11 and 12, so 12 is
// returned. Within each pair the maximum precedes the minimum. With car_min above car_max only the
// envelope pair is added.
std::int32_t append_train_case_names(Model& m, std::string_view train_name, TrainLayout layout, std::int32_t car_min,
                                     std::int32_t car_max) {
    const TrainTexts& t = texts();
    const std::string name(trim_right(train_name));
    std::int32_t position = m.NUMBER_CASE_NAME;
    auto append = [&](const std::string& text) {
        ++position;
        m.CASE_NAME(position) = text;  // cut to the table's width on a character boundary
        m.CASE_OUTPUT_ORDER(position) = position;
    };
    for (std::int32_t cars = car_min; cars <= car_max; ++cars) {
        const std::string n = std::to_string(cars);
        switch (layout) {
            case TrainLayout::A:
                append(name + t.cars + n + t.max_tail);
                append(name + t.cars + n + t.min_tail);
                break;
            // The number of cars does not enter these four names, so they differ from one another
            // only within a single formation.
            case TrainLayout::B:
                append(name + t.forward + t.max);
                append(name + t.forward + t.min);
                append(name + t.backward + t.max);
                append(name + t.backward + t.min);
                break;
            case TrainLayout::C:
                append(name + t.same + n + t.max_tail);
                append(name + t.same + n + t.min_tail);
                append(name + t.opposite + n + t.max_tail);
                append(name + t.opposite + n + t.min_tail);
                break;
        }
    }
    append(name + t.envelope_max);
    append(name + t.envelope_min);
    return position;
}

const std::string& train_kind_text(TrainKind kind) { return texts().kind_text[kind_slot(kind)]; }

std::string train_progress_text(TrainKind kind, std::int32_t cars) {
    const TrainTexts& t = texts();
    return std::string(trim_right(train_kind_text(kind))) + t.formation_head + std::to_string(cars) + t.formation_tail;
}

std::filesystem::path train_csv_path(const WorkFileSet& files, std::string_view base_name, TrainKind kind,
                                     bool time_history) {
    const TrainTexts& t = texts();
    const std::string& suffix = time_history ? t.history_suffix[kind_slot(kind)] : t.extremes_suffix[kind_slot(kind)];
    // Trailing blanks of the base name go first, otherwise they would end up in the middle of the
    // file name.
    return files.RESULTS_FOLDER / to_fs_path(std::string(trim_right(base_name)) + suffix);
}

// ---------------------------------------------------------------- TrainCsvFiles

TrainCsvFiles::TrainCsvFiles(WorkFileSet& files, std::string base_name)
    : files_(files), base_name_(std::move(base_name)) {}

// A stop leaves the files as they are; they are closed without a check, as
// the run ends anyway.
TrainCsvFiles::~TrainCsvFiles() = default;

// The writes are checked before the close, so an earlier failure is reported with its own text.
// For a file that is not open both steps do nothing, which makes the first open and a close
// without files harmless.
void TrainCsvFiles::finish(TextFile& file, const std::filesystem::path& path) {
    require_written(files_, file, path);
    // A failed close leaves an incomplete file behind, which must not look
    // like a finished one.
    if (file.is_open() && !file.close()) end_on_incomplete_file(files_, path, file.error());
}

void TrainCsvFiles::open(TextFile& file, std::filesystem::path& open_path, const std::filesystem::path& path) {
    // This must come before open_path changes: a failure here concerns the previous file and has
    // to be reported under that file's path.
    finish(file, open_path);
    open_path = path;
    open_output_or_end(files_, file, path, write_error_text(path_message_text(path)));
    // The file is opened without truncation: an earlier run's longer file
    // must not keep its tail (or all of it, when nothing is written now).
    if (!file.end_file()) finish(file, open_path);
}

void TrainCsvFiles::open_time_history(TrainKind kind) {
    open(history_, history_path_, train_csv_path(files_, base_name_, kind, true));
}

void TrainCsvFiles::write_history_header(TrainKind kind, std::string_view entity_name, std::string_view max_case_name) {
    const TrainTexts& t = texts();
    // The pass's case name without its closing "最大" (its last four bytes).
    const std::string_view name = trim_right(max_case_name);
    // In CP932 the closing word takes two bytes per character. "TR編成8両最大" has 13 bytes, so the
    // first 9, "TR編成8両", remain. A name of 4 bytes or fewer leaves nothing. The boundary check
    // keeps the cut from splitting a two-byte character.
    const std::string_view pass =
        name.size() > 4 ? name.substr(0, prefix_on_boundary(name, name.size() - 4)) : std::string_view();
    const std::string& head = kind == TrainKind::Force ? t.history_element : t.history_node;
    history_.write_line("");
    history_.write_line(
        format_line("(A,5X,A)", {head + std::string(trim_right(entity_name)), t.history_case + std::string(pass)}));
    history_.write_line(t.history_columns[kind_slot(kind)]);
    history_.write_line("");
}

void TrainCsvFiles::write_history_row(TrainKind kind, double position, const double* values) {
    const std::int32_t n = component_count(kind);
    const double scale = kind == TrainKind::Displacement ? HISTORY_DISPLACEMENT_SCALE : 1.0;
    // Room for the longest row: position and 12 values, each followed by a comma, make 26 items.
    // Value c sits at 2 + 2c and its comma at 3 + 2c, so a node row fills only the first 14.
    auto items = item_array<26>();
    items[0] = FmtItem(position);
    items[1] = FmtItem(',');
    for (std::int32_t c = 0; c < n; ++c) {
        items[static_cast<std::size_t>(2 + 2 * c)] = FmtItem(values[c] * scale);
        items[static_cast<std::size_t>(3 + 2 * c)] = FmtItem(',');
    }
    static thread_local const Format node_row("(7(F12.6,A1))");
    static thread_local const Format element_row("(13(F12.3,A1))");
    // append_formatted adds to the end of the string, so the previous row has to be cleared; the
    // storage stays for reuse.
    row_.clear();
    // The span ends at the last item filled, 14 or 26, matching the 7 or 13 value-and-comma groups
    // of the chosen format. Passing the whole array for a node row would add placeholder zeros.
    append_formatted(row_, kind == TrainKind::Force ? element_row : node_row,
                     std::span<const FmtItem>(items.data(), static_cast<std::size_t>(2 + 2 * n)));
    history_.write_line(row_);
}

// Writes one block per case and entity: names, component heads, then a line of values above the
// line of positions belonging to them. Forces get a second pair of lines for the other end.
// Opening the file closes the previous kind's extremes, while the time-history file stays open.
void TrainCsvFiles::write_extremes(const Model& m, TrainKind kind, std::int32_t nc0, std::int32_t nl,
                                   const Cube<double>& result, const Cube<double>& positions, std::int32_t free_code) {
    const TrainTexts& t = texts();
    // The step's time histories are complete: their writes are checked now,
    // not only when the file is closed after a later step.
    require_written(files_, history_, history_path_);
    open(extremes_, extremes_path_, train_csv_path(files_, base_name_, kind, false));

    const std::size_t slot = kind_slot(kind);
    const bool force = kind == TrainKind::Force;
    const std::int32_t count = force ? m.NUMBER_ELEMENT : m.NUMBER_NODE;
    const std::string& entity_head = force ? t.element_head : t.node_head;

    // Each component's name right-aligned in 12 columns (an A12 field).
    const auto& names = t.component[slot];
    const std::string directions = format_line("(A,6A12)", {force ? t.force_direction : t.direction, names[0], names[1],
                                                            names[2], names[3], names[4], names[5]});

    // "label, v1, ',', ... v6, ','" for components first .. first + 5.
    static thread_local const Format six_values("(A,6(E15.6,A))");
    // One label and six value-and-comma pairs fill the 13 items. The tables count components from
    // 1, so first = 7 reads components 7 to 12, the right end of an element.
    auto six = [&](const std::string& label, const Cube<double>& table, std::int32_t entity, std::int32_t c,
                   std::int32_t first) {
        auto items = item_array<13>();
        items[0] = FmtItem(label);
        for (std::int32_t k = 0; k < 6; ++k) {
            items[static_cast<std::size_t>(1 + 2 * k)] = FmtItem(table(entity, c, first + k));
            items[static_cast<std::size_t>(2 + 2 * k)] = FmtItem(',');
        }
        return format_line(six_values, std::span<const FmtItem>(items));
    };

    for (std::int32_t c = nc0 + 1; c <= nl; ++c) {
        const std::string case_text = t.case_head + std::string(m.CASE_NAME(c).trimmed());
        for (std::int32_t e = 1; e <= count; ++e) {
            if (kind == TrainKind::Reaction) {
                // Six codes are stored per node, so node 3 has 13 to 18 and this loop reads 13 to
                // 15. The rotation codes are not looked at: a node held only against rotation is
                // left out of the reaction file.
                bool restrained = false;
                for (std::int32_t d = 1; d <= 3; ++d)
                    if (m.BOUNDARY_CODE(6 * (e - 1) + d) != free_code) restrained = true;
                if (!restrained) continue;
            }
            const Name20& name = force ? m.ELEMENT_NAME(e) : m.NODE_NAME(e);
            extremes_.write_line(format_line("(A,5X,A)", {case_text, entity_head + std::string(name.trimmed())}));
            extremes_.write_line(directions);
            // The two tables count cases differently: result uses the number in the case table,
            // positions starts at 1 with the first train case. With nc0 = 4, case 5 reads
            // positions at 1.
            const std::int32_t p = c - nc0;
            extremes_.write_line(six(force ? t.end_i : t.value_label[slot], result, e, c, 1));
            extremes_.write_line(six(t.position, positions, e, p, 1));
            if (force) {
                extremes_.write_line(six(t.end_j, result, e, c, 7));
                extremes_.write_line(six(t.position, positions, e, p, 7));
            }
            extremes_.write_line(blank_line());
        }
    }
    // Checked at once, though the file stays open until the next kind's extremes or close()
    // finishes it.
    require_written(files_, extremes_, extremes_path_);
}

// The time histories are finished first; if that fails the run ends there and the extremes file is
// not reached.
void TrainCsvFiles::close() {
    finish(history_, history_path_);
    finish(extremes_, extremes_path_);
}

}  // namespace ortelan
