#pragma once
// The start of a run's result store (.Z1D) as a test writes it: a 256-byte
// title, nine 32-bit integers, the count of named cases and the names of 20
// bytes, little-endian, no record marks; and the span table a finished grid
// reading needs.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "runtime/cp932.h"
#include "support/test_support.h"

namespace ortelan::test {

inline void append_i32(std::string& bytes, std::int32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    bytes.append(b, 4);
}

// The store's bytes: `count` is written as given (a damaged store may give
// more names than it holds), then the names (UTF-8, blank-padded to 20).
inline std::string result_store_bytes(const std::vector<std::string>& names, std::int32_t count) {
    std::string bytes = fit_to_width("STORE TITLE", 256);
    for (std::int32_t k = 1; k <= 9; ++k) append_i32(bytes, k);
    append_i32(bytes, count);
    for (const std::string& n : names) bytes += fit_to_width(to_cp932(n), 20);
    return bytes;
}
inline std::string result_store_bytes(const std::vector<std::string>& names) {
    return result_store_bytes(names, static_cast<std::int32_t>(names.size()));
}

// The before-composite run `base` (UTF-8) beside the input in `folder`: its
// store "<base>_計算結果/<base>.Z1D" holding `names`.
inline void write_before_composite_store(const std::filesystem::path& folder, const std::string& base,
                                         const std::vector<std::string>& names = {}) {
    const std::filesystem::path results = folder / (base + "_計算結果");
    std::filesystem::create_directories(results);
    write_file_bytes(results / (base + ".Z1D"), result_store_bytes(names));
}

// One span from the first to the second cross beam, its length not given:
// the reading of a grid ends with its span table.
inline void give_first_span(Model& m) {
    m.NUMBER_SPAN = 1;
    m.SPAN_SWAY(1, 1) = 1;
    m.SPAN_SWAY(1, 2) = 2;
    m.IMPACT_SPAN_LENGTH(1, 1) = 0.0;
}

}  // namespace ortelan::test
