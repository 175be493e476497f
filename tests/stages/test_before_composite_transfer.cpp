// The transfer of an earlier run's results into an after-composite run, on
// earlier stores and case-result members written by hand into a temporary
// folder: matching by name, the casting-state tail, the self transfer, the
// store layout, and the files that cannot serve.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "stages/before_composite_transfer.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

void put_i32(std::string& b, std::int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
void put_f64(std::string& b, double v) { b.append(reinterpret_cast<const char*>(&v), 8); }
void put_name(std::string& b, const std::string& n) { b += fit_to_width(n, 20); }

struct Section {
    std::int32_t flag;
    double a, iy, iz, j;
};

// An earlier run's store: items 1 to 19 and one further integer.
struct EarlierStore {
    std::vector<std::string> nodes = {"N1", "N2", "N3", "N4"};
    std::vector<std::string> elements = {"N1", "N2", "N3", "N4"};
    std::vector<std::int32_t> element_sections = {1, 1, 1, 1};
    std::vector<Section> sections = {{0, 1.0, 2.0, 3.0, 4.0}};
    std::optional<std::int32_t> announced_nodes;     // the node count written, when not the names' count
    std::optional<std::int32_t> announced_elements;  // the same of the elements

    std::string bytes() const {
        std::string b = fit_to_width("EARLIER", 256);
        for (int k = 1; k <= 9; ++k) put_i32(b, 100 + k);
        put_i32(b, 2);
        put_name(b, "C1");
        put_name(b, "C2");
        put_i32(b, 1);
        put_name(b, "LOAD");
        put_i32(b, announced_nodes.value_or(static_cast<std::int32_t>(nodes.size())));
        put_i32(b, announced_elements.value_or(static_cast<std::int32_t>(elements.size())));
        for (const auto& n : nodes) put_name(b, n);
        for (const auto& n : elements) put_name(b, n);
        for (std::size_t i = 0; i < nodes.size(); ++i) put_i32(b, 900 + static_cast<std::int32_t>(i));
        for (std::size_t i = 0; i < elements.size(); ++i) put_i32(b, 800 + static_cast<std::int32_t>(i));
        for (std::size_t i = 0; i < elements.size(); ++i) {
            put_f64(b, 12.5);
            put_i32(b, element_sections[i]);
            put_i32(b, 7);
        }
        put_i32(b, static_cast<std::int32_t>(sections.size()));
        put_i32(b, 1);
        for (const Section& s : sections) {
            put_i32(b, s.flag);
            for (double v : {s.a, s.iy, s.iz, s.j}) put_f64(b, v);
        }
        put_f64(b, 2.0E8);
        put_f64(b, 0.3);
        put_i32(b, -1);
        return b;
    }
};

// A case-result member: value 100 k + 10 c + d of entity k, case c,
// component d.
std::string member_bytes(std::int32_t n, std::int32_t cases, std::int32_t k) {
    std::string b;
    put_i32(b, n);
    put_i32(b, cases);
    put_i32(b, k);
    for (int e = 1; e <= n; ++e)
        for (int c = 1; c <= cases; ++c)
            for (int d = 1; d <= k; ++d) put_f64(b, 100.0 * e + 10.0 * c + d);
    return b;
}
double earlier_value(int k, int c, int d) { return 100.0 * k + 10.0 * c + d; }

// The casting-state tail as the store writer appends it.
struct Tail {
    std::int32_t logical = -1;
    std::vector<std::int32_t> flags = {2, 4, 6};
    std::int32_t steps = -999;  // the step count written, when not the flags' count
    std::int32_t elements = 4;
    std::vector<double> lengths = {1.5, -1.0, 2.5, -1.0};
    std::vector<std::int32_t> element_steps = {1, 2, 3, 4, 4, 4, 2, 1};
    std::int32_t girders = 2, sways = 3;
    std::vector<double> positions = {0.5, -1.0, 0.25, 0.75};
    std::vector<std::int32_t> panel_steps = {1, 2, 0, 4, 3, 3, 4, 0};

    std::string bytes() const {
        std::string b;
        put_i32(b, logical);
        for (std::int32_t v : {3, 2, 3}) put_i32(b, v);
        if (logical == 0) return b;
        put_i32(b, steps != -999 ? steps : static_cast<std::int32_t>(flags.size()));
        for (std::int32_t v : flags) put_i32(b, v);
        put_i32(b, elements);
        for (double v : lengths) put_f64(b, v);
        for (std::int32_t v : element_steps) put_i32(b, v);
        put_i32(b, girders);
        put_i32(b, sways);
        for (double v : positions) put_f64(b, v);
        for (std::int32_t v : panel_steps) put_i32(b, v);
        return b;
    }
};

class Transfer : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("A", {WF_CHK, WF_Z1D, WF_Z3D, WF_Z3R, WF_Z3F}));
        stem = (dir / "A").string();
        m.GIRDER_TYPE = GIRDER_AFTER_COMPOSITE;
        m.FILENAME_BEFORE = (dir / "B").string();
        m.FILENAME_BEFORE_GIVEN = "B";
        m.NUMBER_GIRDER = 2;
        m.NUMBER_SWAY = 3;
        m.NUMBER_CASE_NAME = 3;  // the two carried cases and one of this run
        m.CASE_MARK_3 = 2;
        names({"N1", "N2", "N3", "N4"});
    }
    // This run's node and element names, and cleared results.
    void names(const std::vector<std::string>& n) {
        const auto count = static_cast<std::int32_t>(n.size());
        m.NUMBER_NODE = m.NUMBER_ELEMENT = count;
        m.NODE_NAME.resize(count);
        m.ELEMENT_NAME.resize(count);
        for (std::int32_t i = 1; i <= count; ++i)
            m.NODE_NAME(i) = m.ELEMENT_NAME(i) = n[static_cast<std::size_t>(i - 1)];
        m.NODE_RESULT.resize(count, m.NUMBER_CASE_NAME, 6);
        m.ELEMENT_RESULT.resize(count, m.NUMBER_CASE_NAME, 12);
    }
    fs::path earlier(const std::string& extension, const std::string& base = "B") const {
        return dir / (base + "_計算結果") / (base + extension);
    }
    // The earlier run B: its store, .Z3D, .Z3R and .Z3F (with `tail` after
    // the values of .Z3F).
    void write_earlier(const EarlierStore& store, const std::string& tail = {}, const std::string& base = "B") {
        fs::create_directories(earlier("", base).parent_path());
        write_file_bytes(earlier(".Z1D", base), store.bytes());
        const auto nn = static_cast<std::int32_t>(store.nodes.size());
        const auto ne = static_cast<std::int32_t>(store.elements.size());
        write_file_bytes(earlier(".Z3D", base), member_bytes(nn, 2, 6));
        write_file_bytes(earlier(".Z3R", base), member_bytes(nn, 2, 6));
        write_file_bytes(earlier(".Z3F", base), member_bytes(ne, 2, 12) + tail);
    }
    int merge_nodes(const char* extension = ".Z3D") {
        return ended([&] { merge_before_composite_node_results(m, files, extension, WF_Z3D, stem); });
    }
    int merge_forces(int layout = 1) {
        return ended([&] { merge_before_composite_member_forces(m, files, layout, WF_Z3F, WF_Z1D, stem); });
    }
    // -1 when `step` returned, else its exit status (its reason kept).
    int ended(const std::function<void()>& step) {
        reason.clear();
        try {
            step();
        } catch (const ProgramEnd& e) {
            reason = e.reason();
            return e.status();
        }
        return -1;
    }
    // The text of the last message box, UTF-8.
    std::string box_text() {
        const auto boxes = calls("message_box");
        if (boxes.empty()) return {};
        const std::string& line = boxes.back();
        const std::size_t a = line.find('|', line.find('|') + 1) + 1;
        return line.substr(a, line.find('|', a) - a);
    }
    std::string bytes_of(int member) {
        files.binary(member).flush();
        return read_file_bytes(files.WORK_FILE_NAME[static_cast<std::size_t>(member)]);
    }

    Model m;
    std::string stem;
    std::string reason;
};

// Earlier nodes N1..N4 (entity k), this run's names as listed: entity j
// takes the values of earlier entity want[j] (0: none, the values stay 0).
TEST_F(Transfer, NodesAndElementsAreMatchedByName) {
    struct Row {
        const char* name;
        std::vector<std::string> earlier, here;
        std::vector<int> want;
    };
    const Row rows[] = {
        {"same order", {"N1", "N2", "N3", "N4"}, {"N1", "N2", "N3", "N4"}, {1, 2, 3, 4}},
        {"renumbered", {"N1", "N2", "N3", "N4"}, {"N3", "N1", "N4", "N2"}, {3, 1, 4, 2}},
        {"dropped and new", {"N1", "N2", "N3", "N4", "N5"}, {"N1", "N2", "N3", "N4", "N6"}, {1, 2, 3, 4, 0}},
        {"twin at the own index", {"N1", "N2", "N3", "N4"}, {"N4", "N2", "N3", "N4"}, {0, 2, 3, 4}},
        {"twins elsewhere: the lower", {"N1", "N2", "N3", "N4"}, {"N3", "N1", "N2", "N3"}, {3, 1, 2, 0}},
    };
    for (const Row& r : rows)
        for (bool elements : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (elements ? " elements" : " nodes"));
            EarlierStore store;
            store.nodes = store.elements = r.earlier;
            store.element_sections.assign(r.earlier.size(), 1);
            write_earlier(store);
            names(r.here);
            Cube<double>& result = elements ? m.ELEMENT_RESULT : m.NODE_RESULT;
            const int k = elements ? 12 : 6;
            for (std::size_t j = 1; j <= r.here.size(); ++j)
                for (int d = 1; d <= k; ++d) result(static_cast<std::int32_t>(j), 3, d) = -7.0;
            ASSERT_EQ(elements ? merge_forces() : merge_nodes(), -1) << reason;
            for (std::size_t j = 1; j <= r.here.size(); ++j)
                for (int c = 1; c <= 3; ++c)
                    for (int d = 1; d <= k; ++d) {
                        const int from = r.want[j - 1];
                        const double want = c == 3 ? -7.0 : (from == 0 ? 0.0 : earlier_value(from, c, d));
                        ASSERT_EQ(result(static_cast<std::int32_t>(j), c, d), want) << j << " " << c << " " << d;
                    }
        }
}

// The casting-state tail after the values of the earlier .Z3F (4 elements
// x 6 cases x 12 components: at byte 12 + 8 x 4 x 6 x 12). This run: 4
// elements, 2 girders, 3 cross beams, 6 carried cases.
TEST_F(Transfer, CastingTailIsTakenOverWhenItFitsThisRun) {
    m.NUMBER_CASE_NAME = 6;
    m.CASE_MARK_3 = 6;
    names({"N1", "N2", "N3", "N4"});
    auto with = [](std::function<void(Tail&)> change) {
        Tail t;
        change(t);
        return t.bytes();
    };
    struct Row {
        const char* name;
        std::string tail;
        bool present;
    };
    const Row rows[] = {
        {"whole", Tail{}.bytes(), true},
        {"no tail", "", false},
        {"logical false", with([](Tail& t) { t.logical = 0; }), false},
        {"5 girders", with([](Tail& t) { t.girders = 5; }), false},
        {"other element count", with([](Tail& t) { t.elements = 3; }), false},
        {"cut in the panel steps", Tail{}.bytes().substr(0, Tail{}.bytes().size() - 4), false},
        {"N = -1", with([](Tail& t) { t.steps = -1; }), false},
        {"N = 2,000,000,000", with([](Tail& t) { t.steps = 2000000000; }), false},
        {"flag 0", with([](Tail& t) {
             t.flags = {2, 0, 6};
         }),
         false},
        {"flag above the carried cases", with([](Tail& t) {
             t.flags = {2, 7, 6};
         }),
         false},
        {"element step N + 2", with([](Tail& t) { t.element_steps[5] = 5; }), false},
        {"panel step -1", with([](Tail& t) { t.panel_steps[2] = -1; }), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EarlierStore store;
        fs::create_directories(earlier("").parent_path());
        write_file_bytes(earlier(".Z1D"), store.bytes());
        write_file_bytes(earlier(".Z3F"), member_bytes(4, 6, 12) + r.tail);
        m.CASTING_STATE_PRESENT = true;
        m.NUMBER_CASTING_STEP = 9;
        ASSERT_EQ(merge_forces(), -1) << reason;
        EXPECT_EQ(m.ELEMENT_RESULT(4, 6, 12), earlier_value(4, 6, 12));
        EXPECT_EQ(m.CASTING_STATE_PRESENT, r.present);
        if (r.tail.empty() || r.tail.size() == 16) {
            EXPECT_EQ(m.NUMBER_CASTING_STEP, 0);
        }
    }

    // The whole tail, every array as written; the one for 5 girders keeps
    // what it read before the girder count.
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "5 girders");
        Tail t;
        if (!whole) t.girders = 5;
        write_file_bytes(earlier(".Z3F"), member_bytes(4, 6, 12) + t.bytes());
        m.CAST_PANEL_POSITION.clear();
        ASSERT_EQ(merge_forces(), -1) << reason;
        EXPECT_EQ(m.CASTING_STATE_PRESENT, whole);
        EXPECT_EQ(m.NUMBER_CASTING_STEP, 3);
        EXPECT_EQ(std::vector<std::int32_t>(m.CAST_STEP_FLAG.data(), m.CAST_STEP_FLAG.data() + 3),
                  (std::vector<std::int32_t>{2, 4, 6}));
        EXPECT_EQ(std::vector<double>(m.CAST_LENGTH.data(), m.CAST_LENGTH.data() + 4), t.lengths);
        for (int e = 1; e <= 4; ++e) {
            EXPECT_EQ(m.CAST_ELEMENT_STEP(e, 1), t.element_steps[static_cast<std::size_t>(2 * e - 2)]);
            EXPECT_EQ(m.CAST_ELEMENT_STEP(e, 2), t.element_steps[static_cast<std::size_t>(2 * e - 1)]);
        }
        if (!whole) {
            EXPECT_EQ(m.CAST_PANEL_POSITION.extent(1), 0);
            continue;
        }
        ASSERT_EQ(m.CAST_PANEL_POSITION.extent(1), 2);
        ASSERT_EQ(m.CAST_PANEL_POSITION.extent(2), 2);
        // girder outer, panel inner
        EXPECT_EQ(m.CAST_PANEL_POSITION(1, 2), -1.0);
        EXPECT_EQ(m.CAST_PANEL_POSITION(2, 1), 0.25);
        EXPECT_EQ(m.CAST_PANEL_STEP(1, 2, 1), 0);
        EXPECT_EQ(m.CAST_PANEL_STEP(1, 2, 2), 4);
        EXPECT_EQ(m.CAST_PANEL_STEP(2, 1, 1), 3);
        EXPECT_EQ(m.CAST_PANEL_STEP(2, 2, 2), 0);
    }
}

// The earlier run is this input A, named "A" or "a": this run's own members
// are taken by position (a fifth entity of .Z3D dropped, the casting tail of
// .Z3F after its values), and the folder of the earlier run's name, which
// holds other values, is not read.
TEST_F(Transfer, SelfTransferTakesThisRunsOwnMember) {
    EarlierStore other;
    other.nodes = {"N4", "N3", "N2", "N1"};
    write_earlier(other, {}, "a");
    write_earlier(other, {}, "A");
    names({"X1", "X2", "X3", "X4"});
    m.FILENAME_BEFORE_GIVEN.clear();
    for (const char* given : {"A", "a"}) {
        SCOPED_TRACE(given);
        m.FILENAME_BEFORE = (dir / given).string();
        write_file_bytes(files.WORK_FILE_NAME[WF_Z3D], member_bytes(5, 2, 6));
        m.NODE_RESULT.fill(0.0);
        ASSERT_EQ(merge_nodes(), -1) << reason;
        for (int j = 1; j <= 4; ++j)
            for (int c = 1; c <= 2; ++c)
                for (int d = 1; d <= 6; ++d) ASSERT_EQ(m.NODE_RESULT(j, c, d), earlier_value(j, c, d));

        // The end forces read the casting tail right after the own values.
        Tail tail;
        tail.flags = {1, 2, 2};
        write_file_bytes(files.WORK_FILE_NAME[WF_Z3F], member_bytes(4, 2, 12) + tail.bytes());
        m.CASTING_STATE_PRESENT = false;
        ASSERT_EQ(merge_forces(), -1) << reason;
        EXPECT_EQ(m.ELEMENT_RESULT(4, 2, 12), earlier_value(4, 2, 12));
        EXPECT_TRUE(m.CASTING_STATE_PRESENT);
        EXPECT_EQ(m.NUMBER_CASTING_STEP, 3);

        // The store layout appends nothing.
        const std::string store = bytes_of(WF_Z1D);
        ASSERT_EQ(merge_forces(2), -1) << reason;
        EXPECT_EQ(bytes_of(WF_Z1D), store);
    }

    // An empty own member: the box names this input, status 4.
    files.binary(WF_Z3D).rewind();
    files.binary(WF_Z3D).end_file();
    m.FILENAME_BEFORE = (dir / "A").string();
    EXPECT_EQ(merge_nodes(), 4);
    EXPECT_EQ(box_text(), "合成前の結果が存在しないか修正されたか！　< " + (dir / "A").string() +
                              ".ABD > を先に実行してください!  ");
    EXPECT_NE(reason.find("A.Z3D"), std::string::npos) << reason;
}

// The earlier store and .Z3D are there, its .Z3R is not: the box names the
// earlier input.
TEST_F(Transfer, MissingReactionMemberEndsWithStatus4) {
    write_earlier(EarlierStore{});
    fs::remove(earlier(".Z3R"));
    ASSERT_EQ(merge_nodes(".Z3D"), -1) << reason;
    request_flags().FRAME_CLOSE_ALLOWED.store(false);  // as during a calculation
    EXPECT_EQ(merge_nodes(".Z3R"), 4);
    EXPECT_EQ(box_text(), "合成前の結果が存在しないか修正されたか！　< " + (dir / "B").string() +
                              ".ABD > を先に実行してください!  ");
    EXPECT_NE(reason.find("B.Z3R"), std::string::npos) << reason;
    const auto boxes = calls("message_box");
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("|PRESS <ENTER> KEY TO Exit ...|"), std::string::npos) << boxes.back();
    EXPECT_NE(boxes.back().find("|ok|information|"), std::string::npos) << boxes.back();
    // The frame may close without a question; the check listing stays shut.
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
    EXPECT_TRUE(calls("run_editor_and_wait").empty());
}

// The store layout: 3 nodes, elements E1 and E2 on sections 1 and 2, two
// sections; 8 + 2 x 20 + 2 x 4 + 4 + 2 x 36 = 132 bytes at the store's
// current end, and what is written next follows at once.
TEST_F(Transfer, StoreLayoutAppendsElementsAndSections) {
    EarlierStore store;
    store.nodes = {"N1", "N2", "N3"};
    store.elements = {"E1", "E2"};
    store.element_sections = {1, 2};
    store.sections = {{0, 0.1, 0.2, 0.3, 0.4}, {-1, 1.1, 1.2, 1.3, 1.4}};
    write_earlier(store);
    BinaryFile& z1d = files.binary(WF_Z1D);
    z1d.rewind();
    z1d.write_i32(3);  // item 51
    ASSERT_EQ(merge_forces(2), -1) << reason;
    z1d.write_i32(77);  // item 53

    std::string want;
    put_i32(want, 3);
    for (std::int32_t v : {3, 2}) put_i32(want, v);
    put_name(want, "E1");
    put_name(want, "E2");
    for (std::int32_t v : {1, 2, 2}) put_i32(want, v);
    for (const Section& s : store.sections) {
        put_i32(want, s.flag);
        for (double v : {s.a, s.iy, s.iz, s.j}) put_f64(want, v);
    }
    put_i32(want, 77);
    EXPECT_EQ(want.size(), 4u + 132u + 4u);
    EXPECT_TRUE(bytes_of(WF_Z1D) == want);
}

// A given name with a folder or an absolute path: only "B_計算結果/B.*"
// beside this input is read, never the folder the name points to.
TEST_F(Transfer, OnlyThePlainNameBesideThisInputIsRead) {
    write_earlier(EarlierStore{});
    // The folder the name points to holds the nodes in the other order.
    EarlierStore renumbered;
    renumbered.nodes = {"N4", "N3", "N2", "N1"};
    const fs::path other = dir / "other" / "B_計算結果";
    fs::create_directories(other);
    write_file_bytes(other / "B.Z1D", renumbered.bytes());
    write_file_bytes(other / "B.Z3D", member_bytes(4, 2, 6));
    for (const char* given : {"../other/B", "/abs/other/B", "other\\B"}) {
        SCOPED_TRACE(given);
        m.FILENAME_BEFORE_GIVEN = given;
        m.NODE_RESULT.fill(0.0);
        ASSERT_EQ(merge_nodes(), -1) << reason;
        EXPECT_EQ(m.NODE_RESULT(1, 1, 1), earlier_value(1, 1, 1));
    }
    // A given name that reduces to none.
    m.FILENAME_BEFORE_GIVEN = "..";
    EXPECT_EQ(merge_nodes(), 4);
}

// Counts that disagree with the store or this run, or announce more than
// the file holds, end with status 4 and a reason naming the file, before
// anything large is created.
TEST_F(Transfer, DamagedFilesEndWithStatus4NamingTheFile) {
    auto header = [](std::int32_t n, std::int32_t c, std::int32_t k) {
        std::string b;
        for (std::int32_t v : {n, c, k}) put_i32(b, v);
        return b;
    };
    struct Row {
        const char* name;
        const char* file;
        std::string store;  // empty: the ordinary store
        std::string member;
    };
    EarlierStore huge;
    huge.announced_nodes = 2000000000;
    EarlierStore negative;
    negative.announced_nodes = -3;
    EarlierStore huge_elements;
    huge_elements.announced_elements = 2000000000;
    const std::string whole = member_bytes(4, 2, 6);
    const Row rows[] = {
        {"5,000 cases", "B.Z3D", "", header(4, 5000, 6) + whole.substr(12)},
        {"9 components", "B.Z3D", "", header(4, 2, 9) + whole.substr(12)},
        {"more nodes than the store", "B.Z3D", "", member_bytes(5, 2, 6)},
        {"cut short", "B.Z3D", "", whole.substr(0, whole.size() - 8)},
        {"no header", "B.Z3D", "", whole.substr(0, 8)},
        {"store of 2,000,000,000 nodes", "B.Z1D", huge.bytes(), whole},
        {"store of -3 nodes", "B.Z1D", negative.bytes(), whole},
        {"store of 2,000,000,000 elements", "B.Z1D", huge_elements.bytes(), whole},
        {"store cut in its names", "B.Z1D", EarlierStore{}.bytes().substr(0, 400), whole},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        write_earlier(EarlierStore{});
        if (!r.store.empty()) write_file_bytes(earlier(".Z1D"), r.store);
        write_file_bytes(earlier(".Z3D"), r.member);
        EXPECT_EQ(merge_nodes(), 4);
        EXPECT_NE(reason.find(r.file), std::string::npos) << reason;
    }

    // This run's own member announcing 2,000,000,000 nodes of 2 cases.
    m.FILENAME_BEFORE = (dir / "A").string();
    write_file_bytes(files.WORK_FILE_NAME[WF_Z3D], header(2000000000, 2, 6) + whole.substr(12));
    EXPECT_EQ(merge_nodes(), 4);
    EXPECT_NE(reason.find("A.Z3D"), std::string::npos) << reason;
}

}  // namespace
}  // namespace ortelan::test
