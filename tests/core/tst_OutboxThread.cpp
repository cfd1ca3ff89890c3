// The outbox statements of the operations the screens call (a list page's outbox rows, the ends
// of a send and of a publish) run off the main thread, and their completions still find the
// outbox as the work left it. Every statement the connection runs is traced with its thread.

#include "OutboxSimFixture.h"

#include "core/ListingOperations.h"
#include "core/PublishOperations.h"
#include "tests/support/TypedReply.h"
#include "tests/support/Waits.h"

#include <QMutex>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

using namespace outboxtest;

namespace {

// The routes the test arms a fault on with failNext; the operation column picks which one, so a
// refusal or a 500 lands on the request the chosen operation makes.
const QString kSend = QStringLiteral("dadibasic/AddOrUpdateDadi.api");
const QString kPublish = QStringLiteral("dadibasic/publish.api");

// The statements the connection runs while it lives, split by the thread they ran on.
class StatementTrace
{
public:
    // The trace is attached to the shared connection from construction on, so statements the setup
    // ran before it existed are not counted; sqlite3_trace_v2 keeps one callback per connection,
    // and this one replaces any set earlier.
    StatementTrace() : m_db(DbHelper::instance().db())
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementTrace::traced, this);
    }
    // Detaching matters because the callback was registered with `this`; a statement run after the
    // object is gone would otherwise reach freed memory.
    ~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    Q_DISABLE_COPY_MOVE(StatementTrace)

    QStringList onMainThread() const
    {
        // Statements can be traced from any thread while the test reads, so both getters take the
        // same mutex the callback takes and hand back a copy.
        const QMutexLocker lock(&m_mutex);
        return m_main;
    }
    int offMainThread() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_others;
    }

private:
    // SQLite calls this as each statement starts, with the prepared statement as `statement`; for
    // this event SQLite ignores the returned value.
    static int traced(unsigned, void *self, void *statement, void *)
    {
        auto *trace = static_cast<StatementTrace *>(self);
        // sqlite3_sql gives the text the statement was prepared from, so a failing compare of the
        // main-thread list prints the offending SQL.
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
        const QMutexLocker lock(&trace->m_mutex);
        // Main-thread statements are kept in full because the tests expect that list to be empty
        // and print it when it is not; the others are only counted.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            trace->m_main.append(sql);
        else
            ++trace->m_others;
        return 0;
    }

    sqlite3 *m_db;
    mutable QMutex m_mutex;
    QStringList m_main;
    // A count above zero proves the operation reached the database at all, so an empty main-thread
    // list cannot pass merely because nothing ran.
    int m_others = 0;
};

} // namespace

class tst_OutboxThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listPagesReadTheOutboxOffTheMainThread_data();
    void listPagesReadTheOutboxOffTheMainThread();
    void endsOfASendWriteOffTheMainThread_data();
    void endsOfASendWriteOffTheMainThread();
};

void tst_OutboxThread::listPagesReadTheOutboxOffTheMainThread_data()
{
    QTest::addColumn<bool>("pageOne");
    QTest::newRow("page 1") << true;
    QTest::newRow("search") << false;
}

void tst_OutboxThread::listPagesReadTheOutboxOffTheMainThread()
{
    QFETCH(bool, pageOne);
    SimOutbox s;
    QVERIFY(s.start());
    // Both rows are stored before the trace exists, so these setup writes on the main thread are
    // not held against the operation.
    const QString failed = storedListing(QStringLiteral("失败的"), QStringLiteral("3"), CarDBControl::Failed);
    const QString waiting =
        storedListing(QStringLiteral("等待的"), QStringLiteral("3"), CarDBControl::Waiting);
    QVERIFY(!failed.isEmpty() && !waiting.isEmpty());

    StatementTrace trace;
    Reply r;
    if (pageOne)
        ListingOperations::getPageOneCarList(ListingState::Draft, typedreply::toPair<ListingPage>(into(r)));
    else
        ListingOperations::searchCarList(ListingState::Draft, 1, QStringLiteral("等待"),
                                         typedreply::toPair<ListingPage>(into(r)));
    // The page arrives through the completion; LongWaitMs only bounds a hang.
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text()));
    QCOMPARE(trace.onMainThread(), QStringList());
    QVERIFY(trace.offMainThread() > 0);

    // The page has its outbox rows all the same.
    QVERIFY(r.result.canConvert<ListingPage>());
    const ListingPage page = r.result.value<ListingPage>();
    // Only the waiting row shows as waiting, and it reads as Sending even though it was stored as
    // Waiting.
    QCOMPARE(page.outbox.waiting.size(), 1);
    QCOMPARE(page.outbox.waiting.first()->id(), waiting);
    QCOMPARE(page.outbox.waiting.first()->value(QStringLiteral("submitType")).toString(),
             CarDBControl::Sending);
    // The unsent (failed) rows come only with page 1; a search returns no unsent list, so
    // has_value must equal pageOne.
    QCOMPARE(page.outbox.unsent.has_value(), pageOne);
    if (pageOne) {
        QCOMPARE(page.outbox.unsent->size(), 1);
        QCOMPARE(page.outbox.unsent->first()->id(), failed);
    }
}

void tst_OutboxThread::endsOfASendWriteOffTheMainThread_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("after"); // the row's outbox state when the completion comes
    // Accepted rows expect an empty scalar when the completion reads SUBMITTYPE; the refused and
    // cut-off rows expect "4".
    QTest::newRow("send accepted") << "send"
                                   << ""
                                   << "";
    QTest::newRow("send refused") << "send"
                                  << "refusal"
                                  << "4";
    QTest::newRow("send cut off") << "send"
                                  << "500"
                                  << "4";
    QTest::newRow("publish accepted") << "publish"
                                      << ""
                                      << "";
    QTest::newRow("publish cut off") << "publish"
                                     << "500"
                                     << "4";
}

void tst_OutboxThread::endsOfASendWriteOffTheMainThread()
{
    QFETCH(QString, operation);
    QFETCH(QString, fault);
    QFETCH(QString, after);
    SimOutbox s;
    QVERIFY(s.start());
    auto listing = sendableListing(QStringLiteral("发送的"), QStringLiteral("3"), CarDBControl::Waiting);
    listing->setPictureFilePathStr(storePhoto());
    listing->setPictureEditTypeStr(QStringLiteral("1"));
    QVERIFY(CarDBControl::SaveCarBeanToDb(listing));
    // takeForSending hands back the row to send; a null here means there was nothing to claim, and
    // the test stops.
    const CarMoreDeatilBeanPtr row = CarDBControl::takeForSending(listing->id());
    QVERIFY(row);
    const QString route = operation == QLatin1String("send") ? kSend : kPublish;
    if (fault == QLatin1String("refusal"))
        s.sim().failNext(route, sim::SimFault::refusal(QStringLiteral("车型信息不完整")));
    else if (fault == QLatin1String("500"))
        s.sim().failNext(route, sim::SimFault::empty500());

    StatementTrace trace;
    Reply r;
    // A visible start value, so a completion that never ran the lambda fails the compare showing
    // "not yet".
    QString stateWhenDone = QStringLiteral("not yet");
    // The state is read inside the completion, so the compare checks the outbox as the completion
    // found it, not as it stands after later work.
    const auto done = [&](const Result<PublishOutcome> &result) {
        stateWhenDone =
            RawDb().scalar(QStringLiteral("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL WHERE ID = ?"), row->id());
        into(r)(result);
    };
    const NewCarBeanPtr form = NewCarBean::initWithCarDeatilBean(*row);
    if (operation == QLatin1String("send"))
        PublishOperations::AddOrUpdateDadi(form, row->OperationType().toInt(), done);
    else // the editor's publish of a listing opened from this outbox row
        PublishOperations::publish(form, row->OperationType().toInt(), row->id(), ListingState::None, done);
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    // Only the rows without a fault expect success.
    QCOMPARE(r.succ, fault.isEmpty());
    QCOMPARE(stateWhenDone, after);
    QCOMPARE(trace.onMainThread(), QStringList());
    QVERIFY(trace.offMainThread() > 0);
}

QTEST_GUILESS_MAIN(tst_OutboxThread)
#include "tst_OutboxThread.moc"
