#pragma once
// The load cases of a run's listing in the order of its displacement tables,
// which is the order of their slots in the result records.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace ortelan::test {

inline std::vector<std::string> listed_cases(const std::string& out) {
    std::vector<std::string> names;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(" RESULT OF DISPLACEMENT:", 0) != 0) continue;
        std::istringstream h(line.substr(line.find('=') + 1));
        std::string c;
        if (h >> c && std::find(names.begin(), names.end(), c) == names.end()) names.push_back(c);
    }
    return names;
}

}  // namespace ortelan::test
