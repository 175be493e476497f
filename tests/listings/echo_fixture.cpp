/*
 * Derives the index tables a code-built model needs and reads a run's listing files back as
 * records for comparison. SetUp opens the listing and check listing; the readers then flush where
 * they hold the open file, load its bytes by path and cut them at CR LF. Tests compare those
 * records whole or as a slice between two known ones.
 */
#include "listings/echo_fixture.h"

#include <algorithm>
#include <numeric>

namespace ortelan::test {

void build_orders_and_unused(Model& m) {
    std::vector<std::int32_t> nodes(static_cast<std::size_t>(m.NUMBER_NODE));
    std::iota(nodes.begin(), nodes.end(), 1);
    // Sorts indices, not numbers: user numbers 30, 10, 20 at indices 1 to 3 give the order 2, 3,
    // 1.
    std::sort(nodes.begin(), nodes.end(), [&](auto a, auto b) { return m.NODE_NUMBER(a) < m.NODE_NUMBER(b); });
    for (std::size_t k = 0; k < nodes.size(); ++k) m.NODE_SORTED_ORDER(static_cast<std::int32_t>(k + 1)) = nodes[k];

    std::vector<std::int32_t> elements(static_cast<std::size_t>(m.NUMBER_ELEMENT));
    std::iota(elements.begin(), elements.end(), 1);
    std::sort(elements.begin(), elements.end(),
              [&](auto a, auto b) { return m.ELEMENT_NUMBER(a) < m.ELEMENT_NUMBER(b); });
    for (std::size_t k = 0; k < elements.size(); ++k)
        m.ELEMENT_SORTED_ORDER(static_cast<std::int32_t>(k + 1)) = elements[k];

    // Every node starts as unused and element ends clear the mark, so a node serving only as an
    // element's third node stays marked.
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) m.NODE_UNUSED(n) = LOGICAL_TRUE;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        m.NODE_UNUSED(m.ELEMENT_NODES(e, 1)) = LOGICAL_FALSE;
        m.NODE_UNUSED(m.ELEMENT_NODES(e, 2)) = LOGICAL_FALSE;
    }
}

std::vector<std::string> split_records(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        // A non-fatal check, so the unterminated tail is still returned: "A", CR LF, "B" fails the
        // test yet yields both records.
        EXPECT_NE(end, std::string::npos) << "record without CR LF at byte " << pos;
        if (end == std::string::npos) {
            out.push_back(bytes.substr(pos));
            break;
        }
        out.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

void ListingFixture::SetUp() {
    ScriptedFixture::SetUp();
    files.RESULTS_FOLDER = dir.path();
    ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_OUT, WF_CHK}));
    run.TITLE = "  BRIDGE TITLE  ";
    run.INPUT_BASE_NAME = "bridge";
}

std::vector<std::string> ListingFixture::records_of(const std::filesystem::path& p) {
    return split_records(read_file_bytes(p));
}
std::vector<std::string> ListingFixture::out_records() {
    // Reading goes through the path, so records still buffered in the open file would be missed
    // without this.
    files.out().flush();
    return records_of(files.WORK_FILE_NAME[WF_OUT]);
}
std::vector<std::string> ListingFixture::out_utf8() {
    std::vector<std::string> lines;
    for (const auto& r : out_records()) lines.push_back(from_cp932(r));
    return lines;
}
std::vector<std::string> ListingFixture::chk_records() {
    files.chk().flush();
    return records_of(files.WORK_FILE_NAME[WF_CHK]);
}
std::vector<std::string> ListingFixture::geo_records() { return records_of(dir / "bridge.GEO"); }

std::vector<std::string> records_between(const std::vector<std::string>& records, const std::string& first,
                                         const std::string& stop) {
    auto from = std::find(records.begin(), records.end(), first);
    if (from == records.end()) return {};
    // Starting one past the match lets `first` equal `stop`; without a later `stop` the slice runs
    // to the end.
    auto to = std::find(from + 1, records.end(), stop);
    return std::vector<std::string>(from, to);
}

}  // namespace ortelan::test
