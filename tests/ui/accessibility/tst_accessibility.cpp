// The main window through Qt's accessibility interface, as a screen reader
// reads it: each control's role, name and description; the readouts'
// headings as names and captions as values, before and after CALCULAR and
// after a failure, with the change events a screen reader is told; names that
// follow the labels' wording; and the error box's text.

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "CalcState.h"
#include "Controls.h"
#include "Startup.h"
#include "Unit1.h"

using namespace limitcalc::ui;

namespace {

// The events told to assistive technology since the last Clear().
struct Told {
    QObject* object;
    QAccessible::Event type;
};
std::vector<Told> g_told;

void Record(QAccessibleEvent* event) { g_told.push_back({event->object(), event->type()}); }

int CountTold(QObject* object, QAccessible::Event type) {
    int count = 0;
    for (const Told& told : g_told) count += told.object == object && told.type == type;
    return count;
}

QAccessibleInterface* Interface(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface == nullptr)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

QString Name(QObject* object) { return Interface(object)->text(QAccessible::Name); }

QString Value(QObject* object) { return Interface(object)->text(QAccessible::Value); }

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void buddies_data();
    void buddies();
    void wholeTree();
    void readoutsBeforeAndAfterCalcular();
    void readoutsAfterFailure();
    void namesFollowTheWording();
    void errorBoxText();

private:
    std::unique_ptr<TpnlVisorPri> m_window;
};

void TestAccessibility::initTestCase() {
    SetUpApplication(*qApp, "limitcalc");
    // As under a screen reader: accessibility on, the change events delivered
    // (here to the recorder).
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform != nullptr);
    platform->setActive(true);
    QAccessible::installUpdateHandler(Record);
    QVERIFY(QAccessible::isActive());
}

void TestAccessibility::init() {
    m_window = std::make_unique<TpnlVisorPri>();
    for (Timer* timer : {m_window->Timer1, m_window->Timer8}) timer->SetEnabled(false);
    // The whole start-up reveal: every area shown, then the start-up refresh
    // (which fills the resulting-impedance labels).
    TpnlVisorPri& w = *m_window;
    w.Timer3Timer();
    w.Timer4Timer();
    w.Timer5Timer();
    w.Timer6Timer();
    w.Timer7Timer();
    w.Timer2Timer();
    g_told.clear();
}

void TestAccessibility::cleanup() {
    SetErrorPresenter({});
    m_window.reset();
    g_told.clear();
}

void TestAccessibility::controls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    struct Row {
        const char* control;
        QAccessible::Role role;
        const char* name;
        const char* description;
    };
    // clang-format off
    const Row rows[] = {
        {"ComboBox2", QAccessible::ComboBox, "Tipo de Transdutor", "SELECIONE tipo de transdutor"},
        {"Edit1", QAccessible::EditableText, "Impedância nominal (Ohms)", "DIGITE a impedância do alto falante"},
        {"Edit2", QAccessible::EditableText, "Número de falantes em paralelo", "DIGITE o numero de falantes em paralelo"},
        {"Edit3", QAccessible::EditableText, "Potência NBR / AES do falante (Watts)", "DIGITE a potência de cada falante"},
        {"RadioButton1", QAccessible::RadioButton, "Compressão térmica máxima", ""},
        {"RadioButton2", QAccessible::RadioButton, "Metade da compressão térmica max. ", ""},
        {"ComboBox1", QAccessible::ComboBox, "Equipamento", "SELECIONE marca do gerenciador empregado"},
        {"Edit5", QAccessible::EditableText, "Frequência de corte superior aplicada a estes alto falantes (Hz)", ""},
        {"Edit4", QAccessible::EditableText, "Potência por canal em 2 ohms (Watts)", "DIGITE a potência final do amplificador por canal"},
        {"Button2", QAccessible::Button, "4dBu / 1,228V", ""},
        {"Button3", QAccessible::Button, "0dBu / 775mV", ""},
        {"Edit7", QAccessible::EditableText, "Sensibilidade (dBu)", "DIGITE a sensibilidade do amplificador em dBu"},
        {"Button4", QAccessible::Button, "20x / 26dB", ""},
        {"Button5", QAccessible::Button, "40x / 32dB", ""},
        {"Edit6", QAccessible::EditableText, "Sensibilidade (dB)", "DIGITE a sensibilidade em dB do amplificador"},
        {"Button1", QAccessible::Button, "CALCULAR", ""},
        {"Panel3", QAccessible::StaticText, "THRESHOLD", "THRESHOLD"},
        {"Panel4", QAccessible::StaticText, "ATTACK", "ATTACK"},
        {"Panel5", QAccessible::StaticText, "RELEASE", "RELEASE"},
        {"Panel1", QAccessible::Pane, "", ""},
        {"GroupBox1", QAccessible::Grouping, "DADOS DO ALTO FALANTE", ""},
        {"GroupBox4", QAccessible::Grouping, "Compressão Térmica no Alto-falante", ""},
        {"GroupBox3", QAccessible::Grouping, "DADOS DO CROSSOVER / GERENCIADOR", ""},
        {"GroupBox2", QAccessible::Grouping, "DADOS DO AMPLIFICADOR", ""},
        {"GroupBox7", QAccessible::Grouping, "Sensibilidade (Escolha uma opção ou digite o valor)", ""},
        {"Label3", QAccessible::StaticText, "Impedância nominal (Ohms)", ""},
        {"Label5", QAccessible::StaticText, "2 ohms", ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        QTest::newRow(row.control)
            << QString::fromLatin1(row.control) << int(row.role) << QString::fromUtf8(row.name)
            << QString::fromUtf8(row.description);
    }
}

void TestAccessibility::controls() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QWidget* widget = m_window->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QAccessibleInterface* iface = Interface(widget);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (role == QAccessible::ComboBox) {
        // Named by its label on every platform (Qt on Linux would take its
        // text), its text the value.
        QCOMPARE(widget->accessibleName(), name);
        QCOMPARE(iface->text(QAccessible::Value), qobject_cast<QComboBox*>(widget)->currentText());
    }
    QCOMPARE(iface->text(QAccessible::Description), description);
    // What a screen reader finds by walking the window reaches the control.
    QAccessibleInterface* parent = iface->parent();
    QVERIFY(parent != nullptr);
    QVERIFY(parent->indexOfChild(iface) >= 0);
}

void TestAccessibility::buddies_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    const char* const rows[][2] = {
        {"ComboBox2", "Label20"}, {"Edit1", "Label3"},      {"Edit2", "Label4"},
        {"Edit3", "Label2"},      {"ComboBox1", "Label19"}, {"Edit5", "Label16"},
        {"Edit4", "Label7"},      {"Edit7", "Label13"},     {"Edit6", "Label14"},
    };
    for (const auto& row : rows) {
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    }
}

void TestAccessibility::buddies() {
    // The label beside a field is related to it as its label.
    QFETCH(QString, field);
    QFETCH(QString, label);
    QAccessibleInterface* fieldIface = Interface(m_window->findChild<QWidget*>(field));
    bool labelled = false;
    for (const auto& [other, relation] : fieldIface->relations(QAccessible::Label)) {
        labelled = labelled || other->object()->objectName() == label;
    }
    QVERIFY2(labelled, qPrintable(field + " is not labelled by " + label));
}

// Walks what a screen reader finds below `iface`, visible or not.
void Walk(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& found) {
    found.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* child = iface->child(i)) Walk(child, found);
    }
}

void TestAccessibility::wholeTree() {
    // Every field a screen reader can land on, the drop-down boxes' own line
    // edits too, and every group is named, and no name reads out the
    // underscores that draw a group's rule.
    std::vector<QAccessibleInterface*> found;
    Walk(Interface(m_window.get()), found);
    int fields = 0;
    for (QAccessibleInterface* iface : found) {
        const QString name = iface->text(QAccessible::Name);
        QString where = QStringLiteral("?");
        if (const QObject* object = iface->object()) {
            where = object->objectName() + QLatin1Char('/') +
                    QLatin1String(object->metaObject()->className());
        }
        QVERIFY2(!name.contains(QLatin1Char('_')), qPrintable(where + ": " + name));
        // What the window shows (the list of an open box is a window of its own).
        auto* widget = qobject_cast<QWidget*>(iface->object());
        if (widget == nullptr || !widget->isVisibleTo(m_window.get())) continue;
        const QAccessible::Role role = iface->role();
        if (role == QAccessible::EditableText || role == QAccessible::ComboBox ||
            role == QAccessible::Grouping) {
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(where + " has no name"));
            fields += role != QAccessible::Grouping;
        }
    }
    // Edit1-Edit7 and the two boxes with their line edits.
    QCOMPARE(fields, 11);
    QCOMPARE(Name(m_window->ComboBox1->lineEdit()), QStringLiteral("Equipamento"));
    QCOMPARE(Name(m_window->GroupBox6), Name(m_window->GroupBox7));
}

void TestAccessibility::readoutsBeforeAndAfterCalcular() {
    TpnlVisorPri& w = *m_window;
    Panel* const readouts[] = {w.Panel3, w.Panel4, w.Panel5};
    for (Panel* panel : readouts) QCOMPARE(Value(panel), panel->Caption());

    Dispatch([&w] { w.Button1Click(); });
    QCOMPARE(Value(w.Panel3), QStringLiteral("THRESHOLD = 4dBu"));
    QCOMPARE(Value(w.Panel4), QStringLiteral("ATTACK = 1ms"));
    QCOMPARE(Value(w.Panel5), QStringLiteral("RELEASE = 20 ms"));
    for (Panel* panel : readouts) {
        // The heading stays the name; the screen reader is told the new value.
        QCOMPARE(Name(panel),
                 panel->objectName() == QLatin1String("Panel3")   ? QStringLiteral("THRESHOLD")
                 : panel->objectName() == QLatin1String("Panel4") ? QStringLiteral("ATTACK")
                                                                  : QStringLiteral("RELEASE"));
        QCOMPARE(Interface(panel)->text(QAccessible::Description), panel->Caption());
        QCOMPARE(CountTold(panel, QAccessible::ValueChanged), 1);
        QCOMPARE(CountTold(panel, QAccessible::DescriptionChanged), 1);
    }

    // The same result again changes nothing, and tells nothing.
    g_told.clear();
    Dispatch([&w] { w.Button1Click(); });
    for (Panel* panel : readouts) QCOMPARE(CountTold(panel, QAccessible::ValueChanged), 0);

    // Stale again: the headings are the values once more.
    Dispatch([&w] { w.Edit7Change(); });
    QCOMPARE(Value(w.Panel3), QStringLiteral("THRESHOLD"));
    QCOMPARE(Value(w.Panel4), QStringLiteral("ATTACK"));
    QCOMPARE(Value(w.Panel5), QStringLiteral("RELEASE"));
    for (Panel* panel : readouts) QCOMPARE(CountTold(panel, QAccessible::ValueChanged), 1);
}

void TestAccessibility::readoutsAfterFailure() {
    TpnlVisorPri& w = *m_window;
    QStringList shown;
    SetErrorPresenter([&shown](QWidget*, const QString&, const QString& text) { shown << text; });
    Dispatch([&w] { w.Button1Click(); });
    QVERIFY(shown.isEmpty());

    // A negative power fails the threshold after the attack and release are
    // written: the values are what the panels show, the new times and the
    // earlier threshold.
    w.Edit5->SetText(QStringLiteral("2000"));
    w.Edit3->SetText(QStringLiteral("-600"));
    g_told.clear();
    Dispatch([&w] { w.Button1Click(); });
    QCOMPARE(shown, QStringList{QStringLiteral("Invalid floating point operation.")});
    QCOMPARE(Value(w.Panel3), QStringLiteral("THRESHOLD = 4dBu"));
    QCOMPARE(Value(w.Panel4), QStringLiteral("ATTACK = 0.5ms"));
    QCOMPARE(Value(w.Panel5), QStringLiteral("RELEASE = 10 ms"));
    QCOMPARE(CountTold(w.Panel3, QAccessible::ValueChanged), 0);
    QCOMPARE(CountTold(w.Panel4, QAccessible::ValueChanged), 1);
    QCOMPARE(CountTold(w.Panel5, QAccessible::ValueChanged), 1);

    // A field that is no number fails before any readout is written.
    w.Edit3->SetText(QStringLiteral("600"));
    w.Edit5->SetText(QStringLiteral("abc"));
    g_told.clear();
    Dispatch([&w] { w.Button1Click(); });
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last(), QStringLiteral("'abc' is not a valid floating point value."));
    for (Panel* panel : {w.Panel3, w.Panel4, w.Panel5}) {
        QCOMPARE(Value(panel), panel->Caption());
        QCOMPARE(CountTold(panel, QAccessible::ValueChanged), 0);
    }
    QCOMPARE(Value(w.Panel4), QStringLiteral("ATTACK = 0.5ms"));
}

void TestAccessibility::namesFollowTheWording() {
    TpnlVisorPri& w = *m_window;
    // The driver row changes the labels' wording; the names change with it
    // and the screen reader is told.
    limitcalc::ApplyTransducerType(w.State(), 1, w);
    QCOMPARE(Name(w.Edit2), w.Label4->Caption().trimmed());
    QCOMPARE(Name(w.Edit3), w.Label2->Caption().trimmed());
    QCOMPARE(Name(w.Edit5),
             w.Label10->Caption().trimmed() + QLatin1Char(' ') + w.Label16->Caption().trimmed());
    QVERIFY(Name(w.Edit5).contains(QStringLiteral("drivers")));
    QCOMPARE(Name(w.GroupBox1), QStringLiteral("DADOS DO DRIVER"));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{w.Edit2, w.Edit3, w.Edit5, w.GroupBox1}) {
        // (Edit5's name changes with each of its two labels.)
        QVERIFY(CountTold(widget, QAccessible::NameChanged) >= 1);
    }
    // A new load in the amplifier's line.
    w.Edit2->SetText(QStringLiteral("2"));
    Dispatch([&w] { w.Edit1Click(); });
    QCOMPARE(Name(w.Edit4), QStringLiteral("Potência por canal em 4 ohms (Watts)"));
}

void TestAccessibility::errorBoxText() {
    // The real box: an alert named by the application's title, its text as
    // its value and description.
    SetErrorPresenter({});
    int role = -1;
    QString name, value, description;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        QAccessibleInterface* iface = Interface(box);
        role = iface->role();
        name = iface->text(QAccessible::Name);
        value = iface->text(QAccessible::Value);
        description = iface->text(QAccessible::Description);
        box->accept();
    });
    m_window->Edit2->SetText(QStringLiteral("0"));
    Dispatch([this] { m_window->Edit1Click(); });
    QCOMPARE(role, int(QAccessible::AlertMessage));
    QCOMPARE(name, QStringLiteral("limitcalc"));
    QCOMPARE(value, QStringLiteral("Floating point division by zero."));
    QCOMPARE(description, QStringLiteral("Floating point division by zero."));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
