// A process killed at random points while its draft list sends the outbox (two overlapping
// loads a round, the list's sender taking each waiting draft) loses no row and sends none
// twice; the next start-up turns the rows it left being sent into failed ones.

#include "tests/core/KillJournal.h"

#include "platform/Folders.h"
#include "platform/UserDefaults.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace outboxtest;

class tst_ListKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileTheListSends();
};

void tst_ListKill::killedWhileTheListSends()
{
    SimOutbox s;
    QVERIFY(s.start());
    QVERIFY(UserDefaults::standardUserDefaults().synchronize());
    OutboxStore::shutdown();

    const quint32 seed = qEnvironmentVariableIsSet("MORVALINE_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("MORVALINE_KILL_SEED"))
                             : QRandomGenerator::global()->generate();
    qInfo("kill points from seed %u (MORVALINE_KILL_SEED repeats them)", seed);
    QRandomGenerator random(seed);

    const QString journal = s.home.path() + "/journal.txt";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MORVALINE_HOME", Folders::dataRoot());
    env.insert("MORVALINE_DEALER_API_HOST", s.harness.hostText());
    // The list's page loads are signed with the test keys the service checks.
    env.insert("MORVALINE_API_SIGN_KEY", SimHarness::testConfig().apiSignKey);

    const int rounds = 8;
    for (int round = 0; round < rounds; ++round) {
        const int before = int(savedRows(journal).size());
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(LIST_KILL_HELPER), {QStringLiteral("k%1").arg(round), journal});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Let it save and send a few listings, then kill it somewhere inside the next one.
        const int target = before + 1 + int(random.bounded(3));
        QTRY_VERIFY_WITH_TIMEOUT(savedRows(journal).size() >= target || child.state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(child.state() == QProcess::Running, "the helper ended by itself");
        // A kill point in time, picked at random (the seed repeats it): the time passing is the test.
        QTest::qWait(int(random.bounded(150)));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        checkNothingLostOrSentTwice(s, savedRows(journal), QStringLiteral("k%1").arg(round));
        if (QTest::currentTestFailed()) {
            QFile f(journal);
            if (f.open(QIODevice::ReadOnly))
                qInfo().noquote() << "journal:\n" + QString::fromUtf8(f.readAll());
            return;
        }
    }

    // The next start: nothing stays "being sent", and still nothing is lost.
    const QList<Saved> saved = savedRows(journal);
    QVERIFY(saved.size() >= rounds);
    QVERIFY(CarDBControl::markRowsFailedAtStartUp());
    checkNothingLostOrSentTwice(s, saved, QStringLiteral("after"));
    QCOMPARE(RawDb().scalar("SELECT count(*) FROM TB_CARMOREDEATIL WHERE SUBMITTYPE IN ('2', '3')"),
             QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(tst_ListKill)
#include "tst_ListKill.moc"
