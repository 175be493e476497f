#include "moving_loads/fatigue_design.h"

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

bool run_fatigue_design(Model& m, WorkFileSet& files, const FatigueDesignOptions& options,
                        const std::atomic<bool>& stop, FatigueCurveTable* keep) {
    (void)m;
    (void)files;
    (void)options;
    (void)keep;
    return !stop.load();
}

}  // namespace ortelan
