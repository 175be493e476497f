#pragma once
// The analysis driver: one input taken from the run set-up through the
// pre-scan, the validity of stored results, the reading by input kind, the
// model check, the calculation stage by stage, the listings and the
// completion marker, back to the idle loop (or to the end of the program in
// the command-line run modes).
//
// Exit statuses of the ends that start here: an input error found by the
// model check in a command-line run, and a model too large, 1; an unstable
// structure 2; a stop of the calculation in a command-line run, the model
// check's warnings answered "end" and "end" answered to a question about the
// before-composite run 3.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listings/handover_files.h"
#include "model/companion_files.h"
#include "model/model.h"
#include "model/work_files.h"
#include "model_input/block_frame.h"
#include "moving_loads/train_block.h"
#include "platform/system.h"
#include "runtime/workfile.h"
#include "shell/shell_state.h"

namespace ortelan {

// ---------------------------------------------------------------- run values

// The first record of the run-state file after a completed calculation; the
// first 46 bytes are what a reader compares.
inline constexpr std::string_view COMPLETION_LINE = "OK FINISHED WIHOUT ERROR : ORTELAN_SOLVERX.EXE 2002";
inline constexpr std::size_t COMPLETION_LINE_COMPARED = 46;
// The record of a calculation that has started and not finished.
inline constexpr std::string_view CALCULATION_BEGUN_LINE = "Begin to calculate";
inline constexpr std::string_view MARKER_END_LINE = "END TEM";
// Lines of an earlier marker carried into the next one; a marker with more
// carries none.
inline constexpr std::size_t MAX_CARRIED_LINES = 98;
// Bytes of a carried line as the reader takes it.
inline constexpr std::size_t CARRIED_LINE_WIDTH = 128;

// Values of the stored results (RESULTS_STATE).
inline constexpr int RESULTS_NONE = 0;
inline constexpr int RESULTS_CURRENT = 1;
inline constexpr int RESULTS_OLDER = 2;

// What the driver keeps for one analysis beside the tables of the Model (the
// title, the 3-D mark, the steel modulus, the before-composite names and the
// grid options are the Model's GridCommon and GridOptions).
struct AnalysisRun {
    // The model is analysed as a grid model: generated from a grid input and
    // with named load cases or a [TRAIN] block (unit loads at the grid nodes).
    bool IS_GRID_MODEL = false;
    // The model was generated from a grid input (whether or not it is then
    // analysed as a grid model).
    bool GENERATED_FROM_GRID = false;
    // The run's one 3-D mark of the listings, the result store and the detail
    // tables: the [GRID_COMMON] value for a grid input, false for every other
    // input (the Model's own MODEL_3D drives the reading and the views).
    bool MODEL_3D = false;
    // The grid generation created the direction nodes, numbered from
    // K_POINT_NODE_NUMBER on (every model generated from a grid input).
    bool DIRECTION_NODES_CREATED = false;
    // A three-girder grid model whose outer girders carry no stiffness (see
    // mark_dummy_girders).
    bool DUMMY_OUTER_GIRDERS = false;
    // The stages restore the deck-load part of the saved load tables; true at
    // every analysis start, cleared by the slab-casting stages.
    bool with_deck_loads = true;
    // Cases collected so far over the casting stages, and the number of
    // ordinary stages before the first casting step.
    std::int32_t running_case_count = 0;
    std::int32_t first_stage_ordinary = 0;
    // The counting pass of the casting steps after the pre-scan of a
    // before-composite input found steps: the grid is analysed as a grid
    // model even without named cases of its own, since its steps bring them.
    bool CASTING_STEPS_COUNTED = false;
    GeneralModelReadState READ_STATE;

    // Stored results: RESULTS_NONE, RESULTS_CURRENT or RESULTS_OLDER.
    int RESULTS_STATE = RESULTS_NONE;
    // When this input's stored results were completed (packed local seconds);
    // empty when no marker with a readable date and time was found.
    std::optional<std::int64_t> COMPLETION_TIME;
    // Lines of the earlier marker to be written into the new one.
    std::vector<std::string> MARKER_CARRIED_LINES;
    // Words 1-3 of the [GRID_COMMON] record beginning "LINE_FILE" (index 0
    // unused); word 3 names the alignment file's extension.
    std::array<std::string, 4> LINE_FILE_WORDS{};

    // The hand-over files (.GDL, .GRL, .GSL, fatigue .DAT) this calculation
    // has written so far.
    HandoverFilesWritten HANDOVER_FILES_WRITTEN;

    int TRAIN_BLOCK_FOUND = 0;  // the cleaned input holds a [TRAIN] block
    // The one warning of a train block that is not analysed (written at
    // most once per analysis).
    TrainWarning TRAIN_WARNING;
    int CARD_IMAGE_PASS = 1;    // 0 after a card-image conversion that gave the before-composite set
    std::int32_t STAGE_COUNT = 1;
    LocalDateTime START;  // the calculation's start date and time
};

// ---------------------------------------------------------------- marker

enum class MarkerState {
    Missing,         // no first record (empty or unreadable file)
    NotCompleted,    // the first record is not the completion line
    TimeUnreadable,  // the completion line without a readable date and time
    Completed,
};

struct MarkerReading {
    MarkerState state = MarkerState::Missing;
    LocalDateTime completed;     // date and time read (Completed only)
    std::int64_t completion_time = 0;  // the same, packed
    std::vector<std::string> carried;  // trimmed lines to carry (Completed only)
};

// Reads the marker from the start of the run-state file: the completion line,
// the date and time records, then up to "END TEM" the count record and the
// lines to carry (lines of two bytes or less are dropped; more than 98 lines
// carry none). Leaves the file after the last record read, so that records
// written next follow the marker.
MarkerReading read_run_completion_marker(TextFile& tem);

// Rewrites the file from its start as a completed marker: the completion
// line, the date and the time (three I10 fields each), the count of carried
// lines, the lines themselves and "END TEM"; the file ends there. False when
// a write failed.
bool write_run_completion_marker(TextFile& tem, const LocalDateTime& completed,
                                 const std::vector<std::string>& carried);

// The same from records already read (WorkFileSet::EARLIER_RUN_STATE).
MarkerReading read_run_completion_marker(const std::vector<std::string>& records);

// Reads the records of an earlier marker from the start of the run-state
// file: nothing unless the first record is the completion line; then up to
// and including "END TEM" (or the end of the file).
std::vector<std::string> read_marker_records(TextFile& tem);

// Rewrites the file from its start as the record of a calculation that has
// begun and not finished. False when a write failed.
bool write_calculation_begun(TextFile& tem);

// Makes sure that the run-state member holds no completion marker: it is
// rewritten as an unfinished calculation, or removed when that fails.
void invalidate_completion_marker(WorkFileSet& files);

// Decides from the marker (the saved records of the run set-up when there
// are any, else the run-state file) and the input file's time whether stored
// results exist and are current: sets run.RESULTS_STATE, run.COMPLETION_TIME and
// run.MARKER_CARRIED_LINES, and requests the calculation (EXECUTE_REQUESTED)
// when the marker is missing, unfinished or without a readable date, and on
// Yes to the question about an input changed since (asked in interactive
// use only).
void judge_stored_results(AnalysisRun& run, const ShellState& shell, WorkFileSet& files);

// The alignment-file test: reads LINE_FILE_WORDS from the cleaned input and,
// while no calculation is requested and the completion time is known, asks
// whether to calculate again when the alignment file (INPUT_STEM + ".LI9" or
// ".LL2") is empty or newer than the results.
void check_alignment_file(AnalysisRun& run, const ShellState& shell, WorkFileSet& files);

// ---------------------------------------------------------------- after composite

// The after-composite checks (GIRDER_TYPE 3 or 4): compares the
// before-composite run's completion with that input (common.FILENAME_BEFORE,
// named in the input as common.FILENAME_BEFORE_GIVEN), its alignment file and
// this input's results, and asks as needed. Yes to a question to end ends the
// program with exit status 3; question 3 (interactive use only) may request
// the calculation. A before run whose marker is there but tells no completed
// run (stopped, killed, or a damaged marker) ends the program with exit
// status 4 after a box naming the before-composite input.
void run_after_composite_checks(AnalysisRun& run, const GridCommon& common, const ShellState& shell,
                                WorkFileSet& files);

// ---------------------------------------------------------------- calculation

// Renames the load cases whose names begin with "活荷": the name cut to 15
// bytes (on a character boundary) and trimmed, then "-最大" and "-最小" in
// turn, the first such case a maximum.
void rename_live_load_cases(Model& model);

// The node index and direction (1..6 = X, Y, Z, θx, θy, θz) of the equation
// that a negative stability indicator names.
struct UnstableFreedom {
    std::int32_t node = 0;
    std::int32_t direction = 0;
};
UnstableFreedom unstable_freedom(std::int32_t indicator);

// The time from start to end, field by field with borrowing, the days by the
// length of the start month.
struct ElapsedTime {
    int days = 0, hours = 0, minutes = 0, seconds = 0;
};
ElapsedTime elapsed_time(const LocalDateTime& start, const LocalDateTime& end);

// ---------------------------------------------------------------- grid nodes

// Turns the grid-point maps of a model generated from a grid input into node
// indices: every GRID_NODE(g, s) above 0 is looked up in NODE_NUMBER (first
// match) and replaced by its index, which NODE_INFLUENCE marks when
// `mark_influence` is set (grid models; NODE_INFLUENCE is cleared first); a
// GRID_POINT_MAP(g, s) above 0 becomes the index of its node, 0 when the
// node is not in the table. Entries of 0 or less are no grid point and stay
// as they are. A positive GRID_NODE entry whose node does not exist is the
// grid-point error: its lines in the check listing, the box, the editor and
// the end of the run (exit status 1).
void map_grid_nodes_to_indices(Model& model, WorkFileSet& files, bool mark_influence);

// GIRDER_STATION_COUNT(g) := 1 when no girder element of g has a section
// SECTION_IY above 1.1E-6, else 0; the result is true only for three girders
// whose outer girders 1 and 3 have no element above that value (also with
// one cross beam or none).
bool mark_dummy_girders(Model& model);

// ---------------------------------------------------------------- the driver

// Analyses the input that prepare_run_files has opened in `files`. Returns
// when the analysis has ended (the work files are closed then); ends the
// program (ProgramEnd) where the run mode or the failure asks for it.
void run_analysis(Model& model, ShellState& shell, WorkFileSet& files);

}  // namespace ortelan
