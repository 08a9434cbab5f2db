#include <QtTest>
class ErrorBoxTest : public QObject { Q_OBJECT };
QTEST_MAIN(ErrorBoxTest)
#include "ErrorBoxTest.moc"
