#pragma once
// The node and element indices of a generated general model (the
// "_KOVA_ABD.inn" text a grid run leaves): the records of [COORDINATE] and
// [ELEMENT] in their order, by name, and each node's y coordinate.
#include <map>
#include <sstream>
#include <string>

namespace ortelan::test {

struct GeneratedModelNames {
    std::map<std::string, int> node, element;
    std::map<int, double> node_y;
};

inline GeneratedModelNames read_generated_model_names(const std::string& text) {
    GeneratedModelNames g;
    std::istringstream in(text);
    std::string line, block;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(' ');
        line.erase(0, first == std::string::npos ? line.size() : first);
        if (line.rfind("[", 0) == 0) {
            block = line.substr(0, line.find_first_of(" ]") + 1);
            continue;
        }
        std::istringstream f(line);
        std::string number, name;
        if (!(f >> number >> name)) continue;
        double x = 0, y = 0, z = 0;
        if (block == "[COORDINATE]" && (f >> x >> y >> z)) {
            g.node[name] = static_cast<int>(g.node.size()) + 1;
            g.node_y[g.node[name]] = y;
        }
        if (block == "[ELEMENT]") g.element[name] = static_cast<int>(g.element.size()) + 1;
    }
    return g;
}

}  // namespace ortelan::test
