#include <QtTest>
class ButtonsTest : public QObject { Q_OBJECT };
QTEST_MAIN(ButtonsTest)
#include "ButtonsTest.moc"
