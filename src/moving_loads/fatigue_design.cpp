#include "moving_loads/fatigue_design.h"

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

void release_after_tables(FatigueElement& element, bool in_panel) {
    if (!in_panel) {
        std::vector<FatigueLaneCurve>().swap(element.lane);
        return;
    }
    for (FatigueLaneCurve& lane : element.lane)
        for (int d : {DESIGN_SHEAR_I, DESIGN_SHEAR_J}) {
            std::vector<double>().swap(lane.value[static_cast<std::size_t>(d)]);
            lane.result[static_cast<std::size_t>(d)] = FatigueComponent{};
        }
}

bool run_fatigue_design(Model& m, WorkFileSet& files, const FatigueDesignOptions& options,
                        const std::atomic<bool>& stop, FatigueCurveTable* keep) {
    (void)m;
    (void)files;
    (void)options;
    (void)keep;
    return !stop.load();
}

}  // namespace ortelan
