#include "DisplayCheck.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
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

// The folders Qt looks in for its platform plugins.
QStringList PlatformFolders() {
    QStringList folders;
    const QByteArray platformPath = qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformPath.isEmpty()) folders << QString::fromLocal8Bit(platformPath);
    for (const QString& base : QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH"))
                                   .split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        folders << base + QStringLiteral("/platforms");
    }
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return folders;
}

// Whether one of those folders holds a plugin file of the given pattern.
bool PlatformFileInstalled(const QString& pattern) {
    for (const QString& folder : PlatformFolders()) {
        if (!QDir(folder).entryList({pattern}, QDir::Files).isEmpty()) return true;
    }
    return false;
}

// Whether Qt's Wayland platform plugin is installed (package qt6-wayland,
// which the program does not depend on).
bool WaylandPluginInstalled() { return PlatformFileInstalled(QStringLiteral("libqwayland*")); }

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
        // Qt takes the names in any case ("XCB" is xcb).
        std::string name(entry.substr(0, entry.find(':')));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!name.empty()) names.push_back(std::move(name));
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

// What the check found wrong with the platforms it can check (X11,
// Wayland), and the names of those it left to Qt, in Qt's order: the
// message for a start that fails in Qt after all.
struct Findings {
    std::vector<std::string> problems;  // one per platform, in order; "" where unchecked
    std::vector<std::string> names;
};
Findings g_findings;

// The problems in order, each said once ("wayland;wayland-egl" fail alike).
std::string Joined(const std::vector<std::string>& problems) {
    std::vector<std::string> said;
    std::string joined;
    for (const std::string& each : problems) {
        if (each.empty() || std::find(said.begin(), said.end(), each) != said.end()) continue;
        said.push_back(each);
        joined += (joined.empty() ? "" : ", and ") + each;
    }
    return joined;
}

void PrintRefusal(const std::string& problem) {
    std::fprintf(stderr,
                 "limitcalc: no display could be opened: %s.\n"
                 "Run limitcalc from a desktop session, or on a virtual display with:\n"
                 "    xvfb-run -a limitcalc\n",
                 problem.c_str());
    std::fflush(stderr);
}

// ---- Watching Qt's start ----------------------------------------------------
// Qt ends the process with abort() (status 134, and the advice to reinstall)
// where no platform it tries starts, and some platforms do so themselves (no
// DRM device for eglfs, no frame buffer for linuxfb when the first window is
// made). While the platform starts, Qt's messages are held back: a fatal one
// ends the program with the program's own message and status 1; otherwise
// they are passed on once the window is up.

constexpr std::size_t kHeldMessagesAtMost = 200;

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
QtMessageHandler g_previousHandler = nullptr;
bool g_watching = false;
std::vector<HeldMessage>* g_held_messages = nullptr;

// Qt's closing words where no platform could be started at all: they name no
// cause of their own, and advise what does not help.
bool IsQtsGeneralRefusal(const QString& text) {
    return text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

bool PlatformInstalled(const std::string& name) {
    return PlatformFileInstalled(QStringLiteral("libq") + QString::fromStdString(name) +
                                 QStringLiteral(".so*"));
}

void WatchStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (g_held_messages != nullptr && g_held_messages->size() < kHeldMessagesAtMost) {
            g_held_messages->push_back(
                {type, context.category != nullptr ? context.category : "", text});
        }
        return;
    }
    // The checked platforms failed the check (else it would not have left
    // the start to Qt). Qt's general refusal comes after it tried them all;
    // any other fatal message comes from the first installed one left to Qt,
    // which ended the start there.
    const bool general = IsQtsGeneralRefusal(text);
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < g_findings.names.size(); ++i) {
        const std::string& name = g_findings.names[i];
        if (!g_findings.problems[i].empty()) {
            problems.push_back(g_findings.problems[i]);
        } else if (!PlatformInstalled(name)) {
            problems.push_back("Qt has no platform named \"" + name + "\"");
        } else if (general) {
            problems.push_back("Qt's platform \"" + name + "\" could not start");
        } else {
            const QString first = text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
            problems.push_back("Qt's platform \"" + name + "\" could not start (" +
                               first.toStdString() + ")");
            break;
        }
    }
    PrintRefusal(Joined(problems));
    std::_Exit(1);
}

void StartWatching() {
    static std::vector<HeldMessage> held;
    held.clear();
    g_held_messages = &held;
    g_watching = true;
    g_previousHandler = qInstallMessageHandler(WatchStart);
}

}  // namespace

bool DisplayAvailable() {
    // Qt takes the first platform that opens; the window opens when any of
    // them can. Platforms other than X11 and Wayland are left to Qt, whose
    // start is then watched.
    g_findings = {};
    bool leftToQt = false;
    for (const std::string& name : PlatformsToTry()) {
        const bool checkable = name == "xcb" || name.starts_with("wayland");
        const std::string problem = name == "xcb" ? XProblem()
                                    : checkable   ? WaylandProblem()
                                                  : std::string();
        if (checkable && problem.empty()) {
            // A platform Qt tries before this one may still end its start.
            if (leftToQt) StartWatching();
            return true;
        }
        if (!checkable) leftToQt = true;
        g_findings.names.push_back(name);
        g_findings.problems.push_back(problem);
    }
    if (leftToQt) {
        StartWatching();
        return true;
    }
    PrintRefusal(Joined(g_findings.problems));
    return false;
}

void EndDisplayCheck() {
    if (g_held == nullptr) return;
    xcb_disconnect(g_held);
    g_held = nullptr;
}

void DisplayStarted() {
    if (!g_watching) return;
    g_watching = false;
    qInstallMessageHandler(g_previousHandler);
    // Passed on as Qt would have printed them.
    for (const HeldMessage& message : *g_held_messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
    g_held_messages->clear();
}

}  // namespace limitcalc::ui
