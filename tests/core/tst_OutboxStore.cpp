// The outbox off the main thread: work runs on the database thread in the order it was asked
// for, its result comes back on the main thread on a later turn, nothing comes to a guard that
// is gone (the work is still done), the dealer who asked is the one it acts for, and a failed
// statement comes back as a Storage failure with its text.

#include "OutboxFixture.h"

#include "core/OutboxStore.h"
#include "tests/support/Waits.h"

#include <QPointer>
#include <QTest>
#include <QThread>

using namespace outboxtest;

namespace {

QString submitTypeOf(const QString &rowId)
{
    return RawDb().scalar(QStringLiteral("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL WHERE ID = ?"), rowId);
}

const char *kRefuseUpdate = "CREATE TRIGGER refuse_update BEFORE UPDATE ON TB_CARMOREDEATIL "
                            "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END";
const char *kRefuseDelete = "CREATE TRIGGER refuse_delete BEFORE DELETE ON TB_CARMOREDEATIL "
                            "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END";

// A data folder of its own with the dealer "u1" signed in.
struct SignedInHome : OutboxHome
{
    SignedInHome() { signInAs(QStringLiteral("u1")); }
};

} // namespace

class tst_OutboxStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliveredOnTheMainThreadOnALaterTurn();
    void workRunsOffTheMainThread();
    void goneGuardHearsNothingButTheWorkIsDone();
    void writesAndReadsKeepTheirOrder();
    void takeForSendingGivesTheRowToOneCallerOnly();
    void actsForTheDealerWhoAsked();
    void failedStatementSurfacesAsAMessage_data();
    void failedStatementSurfacesAsAMessage();
    void endsOfASendActForTheRowsOwner();
    void afterQueuedRunsAfterEarlierWork();
};

void tst_OutboxStore::deliveredOnTheMainThreadOnALaterTurn()
{
    SignedInHome home;
    const QString id = storedListing(QStringLiteral("帕萨特"), QStringLiteral("3"), CarDBControl::Failed);
    QVERIFY(!id.isEmpty());

    bool delivered = false;
    bool onMainThread = false;
    CarMoreDeatilBeanPtr row;
    OutboxStore::loadRow(id, nullptr, [&](const Result<CarMoreDeatilBeanPtr> &r) {
        delivered = true;
        onMainThread = MainQueue::isMainThread();
        QVERIFY(r.isSuccess());
        row = r.value();
    });
    QVERIFY(!delivered); // never inside the call
    QTRY_VERIFY_WITH_TIMEOUT(delivered, LongWaitMs);
    QVERIFY(onMainThread);
    QVERIFY(row);
    QCOMPARE(row->CarTitle(), QStringLiteral("帕萨特"));

    // A row that is not stored: a success without a row.
    bool none = false;
    OutboxStore::loadRow(QStringLiteral("NOSUCHROW"), nullptr,
                         [&](const Result<CarMoreDeatilBeanPtr> &r) { none = r.isSuccess() && !r.value(); });
    QTRY_VERIFY_WITH_TIMEOUT(none, LongWaitMs);
}

void tst_OutboxStore::workRunsOffTheMainThread()
{
    SignedInHome home;
    QThread *ranOn = nullptr;
    bool delivered = false;
    OutboxStore::run<int>(
        nullptr,
        [&ranOn] {
            ranOn = QThread::currentThread();
            return Result<int>::ok(1);
        },
        [&](const Result<int> &) { delivered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(delivered, LongWaitMs);
    QVERIFY(ranOn);
    QVERIFY(ranOn != QThread::currentThread());
}

void tst_OutboxStore::goneGuardHearsNothingButTheWorkIsDone()
{
    SignedInHome home;
    const QString id = storedListing(QStringLiteral("速腾"), QStringLiteral("3"), CarDBControl::Failed);
    QVERIFY(!id.isEmpty());

    auto *screen = new QObject;
    bool heard = false;
    OutboxStore::moveSubmitType(id, {OutboxState::NotSubmitted, OutboxState::Failed}, OutboxState::Waiting,
                                screen, [&](const Result<bool> &) { heard = true; });
    delete screen;
    // Something asked later, without a guard, comes after it.
    bool later = false;
    OutboxStore::afterQueued({}, [&] { later = true; });
    QTRY_VERIFY_WITH_TIMEOUT(later, LongWaitMs);
    QCoreApplication::processEvents();
    QVERIFY(!heard);
    QCOMPARE(submitTypeOf(id), CarDBControl::Waiting);
}

void tst_OutboxStore::writesAndReadsKeepTheirOrder()
{
    SignedInHome home;
    const QString id = storedListing(QStringLiteral("迈腾"), QStringLiteral("3"), CarDBControl::Failed);
    QVERIFY(!id.isEmpty());

    // Requeue, cancel, requeue ... each move only from the state the one before left: every one
    // changes the row only when they run in the order asked.
    QList<int> order;
    QList<bool> moved;
    const int moves = 20;
    for (int i = 0; i < moves; ++i) {
        const bool requeue = i % 2 == 0;
        OutboxStore::moveSubmitType(id, {requeue ? OutboxState::Failed : OutboxState::Waiting},
                                    requeue ? OutboxState::Waiting : OutboxState::Failed, nullptr,
                                    [&order, &moved, i](const Result<bool> &r) {
                                        order.append(i);
                                        moved.append(r.isSuccess() && r.value());
                                    });
    }
    // A read asked after the writes sees the last of them.
    QString seen;
    OutboxStore::sendingAndWaitingRows(
        ListingState::Draft, nullptr, [&](const Result<CarDBControl::OutboxRows> &r) {
            QVERIFY(r.isSuccess());
            seen = r->waiting.isEmpty() ? QStringLiteral("none") : r->waiting.first()->id();
            order.append(moves);
        });
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), moves + 1, LongWaitMs);
    for (int i = 0; i <= moves; ++i)
        QCOMPARE(order.at(i), i);
    QCOMPARE(moved, QList<bool>(moves, true));
    QCOMPARE(seen, QStringLiteral("none")); // an even number of moves: failed again
    QCOMPARE(submitTypeOf(id), CarDBControl::Failed);
}

void tst_OutboxStore::takeForSendingGivesTheRowToOneCallerOnly()
{
    SignedInHome home;
    const QString id = storedListing(QStringLiteral("高尔夫"), QStringLiteral("3"), CarDBControl::Waiting);
    QVERIFY(!id.isEmpty());

    int taken = 0, notTaken = 0;
    for (int i = 0; i < 5; ++i) {
        OutboxStore::takeForSending(id, nullptr, [&](const Result<CarMoreDeatilBeanPtr> &r) {
            QVERIFY(r.isSuccess());
            (r.value() ? taken : notTaken)++;
        });
    }
    QTRY_COMPARE_WITH_TIMEOUT(taken + notTaken, 5, LongWaitMs);
    QCOMPARE(taken, 1);
    QCOMPARE(submitTypeOf(id), CarDBControl::Sending);
}

void tst_OutboxStore::actsForTheDealerWhoAsked()
{
    SignedInHome home;
    const QString id = storedListing(QStringLiteral("途观"), QStringLiteral("3"), CarDBControl::Failed);
    QVERIFY(!id.isEmpty());

    Result<bool> moved = Result<bool>::failed(QStringLiteral("not yet"));
    bool done = false;
    OutboxStore::moveSubmitType(id, {OutboxState::Failed}, OutboxState::Waiting, nullptr,
                                [&](const Result<bool> &r) {
                                    moved = r;
                                    done = true;
                                });
    // Another dealer signs in before the work runs: it still acts for the one who asked ...
    signInAs(QStringLiteral("u2"));
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QVERIFY(moved.isSuccess());
    QVERIFY(moved.value());
    QCOMPARE(submitTypeOf(id), CarDBControl::Waiting);

    // ... and what the new dealer asks sees none of the first dealer's rows.
    bool read = false;
    OutboxStore::loadRow(id, nullptr,
                         [&](const Result<CarMoreDeatilBeanPtr> &r) { read = r.isSuccess() && !r.value(); });
    QTRY_VERIFY_WITH_TIMEOUT(read, LongWaitMs);
}

void tst_OutboxStore::failedStatementSurfacesAsAMessage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("move") << "move";
    QTest::newRow("delete") << "delete";
    QTest::newRow("read") << "read";
}

void tst_OutboxStore::failedStatementSurfacesAsAMessage()
{
    QFETCH(QString, operation);
    SignedInHome home;
    const QString id = storedListing(QStringLiteral("朗逸"), QStringLiteral("3"), CarDBControl::Failed);
    QVERIFY(!id.isEmpty());
    RawDb raw;
    QVERIFY(raw.exec(QString::fromLatin1(kRefuseUpdate)));
    QVERIFY(raw.exec(QString::fromLatin1(kRefuseDelete)));
    if (operation == QLatin1String("read"))
        QVERIFY(raw.exec(QStringLiteral("ALTER TABLE TB_CARMOREDEATIL RENAME TO TB_GONE")));

    std::optional<ApiFailure> failure;
    bool done = false;
    const auto heard = [&](const auto &r) {
        if (!r.isSuccess())
            failure = r.failure();
        done = true;
    };
    if (operation == QLatin1String("move"))
        OutboxStore::moveSubmitType(id, {OutboxState::Failed}, OutboxState::Waiting, nullptr, heard);
    else if (operation == QLatin1String("delete"))
        OutboxStore::deleteRow(id, nullptr, heard);
    else
        OutboxStore::outboxRows(ListingState::Draft, nullptr, heard);
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QVERIFY(failure);
    QCOMPARE(failure->kind, FailureKind::Storage);
    QCOMPARE(failure->message, OutboxStore::StorageFailureText);
    if (operation != QLatin1String("read"))
        QCOMPARE(submitTypeOf(id), CarDBControl::Failed); // nothing lost, nothing half done
}

void tst_OutboxStore::endsOfASendActForTheRowsOwner()
{
    SignedInHome home;
    const QString failedRow =
        storedListing(QStringLiteral("宝来"), QStringLiteral("3"), CarDBControl::Waiting);
    const QString acceptedRow =
        storedListing(QStringLiteral("捷达"), QStringLiteral("3"), CarDBControl::Waiting);
    QVERIFY(!failedRow.isEmpty() && !acceptedRow.isEmpty());
    QVERIFY(CarDBControl::takeForSending(failedRow));
    QVERIFY(CarDBControl::takeForSending(acceptedRow));
    signInAs(QStringLiteral("u2")); // the replies come after another dealer signed in

    int done = 0;
    OutboxStore::markFailed(failedRow, [&](const Result<void> &r) {
        QVERIFY(r.isSuccess());
        ++done;
    });
    OutboxStore::finishAccepted(acceptedRow, [&](const Result<void> &r) {
        QVERIFY(r.isSuccess());
        ++done;
    });
    QTRY_COMPARE_WITH_TIMEOUT(done, 2, LongWaitMs);
    QCOMPARE(submitTypeOf(failedRow), CarDBControl::Failed);
    QCOMPARE(RawDb().rowCount(), 1);
}

void tst_OutboxStore::afterQueuedRunsAfterEarlierWork()
{
    SignedInHome home;
    const QString id = storedListing(QStringLiteral("凌渡"), QStringLiteral("3"), CarDBControl::Waiting);
    QVERIFY(!id.isEmpty());
    QVERIFY(CarDBControl::takeForSending(id));
    OutboxStore::finishAccepted(id); // nobody waits for it
    QString seen = QStringLiteral("not yet");
    OutboxStore::afterQueued({}, [&] { seen = submitTypeOf(id); });
    QTRY_VERIFY_WITH_TIMEOUT(seen != QStringLiteral("not yet"), LongWaitMs);
    QCOMPARE(seen, QString()); // the row was gone by then
}

QTEST_GUILESS_MAIN(tst_OutboxStore)
#include "tst_OutboxStore.moc"
