#pragma once
// The load cases a train analysis appends to the case table, the texts of
// its progress line, and its six comma-separated result files in the results
// folder: per result kind the time histories (only when asked for) and the
// extremes with the front-wheel positions at which they occur.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "moving_loads/train_definition.h"
#include "runtime/arrays.h"
#include "runtime/workfile.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// A: one route, one pass; B: one route, a locomotive train in both
// directions; C: two routes, the second train the same way, then the other.
enum class TrainLayout { A, B, C };

// The result kinds, in the order the analysis takes them.
enum class TrainKind { Displacement = 1, Reaction = 2, Force = 3 };

// Writes the names of cases NC0 + 1 .. NT (NC0 = m.NUMBER_CASE_NAME) into
// CASE_NAME, each with its own position as CASE_OUTPUT_ORDER: per formation
// of `car_min` .. `car_max` cars the layout's two or four names, then the
// envelope pair. NUMBER_CASE_NAME is left as it is. Returns NT. The caller
// has checked that NT fits the table.
std::int32_t append_train_case_names(Model& m, std::string_view train_name, TrainLayout layout, std::int32_t car_min,
                                     std::int32_t car_max);

// The kind's progress text ("列車荷重(変位の計算)：" ...), and the same
// followed by "( " N " 両編成の場合)" for a formation of N cars (CP932).
const std::string& train_kind_text(TrainKind kind);
std::string train_progress_text(TrainKind kind, std::int32_t cars);

// The path of a kind's file: the results folder, the input's base name and
// the suffix of its time-history or extremes file.
std::filesystem::path train_csv_path(const WorkFileSet& files, std::string_view base_name, TrainKind kind,
                                     bool time_history);

// The two files a train analysis writes at a time: the time histories and
// the extremes. Each open goes through the retry box (Cancel: a line in the
// check listing, then the end with status 4) and closes the file the same
// object had open; a write or close that fails removes the file and ends
// the run with status 4, naming it in the check listing.
class TrainCsvFiles {
public:
    TrainCsvFiles(WorkFileSet& files, std::string base_name);
    ~TrainCsvFiles();
    TrainCsvFiles(const TrainCsvFiles&) = delete;
    TrainCsvFiles& operator=(const TrainCsvFiles&) = delete;

    // Opens the kind's time-history file (emptied: nothing of an earlier run
    // stays in it).
    void open_time_history(TrainKind kind);
    // The header block of one entity and pass: `max_case_name` is the pass's
    // "最大" case name (20 bytes, blank-padded or trimmed).
    void write_history_header(TrainKind kind, std::string_view entity_name, std::string_view max_case_name);
    // One row: the front-wheel position, then 6 (node kinds) or 12 values;
    // displacements are written in thousandths.
    void write_history_row(TrainKind kind, double position, const double* values);

    // Opens the kind's extremes file and writes cases nc0 + 1 .. nl for every
    // entity it lists: result(entity, case, component) holds the values,
    // positions(entity, case - nc0, component) their front-wheel positions.
    // The reaction file lists only the nodes with a UX, UY or UZ code other
    // than `free_code`; the other kinds list every node or element. The
    // writes of the open time-history file and of the extremes file are
    // checked here (a failure ends the run as at the close).
    void write_extremes(const Model& m, TrainKind kind, std::int32_t nc0, std::int32_t nl, const Cube<double>& result,
                        const Cube<double>& positions, std::int32_t free_code);

    // Closes both files (after the last kind).
    void close();

private:
    // Opens `path` on `file` through the retry box, after finishing the file
    // it had open; `open_path` is the file's current path.
    void open(TextFile& file, std::filesystem::path& open_path, const std::filesystem::path& path);
    // Checks the writes and the close of `file` (when open); a failure
    // removes the file and ends the run.
    void finish(TextFile& file, const std::filesystem::path& path);

    WorkFileSet& files_;
    std::string base_name_;
    TextFile history_, extremes_;
    std::filesystem::path history_path_, extremes_path_;
    std::string row_;  // a time-history row, its storage reused
};

}  // namespace ortelan
