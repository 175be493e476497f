#include "influence/dead_loads.h"

#include "influence/case_result_file.h"
#include "model/model.h"

namespace ortelan {

// Interim: every named case holds zeros until the loads are applied.
bool compute_dead_load_node_results(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                    const DeadLoadOptions&, const std::atomic<bool>&) {
    m.NODE_RESULT.fill(0.0);
    write_case_results(files, channel.RESULT_CHANNEL_UNIT, CaseResultHeader{m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6},
                       m.NODE_RESULT);
    return true;
}

bool compute_dead_load_member_forces(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                     const DeadLoadOptions&, const std::atomic<bool>&) {
    m.ELEMENT_RESULT.fill(0.0);
    write_case_results(files, channel.RESULT_CHANNEL_UNIT,
                       CaseResultHeader{m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12}, m.ELEMENT_RESULT);
    return true;
}

}  // namespace ortelan
