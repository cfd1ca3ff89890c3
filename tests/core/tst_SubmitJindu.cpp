/*
 * Checks SubmitJindu, which keeps one progress value for each listing state under a fixed key and
 * announces each set through the jinduChanged signal and through per-key observers tied to a
 * context object. Listing-state ids map to keys, but the sold state and unknown ids have none, so
 * setting through them changes nothing and returns false. Observers run inside the setting call,
 * only for their own key, and stop when their context object is deleted or when the returned
 * connection is disconnected.
 */
#include "core/SubmitJindu.h"

#include <QSignalSpy>
#include <QTest>

class tst_SubmitJindu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysByListState_data();
    void keysByListState();
    void onlyTheKeysObserversAreTold();
    void everySetNotifies();
    void soldChangesNothing();
    void observerGoesWithItsContext();
    void sharedInstance();
};

// States 1 to 6 each map to a key except 4, sold; id 0 is unknown and also has an empty key.
void tst_SubmitJindu::keysByListState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("key");
    QTest::newRow("on sale") << 1 << "zaishouJindu";
    QTest::newRow("off shelf") << 2 << "xiajiaJindu";
    QTest::newRow("draft") << 3 << "caogaoJindu";
    QTest::newRow("sold") << 4 << "";
    QTest::newRow("problem") << 5 << "wentiJindu";
    QTest::newRow("pending") << 6 << "daishenJindu";
    QTest::newRow("unknown") << 0 << "";
}

void tst_SubmitJindu::keysByListState()
{
    QFETCH(int, state);
    QFETCH(QString, key);
    QCOMPARE(SubmitJindu::keyForStatusType(ListingState::fromId(state)), key);
    SubmitJindu progress;
    // setJinduForStatusType returns true only when the state has a key to store under.
    QCOMPARE(progress.setJinduForStatusType(ListingState::fromId(state), 0.5), !key.isEmpty());
    if (!key.isEmpty())
        QCOMPARE(progress.valueForKey(key), 0.5);
}

void tst_SubmitJindu::onlyTheKeysObserversAreTold()
{
    SubmitJindu progress;
    QObject cell;
    QList<double> caogao, zaishou;
    progress.observe(SubmitJindu::CaogaoKey, &cell, [&](double v) { caogao << v; });
    progress.observe(SubmitJindu::ZaishouKey, &cell, [&](double v) { zaishou << v; });
    progress.setCaogaoJindu(0.37);
    // Told at once, in the setting call.
    QCOMPARE(caogao, QList<double>{0.37});
    QVERIFY(zaishou.isEmpty());
    QCOMPARE(progress.caogaoJindu(), 0.37);
    QCOMPARE(progress.zaishouJindu(), 0.0);
}

void tst_SubmitJindu::everySetNotifies()
{
    SubmitJindu progress;
    QSignalSpy spy(&progress, &SubmitJindu::jinduChanged);
    progress.setWentiJindu(0.2);
    // Setting the same value twice still signals twice, and the signal's first argument is the
    // key.
    progress.setWentiJindu(0.2);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), SubmitJindu::WentiKey);
}

void tst_SubmitJindu::soldChangesNothing()
{
    SubmitJindu progress;
    QSignalSpy spy(&progress, &SubmitJindu::jinduChanged);
    QVERIFY(!progress.setJinduForStatusType(ListingState::Sold, 0.9));
    // The sold key name is refused by setValueForKey as well, and the five real keys stay at 0.0.
    QVERIFY(!progress.setValueForKey(QStringLiteral("yishouJindu"), 0.9));
    QCOMPARE(spy.count(), 0);
    for (const QString &key : {SubmitJindu::ZaishouKey, SubmitJindu::CaogaoKey, SubmitJindu::XiajiaKey,
                               SubmitJindu::WentiKey, SubmitJindu::DaishenKey})
        QCOMPARE(progress.valueForKey(key), 0.0);
}

void tst_SubmitJindu::observerGoesWithItsContext()
{
    SubmitJindu progress;
    int calls = 0;
    auto *cell = new QObject;
    progress.observe(SubmitJindu::DaishenKey, cell, [&](double) { ++calls; });
    progress.setDaishenJindu(0.1);
    delete cell; // a released cell hears nothing more
    progress.setDaishenJindu(0.2);
    QCOMPARE(calls, 1);

    QObject reused;
    // observe returns the connection, so a caller can remove the observer without deleting its
    // context.
    const auto connection = progress.observe(SubmitJindu::DaishenKey, &reused, [&](double) { ++calls; });
    QObject::disconnect(connection); // a reused cell removes its observer
    progress.setDaishenJindu(0.3);
    QCOMPARE(calls, 1);
    // An unknown key gives a connection that tests false.
    QVERIFY(!progress.observe(QStringLiteral("nothing"), &reused, [](double) {}));
}

void tst_SubmitJindu::sharedInstance()
{
    // Every call returns the same instance, which starts at 0.0.
    QCOMPARE(SubmitJindu::sharedSubmitJindu(), SubmitJindu::sharedSubmitJindu());
    QCOMPARE(SubmitJindu::sharedSubmitJindu()->xiajiaJindu(), 0.0);
}

QTEST_GUILESS_MAIN(tst_SubmitJindu)
#include "tst_SubmitJindu.moc"
