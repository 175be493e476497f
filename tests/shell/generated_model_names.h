#pragma once
// The node and element indices of the result records of a grid run, by name:
// the order of the names in the result store (.Z1D), which is the order the
// analysis numbers them in. That is not always the order of the [COORDINATE]
// and [ELEMENT] rows of the generated general model ("_KOVA_ABD.inn"): the
// analysis may renumber the nodes. Each node's y coordinate is taken from
// its [COORDINATE] row, by name, and kept under the node's index.
#include <map>
#include <sstream>
#include <string>

#include "runtime/cp932.h"
#include "stages/result_store_layout.h"

namespace ortelan::test {

struct GeneratedModelNames {
    std::map<std::string, int> node, element;
    std::map<int, double> node_y;
};

// `store_bytes` the result store, `generated_text` the generated model as
// UTF-8 text.
inline GeneratedModelNames read_generated_model_names(const std::string& store_bytes,
                                                      const std::string& generated_text) {
    GeneratedModelNames g;
    const StoreImage store = read_store_image(store_bytes);
    for (const std::string& n : store.node_names) g.node[from_cp932(n)] = static_cast<int>(g.node.size()) + 1;
    for (const std::string& e : store.element_names) g.element[from_cp932(e)] = static_cast<int>(g.element.size()) + 1;

    std::istringstream in(generated_text);
    std::string line, block;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(' ');
        line.erase(0, first == std::string::npos ? line.size() : first);
        if (line.rfind("[", 0) == 0) {
            block = line.substr(0, line.find_first_of(" ]") + 1);
            continue;
        }
        if (block != "[COORDINATE]") continue;
        std::istringstream f(line);
        std::string number, name;
        double x = 0, y = 0, z = 0;
        if (!(f >> number >> name >> x >> y >> z)) continue;
        const auto at = g.node.find(name);
        if (at != g.node.end()) g.node_y[at->second] = y;
    }
    return g;
}

}  // namespace ortelan::test
