#include "DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace

bool DisplayAvailable() {
    const std::string_view platform = Environment("QT_QPA_PLATFORM");
    if (!platform.empty() && platform != "xcb") return true;
    if (platform.empty() && !Environment("WAYLAND_DISPLAY").empty()) return true;

    const std::string_view display = Environment("DISPLAY");
    const std::string problem =
        display.empty() ? std::string("DISPLAY is not set") : XServerProblem(display);
    if (problem.empty()) return true;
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
