/*
 * Holds the backend-independent half of the platform layer: pure helpers plus the one slot that
 * owns the installed backend. A font description goes through parse_font_spec to become a
 * FontSpec, and its CP932 face can then go through map_font_face to get a UTF-8 family name.
 * ViewTransform converts between client pixels and window coordinates, using a viewport and a
 * window rectangle that are set separately. The helpers share no mutable state. Only platform(),
 * has_platform() and set_platform() touch the slot, which takes no lock, so a backend has to be
 * installed before platform() is called.
 */
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <stdexcept>

#include "runtime/cp932.h"

namespace ortelan {

// ---------------------------------------------------------------- colours

Rgb text_palette_colour(int index) {
    // The 16 colours of the original framework's text palette, 0x00BBGGRR.
    static constexpr std::array<Rgb, 16> table = {
        0x000000,  //  0 black
        0x800000,  //  1 dark blue
        0x008000,  //  2 dark green
        0x808000,  //  3 dark cyan
        0x000080,  //  4 dark red
        0x800080,  //  5 dark magenta
        0x008080,  //  6 brown (dark yellow)
        0xC0C0C0,  //  7 light grey
        0x808080,  //  8 dark grey
        0xFF0000,  //  9 blue
        0x00FF00,  // 10 green
        0xFFFF00,  // 11 cyan
        0x0000FF,  // 12 red
        0xFF00FF,  // 13 magenta
        0x00FFFF,  // 14 yellow
        0xFFFFFF,  // 15 white
    };
    // In C++ the remainder of a negative number is negative, so 16 is added before the second
    // modulo: -1 gives -1, then 15 (white), and 17 gives 1 (dark blue).
    return table[static_cast<std::size_t>(((index % 16) + 16) % 16)];
}

// ---------------------------------------------------------------- view transform

bool ViewTransform::set_window(double x1, double y1, double x2, double y2) {
    // Checked before any field is written, so a refusal leaves the old rectangle whole. It also
    // keeps the divisors in window_to_pixel from being zero. Only equality is refused: x1 greater
    // than x2 is accepted and mirrors the axis.
    if (x1 == x2 || y1 == y2) return false;
    wx1 = x1;
    wy1 = y1;
    wx2 = x2;
    wy2 = y2;
    return true;
}

// Takes any corners, even a viewport without width or height; pixel_to_window handles that case
// itself.
void ViewTransform::set_viewport(int x1, int y1, int x2, int y2) {
    vx1 = x1;
    vy1 = y1;
    vx2 = x2;
    vy2 = y2;
}

WindowPoint ViewTransform::pixel_to_window(int px, int py) const {
    // Held as doubles so that the divisions below keep their fractions.
    const double w = vx2 - vx1, h = vy2 - vy1;
    WindowPoint p;
    // A viewport without width maps every pixel to the left edge wx1 instead of dividing by zero;
    // the next line does the same for height with wy1.
    p.x = w == 0 ? wx1 : wx1 + (px - vx1) * (wx2 - wx1) / w;
    // Measured up from the bottom edge vy2, because pixel rows grow downwards. With viewport
    // (0,0)-(100,50) and window (0,0)-(1,1), pixel (50,50) becomes (0.5, 0).
    p.y = h == 0 ? wy1 : wy1 + (vy2 - py) * (wy2 - wy1) / h;
    return p;
}

// The inverse of pixel_to_window: in the same example (0.5, 0) returns to (50, 50). The result is
// neither rounded nor clipped, so a point outside the window rectangle lands outside the viewport.
WindowPoint ViewTransform::window_to_pixel(double x, double y) const {
    WindowPoint p;
    p.x = vx1 + (x - wx1) * (vx2 - vx1) / (wx2 - wx1);
    p.y = vy2 - (y - wy1) * (vy2 - vy1) / (wy2 - wy1);
    return p;
}

// ---------------------------------------------------------------- fonts

std::optional<FontSpec> parse_font_spec(std::string_view s) {
    FontSpec spec;
    // Checked at the end: without a face or number the text needs a positive height, so "i" or
    // "w10" alone is refused.
    bool chosen = false;  // a face or a font number was given
    // Reads a run of decimal digits at i. On success it stores the value and moves i past the run;
    // with no digit it returns false and leaves both untouched. "00012" gives 12.
    auto digits = [&](std::size_t& i, int& value) {
        std::size_t j = i;
        long v = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            // Capping at each step keeps v from overflowing however long the run is, and the
            // result always fits an int.
            v = std::min(v * 10 + (s[j] - '0'), 1000000L);  // leading zeros are common, huge values are not
            ++j;
        }
        if (j == i) return false;
        value = static_cast<int>(v);
        i = j;
        return true;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        // Option letters count in either case. The cast to unsigned char is needed because tolower
        // is undefined for negative values, which CP932 bytes can give where char is signed.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        if (c == '\'' || c == ' ') {
            ++i;
            continue;
        }
        // Steps past the letter first, so digits() starts right behind it; a blank between 'h' and
        // its number makes the text invalid.
        ++i;
        switch (c) {
        case 't': {
            while (i < s.size() && s[i] == ' ') ++i;
            if (i >= s.size() || s[i] != '\'') return std::nullopt;
            // A CP932 trail byte is never a quote (0x27), so the face ends at the next one.
            const std::size_t end = s.find('\'', i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            spec.face = std::string(trim(s.substr(i + 1, end - i - 1)));
            if (spec.face.empty()) return std::nullopt;
            chosen = true;
            // Continues after the closing quote. In "'t'Arial''h00016'" the next quote is then
            // skipped as a separator and 'h' is read as an option.
            i = end + 1;
            break;
        }
        case 'h':
            if (!digits(i, spec.height)) return std::nullopt;
            break;
        case 'w':
            if (!digits(i, spec.width)) return std::nullopt;
            break;
        case 'n':
            // Zero is refused because FontSpec uses number 0 for "not given".
            if (!digits(i, spec.number) || spec.number < 1) return std::nullopt;
            chosen = true;
            break;
        case 'i': spec.italic = true; break;
        case 'u': spec.underline = true; break;
        // These letters stand alone: a digit after one reaches the default case and rejects the
        // whole text.
        case 'b':
        case 'f':
        case 'v':
        case 'p':
        case 'e': break;
        default: return std::nullopt;
        }
    }
    // A text that names no face nor font number but a height keeps the
    // selected face at the new height ("'h00028'" after "n1").
    if (!chosen && spec.height <= 0) return std::nullopt;
    return spec;
}

namespace {

bool same_face(std::string_view a, std::string_view b) {
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // The conditional covers the whole test: two ASCII bytes compare without regard to case,
        // any other pair must be identical.
        if (x < 0x80 && y < 0x80 ? std::tolower(x) != std::tolower(y) : x != y) return false;
    }
    return true;
}

struct FaceMapping {
    std::string face;  // CP932
    const char* family;
};

}  // namespace

std::string map_font_face(std::string_view cp932_face) {
    // Built once, on the first call. The names are converted to CP932 because same_face compares
    // bytes and the argument arrives in that encoding.
    static const std::vector<FaceMapping> table = {
        {to_cp932("ＭＳ 明朝"), "IPAMincho"},
        {to_cp932("ＭＳ Ｐ明朝"), "IPAPMincho"},
        {to_cp932("MS Mincho"), "IPAMincho"},
        {to_cp932("MingLiU"), "IPAMincho"},
        {to_cp932("ＭＳ ゴシック"), "IPAGothic"},
        {to_cp932("ＭＳ Ｐゴシック"), "IPAPGothic"},
        {to_cp932("MS Gothic"), "IPAGothic"},
        {to_cp932("Times New Roman"), "serif"},
        {to_cp932("Arial"), "sans-serif"},
        {to_cp932("Courier New"), "monospace"},
    };
    for (const auto& m : table)
        if (same_face(cp932_face, m.face)) return m.family;
    return from_cp932(trim(cp932_face));
}

// ---------------------------------------------------------------- message boxes

bool answer_fits(MessageButtons buttons, MessageAnswer answer) {
    switch (buttons) {
    case MessageButtons::Ok: return answer == MessageAnswer::Ok;
    case MessageButtons::OkCancel: return answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
    case MessageButtons::YesNo: return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new button set is not handled.
    return false;
}

MessageAnswer unattended_answer(const MessageBoxRequest& box) {
    switch (box.buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    // Only position 1 gives OK; 0, 2 and positions beyond the buttons all give Cancel, and the
    // next case treats No the same way.
    case MessageButtons::OkCancel: return box.default_button == 1 ? MessageAnswer::Ok : MessageAnswer::Cancel;
    case MessageButtons::YesNo: return box.default_button == 1 ? MessageAnswer::Yes : MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}

// ---------------------------------------------------------------- names

const char* to_string(FrameState s) {
    switch (s) {
    case FrameState::Minimised: return "minimised";
    case FrameState::Maximised: return "maximised";
    case FrameState::Placed: return "placed";
    }
    return "?";
}

const char* to_string(WindowCommand c) {
    switch (c) {
    case WindowCommand::Cascade: return "cascade";
    case WindowCommand::Tile: return "tile";
    case WindowCommand::ToggleStatusBar: return "status_bar";
    }
    return "?";
}

const char* to_string(WriteMode m) { return m == WriteMode::Plain ? "plain" : "invert"; }
const char* to_string(Fill f) { return f == Fill::Outline ? "outline" : "filled"; }

const char* to_string(MouseEvent e) {
    switch (e) {
    case MouseEvent::LeftDown: return "left_down";
    case MouseEvent::LeftUp: return "left_up";
    case MouseEvent::LeftDouble: return "left_double";
    case MouseEvent::RightDown: return "right_down";
    case MouseEvent::RightUp: return "right_up";
    case MouseEvent::RightDouble: return "right_double";
    case MouseEvent::Move: return "move";
    }
    return "?";
}

const char* to_string(MouseWait w) {
    switch (w) {
    case MouseWait::Event: return "event";
    case MouseWait::Woken: return "woken";
    case MouseWait::EndRequested: return "end";
    }
    return "?";
}

const char* to_string(MessageButtons b) {
    switch (b) {
    case MessageButtons::Ok: return "ok";
    case MessageButtons::OkCancel: return "ok_cancel";
    case MessageButtons::YesNo: return "yes_no";
    }
    return "?";
}

const char* to_string(MessageIcon i) {
    switch (i) {
    case MessageIcon::None: return "none";
    case MessageIcon::Information: return "information";
    case MessageIcon::Question: return "question";
    case MessageIcon::Stop: return "stop";
    }
    return "?";
}

const char* to_string(MessageAnswer a) {
    switch (a) {
    case MessageAnswer::Ok: return "ok";
    case MessageAnswer::Cancel: return "cancel";
    case MessageAnswer::Yes: return "yes";
    case MessageAnswer::No: return "no";
    }
    return "?";
}

const char* to_string(Modality m) { return m == Modality::Application ? "application" : "system"; }

// ---------------------------------------------------------------- the instance

namespace {

// The one platform of the process (with the request flags, the only global).
std::unique_ptr<Platform>& instance() {
    // Created on first use, so it does not depend on the initialisation order of other globals,
    // and starts out empty.
    static std::unique_ptr<Platform> p;
    return p;
}

}  // namespace

// The reference is good only while this backend stays alive; do not keep it across a
// set_platform() call.
Platform& platform() {
    auto& p = instance();
    if (!p) throw std::logic_error("no platform installed");
    return *p;
}

bool has_platform() { return instance() != nullptr; }

std::unique_ptr<Platform> set_platform(std::unique_ptr<Platform> p) {
    // After the swap p holds the former backend, so ownership passes to the caller, and dropping
    // the result destroys it. Passing an empty pointer uninstalls the current one.
    std::swap(instance(), p);
    return p;
}

}  // namespace ortelan
