#include "moving_loads/train_results.h"

#include <utility>

#include "model/work_files.h"

namespace ortelan {

std::int32_t append_train_case_names(Model&, std::string_view, TrainLayout, std::int32_t, std::int32_t) { return 0; }

const std::string& train_kind_text(TrainKind) {
    static const std::string none;
    return none;
}

std::string train_progress_text(TrainKind, std::int32_t) { return {}; }

std::filesystem::path train_csv_path(const WorkFileSet&, std::string_view, TrainKind, bool) { return {}; }

TrainCsvFiles::TrainCsvFiles(WorkFileSet& files, std::string base_name)
    : files_(files), base_name_(std::move(base_name)) {}

TrainCsvFiles::~TrainCsvFiles() = default;

void TrainCsvFiles::open_time_history(TrainKind) {}

void TrainCsvFiles::write_history_header(TrainKind, std::string_view, std::string_view) {}

void TrainCsvFiles::write_history_row(TrainKind, double, const double*) {}

void TrainCsvFiles::write_extremes(const Model&, TrainKind, std::int32_t, std::int32_t, const Cube<double>&,
                                   const Cube<double>&, std::int32_t) {}

void TrainCsvFiles::close() {}

}  // namespace ortelan
