#include "moving_loads/fatigue_tables.h"

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

FatigueTableWriter::FatigueTableWriter(const Model& m, WorkFileSet& files) : m_(m), files_(files) {}

void FatigueTableWriter::write_opening() {}

void FatigueTableWriter::write_element(const FatigueCurveTable& t, std::int32_t e) {
    (void)t;
    (void)e;
}

void FatigueTableWriter::finish() {}

}  // namespace ortelan
