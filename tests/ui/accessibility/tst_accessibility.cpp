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
#include <QTestEventList>
#include <QTimer>

#include <climits>
#include <memory>
#include <vector>

#include "Accessibility.h"
#include "AccessibleText.h"
#include "CalcState.h"
#include "Controls.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"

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
    void textPieces_data();
    void textPieces();
    void everyBoundaryAtEveryOffset();
    void statusBarPanels();
    void aboutDialogPassages();
    void dropDownEvents_data();
    void dropDownEvents();
    void revealTellsEachGroup();
    void decorationLeftOut();
    void readyAnnouncedOnce();
    void hostileTextCalls_data();
    void hostileTextCalls();
    void characterRectangles_data();
    void characterRectangles();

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
        {"Panel3", QAccessible::StaticText, "THRESHOLD", ""},
        {"Panel4", QAccessible::StaticText, "ATTACK", ""},
        {"Panel5", QAccessible::StaticText, "RELEASE", ""},
        {"Panel1", QAccessible::Pane, "", ""},
        {"StatusBar1", QAccessible::StatusBar, "", ""},
        {"GroupBox1", QAccessible::Grouping, "DADOS DO ALTO FALANTE", ""},
        {"GroupBox4", QAccessible::Grouping, "Compressão Térmica no Alto-falante", ""},
        {"GroupBox3", QAccessible::Grouping, "DADOS DO CROSSOVER / GERENCIADOR", ""},
        {"GroupBox2", QAccessible::Grouping, "DADOS DO AMPLIFICADOR", ""},
        {"GroupBox7", QAccessible::Grouping, "Sensibilidade (Escolha uma opção ou digite o valor)", ""},
        // Without a caption: a pane a screen reader passes over, not the
        // outer group's name a second time.
        {"GroupBox6", QAccessible::Pane, "", ""},
        {"GroupBox5", QAccessible::Pane, "", ""},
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
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    // A screen reader reads a label relation in place of the name: a control
    // is labelled only by a label that holds its whole name; one whose
    // labels hold only parts of it ("dBu", the power line's pieces) has none.
    // Radio buttons are not labelled by their group box, whose name a screen
    // reader reads as their context already.
    const char* const rows[][2] = {
        {"ComboBox2", "Label20"},
        {"Edit1", "Label3"},
        {"Edit2", "Label4"},
        {"Edit3", "Label2"},
        {"ComboBox1", "Label19"},
        {"Edit5", ""},
        {"Edit4", ""},
        {"Edit7", ""},
        {"Edit6", ""},
        {"RadioButton1", ""},
        {"RadioButton2", ""},
    };
    for (const auto& row : rows) {
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    }
}

void TestAccessibility::buddies() {
    QFETCH(QString, control);
    QFETCH(QString, label);
    QAccessibleInterface* iface = Interface(m_window->findChild<QWidget*>(control));
    QStringList labels;
    for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
        labels << other->object()->objectName();
        QCOMPARE(other->text(QAccessible::Name).trimmed(),
                 iface->text(QAccessible::Name).trimmed());
    }
    QCOMPARE(labels, label.isEmpty() ? QStringList{} : QStringList{label});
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
    // What is hidden for good (the attack divisor's field and its label) is
    // not there at all; its text changes are not told either.
    for (QObject* hidden :
         {static_cast<QObject*>(m_window->Edit8), static_cast<QObject*>(m_window->Label17)}) {
        for (QAccessibleInterface* iface : found) {
            QVERIFY2(iface->object() != hidden, qPrintable(hidden->objectName() + " is exposed"));
        }
    }
    QVERIFY(!Interface(m_window->GroupBox2)->isValid() ||
            Interface(m_window->GroupBox2)
                    ->indexOfChild(QAccessible::queryAccessibleInterface(m_window->Edit8)) < 0);
    QVERIFY(QAccessible::queryAccessibleInterface(m_window->Edit8) == nullptr ||
            !QAccessible::queryAccessibleInterface(m_window->Edit8)->isValid());
}

// The readouts' text as a screen reader reads it at will: name, value and
// the whole text of their text interface, all the caption.
void ExpectReadout(Panel* panel, const QString& caption) {
    QAccessibleInterface* iface = Interface(panel);
    QCOMPARE(panel->Caption(), caption);
    QCOMPARE(iface->text(QAccessible::Name), caption);
    QCOMPARE(iface->text(QAccessible::Value), caption);
    QVERIFY(iface->text(QAccessible::Description).isEmpty());
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->text(0, text->characterCount()), caption);
}

// What the screen reader was last told to announce: the notification shown.
QString Announced(QWidget* window) {
    QObject* announcer = nullptr;
    for (const Told& told : g_told) {
        if (told.type == QAccessible::ObjectShow && told.object != nullptr &&
            told.object->objectName() == QLatin1String("ReadoutAnnouncement")) {
            announcer = told.object;
        }
    }
    if (announcer == nullptr || announcer->parent() == nullptr ||
        qobject_cast<QWidget*>(announcer->parent())->window() != window) {
        return {};
    }
    QAccessibleInterface* iface = Interface(announcer);
    return iface->role() == QAccessible::Notification ? iface->text(QAccessible::Name) : QString();
}

int CountAnnounced() {
    int count = 0;
    for (const Told& told : g_told) {
        count += told.type == QAccessible::ObjectShow && told.object != nullptr &&
                 told.object->objectName() == QLatin1String("ReadoutAnnouncement");
    }
    return count;
}

void TestAccessibility::readoutsBeforeAndAfterCalcular() {
    TpnlVisorPri& w = *m_window;
    ExpectReadout(w.Panel3, QStringLiteral("THRESHOLD"));
    ExpectReadout(w.Panel4, QStringLiteral("ATTACK"));
    ExpectReadout(w.Panel5, QStringLiteral("RELEASE"));

    // CALCULAR: the new texts, each told as a new name (no value change,
    // which Qt cannot pass on for text), and the three announced once, when
    // the handler is done.
    Dispatch([&w] { w.Button1Click(); });
    QCOMPARE(CountAnnounced(), 0);
    QTRY_COMPARE(CountAnnounced(), 1);
    QCOMPARE(Announced(&w), QStringLiteral("THRESHOLD = 4dBu, ATTACK = 1ms, RELEASE = 20 ms"));
    ExpectReadout(w.Panel3, QStringLiteral("THRESHOLD = 4dBu"));
    ExpectReadout(w.Panel4, QStringLiteral("ATTACK = 1ms"));
    ExpectReadout(w.Panel5, QStringLiteral("RELEASE = 20 ms"));
    for (Panel* panel : {w.Panel3, w.Panel4, w.Panel5}) {
        QCOMPARE(CountTold(panel, QAccessible::NameChanged), 1);
        QCOMPARE(CountTold(panel, QAccessible::ValueChanged), 0);
        QCOMPARE(CountTold(panel, QAccessible::DescriptionChanged), 0);
    }

    // The same result again changes no name, and is announced again: the
    // user who pressed CALCULAR hears the answer every time.
    g_told.clear();
    Dispatch([&w] { w.Button1Click(); });
    QTRY_COMPARE(CountAnnounced(), 1);
    QCOMPARE(Announced(&w), QStringLiteral("THRESHOLD = 4dBu, ATTACK = 1ms, RELEASE = 20 ms"));
    for (Panel* panel : {w.Panel3, w.Panel4, w.Panel5}) {
        QCOMPARE(CountTold(panel, QAccessible::NameChanged), 0);
    }

    // Stale again: the headings, and the change said.
    g_told.clear();
    Dispatch([&w] { w.Edit7Change(); });
    QTRY_COMPARE(CountAnnounced(), 1);
    QCOMPARE(Announced(&w), QStringLiteral("Resultados desatualizados"));
    ExpectReadout(w.Panel3, QStringLiteral("THRESHOLD"));
    ExpectReadout(w.Panel5, QStringLiteral("RELEASE"));

    // Stale while stale: nothing to say.
    g_told.clear();
    Dispatch([&w] { w.Edit7Change(); });
    QTest::qWait(20);
    QCOMPARE(CountAnnounced(), 0);
}

void TestAccessibility::readoutsAfterFailure() {
    TpnlVisorPri& w = *m_window;
    QStringList shown;
    SetErrorPresenter([&shown](QWidget*, const QString&, const QString& text) { shown << text; });
    Dispatch([&w] { w.Button1Click(); });
    QVERIFY(shown.isEmpty());

    // A negative power fails the threshold after the attack and release are
    // written: what the panels show is what is read and announced, the new
    // times and the earlier threshold.
    w.Edit5->SetText(QStringLiteral("2000"));
    w.Edit3->SetText(QStringLiteral("-600"));
    QTest::qWait(20);
    g_told.clear();
    Dispatch([&w] { w.Button1Click(); });
    QCOMPARE(shown, QStringList{QStringLiteral("Invalid floating point operation.")});
    ExpectReadout(w.Panel3, QStringLiteral("THRESHOLD = 4dBu"));
    ExpectReadout(w.Panel4, QStringLiteral("ATTACK = 0.5ms"));
    ExpectReadout(w.Panel5, QStringLiteral("RELEASE = 10 ms"));
    QCOMPARE(CountTold(w.Panel3, QAccessible::NameChanged), 0);
    QCOMPARE(CountTold(w.Panel4, QAccessible::NameChanged), 1);
    QCOMPARE(CountTold(w.Panel5, QAccessible::NameChanged), 1);
    QTRY_COMPARE(CountAnnounced(), 1);
    QCOMPARE(Announced(&w), QStringLiteral("THRESHOLD = 4dBu, ATTACK = 0.5ms, RELEASE = 10 ms"));

    // A field that is no number fails before any readout is written.
    w.Edit3->SetText(QStringLiteral("600"));
    w.Edit5->SetText(QStringLiteral("abc"));
    QTest::qWait(20);
    g_told.clear();
    Dispatch([&w] { w.Button1Click(); });
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last(), QStringLiteral("'abc' is not a valid floating point value."));
    QTest::qWait(20);
    for (Panel* panel : {w.Panel3, w.Panel4, w.Panel5}) {
        QCOMPARE(CountTold(panel, QAccessible::NameChanged), 0);
    }
    QCOMPARE(CountAnnounced(), 0);
    ExpectReadout(w.Panel4, QStringLiteral("ATTACK = 0.5ms"));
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
    // its value.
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
    // (Not its description too: a screen reader would read it twice.)
    QVERIFY(description.isEmpty());
}

void TestAccessibility::textPieces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    using A = QAccessible;
    struct Row {
        const char* name;
        const char* text;
        A::TextBoundaryType boundary;
        int offset;
        const char *at, *before, *after;
    };
    // clang-format off
    const Row rows[] = {
        // The end of the text: where Qt's own answer never came back.
        {"word at the end", "20x / 26dB", A::WordBoundary, 10, "26dB", "/ ", ""},
        {"word at the end (-1)", "20x / 26dB", A::WordBoundary, -1, "26dB", "/ ", ""},
        {"sentence at the end", "Um. Dois.", A::SentenceBoundary, 9, "Dois.", "Um. ", ""},
        {"line at the end", "3200", A::LineBoundary, 4, "3200", "", ""},
        {"paragraph at the end", "3200", A::ParagraphBoundary, 4, "3200", "", ""},
        {"char at the end", "3200", A::CharBoundary, 4, "", "0", ""},
        {"none at the end", "3200", A::NoBoundary, 4, "3200", "", ""},
        // Inside and at the start.
        {"word with its blanks after", "20x / 26dB", A::WordBoundary, 1, "20x ", "", "/ "},
        {"word on its blank", "20x / 26dB", A::WordBoundary, 3, "20x ", "", "/ "},
        {"blanks before the first word", "    ALTO FALANTE", A::WordBoundary, 2, "    ", "", "ALTO "},
        {"first word after blanks", "    ALTO FALANTE", A::WordBoundary, 4, "ALTO ", "    ", "FALANTE"},
        {"sentence at the start", "Um. Dois.", A::SentenceBoundary, 0, "Um. ", "", "Dois."},
        {"char at the start", "3200", A::CharBoundary, 0, "3", "", "2"},
        {"a surrogate pair is one char", "a\xF0\x9D\x84\x9E", A::CharBoundary, 2, "\xF0\x9D\x84\x9E", "a", ""},
        {"second line", "ab\ncd", A::LineBoundary, 4, "cd", "ab\n", ""},
        // The empty text, and offsets outside the text.
        {"empty word", "", A::WordBoundary, 0, "", "", ""},
        {"empty sentence", "", A::SentenceBoundary, 0, "", "", ""},
        {"empty char", "", A::CharBoundary, 0, "", "", ""},
        {"past the end", "3200", A::WordBoundary, 99, "3200", "", ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        QTest::newRow(row.name) << QString::fromUtf8(row.text) << int(row.boundary) << row.offset
                                << QString::fromUtf8(row.at) << QString::fromUtf8(row.before)
                                << QString::fromUtf8(row.after);
    }
}

void TestAccessibility::textPieces() {
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, at);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const auto kind = QAccessible::TextBoundaryType(boundary);
    auto piece = [&text](TextPiece p) { return text.mid(p.start, p.end - p.start); };
    QCOMPARE(piece(PieceAt(text, offset, kind)), at);
    QCOMPARE(piece(PieceBefore(text, offset, kind)), before);
    QCOMPARE(piece(PieceAfter(text, offset, kind)), after);
}

void TestAccessibility::everyBoundaryAtEveryOffset() {
    // Every edit field and each box's text, with texts a user may type (one
    // word, several, sentences, none): every boundary at every offset, the
    // end included, answers with a piece that holds the offset, and the text
    // between two offsets is exactly that (the selection echoed whole).
    TpnlVisorPri& w = *m_window;
    const QString texts[] = {QStringLiteral("3200"), QStringLiteral("4"), QString(),
                             QStringLiteral("    ALTO FALANTE"),
                             QStringLiteral("Um teste. Outro, aqui!  Fim")};
    const QAccessible::TextBoundaryType kinds[] = {
        QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
    QLineEdit* const edits[] = {w.Edit1, w.Edit4, w.Edit7, w.ComboBox1->lineEdit(),
                                w.ComboBox2->lineEdit()};
    for (QLineEdit* edit : edits) {
        QAccessibleInterface* iface = Interface(edit);
        QCOMPARE(int(iface->role()), int(QAccessible::EditableText));
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text != nullptr);
        for (const QString& content : texts) {
            edit->setText(content);
            const int length = int(content.size());
            QCOMPARE(text->characterCount(), length);
            QCOMPARE(text->text(0, length), content);
            for (int offset = 0; offset <= length; ++offset) {
                for (QAccessible::TextBoundaryType kind : kinds) {
                    int start = -2, end = -2;
                    const QString piece = text->textAtOffset(offset, kind, &start, &end);
                    const QString where = edit->objectName() + QStringLiteral(" '%1' at %2 kind %3")
                                                                   .arg(content)
                                                                   .arg(offset)
                                                                   .arg(int(kind));
                    QVERIFY2(0 <= start && start <= end && end <= length, qPrintable(where));
                    QVERIFY2(start <= offset && (offset < end || offset == end), qPrintable(where));
                    QCOMPARE(piece, content.mid(start, end - start));
                    QCOMPARE(text->text(start, end), piece);
                    if (kind != QAccessible::CharBoundary && length > 0) {
                        QVERIFY2(end > start, qPrintable(where));
                    }
                    text->textBeforeOffset(offset, kind, &start, &end);
                    QVERIFY2(end <= offset || kind != QAccessible::CharBoundary, qPrintable(where));
                    text->textAfterOffset(offset, kind, &start, &end);
                    QVERIFY2(start >= offset || kind != QAccessible::CharBoundary,
                             qPrintable(where));
                }
            }
            // The whole text selected, as Tab leaves it: read whole.
            edit->selectAll();
            int start = -1, end = -1;
            text->selection(0, &start, &end);
            QCOMPARE(text->text(start, end), content);
        }
    }
}

void TestAccessibility::statusBarPanels() {
    // The status bar's three panels, readable at will; the clock's tick
    // changes their texts but tells assistive technology nothing.
    TpnlVisorPri& w = *m_window;
    w.Timer8Timer();
    QAccessibleInterface* bar = Interface(w.StatusBar1);
    QCOMPARE(bar->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* panel = bar->child(i);
        QVERIFY(panel != nullptr);
        QCOMPARE(int(panel->role()), int(QAccessible::StaticText));
        QCOMPARE(panel->text(QAccessible::Name), w.StatusBar1->PanelText(i));
        QVERIFY(!panel->text(QAccessible::Name).isEmpty());
        QCOMPARE(panel->textInterface()->text(0, -1), w.StatusBar1->PanelText(i));
        QCOMPARE(bar->indexOfChild(panel), i);
        QCOMPARE(panel->parent()->object(), w.StatusBar1);
    }
    g_told.clear();
    w.Timer8Timer();
    QVERIFY(g_told.empty());
}

void TestAccessibility::aboutDialogPassages() {
    // The About dialog as a screen reader reads it when it opens: its texts
    // joined into passages of three words or more, in reading order (top to
    // bottom), without the arrows of the credit lines; then OK. The hatched
    // band and the logo are not there.
    TForm2 dialog;
    dialog.show();
    QAccessibleInterface* iface = Interface(&dialog);
    QCOMPARE(int(iface->role()), int(QAccessible::Dialog));
    QStringList passages;
    int lastTop = -1;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        QVERIFY(child != nullptr);
        QCOMPARE(iface->indexOfChild(child), i);
        if (child->role() == QAccessible::Button) {
            QCOMPARE(child->text(QAccessible::Name), QStringLiteral("OK"));
            QCOMPARE(i, iface->childCount() - 1);
            continue;
        }
        QCOMPARE(int(child->role()), int(QAccessible::StaticText));
        QCOMPARE(child->parent()->object(), &dialog);
        const QString text = child->text(QAccessible::Name);
        QVERIFY2(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 3, qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("==>")), qPrintable(text));
        QCOMPARE(child->textInterface()->text(0, -1), text);
        QVERIFY(child->rect().top() > lastTop);
        lastTop = child->rect().top();
        passages << text;
    }
    QCOMPARE(passages.size(), 6);
    QCOMPARE(passages[0], QStringLiteral("Calculadora de Limiter"));
    QVERIFY(passages[1].startsWith(QStringLiteral("Desenvolvido por: ")));
    QVERIFY(passages[2].startsWith(QStringLiteral("Apoio: ")));
    QVERIFY(passages[2].contains(QLatin1Char('@')));
    QVERIFY(passages[3].startsWith(QStringLiteral("Créditos: ")));
    QCOMPARE(passages[4], QStringLiteral("Este software foi desenvolvido para especificar os "
                                         "parâmetros de peaklimiter na proteção de alto falantes "
                                         "e drivers."));
}

// The objects the client area shows assistive technology, by name.
QStringList ClientChildren(TpnlVisorPri& w) {
    QAccessibleInterface* client = Interface(w.centralWidget());
    QStringList names;
    for (int i = 0; i < client->childCount(); ++i) {
        QAccessibleInterface* child = client->child(i);
        names << (child != nullptr && child->object() != nullptr ? child->object()->objectName()
                                                                 : QStringLiteral("?"));
        if (child != nullptr) {
            [&] { QCOMPARE(client->indexOfChild(child), i); }();
        }
    }
    return names;
}

void TestAccessibility::revealTellsEachGroup() {
    // A screen reader that read a group while the reveal still hid it keeps
    // it as invisible unless the group is told as created when it shows: each
    // step tells its group and everything in it, the group first; the client
    // area lists the groups shown so far, at the index it tells.
    TpnlVisorPri w;
    for (Timer* timer : {w.Timer1, w.Timer8}) timer->SetEnabled(false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QStringList groups{"GroupBox1", "GroupBox3", "GroupBox2", "pnlmMolduraVisor"};
    for (const QString& group : groups) QVERIFY(!ClientChildren(w).contains(group));

    struct Step {
        void (TpnlVisorPri::*handler)();
        QWidget* group;
        QWidget* inside;
    };
    const Step steps[] = {
        {&TpnlVisorPri::Timer3Timer, w.GroupBox1, w.Edit1},
        {&TpnlVisorPri::Timer4Timer, nullptr, nullptr},
        {&TpnlVisorPri::Timer5Timer, w.GroupBox3, w.ComboBox1},
        {&TpnlVisorPri::Timer6Timer, w.GroupBox2, w.Edit7},
        {&TpnlVisorPri::Timer7Timer, w.pnlmMolduraVisor, w.Panel3},
    };
    QStringList shown;
    for (const Step& step : steps) {
        g_told.clear();
        (w.*step.handler)();
        if (step.group == nullptr) {
            QCOMPARE(
                std::count_if(g_told.begin(), g_told.end(),
                              [](const Told& t) { return t.type == QAccessible::ObjectCreated; }),
                0);
            continue;
        }
        shown << step.group->objectName();
        QCOMPARE(CountTold(step.group, QAccessible::ObjectCreated), 1);
        QCOMPARE(CountTold(step.inside, QAccessible::ObjectCreated), 1);
        const auto first = std::find_if(g_told.begin(), g_told.end(), [](const Told& t) {
            return t.type == QAccessible::ObjectCreated;
        });
        QVERIFY(first != g_told.end());
        QCOMPARE(first->object, step.group);
        // Only what is there: nothing hidden for good is told.
        QCOMPARE(CountTold(w.Edit8, QAccessible::ObjectCreated), 0);
        const QStringList children = ClientChildren(w);
        for (const QString& group : groups) {
            QCOMPARE(children.contains(group), shown.contains(group));
        }
        QAccessibleInterface* iface = Interface(step.group);
        QVERIFY(!iface->state().invisible);
    }
}

void TestAccessibility::decorationLeftOut() {
    // The "==>>" before each sensitivity field is drawn, not read: it is in
    // no container's children, so flat review does not say "equals equals
    // greater greater".
    std::vector<QAccessibleInterface*> found;
    Walk(Interface(m_window.get()), found);
    for (QAccessibleInterface* iface : found) {
        const QString name = iface->text(QAccessible::Name);
        QVERIFY2(!name.contains(QLatin1String("==>")), qPrintable(name));
    }
    for (QWidget* arrow :
         {static_cast<QWidget*>(m_window->Label11), static_cast<QWidget*>(m_window->Label6)}) {
        QAccessibleInterface* group = Interface(arrow->parentWidget());
        QCOMPARE(group->indexOfChild(Interface(arrow)), -1);
    }
    // The fields beside them still are.
    QVERIFY(Interface(m_window->GroupBox6)->indexOfChild(Interface(m_window->Edit7)) >= 0);
}

void TestAccessibility::readyAnnouncedOnce() {
    // Once the reveal has shown everything and the start-up refresh is done,
    // the window says it is ready, once.
    TpnlVisorPri w;
    for (Timer* timer : {w.Timer1, w.Timer8}) timer->SetEnabled(false);
    g_told.clear();
    for (auto step :
         {&TpnlVisorPri::Timer3Timer, &TpnlVisorPri::Timer4Timer, &TpnlVisorPri::Timer5Timer,
          &TpnlVisorPri::Timer6Timer, &TpnlVisorPri::Timer7Timer}) {
        (w.*step)();
    }
    QCOMPARE(CountAnnounced(), 0);
    w.Timer2Timer();
    QCOMPARE(CountAnnounced(), 1);
    QCOMPARE(Announced(&w), QString::fromUtf8(kReadyText));
    w.Timer2Timer();
    QCOMPARE(CountAnnounced(), 1);
}

void TestAccessibility::hostileTextCalls_data() {
    // Calls as any client may make them, on "12345": every offset clamped to
    // the text (a start after the end is the range the other way round);
    // what the text then holds, and where the caret is.
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("delete everything") << "delete" << INT_MIN << INT_MAX << "" << 0;
    QTest::newRow("delete reversed") << "delete" << 4 << 1 << "15" << 1;
    QTest::newRow("delete past the end") << "delete" << 6 << INT_MAX << "12345" << 5;
    QTest::newRow("delete from -1") << "delete" << -1 << 2 << "345" << 0;
    QTest::newRow("insert before the start") << "insert" << INT_MIN << 0 << "yz12345" << 2;
    QTest::newRow("insert past the end") << "insert" << INT_MAX << 0 << "12345yz" << 7;
    QTest::newRow("replace everything") << "replace" << INT_MAX << INT_MIN << "yz" << 2;
    QTest::newRow("replace inside") << "replace" << 1 << 3 << "1yz45" << 3;
    QTest::newRow("select everything") << "select" << INT_MIN << INT_MAX << "12345" << 5;
    QTest::newRow("select reversed") << "select" << INT_MAX << INT_MIN << "12345" << 5;
    QTest::newRow("caret before the start") << "caret" << INT_MIN << 0 << "12345" << 0;
    QTest::newRow("caret past the end") << "caret" << INT_MAX << 0 << "12345" << 5;
    QTest::newRow("scroll past the end") << "scroll" << INT_MIN << INT_MAX << "12345" << 5;
}

void TestAccessibility::hostileTextCalls() {
    // On an edit field and on a drop-down box's text alike; no call leaves an
    // undo record (a client setting long texts again and again would have it
    // grow without bound).
    QFETCH(QString, call);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, text);
    QFETCH(int, caret);
    TpnlVisorPri& w = *m_window;
    for (QLineEdit* edit : {static_cast<QLineEdit*>(w.Edit3), w.ComboBox1->lineEdit()}) {
        edit->setText(QStringLiteral("12345"));
        QAccessibleInterface* iface = Interface(edit);
        QAccessibleTextInterface* textIface = iface->textInterface();
        QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
        QVERIFY(textIface != nullptr && editable != nullptr);
        if (call == QLatin1String("delete")) editable->deleteText(a, b);
        if (call == QLatin1String("insert")) editable->insertText(a, QStringLiteral("yz"));
        if (call == QLatin1String("replace")) editable->replaceText(a, b, QStringLiteral("yz"));
        if (call == QLatin1String("select")) textIface->setSelection(0, a, b);
        if (call == QLatin1String("caret")) textIface->setCursorPosition(a);
        if (call == QLatin1String("scroll")) textIface->scrollToSubstring(a, b);
        QCOMPARE(edit->text(), text);
        QCOMPARE(textIface->cursorPosition(), caret);
        QVERIFY(!edit->isUndoAvailable());
        if (call == QLatin1String("select")) {
            int start = -1, end = -1;
            textIface->selection(0, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, 5);
        }
    }
    // A drop-down box's text is no shorter than a field's.
    QCOMPARE(w.ComboBox1->lineEdit()->maxLength(), w.Edit3->maxLength());
}

void TestAccessibility::characterRectangles_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << QStringLiteral("12,5 dBu");
    QTest::newRow("right to left") << QStringLiteral("שלום 12");
    QTest::newRow("surrogate pairs") << QStringLiteral("8\U0001D11E9\U0001F600");
}

void TestAccessibility::characterRectangles() {
    // Each character's rectangle on the screen, from the field's line
    // layout: inside the field's row, each one wide, none overlapping; the
    // caret's character starts at the caret; a range is the union of its
    // characters; outside the text, nothing.
    QFETCH(QString, text);
    TpnlVisorPri& w = *m_window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QLineEdit* edit = w.Edit5;
    edit->setText(text);
    edit->setCursorPosition(0);
    QAccessibleTextInterface* iface = Interface(edit)->textInterface();
    const QRect field(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    QRect all;
    int widths = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QRect rect = iface->characterRect(i);
        QVERIFY2(rect.width() > 0 && rect.height() > 0, qPrintable(QString::number(i)));
        QVERIFY(rect.top() >= field.top() && rect.bottom() <= field.bottom());
        if (!text[i].isLowSurrogate()) widths += rect.width();
        all |= rect;
    }
    // The characters side by side: their widths add up to the whole (within
    // a pixel of rounding each).
    const int pieces =
        int(std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); }));
    QVERIFY2(std::abs(all.width() - widths) <= pieces,
             qPrintable(QStringLiteral("%1 vs %2").arg(all.width()).arg(widths)));
    auto* pieceText = dynamic_cast<PieceTextInterface*>(iface);
    QVERIFY(pieceText != nullptr);
    QVERIFY(std::abs(pieceText->RangeRect(0, int(text.size())).width() - all.width()) <= 1);
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect first = iface->characterRect(0);
    const int caretX = edit->mapToGlobal(caret.center()).x();
    QVERIFY2(
        std::abs(first.left() - caretX) <= 1 || std::abs(first.right() + 1 - caretX) <= 1,
        qPrintable(QStringLiteral("%1 %2 %3").arg(first.left()).arg(first.right()).arg(caretX)));
    for (int outside : {INT_MIN, -1, int(text.size()), INT_MAX}) {
        QVERIFY(iface->characterRect(outside).isNull());
    }
    // Each character where the field itself puts the caret before it: one
    // of its edges (the left one in left-to-right text) at the caret.
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate()) continue;
        edit->setCursorPosition(i);
        const int at =
            edit->mapToGlobal(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()).x();
        const QRect rect = iface->characterRect(i);
        QVERIFY2(std::abs(rect.left() - at) <= 1 || std::abs(rect.right() + 1 - at) <= 1,
                 qPrintable(QStringLiteral("character %1 at %2-%3, the caret before it at %4")
                                .arg(i)
                                .arg(rect.left())
                                .arg(rect.right() + 1)
                                .arg(at)));
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

void TestAccessibility::dropDownEvents_data() {
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<bool>("namedByLabel");
    // What is told: the caret moved and the selection changed, for the box;
    // the box's value changed (AT-SPI tells it as a new name); the text
    // field's own new text.
    QTest::addColumn<bool>("caretMoves");
    QTest::addColumn<bool>("selections");
    QTest::addColumn<int>("valueChanges");
    QTest::addColumn<bool>("textChanges");
    QTestEventList caret;
    caret.addKeyClick(Qt::Key_End);
    caret.addKeyClick(Qt::Key_Left);
    caret.addKeyClick(Qt::Key_Home);
    QTestEventList select;
    select.addKeyClick(Qt::Key_End);
    select.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    QTestEventList row;
    row.addKeyClick(Qt::Key_Down);
    QTest::newRow("caret moves") << caret << true << true << false << 0 << false;
    QTest::newRow("selection") << select << true << false << true << 0 << false;
    // A row chosen is told by the text field's new text alone: the caret and
    // selection moves of the replaced text would have the row read in pieces.
    QTest::newRow("row chosen, box named by its label")
        << row << true << false << false << 0 << true;
    // A box named by its text: the name does change with the row.
    QTest::newRow("row chosen, box named by its text")
        << row << false << false << false << 1 << true;
    QTestEventList typed;
    typed.addKeyClick(Qt::Key_End);
    typed.addKeyClicks(QStringLiteral("zz"));
    typed.addKeyClick(Qt::Key_Left);
    QTest::newRow("typing and the caret after it") << typed << true << true << false << 0 << true;
}

void TestAccessibility::dropDownEvents() {
    // The box holds the focus while its text is edited, so its caret and
    // selection are told as the box's, which answers for the text; a row
    // chosen is not told as a new name where the box's name is its label.
    QFETCH(QTestEventList, keys);
    QFETCH(bool, namedByLabel);
    QFETCH(bool, caretMoves);
    QFETCH(bool, selections);
    QFETCH(int, valueChanges);
    QFETCH(bool, textChanges);
    TpnlVisorPri& w = *m_window;
    DropDown* box = w.ComboBox1;
    QLineEdit* text = box->lineEdit();
    if (!namedByLabel) box->setAccessibleName({});
    QCOMPARE(Name(box), namedByLabel ? QStringLiteral("Equipamento") : box->currentText());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    g_told.clear();

    keys.simulate(box);
    QCOMPARE(CountTold(box, QAccessible::TextCaretMoved) > 0, caretMoves);
    QCOMPARE(CountTold(box, QAccessible::TextSelectionChanged) > 0, selections);
    QCOMPARE(CountTold(box, QAccessible::ValueChanged), valueChanges);
    QCOMPARE(CountTold(text, QAccessible::TextCaretMoved), 0);
    QCOMPARE(CountTold(text, QAccessible::TextSelectionChanged), 0);
    QCOMPARE(CountTold(text, QAccessible::TextUpdated) +
                     CountTold(text, QAccessible::TextInserted) +
                     CountTold(text, QAccessible::TextRemoved) >
                 0,
             textChanges);

    // The box's text as its text field's: caret, selection and pieces.
    QAccessibleTextInterface* boxText = Interface(box)->textInterface();
    QVERIFY(boxText != nullptr);
    QCOMPARE(boxText->text(0, -1), text->text());
    QCOMPARE(boxText->cursorPosition(), text->cursorPosition());
    int start = -1, end = -1;
    boxText->selection(0, &start, &end);
    QCOMPARE(start, text->hasSelectedText() ? text->selectionStart() : 0);
    QCOMPARE(end, text->hasSelectedText() ? text->selectionEnd() : 0);

    // An edit field's caret is still its own.
    g_told.clear();
    w.Edit1->setFocus();
    QTRY_VERIFY(w.Edit1->hasFocus());
    QTest::keyClick(w.Edit1, Qt::Key_End);
    QTest::keyClick(w.Edit1, Qt::Key_Left);
    QCOMPARE(CountTold(w.Edit1, QAccessible::TextCaretMoved), 1);
}
