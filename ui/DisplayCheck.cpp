#include "DisplayCheck.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace limitcalc::ui {

namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// The check's connection, held until Qt's platform has opened its own: an X
// server (Xvfb among them) may refuse a connection made right after another
// client of the same process disconnected, and Qt would then abort the start.
xcb_connection_t* g_held = nullptr;

// Opens one connection to the X server of DISPLAY, as Qt's xcb platform is
// about to do: "" when the server accepts it (the connection is then held),
// else what failed.
std::string XServerProblem(std::string_view display) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    if (error == 0) {
        g_held = connection;
        return {};
    }
    xcb_disconnect(connection);
    const std::string quoted = "DISPLAY=\"" + std::string(display) + "\"";
    if (error == XCB_CONN_CLOSED_PARSE_ERR) return quoted + " names no display";
    return "no X server accepts a connection on " + quoted;
}

// Whether a compositor listens on the socket that a Wayland client connects
// to: WAYLAND_DISPLAY (wayland-0 when unset), a path or a name in
// XDG_RUNTIME_DIR, as libwayland-client resolves it.
bool WaylandCompositorAccepts() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::string path = name != nullptr ? name : "wayland-0";
    if (path.empty()) return false;
    if (path.front() != '/') {
        const std::string_view runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool accepted =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return accepted;
}

// Whether one of the folders Qt looks in holds its Wayland platform plugin
// (package qt6-wayland, which the program does not depend on).
bool WaylandPluginInstalled() {
    QStringList folders;
    const QByteArray platformPath = qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformPath.isEmpty()) folders << QString::fromLocal8Bit(platformPath);
    for (const QString& base : QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH"))
                                   .split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        folders << base + QStringLiteral("/platforms");
    }
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

// Whether Qt's Wayland platform can open a window: "" when a compositor
// accepts a connection and the platform is installed, else what fails.
std::string WaylandProblem() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const std::string quoted = name != nullptr
                                   ? "WAYLAND_DISPLAY=\"" + std::string(name) + "\""
                                   : std::string("wayland-0 (WAYLAND_DISPLAY is not set)");
    if (!WaylandCompositorAccepts()) {
        return "no Wayland compositor accepts a connection on " + quoted;
    }
    if (!WaylandPluginInstalled()) {
        return "Qt's Wayland platform (package qt6-wayland) is not installed";
    }
    return {};
}

std::string XProblem() {
    const std::string_view display = Environment("DISPLAY");
    return display.empty() ? std::string("DISPLAY is not set") : XServerProblem(display);
}

// The platforms Qt tries, in order: QT_QPA_PLATFORM's ';'-separated names
// without their ':' options; where it names none, Wayland first in a Wayland
// session, then X11.
std::vector<std::string> PlatformsToTry() {
    std::vector<std::string> names;
    const std::string_view chosen = Environment("QT_QPA_PLATFORM");
    std::size_t from = 0;
    while (from < chosen.size()) {
        const std::size_t to = std::min(chosen.find(';', from), chosen.size());
        const std::string_view entry = chosen.substr(from, to - from);
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (!name.empty()) names.emplace_back(name);
        from = to + 1;
    }
    if (names.empty()) {
        if (std::getenv("WAYLAND_DISPLAY") != nullptr ||
            Environment("XDG_SESSION_TYPE") == "wayland") {
            names.emplace_back("wayland");
        }
        names.emplace_back("xcb");
    }
    return names;
}

}  // namespace

bool DisplayAvailable() {
    // Qt takes the first platform that opens; the window opens when any of
    // them can. Platforms other than X11 and Wayland report their own
    // problems.
    std::vector<std::string> problems;
    for (const std::string& name : PlatformsToTry()) {
        std::string problem;
        if (name == "xcb") {
            problem = XProblem();
        } else if (name.starts_with("wayland")) {
            problem = WaylandProblem();
        } else {
            return true;
        }
        if (problem.empty()) return true;
        if (std::find(problems.begin(), problems.end(), problem) == problems.end()) {
            problems.push_back(problem);
        }
    }
    std::string problem;
    for (const std::string& each : problems) {
        problem += (problem.empty() ? "" : ", and ") + each;
    }
    std::fprintf(stderr,
                 "limitcalc: no display could be opened: %s.\n"
                 "Run limitcalc from a desktop session, or on a virtual display with:\n"
                 "    xvfb-run -a limitcalc\n",
                 problem.c_str());
    return false;
}

void EndDisplayCheck() {
    if (g_held == nullptr) return;
    xcb_disconnect(g_held);
    g_held = nullptr;
}

}  // namespace limitcalc::ui
