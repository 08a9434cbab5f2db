/*
 * Swaps the object that Qt's accessibility bridge registers on the "a11y" D-Bus connection for a
 * Guard at the same path, which sees the calls first and answers them or hands them on.
 * InstallAtspiGuard installs an Observer; once accessibility is active, GuardSoon polls Guarded
 * until the bridge's registration is found and replaced. In Guard::handleMessage the signature
 * table comes first, and the code after it reads arguments by position on the strength of that
 * check. g_guard is the shared state that tells an own registration from the bridge's. Without
 * LIMITCALC_ATSPI_GUARD the install function is empty.
 */
#include "AtspiGuard.h"

#include <QtGlobal>

#if defined(LIMITCALC_ATSPI_GUARD)

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>

#include "AccessibleText.h"

namespace limitcalc::ui {

namespace {

// Where Qt's bridge answers for every accessible object, on the connection
// it names "a11y".
constexpr char kConnectionName[] = "a11y";
constexpr char kAccessiblePath[] = "/org/a11y/atspi/accessible";
constexpr char kTextInterface[] = "org.a11y.atspi.Text";
constexpr char kEditableTextInterface[] = "org.a11y.atspi.EditableText";

// The D-Bus signatures of the calls' arguments, as AT-SPI defines them.
struct CallSignature {
    const char* interface;
    const char* member;
    const char* signature;
};
// A call listed here must carry exactly this signature; a call that is not listed goes to the
// bridge without a check. handleMessage indexes the arguments of GetRangeExtents and InsertText,
// so those two entries must stay in step with that code.
const CallSignature kSignatures[] = {
    {kTextInterface, "GetText", "ii"},
    {kTextInterface, "SetCaretOffset", "i"},
    {kTextInterface, "GetTextBeforeOffset", "iu"},
    {kTextInterface, "GetTextAtOffset", "iu"},
    {kTextInterface, "GetTextAfterOffset", "iu"},
    {kTextInterface, "GetStringAtOffset", "iu"},
    {kTextInterface, "GetCharacterAtOffset", "i"},
    {kTextInterface, "GetAttributeValue", "is"},
    {kTextInterface, "GetAttributes", "i"},
    {kTextInterface, "GetDefaultAttributes", ""},
    {kTextInterface, "GetCharacterExtents", "iu"},
    {kTextInterface, "GetOffsetAtPoint", "iiu"},
    {kTextInterface, "GetNSelections", ""},
    {kTextInterface, "GetSelection", "i"},
    {kTextInterface, "AddSelection", "ii"},
    {kTextInterface, "RemoveSelection", "i"},
    {kTextInterface, "SetSelection", "iii"},
    {kTextInterface, "GetRangeExtents", "iiu"},
    {kTextInterface, "GetBoundedRanges", "iiiiuuu"},
    {kTextInterface, "GetAttributeRun", "ib"},
    {kTextInterface, "GetDefaultAttributeSet", ""},
    {kTextInterface, "ScrollSubstringTo", "iiu"},
    {kTextInterface, "ScrollSubstringToPoint", "iiuii"},
    {kEditableTextInterface, "SetTextContents", "s"},
    {kEditableTextInterface, "InsertText", "isi"},
    {kEditableTextInterface, "CopyText", "ii"},
    {kEditableTextInterface, "CutText", "ii"},
    {kEditableTextInterface, "DeleteText", "ii"},
    {kEditableTextInterface, "PasteText", "i"},
};

const CallSignature* SignatureOf(const QDBusMessage& call) {
    for (const CallSignature& known : kSignatures) {
        if (call.interface() == QLatin1String(known.interface) &&
            call.member() == QLatin1String(known.member)) {
            return &known;
        }
    }
    return nullptr;
}

// The object a path of the bridge's stands for: ".../accessible/<id>".
QAccessibleInterface* InterfaceAt(const QString& path) {
    // The slash belongs to the prefix, so ".../accessible/12" leaves "12". A tail that is no
    // number, such as "root", gives null.
    const QString prefix = QLatin1String(kAccessiblePath) + QLatin1Char('/');
    if (!path.startsWith(prefix)) return nullptr;
    bool ok = false;
    const uint id = path.mid(prefix.size()).toUInt(&ok);
    if (!ok) return nullptr;
    return QAccessible::accessibleInterface(QAccessible::Id(id));
}

// With a length of 10, an offset of 2147483647 becomes 10 and -5 becomes 0. The length must not be
// negative, as std::clamp needs ordered bounds.
int ClampOffset(int offset, int length) { return std::clamp(offset, 0, length); }

// The window or dialog holding `object`, as the bridge finds it for window
// coordinates.
QAccessibleInterface* WindowOf(QAccessibleInterface* object) {
    // The walk starts at the object itself, so a window is its own answer; null means that no
    // ancestor has either role.
    for (QAccessibleInterface* up = object; up != nullptr; up = up->parent()) {
        if (up->role() == QAccessible::Window || up->role() == QAccessible::Dialog) return up;
    }
    return nullptr;
}

// The answer to GetRangeExtents(start, end, coordType), or false when the
// coordinate type is none of AT-SPI's (screen, window, parent).
bool RangeExtents(QAccessibleInterface* object, int start, int end, uint coordType,
                  QList<QVariant>* answer) {
    if (coordType > 2) return false;
    QAccessibleTextInterface* text = object->textInterface();
    const int length = text->characterCount();
    // An offset of -1 stands for the end of the text; other negative offsets become 0. In a text
    // of 12 characters, (3, 2147483647) becomes (3, 12) and (3, -1) does too.
    start = start == -1 ? length : ClampOffset(start, length);
    end = end == -1 ? length : ClampOffset(end, length);
    QRect rect;
    if (end > start) {
        // PieceTextInterface yields the rectangle in one call. Other texts are united character by
        // character, which the clamping above limits to the length of the text.
        if (auto* pieces = dynamic_cast<PieceTextInterface*>(text)) {
            rect = pieces->RangeRect(start, end);
        } else {
            for (int i = start; i < end; ++i) rect |= text->characterRect(i);
        }
    }
    // An empty or reversed range ends here too. It counts as answered, so the caller gets a reply
    // and not an error.
    if (rect.isNull()) {
        *answer = {-1, -1, 0, 0};
        return true;
    }
    // The rectangles are in screen coordinates, so type 0 needs no origin. Where no window or
    // parent is found, the origin is null as well and the rectangle is not moved.
    QAccessibleInterface* origin = coordType == 1   ? WindowOf(object)
                                   : coordType == 2 ? object->parent()
                                                    : nullptr;
    if (origin != nullptr) rect.translate(-origin->rect().topLeft());
    *answer = {rect.x(), rect.y(), rect.width(), rect.height()};
    return true;
}

// The guard holds the bridge without owning it: ownership runs the other way, as Guarded makes the
// guard a child of the bridge. The QPointer turns null when the bridge is destroyed, hence the
// null checks in the methods.
class Guard : public QDBusVirtualObject {
public:
    explicit Guard(QDBusVirtualObject* bridge) : m_bridge(bridge) {}

    QDBusVirtualObject* Bridge() const { return m_bridge; }

    QString introspect(const QString& path) const override {
        return m_bridge != nullptr ? m_bridge->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False tells QtDBus that the message was not handled; true means that a reply has been
        // sent or is the bridge's business.
        if (m_bridge == nullptr) return false;
        const CallSignature* known = SignatureOf(message);
        if (known == nullptr) return m_bridge->handleMessage(message, connection);
        // This must come before any use of args: GetRangeExtents sent with "ii" is refused here,
        // whereas args[2] below would lie outside the list.
        if (message.signature() != QLatin1String(known->signature)) {
            connection.send(message.createErrorReply(
                QDBusError::InvalidArgs,
                QStringLiteral("%1 takes (%2), not (%3)")
                    .arg(message.member(), QLatin1String(known->signature), message.signature())));
            return true;
        }
        const QString member = message.member();
        if (member == QLatin1String("GetBoundedRanges")) {
            connection.send(message.createErrorReply(
                QDBusError::NotSupported, QStringLiteral("GetBoundedRanges is not supported")));
            return true;
        }
        // A null object is no error here; such a call drops through to the bridge.
        QAccessibleInterface* object = InterfaceAt(message.path());
        const QList<QVariant> args = message.arguments();
        if (member == QLatin1String("GetRangeExtents") && object != nullptr &&
            object->textInterface() != nullptr) {
            QList<QVariant> answer;
            if (!RangeExtents(object, args[0].toInt(), args[1].toInt(), args[2].toUInt(),
                              &answer)) {
                connection.send(message.createErrorReply(
                    QDBusError::InvalidArgs, QStringLiteral("unknown coordinate type")));
                return true;
            }
            connection.send(message.createReply(answer));
            return true;
        }
        if (member == QLatin1String("InsertText")) {
            // The bridge makes the text as long as the length given: never
            // longer than the text sent.
            const int sent = int(std::min<qsizetype>(args[1].toString().size(), INT_MAX));
            // For the text "abc", a length of 2147483647 becomes 3 and -1 becomes 0. A length
            // already in range leaves the message as it came.
            const int length = std::clamp(args[2].toInt(), 0, sent);
            if (length != args[2].toInt()) {
                QDBusMessage vetted = message;
                vetted.setArguments({args[0], args[1], length});
                return m_bridge->handleMessage(vetted, connection);
            }
        }
        return m_bridge->handleMessage(message, connection);
    }

private:
    QPointer<QDBusVirtualObject> m_bridge;
};

// Turns null by itself when the bridge deletes its child, so no dangling pointer is compared or
// deleted in Guarded.
QPointer<Guard> g_guard;

// Puts the guard in front of the bridge's object when the bridge has one
// registered that is not already guarded. True once guarded.
bool Guarded() {
    // Constructing by name looks up an existing connection and opens none; until the bridge has
    // made its own, this one is not connected.
    QDBusConnection connection(QString::fromLatin1(kConnectionName));
    if (!connection.isConnected()) return false;
    const QString path = QString::fromLatin1(kAccessiblePath);
    QObject* registered = connection.objectRegisteredAt(path);
    if (registered == nullptr) return false;
    // Without this test a second look would take the guard for the bridge and wrap it in another
    // guard.
    if (g_guard != nullptr && registered == g_guard) return true;
    auto* bridge = qobject_cast<QDBusVirtualObject*>(registered);
    if (bridge == nullptr) return false;
    // The path has to be free before the guard can be registered on it. A guard left from an
    // earlier registration goes as well; deleting null does nothing.
    connection.unregisterObject(path, QDBusConnection::UnregisterNode);
    delete g_guard;
    g_guard = new Guard(bridge);
    g_guard->setParent(bridge);
    // SubPath also routes the paths below this one to the guard, which is where the accessible
    // objects are.
    if (!connection.registerVirtualObject(path, g_guard, QDBusConnection::SubPath)) {
        // Put the bridge back as it was rather than answer nothing.
        delete g_guard;
        connection.registerVirtualObject(path, bridge, QDBusConnection::SubPath);
        return false;
    }
    return true;
}

// Looks for the bridge's registration for a while after accessibility turns
// on: the bridge registers once it has reached the accessibility bus.
void GuardSoon(int tries) {
    // Starting from 100 tries at 100 ms apart, the search gives up after about 10 seconds.
    if (Guarded() || tries <= 0) return;
    QTimer::singleShot(100, qApp, [tries] { GuardSoon(tries - 1); });
}

class Observer : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active) return;
        // The zero timer puts the first look off until the event loop runs again, after this
        // notification has returned.
        QTimer::singleShot(0, qApp, [] { GuardSoon(100); });
    }
};

}  // namespace

// The observer is static because Qt keeps a pointer to it. The static initialiser runs once, so
// repeated calls add nothing. If accessibility is already active, no activation may follow, so the
// search is started directly. The timers use qApp as their context, hence the need for an
// application object.
void InstallAtspiGuard() {
    static Observer observer;
    static const bool installed = [] {
        QAccessible::installActivationObserver(&observer);
        if (QAccessible::isActive()) QTimer::singleShot(0, qApp, [] { GuardSoon(100); });
        return true;
    }();
    (void)installed;
}

}  // namespace limitcalc::ui

#else

namespace limitcalc::ui {

void InstallAtspiGuard() {}

}  // namespace limitcalc::ui

#endif
