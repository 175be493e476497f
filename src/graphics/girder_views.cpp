/*
 * Drives the two interactive girder diagrams through one shared loop. Each show function packs its
 * scale search, drawing, title and label functions into a GirderViewParts, and run_girder_view
 * hooks them into a ViewFrame. Stage flags in the view state carry control: an entry, command or
 * button sets them, and redraw_stages then finds the extent, sets the window and draws, in that
 * order. Control buttons change the caller's selection in place, and the next scale search and
 * drawing read it again through captured references.
 */
#include "graphics/girder_views.h"

#include <algorithm>
#include <functional>

#include "graphics/deformation_view.h"
#include "graphics/display_commands.h"
#include "graphics/display_constants.h"
#include "graphics/girder_diagram_tables.h"
#include "graphics/view_frame.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

constexpr int COMPONENT_BUTTON = 7;
constexpr int CASE_BUTTON = 8;
constexpr int GIRDER_BUTTON = 9;
constexpr int VERTICAL_BUTTON = 10;
constexpr int HORIZONTAL_BUTTON = 11;
// The order in which a turn looks at the control buttons.
constexpr int CONTROL_BUTTONS[] = {CASE_BUTTON, COMPONENT_BUTTON, GIRDER_BUTTON, VERTICAL_BUTTON, HORIZONTAL_BUTTON};

constexpr int FORCE_COMPONENTS = 7;
constexpr int DISPLACEMENT_COMPONENTS = 6;
constexpr int FORCE_RESET_COMPONENT = 7;         // My with the shear
constexpr int DISPLACEMENT_RESET_COMPONENT = 3;  // Uz

// Button 11 refuses a divisor that leaves the extent narrower than this part
// of the girder's length.
constexpr double NARROWEST_EXTENT = 0.1;

// Display menu items the girder views do not serve: the turns, the typed
// zoom and translation, the preset directions, Display_XYZ and the view
// point with their separators (Display_ALL, item 29, stays).
constexpr int FIRST_GREYED_ITEM = 12;
constexpr int LAST_GREYED_RUN_ITEM = 28;
constexpr int GREYED_AFTER_ALL[] = {30, 31};

// The texts are kept in CP932 because titles and labels are cut and padded by byte width, where a
// full-width character counts two bytes. The head arrays are indexed by the results state, so
// their order 0, 1, 2 must stay.
struct ViewTexts {
    std::string force_heads[3] = {to_cp932("断面力結果なし(KOVA sectionにて曲線補間結果を表示します)"),
                                  to_cp932("断面力最新結果(KOVA sectionにて曲線補間結果を表示します)"),
                                  to_cp932("断面力古い結果(KOVA sectionにて曲線補間結果を表示します)")};
    std::string casting_first =
        to_cp932("  「死荷重に床版打設荷重を含みます.(打設STEPより自動に前・後死荷重に分けます)」");
    std::string casting_later = to_cp932("  「死荷重に床版打設荷重を含みます.(打設STEPより前・後死荷重に分けます)」");
    std::string displacement_heads[3] = {to_cp932("変位結果なし  "), to_cp932("変位最新結果 "),
                                         to_cp932("変位古い結果 ")};
    std::string casting_excluded = to_cp932("  「死荷重に床版打設荷重を含みません.」");
    std::string left = to_cp932("←");
    std::string right = to_cp932("→");
    std::string down = to_cp932("↓");
    std::string up = to_cp932("↑");
};

// The conversion to CP932 runs once, on the first call; later calls share the same object.
const ViewTexts& texts() {
    static const ViewTexts t;
    return t;
}

// k + 1 after k, 1 after `last`; k - 1 before k, `last` before 1.
int stepped(int k, int last, bool forward) {
    // With last = 7, going forward from 7 gives 1 and going back from 1 gives 7. A k already above
    // `last` returns to 1 going forward but drops by only one going back.
    if (forward) return k + 1 > last ? 1 : k + 1;
    return k - 1 < 1 ? last : k - 1;
}

// A four-byte name between two two-byte arrows takes 8 bytes, so 12 blanks fill the 20-byte label.
std::string component_label(const std::string& name) {
    const ViewTexts& t = texts();
    return fit_to_width(t.down + name + t.up, BUTTON_LABEL_WIDTH);
}

// Nothing in the girder views enables these items again; draw_model_during_calculation does so for
// items 12 to 31.
void grey_unserved_display_items() {
    Platform& p = platform();
    for (int item = FIRST_GREYED_ITEM; item <= LAST_GREYED_RUN_ITEM; ++item)
        p.set_menu_enabled(DISPLAY_MENU, item, false);
    for (int item : GREYED_AFTER_ALL) p.set_menu_enabled(DISPLAY_MENU, item, false);
}

// What differs between the two views.
struct GirderViewParts {
    // Decides how the case and component buttons step and what their resets give.
    GirderViewKind kind;
    // The view stays open only while BUTTON_ON is set for this button.
    int drawing_button;
    // Finds the scales and the extent (the extremes stage).
    std::function<DiagramExtent()> find_scale;
    // Draws the diagram into the window.
    std::function<void(const ViewWindow&)> draw_diagram;
    // The title of a drawing (true: the view's first).
    std::function<std::string(bool)> title;
    // Gives the text of button 7 for a component number.
    std::function<std::string(int)> component_label;
};

// The function objects in `parts` refer to the same `selection` that the buttons change here, so a
// new girder or case reaches the next search without being passed on.
void run_girder_view(GraphicsState& gs, const Model& model, WorkFileSet& files, GirderViewSelection& selection,
                     const GirderViewParts& parts) {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    const int unit = gs.TEXT_WINDOW_UNIT;

    ViewState v;
    // The empty matrix and the count 0 stand for a view without model points: its extent comes
    // from find_scale instead.
    reset_view_state(v, Mat<double>(), 0, GIRDER_VIEW_INITIAL_ZOOM);
    // Kept outside the stages so that a pass which renews only the window or the drawing can use
    // the last extent found.
    DiagramExtent extent;
    bool first_drawing = true;

    // The labels come blank-padded to the button width.
    auto relabel = [&](int button) {
        // A reference into the shared button row, so assigning it changes the label that the next
        // drawing shows. Buttons 8, 10 and 11 match neither test and keep their labels.
        std::string& text = gs.buttons.BUTTON_LABEL[static_cast<std::size_t>(button)];
        if (button == GIRDER_BUTTON) text = girder_button_label(model, selection.girder);
        if (button == COMPONENT_BUTTON) text = parts.component_label(selection.component);
    };
    // The flag is cleared only after the title is written, so the title's first form appears on
    // one drawing per entry.
    auto draw = [&] {
        parts.draw_diagram(v.window);
        if (!first_drawing) p.set_text_position(unit, 2, 1);
        draw_view_title(gs, v.window, parts.title(first_drawing));
        first_drawing = false;
    };
    // Extremes, window, draw.
    auto redraw_stages = [&] {
        // The order matters: the window is computed from the extent, and the drawing reads
        // v.window.
        if (v.stage_extent) extent = parts.find_scale();
        if (v.stage_window)
            v.window = set_view_window(gs, v.zoom, extent.xc, extent.yc, v.dh, v.dv, extent.xw, extent.yw);
        if (v.stage_draw) draw();
    };
    // Both flags are loaded anew at each call, because the GUI thread's callbacks may change them
    // while the view runs.
    auto shown_elsewhere = [&] {
        return f.EXECUTE_REQUESTED.load() || !f.BUTTON_ON[static_cast<std::size_t>(parts.drawing_button)].load();
    };

    // The hooks capture local variables by reference, so they are valid only while this function
    // runs; frame.run() is therefore called before it returns.
    ViewFrame frame(gs, files, v);
    frame.hooks.entered = [&] {
        grey_unserved_display_items();
        relabel(GIRDER_BUTTON);
        relabel(COMPONENT_BUTTON);
    };
    frame.hooks.redraw_stages = redraw_stages;
    frame.hooks.command_pass = [&](const MousePointsRequest& ask_mouse) {
        // Display_ALL brings back the first zoom without a pan, forgetting
        // the screens before; it is not a command to repeat.
        auto& all = f.DISPLAY_COMMAND_FLAGS[static_cast<std::size_t>(DISPLAY_ALL_is_Selected)];
        // The flag is cleared as soon as it is seen, so one menu choice resets the view once. All
        // three stages are set, and the redraw_stages call at the end of the pass carries them
        // out.
        if (all.load()) {
            f.MENU_REQUEST_PENDING.store(true);
            all.store(false);
            p.clear_window(unit);
            v.zoom = GIRDER_VIEW_INITIAL_ZOOM;
            v.dh = v.dv = 0;
            v.history.clear();
            v.stage_extent = v.stage_window = v.stage_draw = true;
        }
        run_plane_command_groups(gs, v, ask_mouse);
        redraw_stages();
    };
    frame.hooks.leaves_after_first_drawing = shown_elsewhere;
    // The end button is tested only here, not after the first drawing.
    frame.hooks.leaves_after_mouse_input = [&] { return shown_elsewhere() || f.BUTTON_ON[END_BUTTON].load(); };
    frame.hooks.control_buttons = [&] {
        for (int b : CONTROL_BUTTONS) {
            // One button is served per turn: the first one taken in the order of CONTROL_BUTTONS
            // ends the loop with a redraw.
            if (!take_control_button(b)) continue;
            apply_girder_view_button(model, parts.kind, selection, b, f.BUTTON_CLICK_MODE.load());
            relabel(b);
            p.clear_window(unit);
            // The zoom, the pan and the history stay.
            v.stage_extent = v.stage_window = v.stage_draw = true;
            return ControlAction::Redraw;
        }
        return ControlAction::None;
    };
    frame.run();
}

// The flag alone is not enough: with no casting steps the titles carry no casting note.
bool casting_state_present(const Model& m) { return m.CASTING_STATE_PRESENT && m.NUMBER_CASTING_STEP > 0; }

}  // namespace

// The component cannot be shared because its numbers differ between the views: 7 is a force
// component, while displacements end at 6.
void share_girder_and_case(const GirderViewSelection& from, GirderViewSelection& to) {
    to.girder = from.girder;
    to.case_selector = from.case_selector;
}

// The length the diagrams' extent is taken from.
double girder_length(const Model& m, int g) { return diagram::girder_span(m, g).length; }

double girder_extent_width(double length, double horizontal_divisor) {
    return diagram::horizontal_extent(length, horizontal_divisor).width();
}

double larger_horizontal_divisor(double length, double horizontal_divisor) {
    // The same steps as every stretch factor of the views.
    const double larger = larger_deformation_scale(horizontal_divisor);
    // By the formula H = L / Fh, a girder of length 50 at Fh = 2.5 has H = 20, B = 15 and a width
    // of 5, just the tenth still allowed; a larger divisor is refused. A length of 0 skips the
    // test and takes the step.
    if (length > 0 && girder_extent_width(length, larger) < NARROWEST_EXTENT * length) return horizontal_divisor;
    return larger;
}

// Changes one field of the selection and returns true, even when the horizontal divisor is refused
// and stays as it was. For a button outside 7 to 11 nothing changes.
bool apply_girder_view_button(const Model& m, GirderViewKind kind, GirderViewSelection& s, int button, int click_mode) {
    const bool reset = click_mode != 1 && click_mode != 2;  // the right mouse button
    const bool forward = click_mode == 1;                   // the left button on the right half
    const bool force = kind == GirderViewKind::Force;
    // The composite selection is one past the named cases: with 12 names it is 13, and a force
    // view steps from 13 forward to 1.
    const int composite = m.NUMBER_CASE_NAME + 1;
    switch (button) {
        case CASE_BUTTON:
            // The displacement view steps over the names that begin with "-"
            // and reaches the composite selection only by the reset.
            if (reset)
                s.case_selector = composite;
            else if (force)
                s.case_selector = stepped(s.case_selector, composite, forward);
            else
                s.case_selector = step_shown_case(m, s.case_selector, forward ? 1 : -1);
            return true;
        case COMPONENT_BUTTON: {
            const int last = force ? FORCE_COMPONENTS : DISPLACEMENT_COMPONENTS;
            if (reset)
                s.component = force ? FORCE_RESET_COMPONENT : DISPLACEMENT_RESET_COMPONENT;
            else
                s.component = stepped(s.component, last, forward);
            return true;
        }
        case GIRDER_BUTTON:
            // The lower limit of 1 on the count keeps the selection at girder 1 in a model without
            // girders.
            if (reset)
                s.girder = 1;
            else
                s.girder = stepped(s.girder, std::max(m.NUMBER_GIRDER, 1), forward);
            return true;
        case VERTICAL_BUTTON:
            if (reset)
                s.vertical_factor = 1.0;
            else
                s.vertical_factor = forward ? larger_deformation_scale(s.vertical_factor)
                                            : smaller_deformation_scale(s.vertical_factor);
            return true;
        case HORIZONTAL_BUTTON:
            if (reset)
                s.horizontal_divisor = 1.0;
            else
                s.horizontal_divisor = forward
                                           ? larger_horizontal_divisor(girder_length(m, s.girder), s.horizontal_divisor)
                                           : smaller_deformation_scale(s.horizontal_divisor);
            return true;
        default:
            return false;
    }
}

std::string girder_force_view_title(int results_state, bool casting_state, bool first_drawing) {
    const ViewTexts& t = texts();
    std::string title = t.force_heads[std::clamp(results_state, 0, 2)];
    // Trailing blanks of the head are removed first because the note brings its own two leading
    // blanks.
    if (casting_state) title = std::string(trim_right(title)) + (first_drawing ? t.casting_first : t.casting_later);
    return cut_to_width(title, 256);
}

std::string girder_displacement_view_title(int results_state, bool casting_state) {
    const ViewTexts& t = texts();
    // The clamp keeps the index inside the three heads: a state of 5 shows the head for old
    // results, a negative one the head for no results.
    std::string title = t.displacement_heads[std::clamp(results_state, 0, 2)];
    if (casting_state) title = std::string(trim_right(title)) + t.casting_excluded;
    return cut_to_width(title, 256);
}

std::string girder_button_label(const Model& m, int g) {
    const ViewTexts& t = texts();
    std::string_view name;
    // A girder number outside the name table leaves the name empty, so the label is just the two
    // arrows.
    if (g >= 1 && g <= m.GIRDER_NAME.extent()) name = m.GIRDER_NAME(g).trimmed();
    return fit_to_width(t.left + std::string(name) + t.right, BUTTON_LABEL_WIDTH);
}

std::string force_component_label(int k) {
    return component_label(std::string(force_component_name(std::clamp(k, 1, FORCE_COMPONENTS))));
}

std::string displacement_component_label(int k) {
    return component_label(std::string(displacement_component_name(std::clamp(k, 1, DISPLACEMENT_COMPONENTS))));
}

void show_girder_force_view(GraphicsState& gs, const Model& model, WorkFileSet& files, int results_state,
                            GirderViewSelection& selection) {
    // Lives here because the scale search and the drawing are separate calls: the first stores
    // both scales, the second uses them. The shared loop sees only the extent.
    ForceDiagramScale scale;
    const bool casting = casting_state_present(model);
    GirderViewParts parts{
        GirderViewKind::Force,
        GIRDER_FORCE_BUTTON,
        [&] {
            scale = find_force_extremes(model, selection);
            return scale.extent;
        },
        [&](const ViewWindow& w) {
            draw_girder_force_diagram(gs, model, selection, scale.main_scale, scale.shear_scale, w);
        },
        [&](bool first) { return girder_force_view_title(results_state, casting, first); },
        force_component_label,
    };
    run_girder_view(gs, model, files, selection, parts);
}

void show_girder_displacement_view(GraphicsState& gs, const Model& model, WorkFileSet& files, int results_state,
                                   GirderViewSelection& selection) {
    // As in the force view, this carries the scale from the search to the later drawings.
    DisplacementDiagramScale scale;
    const bool casting = casting_state_present(model);
    GirderViewParts parts{
        GirderViewKind::Displacement,
        GIRDER_DISP_BUTTON,
        [&] {
            scale = find_displacement_scale(model, selection);
            return scale.extent;
        },
        [&](const ViewWindow& w) { draw_girder_displacement_diagram(gs, model, selection, scale.scale, w); },
        [&](bool) { return girder_displacement_view_title(results_state, casting); },
        displacement_component_label,
    };
    run_girder_view(gs, model, files, selection, parts);
}

}  // namespace ortelan
