// The casting steps block of a slab-casting grid input: per step the casting
// positions up to which the slab acts compositely, the loads of the concrete
// cast in the step (typed surface, line and point loads, or one value per
// girder) and the jack operations.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/lookup.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/workfile.h"
#include "stages/casting.h"

namespace ortelan {
namespace {

// Bytes of a text field as the block reads it.
constexpr std::size_t FIELD_LENGTH = 256;
// Added to an index kept as a real, so that truncating it is safe.
constexpr double INDEX_MARGIN = 1.0E-6;
// The kind codes of a typed casting load, truncated to 1, 2 and 3 by the
// step-load builder.
constexpr double KIND_SURFACE = 1.1;
constexpr double KIND_LINE = 2.1;
constexpr double KIND_POINT = 3.1;

struct Texts {
    std::string method_key = to_cp932("打設荷重載荷方法");
    std::string default_method = to_cp932("面荷重");
    std::string typed_method = to_cp932("面");
    std::string composite_short = to_cp932("合成");
    std::string composite = to_cp932("合");
    std::string casting_load = to_cp932("打");
    std::string jack = to_cp932("ジ");
    std::string unknown = to_cp932(" Unknown input in 133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP]");
    std::string surface_title = to_cp932("133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP]: (SURFACE)ライン名入力エラー ");
    std::string line_title = to_cp932("133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP]: (LINE)ライン名入力エラー ");
    std::string point_sway_title = to_cp932("133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP]: (POINT)横桁名入力エラー ");
    std::string point_girder_title = to_cp932("133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP]: (POINT)主桁名入力エラー ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

}  // namespace

bool is_typed_load_method(std::string_view method) { return method.starts_with(texts().typed_method); }

namespace {

// A field left empty by a slash or a null item begins with nothing.
bool is_step_header(std::string_view first) { return first.starts_with('S') || first.starts_with('s'); }

// The first two fields of a row, and the next two unless the first field
// begins with "合成"; false when they do not read.
struct RowFields {
    std::string first, second, third, fourth;
};

bool read_row_fields(std::string_view row, RowFields& f, bool& method_line) {
    const Texts& t = texts();
    method_line = false;
    if (!read_free(row, text_item(f.first, FIELD_LENGTH), text_item(f.second, FIELD_LENGTH))) return false;
    if (f.first.starts_with(t.method_key)) {
        method_line = true;
        return true;
    }
    if (f.first.starts_with(t.composite_short)) return true;
    return read_free(row, text_item(f.first, FIELD_LENGTH), text_item(f.second, FIELD_LENGTH),
                     text_item(f.third, FIELD_LENGTH), text_item(f.fourth, FIELD_LENGTH));
}

// The method in force at the end of the block.
Name20 final_method(const std::vector<std::string>& rows) {
    Name20 method{texts().default_method};
    for (const std::string& row : rows) {
        RowFields f;
        bool method_line = false;
        if (read_row_fields(row, f, method_line) && method_line) method = f.second;
    }
    return method;
}

class StepReader {
public:
    StepReader(Model& m, WorkFileSet& files, std::int32_t& error_count, StageBlockPass pass)
        : m_(m),
          errors_(error_count),
          counting_(pass == StageBlockPass::Presence),
          chk_(pass == StageBlockPass::Reading ? &files.chk() : nullptr) {}

    void read(const std::vector<std::string>& rows) {
        m_.STEP_LOAD_METHOD = texts().default_method;
        m_.NUMBER_CASTING_STEP = 0;
        if (counting_) {
            m_.MAX_STEP_ITEM_1 = 2;
            m_.MAX_STEP_ITEM_2 = 2;
            m_.MAX_STEP_ITEM_3 = 2;
        }
        typed_at_end_ = is_typed_load_method(final_method(rows).padded());
        for (const std::string& row : rows) read_row(row);
        if (counting_) {
            raise_maxima();
            return;
        }
        // A casting-load line read in another method than the block's last
        // one would not fit the values the step-load builder expects.
        for (const std::string& row : other_method_rows_) report_unknown(row);
        add_casting_load_names();
    }

private:
    void read_row(const std::string& row) {
        const Texts& t = texts();
        RowFields f;
        bool method_line = false;
        if (!read_row_fields(row, f, method_line)) {
            report_unknown(row);
            return;
        }
        if (method_line) {
            m_.STEP_LOAD_METHOD = f.second;
            return;
        }
        if (counting_) {
            m_.SLAB_STEP_FOUND = true;
            if (is_step_header(f.first)) {
                ++m_.NUMBER_CASTING_STEP;
                raise_maxima();
                composite_ = casting_ = jacks_ = 0;
            } else if (f.first.starts_with(t.composite)) {
                ++composite_;
            } else if (f.first.starts_with(t.casting_load)) {
                ++casting_;
            } else if (f.first.starts_with(t.jack)) {
                ++jacks_;
            }
            return;
        }
        if (is_step_header(f.first)) {
            read_step_header(row, f);
            return;
        }
        if (step_ == 0) {
            report_unknown(row);
            return;
        }
        if (f.first.starts_with(t.composite)) {
            ++composite_;
            m_.STEP_COMPOSITE_COUNT(step_) = composite_;
            m_.STEP_COMPOSITE_NAME(step_, composite_) = f.second;
        } else if (f.first.starts_with(t.casting_load)) {
            read_casting_load(row, f);
        } else if (f.first.starts_with(t.jack)) {
            ++jacks_;
            m_.STEP_JACK_COUNT(step_) = jacks_;
            m_.STEP_JACK_NAME(step_, jacks_) = f.second;
        }
    }

    void raise_maxima() {
        m_.MAX_STEP_ITEM_1 = std::max(m_.MAX_STEP_ITEM_1, composite_);
        m_.MAX_STEP_ITEM_2 = std::max(m_.MAX_STEP_ITEM_2, casting_);
        m_.MAX_STEP_ITEM_3 = std::max(m_.MAX_STEP_ITEM_3, jacks_);
    }

    // A new step, whose numbers are integers; one that does not read makes
    // the line unknown, the step keeping what was read before it.
    void read_step_header(std::string_view row, const RowFields& f) {
        step_ = ++m_.NUMBER_CASTING_STEP;
        composite_ = casting_ = jacks_ = 0;
        int value = 0;
        if (!read_free(f.second, value)) {
            report_unknown(row);
            return;
        }
        m_.STEP_HEADER_VALUE_1(step_) = value;
        if (!read_free(f.third, value)) {
            report_unknown(row);
            return;
        }
        m_.STEP_HEADER_VALUE_2(step_) = value;
        m_.STEP_TITLE(step_) = f.fourth;
    }

    void read_casting_load(const std::string& row, const RowFields& f) {
        const bool typed = is_typed_load_method(m_.STEP_LOAD_METHOD.padded());
        if (typed != typed_at_end_) {
            other_method_rows_.push_back(row);
            return;
        }
        const char kind = typed && !f.fourth.empty() ? f.fourth.front() : ' ';
        const bool known_kind = kind == 'S' || kind == 's' || kind == 'L' || kind == 'l' || kind == 'P' || kind == 'p';
        if (typed && !known_kind) {
            report_unknown(row);
            return;
        }
        const std::int32_t j = ++casting_;
        m_.STEP_LOAD_COUNT(step_) = j;
        m_.STEP_LOAD_POSITION(step_, j) = f.second;
        m_.STEP_LOAD_NAME(step_, j) = f.third;
        const bool stored = !typed                         ? store_girder_values(row, j)
                            : (kind == 'P' || kind == 'p') ? store_point_load(row, j)
                                                           : store_line_pair_load(row, j, kind == 'S' || kind == 's');
        if (!stored) report_unknown(row);
    }

    // Per-girder method: one value per girder after the two names.
    bool store_girder_values(std::string_view row, std::int32_t j) {
        std::string first, position;
        std::vector<double> values(static_cast<std::size_t>(std::max(m_.NUMBER_GIRDER, 0)), 0.0);
        if (!read_free(row, text_item(first, FIELD_LENGTH), text_item(position, FIELD_LENGTH),
                       item_span(values.data(), values.size())))
            return false;
        for (std::int32_t g = 1; g <= m_.NUMBER_GIRDER; ++g)
            m_.STEP_LOAD_VALUE(step_, j, g) = values[static_cast<std::size_t>(g - 1)];
        return true;
    }

    // Kinds S and L: two deck lines and two values.
    bool store_line_pair_load(std::string_view row, std::int32_t j, bool surface) {
        const Texts& t = texts();
        m_.STEP_LOAD_VALUE(step_, j, STEP_LOAD_KIND_PLACE) = surface ? KIND_SURFACE : KIND_LINE;
        std::string skip, name1, name2;
        double v1 = 0.0, v2 = 0.0;
        if (!read_free(row, text_item(skip, FIELD_LENGTH), text_item(skip, FIELD_LENGTH), text_item(skip, FIELD_LENGTH),
                       text_item(skip, FIELD_LENGTH), text_item(name1, FIELD_LENGTH), text_item(name2, FIELD_LENGTH),
                       v1, v2))
            return false;
        const std::string& title = surface ? t.surface_title : t.line_title;
        const std::int32_t l1 = find_line_index(name1, errors_, chk_, m_.NUMBER_LINE, m_.LINE_NAME, title);
        if (l1 == 0) return false;
        const std::int32_t l2 = find_line_index(name2, errors_, chk_, m_.NUMBER_LINE, m_.LINE_NAME, title);
        if (l2 == 0) return false;
        m_.STEP_LOAD_VALUE(step_, j, 1) = l1 + INDEX_MARGIN;
        m_.STEP_LOAD_VALUE(step_, j, 2) = l2 + INDEX_MARGIN;
        m_.STEP_LOAD_VALUE(step_, j, 3) = v1;
        m_.STEP_LOAD_VALUE(step_, j, 4) = v2;
        return true;
    }

    // Kind P: a cross beam, a girder and four values, or one value alone.
    bool store_point_load(std::string_view row, std::int32_t j) {
        const Texts& t = texts();
        m_.STEP_LOAD_VALUE(step_, j, STEP_LOAD_KIND_PLACE) = KIND_POINT;
        std::string skip, sway, girder;
        double v[4] = {0.0, 0.0, 0.0, 0.0};
        const auto six_texts_and = [&](auto&&... values) {
            return read_free(row, text_item(skip, FIELD_LENGTH), text_item(skip, FIELD_LENGTH),
                             text_item(skip, FIELD_LENGTH), text_item(skip, FIELD_LENGTH),
                             text_item(sway, FIELD_LENGTH), text_item(girder, FIELD_LENGTH), values...);
        };
        if (!six_texts_and(item_span(v, 4))) {
            double one = 0.0;
            if (!six_texts_and(one)) return false;
            v[0] = one;
            v[1] = v[2] = v[3] = 0.0;
        }
        const std::int32_t s = find_line_index(sway, errors_, chk_, m_.NUMBER_SWAY, m_.SWAY_NAME, t.point_sway_title);
        if (s == 0) return false;
        const std::int32_t g =
            find_line_index(girder, errors_, chk_, m_.NUMBER_GIRDER, m_.GIRDER_NAME, t.point_girder_title);
        if (g == 0) return false;
        m_.STEP_LOAD_VALUE(step_, j, 1) = s + INDEX_MARGIN;
        m_.STEP_LOAD_VALUE(step_, j, 2) = g + INDEX_MARGIN;
        for (std::int32_t k = 0; k < 4; ++k) m_.STEP_LOAD_VALUE(step_, j, 3 + k) = v[k];
        return true;
    }

    void report_unknown(std::string_view row) {
        if (!chk_) return;
        ++errors_;
        chk_->write_line(free_line({texts().unknown}));
        chk_->write_line("    " + std::string(trim(row)));
        chk_->write_line("    ");
    }

    // Each step adds the number of its distinct load names.
    void add_casting_load_names() {
        for (std::int32_t i = 1; i <= m_.NUMBER_CASTING_STEP; ++i) {
            std::set<std::string> names;
            for (std::int32_t j = 1; j <= m_.STEP_LOAD_COUNT(i); ++j)
                names.emplace(trim(m_.STEP_LOAD_NAME(i, j).padded()));
            m_.NUMBER_CASTING_LOAD += static_cast<std::int32_t>(names.size());
        }
    }

    Model& m_;
    std::int32_t& errors_;
    bool counting_;
    TextFile* chk_;  // null: nothing is reported or counted
    bool typed_at_end_ = true;
    std::int32_t step_ = 0;                                 // reading pass: the current step, 0 before the first header
    std::int32_t composite_ = 0, casting_ = 0, jacks_ = 0;  // lines of the current step
    std::vector<std::string> other_method_rows_;
};

}  // namespace

void read_grid_slab_load_step(Model& m, WorkFileSet& files, std::int32_t& error_count, StageBlockPass pass) {
    StepReader reader(m, files, error_count, pass);
    reader.read(read_stage_block_rows(files.input(), "[GRID_SLAB_LOAD_S"));
}

void create_casting_step_table(Model& m) {
    const std::int32_t steps = m.NUMBER_CASTING_STEP;
    m.STEP_COMPOSITE_COUNT.resize(steps);
    m.STEP_LOAD_COUNT.resize(steps);
    m.STEP_JACK_COUNT.resize(steps);
    m.STEP_HEADER_VALUE_1.resize(steps);
    m.STEP_HEADER_VALUE_2.resize(steps);
    m.STEP_HEADER_VALUE_2.fill(999);
    m.STEP_TITLE.resize(steps);
    m.STEP_COMPOSITE_NAME.resize(steps, m.MAX_STEP_ITEM_1);
    m.STEP_LOAD_POSITION.resize(steps, m.MAX_STEP_ITEM_2);
    m.STEP_LOAD_NAME.resize(steps, m.MAX_STEP_ITEM_2);
    m.STEP_LOAD_VALUE.resize(steps, m.MAX_STEP_ITEM_2, std::max(STEP_LOAD_KIND_PLACE, m.NUMBER_GIRDER));
    m.STEP_JACK_NAME.resize(steps, m.MAX_STEP_ITEM_3);
}

}  // namespace ortelan
