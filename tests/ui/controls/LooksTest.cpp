#include <QtTest>
class LooksTest : public QObject { Q_OBJECT };
QTEST_MAIN(LooksTest)
#include "LooksTest.moc"
