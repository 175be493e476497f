#include "stages/before_composite_transfer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "influence/case_result_file.h"
#include "model/before_composite_run.h"
#include "model/companion_files.h"
#include "model/input_stop.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "stages/result_store.h"

namespace ortelan {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t TITLE_BYTES = 256;
// The nine capacities between the title and the case count of a store.
constexpr std::int64_t CAPACITY_BYTES = 9 * 4;
constexpr std::int64_t NAME_BYTES = 20;
// A section record of the store: the flag (4 bytes) and four float64.
constexpr std::int64_t SECTION_RECORD_BYTES = 36;
// An element record of the store: length (float64), section and material.
constexpr std::int64_t ELEMENT_RECORD_BYTES = 16;
constexpr std::int32_t NODE_COMPONENTS = 6;
constexpr std::int32_t ELEMENT_COMPONENTS = 12;

// The end when a file of the earlier run cannot serve: the box names the
// earlier input, the reason the file and what is wrong with it.
[[noreturn]] void stop_without_earlier_results(WorkFileSet& files, const Model& m, const fs::path& file,
                                               const std::string& what) {
    stop_with_box_only(files, before_composite_results_missing_text(m.FILENAME_BEFORE), "PRESS <ENTER> KEY TO Exit ...",
                       "the before-composite results cannot be read: " + file.string() + ": " + what, EXIT_FILE_ERROR);
}

// Whether `counts` items (their product) of `item_bytes` each fit in `left`
// bytes; a negative count never fits. The product is not formed where it
// would pass `left`, so no count can overflow it.
bool fits_in(std::int64_t left, std::initializer_list<std::int64_t> counts, std::int64_t item_bytes) {
    if (left < 0) return false;
    for (std::int64_t c : counts)
        if (c < 0) return false;
    std::int64_t total = item_bytes;
    for (std::int64_t c : counts) {
        if (c == 0) return true;
        if (total > left / c) return false;
        total *= c;
    }
    return total <= left;
}

// A file of the earlier run read as a byte stream: its own channel, or this
// run's member in a self transfer. The size is taken once at the start.
class EarlierFile {
public:
    bool open(const fs::path& p) {
        file_ = &own_;
        path_ = p;
        if (!own_.open(p, OpenOptions{.read_only = true, .regular_target = true})) return false;
        size_ = own_.size();
        return size_ >= 0;
    }
    bool take(BinaryFile& member, const fs::path& p) {
        file_ = &member;
        path_ = p;
        if (!member.is_open() || !member.rewind()) return false;
        size_ = member.size();
        return size_ >= 0;
    }
    BinaryFile& f() { return *file_; }
    const fs::path& path() const { return path_; }
    std::int64_t left() {
        const std::int64_t at = file_->position();
        return at < 0 ? -1 : size_ - at;
    }
    bool room(std::initializer_list<std::int64_t> counts, std::int64_t item_bytes) {
        return fits_in(left(), counts, item_bytes);
    }
    // Reads and drops `bytes` bytes through a buffer of fixed size.
    bool skip(std::int64_t bytes) {
        std::array<char, 4096> drop;
        while (bytes > 0) {
            const std::int64_t n = std::min<std::int64_t>(bytes, static_cast<std::int64_t>(drop.size()));
            if (!file_->read_bytes(drop.data(), static_cast<std::size_t>(n))) return false;
            bytes -= n;
        }
        return true;
    }

private:
    BinaryFile own_;
    BinaryFile* file_ = &own_;
    fs::path path_;
    std::int64_t size_ = -1;
};

enum class KeepNames { None, Nodes, Elements };

// What the head of an earlier store gives: its node and element counts and
// the kept names (trimmed).
struct StoreHead {
    std::int32_t nodes = 0;
    std::int32_t elements = 0;
    std::vector<std::string> names;
};

// Items 1 to 12 of a store (and item 13 when the element names are kept);
// empty on success, else what went wrong.
std::string read_store_head(EarlierFile& in, KeepNames keep, StoreHead& h) {
    BinaryFile& f = in.f();
    const std::string short_file = "ends before its node names";
    if (!in.skip(TITLE_BYTES + CAPACITY_BYTES)) return short_file;
    for (const char* what : {"case names", "load-case names"}) {
        std::int32_t count = 0;
        if (!f.read_i32(count)) return short_file;
        if (!in.room({count}, NAME_BYTES))
            return "announces " + std::to_string(count) + " " + what + " beyond its size";
        if (!in.skip(count * NAME_BYTES)) return short_file;
    }
    if (!f.read_i32(h.nodes) || !f.read_i32(h.elements)) return short_file;
    if (h.elements < 0) return "announces " + std::to_string(h.elements) + " elements";
    if (!in.room({h.nodes}, NAME_BYTES)) return "announces " + std::to_string(h.nodes) + " nodes beyond its size";
    // The element names follow the node names, whichever are kept.
    if (!fits_in(in.left() - h.nodes * NAME_BYTES, {h.elements}, NAME_BYTES))
        return "announces " + std::to_string(h.elements) + " elements beyond its size";
    auto read_names = [&](std::int32_t count) {
        h.names.reserve(static_cast<std::size_t>(count));
        std::string name;
        for (std::int32_t i = 0; i < count; ++i) {
            if (!f.read_text(name, static_cast<std::size_t>(NAME_BYTES))) return false;
            h.names.emplace_back(trim_right(name));
        }
        return true;
    };
    if (keep == KeepNames::Nodes) {
        if (!read_names(h.nodes)) return short_file;
        return {};
    }
    if (!in.skip(h.nodes * NAME_BYTES)) return short_file;
    if (keep == KeepNames::Elements && !read_names(h.elements)) return "ends before its element names";
    return {};
}

// The entities of one transfer: this run's names, count and results.
struct EntitySet {
    const Vec<Name20>& names;
    std::int32_t count;
    Cube<double>& result;
    std::int32_t components;
    const char* what;  // "nodes" or "elements"
};

// The member's header and values: entity k of the earlier run goes to
// `match(k)` (0: dropped). Values to be dropped pass through a fixed buffer.
template <typename Match>
void read_member_values(Model& m, WorkFileSet& files, EarlierFile& in, const EntitySet& set,
                        std::int32_t expected_entities, Match match) {
    BinaryFile& f = in.f();
    CaseResultHeader header;
    if (!read_case_result_header(f, header))
        stop_without_earlier_results(files, m, in.path(), "holds no complete header");
    const std::int32_t nb = header.entity_count, cb = header.case_count, k = header.component_count;
    if (expected_entities >= 0 ? nb != expected_entities : nb < 0)
        stop_without_earlier_results(
            files, m, in.path(),
            "holds " + std::to_string(nb) + " " + set.what +
                (expected_entities >= 0 ? ", its result store " + std::to_string(expected_entities) : std::string()));
    if (cb != m.CASE_MARK_3 || cb > m.NUMBER_CASE_NAME)
        stop_without_earlier_results(
            files, m, in.path(),
            "holds " + std::to_string(cb) + " cases, this run carries " + std::to_string(m.CASE_MARK_3));
    if (k != set.components)
        stop_without_earlier_results(
            files, m, in.path(), "holds " + std::to_string(k) + " components, not " + std::to_string(set.components));
    if (!in.room({nb, cb, k}, 8))
        stop_without_earlier_results(files, m, in.path(), "is shorter than its header announces");

    const std::int64_t per_entity = static_cast<std::int64_t>(cb) * k;
    std::vector<double> row(static_cast<std::size_t>(per_entity));
    const std::int32_t cases = static_cast<std::int32_t>(std::min<std::int64_t>(cb, set.result.extent(2)));
    const std::int32_t components = static_cast<std::int32_t>(std::min<std::int64_t>(k, set.result.extent(3)));
    for (std::int32_t e = 1; e <= nb; ++e) {
        const std::int32_t j = match(e);
        bool read = false;
        if (j >= 1 && j <= set.result.extent(1)) {
            read = per_entity == 0 || f.read_f64s(row.data(), row.size());
            if (read)
                for (std::int32_t c = 1; c <= cases; ++c)
                    for (std::int32_t d = 1; d <= components; ++d)
                        set.result(j, c, d) = row[static_cast<std::size_t>((c - 1) * k + (d - 1))];
        } else {
            read = in.skip(per_entity * 8);
        }
        if (!read) stop_without_earlier_results(files, m, in.path(), "ends before its values");
    }
}

// The casting-state tail after the values of a .Z3F. Anything that ends it
// early, differs from this run or holds a step outside its range leaves
// CASTING_STATE_PRESENT false; the tables read so far keep their contents.
void read_casting_tail(Model& m, EarlierFile& in) {
    read_casting_state_tail(m, in.f(), CastingTailChecks{.flag_limit = m.CASE_MARK_3});
}

// Whether the earlier run is this very input.
bool is_self_transfer(const Model& m, std::string_view input_stem) {
    return before_composite_run_is_this_input(m.FILENAME_BEFORE, companion_file_name(input_stem));
}

// The earlier run's file of `extension`. A given name that reduces to no
// file name ends the program.
fs::path earlier_file(WorkFileSet& files, const Model& m, std::string_view extension) {
    if (companion_file_name(m.FILENAME_BEFORE_GIVEN).empty())
        stop_without_earlier_results(files, m, before_composite_results_folder(m.FILENAME_BEFORE),
                                     "no file name is given");
    return before_composite_result_file(m.FILENAME_BEFORE, m.FILENAME_BEFORE_GIVEN, extension);
}

// Steps 1 to 7 of a transfer of results, for nodes or elements; `with_tail`
// reads the casting state after the values.
void transfer_results(Model& m, WorkFileSet& files, const EntitySet& set, std::string_view extension, int result_member,
                      std::string_view input_stem, bool with_tail) {
    if (is_self_transfer(m, input_stem)) {
        // This run's own member as the last calculation left it, entity by
        // entity at the same index.
        EarlierFile in;
        const fs::path& path = files.WORK_FILE_NAME[static_cast<std::size_t>(result_member)];
        if (!in.take(files.binary(result_member), path)) stop_without_earlier_results(files, m, path, "cannot be read");
        read_member_values(m, files, in, set, -1, [&](std::int32_t e) { return e <= set.count ? e : 0; });
        if (with_tail) read_casting_tail(m, in);
        return;
    }

    StoreHead head;
    {
        EarlierFile store;
        const fs::path path = earlier_file(files, m, ".Z1D");
        if (!store.open(path)) stop_without_earlier_results(files, m, path, "cannot be opened");
        const std::string failure = read_store_head(store, with_tail ? KeepNames::Elements : KeepNames::Nodes, head);
        if (!failure.empty()) stop_without_earlier_results(files, m, path, failure);
    }
    const std::int32_t earlier_count = with_tail ? head.elements : head.nodes;

    // This run's entities by trimmed name, the lowest index of each name.
    const LineNameIndex first_of(set.count, set.names);
    auto match = [&](std::int32_t e) -> std::int32_t {
        const std::string& name = head.names[static_cast<std::size_t>(e - 1)];
        if (e <= set.count && e <= set.names.extent() && set.names(e).trimmed() == name) return e;
        return first_of.find_silently(name);
    };

    EarlierFile member;
    const fs::path path = earlier_file(files, m, extension);
    if (!member.open(path)) stop_without_earlier_results(files, m, path, "cannot be opened");
    read_member_values(m, files, member, set, earlier_count, match);
    if (with_tail) read_casting_tail(m, member);
}

// Steps 8 to 11: the earlier run's element names, section indices and
// section records appended to this run's store.
void append_store_items(Model& m, WorkFileSet& files, int store_member, std::string_view input_stem) {
    if (is_self_transfer(m, input_stem)) return;
    EarlierFile in;
    const fs::path path = earlier_file(files, m, ".Z1D");
    if (!in.open(path)) stop_without_earlier_results(files, m, path, "cannot be opened");
    StoreHead head;
    const std::string failure = read_store_head(in, KeepNames::None, head);
    if (!failure.empty()) stop_without_earlier_results(files, m, path, failure);
    const std::int64_t nn = head.nodes, ne = head.elements;
    // Element names, node and element numbers, element records.
    if (!in.room({ne}, NAME_BYTES + 4 + ELEMENT_RECORD_BYTES) ||
        !fits_in(in.left() - ne * (NAME_BYTES + 4 + ELEMENT_RECORD_BYTES), {nn}, 4))
        stop_without_earlier_results(files, m, path, "ends before its element records");

    BinaryFile& out = files.binary(store_member);
    BinaryFile& f = in.f();
    const std::string short_file = "ends before its section records";
    out.write_i32(head.nodes);
    out.write_i32(head.elements);
    std::array<char, SECTION_RECORD_BYTES> record;
    for (std::int64_t e = 0; e < ne; ++e) {
        if (!f.read_bytes(record.data(), NAME_BYTES)) stop_without_earlier_results(files, m, path, short_file);
        out.write_bytes(record.data(), NAME_BYTES);
    }
    if (!in.skip((nn + ne) * 4)) stop_without_earlier_results(files, m, path, short_file);
    for (std::int64_t e = 0; e < ne; ++e) {
        if (!f.read_bytes(record.data(), ELEMENT_RECORD_BYTES))
            stop_without_earlier_results(files, m, path, short_file);
        out.write_bytes(record.data() + 8, 4);  // the section index after the length
    }
    std::int32_t counts[2] = {0, 0};
    if (!f.read_i32s(counts, 2)) stop_without_earlier_results(files, m, path, short_file);
    if (!in.room({counts[0]}, SECTION_RECORD_BYTES))
        stop_without_earlier_results(files, m, path,
                                     "announces " + std::to_string(counts[0]) + " sections beyond its size");
    out.write_i32(counts[0]);
    for (std::int32_t s = 0; s < counts[0]; ++s) {
        if (!f.read_bytes(record.data(), SECTION_RECORD_BYTES))
            stop_without_earlier_results(files, m, path, short_file);
        out.write_bytes(record.data(), SECTION_RECORD_BYTES);
    }
}

}  // namespace

void merge_before_composite_node_results(Model& m, WorkFileSet& files, std::string_view extension, int result_member,
                                         std::string_view input_stem) {
    const EntitySet set{m.NODE_NAME, m.NUMBER_NODE, m.NODE_RESULT, NODE_COMPONENTS, "nodes"};
    transfer_results(m, files, set, extension, result_member, input_stem, false);
}

void merge_before_composite_member_forces(Model& m, WorkFileSet& files, int transfer_layout, int result_member,
                                          int store_member, std::string_view input_stem) {
    if (transfer_layout == 2) {
        append_store_items(m, files, store_member, input_stem);
        return;
    }
    const EntitySet set{m.ELEMENT_NAME, m.NUMBER_ELEMENT, m.ELEMENT_RESULT, ELEMENT_COMPONENTS, "elements"};
    transfer_results(m, files, set, ".Z3F", result_member, input_stem, true);
}

}  // namespace ortelan
