#include "DisplayCheck.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

}  // namespace

bool DisplayAvailable() {
    const std::string_view platform = Environment("QT_QPA_PLATFORM");
    if (!platform.empty() && platform != "xcb") return true;

    // Without a platform chosen, Qt tries Wayland first in a Wayland session
    // and then X11; the window opens when either can.
    std::string waylandProblem;
    if (platform.empty() && (std::getenv("WAYLAND_DISPLAY") != nullptr ||
                             Environment("XDG_SESSION_TYPE") == "wayland")) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        const std::string quoted = name != nullptr
                                       ? "WAYLAND_DISPLAY=\"" + std::string(name) + "\""
                                       : std::string("wayland-0 (WAYLAND_DISPLAY is not set)");
        if (!WaylandCompositorAccepts()) {
            waylandProblem = "no Wayland compositor accepts a connection on " + quoted;
        } else if (!WaylandPluginInstalled()) {
            waylandProblem = "Qt's Wayland platform (package qt6-wayland) is not installed";
        } else {
            return true;
        }
    }

    const std::string_view display = Environment("DISPLAY");
    const std::string xProblem =
        display.empty() ? std::string("DISPLAY is not set") : XServerProblem(display);
    if (xProblem.empty()) return true;
    const std::string problem =
        waylandProblem.empty() ? xProblem : waylandProblem + ", and " + xProblem;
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
