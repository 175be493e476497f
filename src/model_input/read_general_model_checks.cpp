/*
 * Checks finished tables rather than input rows: one part finds equal numbers and names, the other
 * turns degrees of freedom with a prescribed displacement into prescribed ones. The duplicate
 * search groups entries by key with a hash map, then walks the entries in order and merges the
 * number partners and name partners of each. The displacement part needs complete boundary codes
 * and case columns. It sweeps the table twice, first to warn and then to change codes, so that the
 * warnings see the codes as they were read.
 */
#include "model_input/read_general_model.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/model.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// Smallest prescribed displacement that counts.
constexpr double PRESCRIBED_DISPLACEMENT_LIMIT = 1.0E-20;

struct CheckTexts {
    std::string stage_node_duplicates = to_cp932("読み込み中：　節点二重入力チェック");
    std::string stage_element_duplicates = to_cp932("読み込み中：　要素二重入力チェック");

    std::string node_number_twice = to_cp932("211.節点二重入力Number of node is inputed more than once");
    std::string node_name_twice = to_cp932("211.節点名二重入力Name of node is used more than once");
    std::string node_label = "      **** Inputed Nodes = ";
    std::string node_word = to_cp932("  節点 = ");
    std::string element_number_twice = to_cp932("212.要素二重入力Number of element is inputed more than once");
    std::string element_name_twice = to_cp932("212.要素名二重入力Name of element is used more than once");
    std::string element_label = "      **** Inputed Elements = ";
    std::string element_word = to_cp932("  要素 = ");

    std::string warning_listing = " #Warning:  The node of ID =";
    std::string warning_check = " Warning:  The node of ID =";
    std::string warning_node_word = to_cp932("  節点=");
};

const CheckTexts& check_texts() {
    static const CheckTexts t;
    return t;
}

// Holds references only, so the strings must outlive it. They come from the static CheckTexts.
struct DuplicateTexts {
    const std::string& number_twice;
    const std::string& name_twice;
    const std::string& label;
    const std::string& word;
};

// Entries 1..count in groups of equal keys: the group of each entry, and the
// members of each group in ascending order (members[start[g] .. start[g + 1])),
// with each entry's position inside its group.
struct EqualKeyGroups {
    // Group ids start at 0 in order of first appearance, and place 0 of this list is unused. For
    // the keys 7 5 7 the groups are 0 1 0, start is 0 2 3, members is 1 3 2 and the ranks are 0 0
    // 1.
    std::vector<std::int32_t> group;
    // One place longer than the number of groups, so that the size of the last group is also a
    // difference of neighbours.
    std::vector<std::int32_t> start;
    std::vector<std::int32_t> members;
    std::vector<std::int32_t> rank;

    // Counts entry i itself, so a result of 1 means that its key is unique.
    std::size_t size_of(std::int32_t i) const {
        const auto g = static_cast<std::size_t>(group[static_cast<std::size_t>(i)]);
        return static_cast<std::size_t>(start[g + 1] - start[g]);
    }
    // k counts from 0 and must be below size_of(i); it is not checked, and a larger k would run
    // into the next group.
    std::int32_t member(std::int32_t i, std::size_t k) const {
        const auto g = static_cast<std::size_t>(group[static_cast<std::size_t>(i)]);
        return members[static_cast<std::size_t>(start[g]) + k];
    }
};

// Works like a counting sort: the first pass gives each entry its group and its rank inside it,
// running sums of the sizes give the start of each group, and the second pass puts each entry
// straight into its place. Key must be hashable, and a key that is only a view needs its text to
// stay unchanged while the map is in use.
template <class Key, class KeyOf>
EqualKeyGroups group_equal_keys(std::int32_t count, KeyOf key_of) {
    const auto n = static_cast<std::size_t>(count);
    EqualKeyGroups g;
    g.group.assign(n + 1, 0);
    g.rank.assign(n + 1, 0);
    std::vector<std::int32_t> sizes;
    std::unordered_map<Key, std::int32_t> ids;
    ids.reserve(n);
    for (std::int32_t i = 1; i <= count; ++i) {
        // Offers the next free id, which is taken only when the key is new; a known key returns
        // the id it already has.
        const auto [it, added] = ids.try_emplace(key_of(i), static_cast<std::int32_t>(sizes.size()));
        if (added) sizes.push_back(0);
        const auto id = static_cast<std::size_t>(it->second);
        g.group[static_cast<std::size_t>(i)] = it->second;
        // The rank is the group size before this entry is counted. As i ascends, so do the ranks,
        // which is what puts the members of a group in ascending order.
        g.rank[static_cast<std::size_t>(i)] = sizes[id]++;
    }
    g.start.assign(sizes.size() + 1, 0);
    for (std::size_t k = 0; k < sizes.size(); ++k) g.start[k + 1] = g.start[k] + sizes[k];
    g.members.resize(n);
    for (std::int32_t i = 1; i <= count; ++i) {
        const auto id = static_cast<std::size_t>(g.group[static_cast<std::size_t>(i)]);
        g.members[static_cast<std::size_t>(g.start[id] + g.rank[static_cast<std::size_t>(i)])] = i;
    }
    return g;
}

// Lists every pair i < j of equal numbers or equal 20-byte names. The pairs
// come in the order of a full pairwise comparison (i ascending, then j, the
// number entry before the name entry), found through groups of equal keys so
// that the work grows with the table and the pairs, not with its square.
void check_duplicates(TextFile& chk, std::int32_t count, const Vec<std::int32_t>& numbers, const Vec<Name20>& names,
                      const DuplicateTexts& t, std::int32_t& error_count) {
    if (count < 2) return;
    const EqualKeyGroups by_number = group_equal_keys<std::int32_t>(count, [&](std::int32_t i) { return numbers(i); });
    // The keys point into the names, which do not change during the check.
    const EqualKeyGroups by_name =
        group_equal_keys<std::string_view>(count, [&](std::int32_t i) { return std::string_view(names(i).padded()); });

    // Describes a pair by its earlier entry i. Each pair counts as one error, so three entries
    // with the same number give three: two reported for the first and one for the second.
    auto report = [&](const std::string& message, std::int32_t i) {
        ++error_count;
        chk.write_line(blank_line());
        chk.write_line(free_line({message}));
        chk.write_line(free_line({t.label, numbers(i), t.word + std::string(names(i).trimmed())}));
    };

    for (std::int32_t i = 1; i <= count; ++i) {
        const std::size_t number_count = by_number.size_of(i);
        const std::size_t name_count = by_name.size_of(i);
        // Starting just behind the entry's own rank leaves only partners with a higher index, so
        // no pair is reported from both sides.
        std::size_t a = static_cast<std::size_t>(by_number.rank[static_cast<std::size_t>(i)]) + 1;
        std::size_t b = static_cast<std::size_t>(by_name.rank[static_cast<std::size_t>(i)]) + 1;
        while (a < number_count || b < name_count) {
            // INT32_MAX stands for a list that is used up; the loop condition keeps at least one
            // list open, so j is a real entry. With number partners 4 and 6 and name partners 4
            // and 5, the reports come as number 4, name 4, name 5, number 6.
            const std::int32_t ja = a < number_count ? by_number.member(i, a) : INT32_MAX;
            const std::int32_t jb = b < name_count ? by_name.member(i, b) : INT32_MAX;
            const std::int32_t j = std::min(ja, jb);
            if (ja == j) {
                report(t.number_twice, i);
                ++a;
            }
            // Not an else branch: a partner equal in both number and name gives two entries and
            // two errors.
            if (jb == j) {
                report(t.name_twice, i);
                ++b;
            }
        }
    }
}

}  // namespace

// Nodes and elements are compared separately, so a node and an element may share a number or a
// name. Both runs add to the same error count.
void check_duplicate_nodes_and_elements(Model& m, WorkFileSet& files, GeneralModelReadState& state) {
    const CheckTexts& t = check_texts();
    show_reading_stage(files, t.stage_node_duplicates);
    check_duplicates(files.chk(), m.NUMBER_NODE, m.NODE_NUMBER, m.NODE_NAME,
                     DuplicateTexts{t.node_number_twice, t.node_name_twice, t.node_label, t.node_word},
                     state.READ_ERROR_COUNT);
    show_reading_stage(files, t.stage_element_duplicates);
    check_duplicates(files.chk(), m.NUMBER_ELEMENT, m.ELEMENT_NUMBER, m.ELEMENT_NAME,
                     DuplicateTexts{t.element_number_twice, t.element_name_twice, t.element_label, t.element_word},
                     state.READ_ERROR_COUNT);
}

// Expects the nodes in their final order, because row i of the displacements and code i must
// belong to the same node. A displacement below the limit counts as not given, so a prescribed
// value of zero changes nothing.
void apply_prescribed_displacement_codes(Model& m, WorkFileSet& files, GeneralModelReadState& state) {
    const CheckTexts& t = check_texts();
    const std::int32_t dofs = 6 * m.NUMBER_NODE;
    static const std::string direction = "       DIRECTION =";
    static const std::string changed = std::string("           is changed to be ") + "a fixed boundary condition";
    static const std::string for_case = "           for load case  =";
    static const std::string blanks(34, ' ');

    for (std::int32_t c = 1; c <= m.NUMBER_LOAD_CASE; ++c) {
        for (std::int32_t i = 1; i <= dofs; ++i) {
            if (std::abs(m.PRESCRIBED_DISP(i, c)) < PRESCRIBED_DISPLACEMENT_LIMIT) continue;
            const std::int32_t code = m.BOUNDARY_CODE(i);
            // Codes 1 and 2 are restrained already and need no warning. A free degree of freedom
            // or one with a spring changes its kind and is reported.
            if (code == 1 || code == 2) continue;
            ++state.READ_WARNING_COUNT;
            // Splits the row back into node and direction: i = 21 gives node 20 / 6 + 1 = 4 and
            // direction 21 - 18 = 3.
            const std::int32_t n = (i - 1) / 6 + 1;
            const std::int32_t d = i - 6 * (n - 1);
            const std::string node_name = t.warning_node_word + std::string(m.NODE_NAME(n).trimmed());
            // The same warning goes to both listings and differs only in its opening text, but it
            // is counted once.
            for (TextFile* f : {&files.out(), &files.chk()}) {
                const std::string& lead = f == &files.out() ? t.warning_listing : t.warning_check;
                f->write_line(free_line({lead, m.NODE_NUMBER(n), node_name, direction, d}));
                f->write_line(free_line({changed}));
                f->write_line(free_line({for_case, m.LOAD_CASE_NAME(c)}));
                f->write_line(blanks);
            }
        }
    }
    // Kept apart from the warnings: if the code were set in the loop above, a degree of freedom
    // displaced in cases 1 and 3 would be reported for case 1 only. This loop does not look at the
    // old code, so a fixed one also goes from 1 to 2.
    for (std::int32_t c = 1; c <= m.NUMBER_LOAD_CASE; ++c)
        for (std::int32_t i = 1; i <= dofs; ++i)
            if (std::abs(m.PRESCRIBED_DISP(i, c)) >= PRESCRIBED_DISPLACEMENT_LIMIT) m.BOUNDARY_CODE(i) = 2;
}

}  // namespace ortelan
