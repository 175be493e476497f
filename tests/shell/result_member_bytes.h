#pragma once
// The result members a whole run leaves behind, read back from their bytes
// for the tests that check them against closed-form values.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace ortelan::test {

// One record of a result file: its leading number and its values.
struct ResultRecord {
    std::int32_t key = 0;
    std::vector<double> v;
};

// Records of `length` values each (little-endian 32-bit integer, then reals).
inline std::vector<ResultRecord> read_records(const std::filesystem::path& path, std::size_t length) {
    const std::string bytes = read_file_bytes(path);
    const std::size_t size = 4 + 8 * length;
    std::vector<ResultRecord> out;
    for (std::size_t at = 0; length > 0 && at + size <= bytes.size(); at += size) {
        ResultRecord r;
        std::memcpy(&r.key, bytes.data() + at, 4);
        r.v.resize(length);
        std::memcpy(r.v.data(), bytes.data() + at + 4, 8 * length);
        out.push_back(std::move(r));
    }
    return out;
}

// A case-result member: its header (n entities, m cases, nc components), its
// size and, when it holds them all, values(e, c, k).
struct CaseMember {
    std::int32_t n = 0, m = 0, nc = 0;
    std::vector<double> v;
    std::size_t bytes = 0;
    double operator()(int e, int c, int k) const {
        return v[((static_cast<std::size_t>(e) - 1) * m + (c - 1)) * nc + (k - 1)];
    }
};

inline CaseMember read_case_member(const std::filesystem::path& p) {
    const std::string b = read_file_bytes(p);
    CaseMember r;
    r.bytes = b.size();
    if (b.size() < 12) return r;
    std::memcpy(&r.n, b.data(), 4);
    std::memcpy(&r.m, b.data() + 4, 4);
    std::memcpy(&r.nc, b.data() + 8, 4);
    const std::size_t count = static_cast<std::size_t>(r.n) * r.m * r.nc;
    if (b.size() < 12 + 8 * count) return r;
    r.v.resize(count);
    std::memcpy(r.v.data(), b.data() + 12, 8 * count);
    return r;
}

}  // namespace ortelan::test
