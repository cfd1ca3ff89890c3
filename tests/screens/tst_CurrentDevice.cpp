// The phone question the lead cells ask before dialling.
#include "screens/CurrentDevice.h"

#include <QTest>

class tst_CurrentDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the rule as the code under test keeps it: a model name like "iPhone5,2" is a
    // phone and an empty name counts as one too, while tablets, music players, desktops and the
    // lower-case "iphone" are not.
    void isPhoneMachine_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<bool>("phone");
        QTest::newRow("phone") << "iPhone5,2" << true;
        QTest::newRow("unreadable name") << "" << true;
        QTest::newRow("tablet") << "iPad3,4" << false;
        QTest::newRow("music player") << "iPod5,1" << false;
        QTest::newRow("desktop machine") << "x86_64" << false;
        QTest::newRow("lower case") << "iphone" << false;
    }
    void isPhoneMachine()
    {
        QFETCH(QString, machine);
        QFETCH(bool, phone);
        QCOMPARE(CurrentDevice::isPhoneMachine(machine), phone);
    }

    // The no-argument form must report a phone on whatever machine runs these tests.
    void theApplicationIsAPhone() { QVERIFY(CurrentDevice::isPhone()); }
};

QTEST_GUILESS_MAIN(tst_CurrentDevice)
#include "tst_CurrentDevice.moc"
