#include "moving_loads/train_analysis.h"

namespace ortelan {

bool run_train_analysis(Model&, WorkFileSet&, std::int32_t&, const TrainAnalysisOptions&, TrainWarning&,
                        const std::atomic<bool>&) {
    return true;
}

}  // namespace ortelan
