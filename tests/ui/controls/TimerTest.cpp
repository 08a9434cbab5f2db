#include <QtTest>
class TimerTest : public QObject { Q_OBJECT };
QTEST_MAIN(TimerTest)
#include "TimerTest.moc"
