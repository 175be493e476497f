// Whether the window system can be reached, asked without Qt: a Qt platform
// plugin that cannot connect ends the whole process (abort) while the
// QApplication is being created, so the connection is tried here first with
// the same client libraries the plugins use, loaded at run time.
#include <dlfcn.h>

#include <QLibraryInfo>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/qt/qt_platform.h"

namespace ortelan {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A shared library of the system, released when the probe ends.
class Library {
public:
    explicit Library(const char* name) : handle_(::dlopen(name, RTLD_LAZY | RTLD_LOCAL)) {}
    ~Library() {
        if (handle_) ::dlclose(handle_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    template <class F>
    F* function(const char* name) const {
        return handle_ ? reinterpret_cast<F*>(::dlsym(handle_, name)) : nullptr;
    }

private:
    void* handle_;
};

// Connects to the X server of DISPLAY as the xcb plugin does (address and
// authorisation) and disconnects again.
bool x11_reachable() {
    const Library xcb("libxcb.so.1");
    using Connect = void*(const char*, int*);
    using HasError = int(void*);
    using Disconnect = void(void*);
    auto* connect = xcb.function<Connect>("xcb_connect");
    auto* has_error = xcb.function<HasError>("xcb_connection_has_error");
    auto* disconnect = xcb.function<Disconnect>("xcb_disconnect");
    if (!connect || !has_error || !disconnect) return false;
    void* connection = connect(nullptr, nullptr);
    if (!connection) return false;
    const bool ok = has_error(connection) == 0;
    disconnect(connection);
    return ok;
}

// Whether Qt has a Wayland platform plugin at all.
bool wayland_plugin_installed() {
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platforms";
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with("libqwayland")) return true;
    return false;
}

// Connects to the compositor of WAYLAND_DISPLAY and disconnects again.
bool wayland_reachable() {
    if (!wayland_plugin_installed()) return false;
    const Library client("libwayland-client.so.0");
    using Connect = void*(const char*);
    using Disconnect = void(void*);
    auto* connect = client.function<Connect>("wl_display_connect");
    auto* disconnect = client.function<Disconnect>("wl_display_disconnect");
    if (!connect || !disconnect) return false;
    void* display = connect(nullptr);
    if (!display) return false;
    disconnect(display);
    return true;
}

}  // namespace

DisplayChoice probe_display() {
    DisplayChoice choice;
    const std::string x11 = environment("DISPLAY");
    const std::string wayland = environment("WAYLAND_DISPLAY");
    const std::string requested = environment("QT_QPA_PLATFORM");

    auto describe = [&] {
        std::string names;
        if (!x11.empty()) names = "DISPLAY=" + x11;
        if (!wayland.empty()) names += (names.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
        return "the display cannot be opened (" + (names.empty() ? std::string("none set") : names) + ")";
    };

    if (!requested.empty()) {
        // A platform chosen in the environment is Qt's to load; only the two
        // that need a display server are tried first.
        const std::string_view first = std::string_view(requested).substr(0, requested.find(';'));
        bool reachable = true;
        if (first.starts_with("xcb"))
            reachable = !x11.empty() && x11_reachable();
        else if (first.starts_with("wayland"))
            reachable = !wayland.empty() && wayland_reachable();
        choice.usable = reachable;
        if (!reachable) choice.failure = describe();
        return choice;
    }

    // The session's own kind first, as Qt would choose it.
    const bool wayland_session = environment("XDG_SESSION_TYPE") == "wayland";
    const bool try_wayland_first = wayland_session && !wayland.empty();
    if (try_wayland_first && wayland_reachable()) {
        choice.usable = true;
        choice.platform = "wayland";
    } else if (!x11.empty() && x11_reachable()) {
        choice.usable = true;
        choice.platform = "xcb";
    } else if (!try_wayland_first && !wayland.empty() && wayland_reachable()) {
        choice.usable = true;
        choice.platform = "wayland";
    } else {
        choice.failure = describe();
    }
    return choice;
}

}  // namespace ortelan
