// A program that ends while requests are in flight (held by the service, a photo still coming,
// more just asked for) ends cleanly: the network side is taken down with the application object,
// before the statics are destroyed, and no completion runs for a screen that is gone.

#include "tests/support/SimHarness.h"
#include "tests/support/TempHome.h"

#include <QProcess>
#include <QTest>

class tst_NetworkExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsCleanlyWithRequestsInFlight_data();
    void endsCleanlyWithRequestsInFlight();
};

void tst_NetworkExit::endsCleanlyWithRequestsInFlight_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("together"); // programs at a time
    // Requests the service holds and a photo coming a byte at a time, then more asked at the end.
    // Each program holds three of the service's eight workers.
    QTest::newRow("held") << true << 2;
    // The first requests of the process asked as it ends: Qt's HTTP thread starts and connects
    // while the process goes.
    QTest::newRow("asked at the end") << false << 6;
}

void tst_NetworkExit::endsCleanlyWithRequestsInFlight()
{
    QFETCH(bool, held);
    QFETCH(int, together);
    TempHome home;
    SimHarness harness;
    QVERIFY2(harness.start(), qPrintable(harness.errorString()));
    const QString heldRoute = QStringLiteral("Account/getstatistics.api");
    const QString photoRoute = QStringLiteral("ad/getadinfo.api");
    const QString photo = harness.sim().baseUrl() + QStringLiteral("/dealerapp/Pellinor/") + photoRoute;
    const int atExit = 8;

    // Several programs at a time, round after round: what goes wrong at exit goes wrong seldom.
    const int rounds = 8;
    for (int round = 0; round < rounds; ++round) {
        QList<QProcess *> children;
        for (int i = 0; i < together; ++i) {
            if (held) {
                harness.sim().failNext(heldRoute, sim::SimFault::hold());
                harness.sim().failNext(heldRoute, sim::SimFault::hold());
                harness.sim().failNext(photoRoute, sim::SimFault::drip(1));
            }
            auto *child = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MORVALINE_HOME"), home.path() + QStringLiteral("/child%1").arg(i));
            env.insert(QStringLiteral("MORVALINE_DEALER_API_HOST"), harness.hostText());
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const int heldBefore = harness.sim().heldCount();
            const int photosBefore = harness.sim().requestCount(photoRoute);
            child->start(QStringLiteral(NETWORK_EXIT_HELPER),
                         {held ? QStringLiteral("held") : QStringLiteral("asked"), heldRoute, photo,
                          QString::number(atExit)});
            QVERIFY2(child->waitForStarted(), qPrintable(child->errorString()));
            children.append(child);
            // Its event loop runs: what it is told next is what it does at the end.
            QTRY_VERIFY_WITH_TIMEOUT(child->canReadLine(), LongWaitMs);
            QCOMPARE(child->readLine(), QByteArray("ready\n"));
            // Its first requests are with the service before the next one starts.
            if (held) {
                QTRY_VERIFY_WITH_TIMEOUT(harness.sim().heldCount() == heldBefore + 2 &&
                                             harness.sim().requestCount(photoRoute) == photosBefore + 1,
                                         LongWaitMs);
            }
        }
        for (QProcess *child : children)
            child->write("end\n");
        for (QProcess *child : children) {
            QVERIFY(child->waitForFinished(LongWaitMs));
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QCOMPARE(child->exitCode(), 0);
            delete child;
        }
        harness.sim().releaseHeld();
        harness.sim().clearFaults();
        QTRY_COMPARE_WITH_TIMEOUT(harness.sim().heldCount(), 0, LongWaitMs);
    }
}

QTEST_GUILESS_MAIN(tst_NetworkExit)
#include "tst_NetworkExit.moc"
