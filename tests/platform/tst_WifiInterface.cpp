/*
 * Tests how Settings overrides choose the interface that WifiInterface reports and Reachability
 * checks, the name of the environment variable behind each setting, and how the share's file-size
 * limit falls back to 64 MiB on bad input.
 */
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/WifiInterface.h"
#include "tests/support/TempHome.h"

#include <QTest>

// The photo share's network settings: which interface stands for Wi-Fi, what its address is,
// and how large a stored file may be.
class tst_WifiInterface : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loopbackStandsInForWifi()
    {
        TempHome home;
        Settings::setOverride(Settings::WifiInterface, QStringLiteral("lo"));
        QCOMPARE(WifiInterface::name(), QStringLiteral("lo"));
        QCOMPARE(WifiInterface::ipv4Address(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(Reachability::isWifiReachable());
        // A forced "no local network" stands for a lost Wi-Fi too.
        Reachability::setOverride(false, std::nullopt);
        QVERIFY(!Reachability::isWifiReachable());
    }

    void missingInterfaceHasNoAddress()
    {
        TempHome home;
        Settings::setOverride(Settings::WifiInterface, QStringLiteral("nosuch0"));
        // An unknown interface name gives a null address, and Wi-Fi counts as unreachable.
        QVERIFY(WifiInterface::ipv4Address().isNull());
        QVERIFY(!Reachability::isWifiReachable());
    }

    void settingNames()
    {
        QCOMPARE(Settings::environmentVariable(Settings::WifiInterface),
                 QStringLiteral("MORVALINE_WIFI_INTERFACE"));
        QCOMPARE(Settings::environmentVariable(Settings::WifiShareMaxFileMegabytes),
                 QStringLiteral("MORVALINE_WIFI_SHARE_MAX_FILE_MEGABYTES"));
    }

    void maxFileSize_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("bytes");
        // 64 MiB is 67108864 bytes, and "200" gives 209715200 bytes.
        QTest::newRow("default") << QString() << 64LL * 1024 * 1024;
        QTest::newRow("set") << QStringLiteral("200") << 200LL * 1024 * 1024;
        // Zero, a non-number and 100000 are all rejected, and each gives the default.
        QTest::newRow("zero falls back") << QStringLiteral("0") << 64LL * 1024 * 1024;
        QTest::newRow("not a number falls back") << QStringLiteral("lots") << 64LL * 1024 * 1024;
        QTest::newRow("too large falls back") << QStringLiteral("100000") << 64LL * 1024 * 1024;
    }
    void maxFileSize()
    {
        QFETCH(QString, value);
        QFETCH(qint64, bytes);
        TempHome home;
        // A null value leaves the setting unset, so the default is what gets tested.
        if (!value.isNull())
            Settings::setOverride(Settings::WifiShareMaxFileMegabytes, value);
        QCOMPARE(Settings::wifiShareMaxFileBytes(), bytes);
    }
};

QTEST_GUILESS_MAIN(tst_WifiInterface)
#include "tst_WifiInterface.moc"
