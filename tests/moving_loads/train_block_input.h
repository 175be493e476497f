#pragma once
// A cleaned input holding a [TRAIN] block, in a temporary folder, with the
// check listing beside it, and a small model whose girder, deck-line,
// element and node names the block refers to.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "runtime/cp932.h"
#include "runtime/workfile.h"
#include "support/model_capacities.h"
#include "support/test_support.h"

namespace ortelan::test {

// Girders G1, G2; deck lines L1, G2 (a girder line too) and CL; nodes G1-C1,
// G1-C3, G1-C3 (a repeated name); elements B1, B2, B2.
inline void name_train_model(Model& m) {
    size_model_tables(m, ModelCapacities{.nodes = 3, .elements = 3, .lines = 3, .girders = 2});
    m.NUMBER_GIRDER = 2;
    m.NUMBER_LINE = 3;
    m.NUMBER_NODE = 3;
    m.NUMBER_ELEMENT = 3;
    m.GIRDER_NAME(1) = "G1";
    m.GIRDER_NAME(2) = "G2";
    m.LINE_NAME(1) = "L1";
    m.LINE_NAME(2) = "G2";
    m.LINE_NAME(3) = "CL";
    m.NODE_NAME(1) = "G1-C1";
    m.NODE_NAME(2) = "G1-C3";
    m.NODE_NAME(3) = "G1-C3";
    m.ELEMENT_NAME(1) = "B1";
    m.ELEMENT_NAME(2) = "B2";
    m.ELEMENT_NAME(3) = "B2";
}

// The lines joined with LF line ends, as UTF-8.
inline std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The input file (CP932 of `utf8`) and the check listing, both open.
class TrainInputFiles {
public:
    explicit TrainInputFiles(const std::string& utf8) {
        write_file_bytes(dir / "input.txt", to_cp932(utf8));
        EXPECT_TRUE(input.open(dir / "input.txt"));
        EXPECT_TRUE(chk.open(dir / "check.chk"));
    }
    // The check listing as written so far, UTF-8, split at its CR LF.
    std::vector<std::string> check_lines() {
        chk.flush();
        std::vector<std::string> lines = split_at(from_cp932(read_file_bytes(dir / "check.chk")), "\r\n");
        return lines;
    }

    TempDir dir;
    TextFile input;
    TextFile chk;
};

}  // namespace ortelan::test
