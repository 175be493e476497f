#include "moving_loads/fatigue_files.h"

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

void write_fatigue_result_file(const Model& m, const FatigueCurveTable& t, WorkFileSet& files) {
    (void)m;
    (void)t;
    (void)files;
}

void write_fatigue_handover_file(const Model& m, const FatigueCurveTable& t, WorkFileSet& files,
                                 std::string_view input_base_name) {
    (void)m;
    (void)t;
    (void)files;
    (void)input_base_name;
}

}  // namespace ortelan
