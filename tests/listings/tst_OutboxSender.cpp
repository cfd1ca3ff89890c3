// The outbox sender behind the lists, against the local service and a real outbox database:
// one send at a time per state whatever the lists do, the chain through the waiting rows, the
// rows the service already accepted, and the toast of each answer.

#include "ListsFixture.h"

#include "tests/support/AnswerLossProxy.h"

#include "core/AccountContentBean.h"
#include "core/CarDBControl.h"
#include "core/OutboxSender.h"
#include "core/OutboxStore.h"
#include "core/PublishOperations.h"
#include "listings/CarListTypeCell.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"

#include <QSemaphore>

using namespace liststest;
using outboxtest::RawDb;
using outboxtest::sendableListing;

namespace {

const QString kSendRoute = QStringLiteral("dadibasic/AddOrUpdateDadi.api");

QString storeWaitingDraft(const QString &name)
{
    auto l = sendableListing(name, QStringLiteral("3"), CarDBControl::Waiting);
    return CarDBControl::SaveCarBeanToDb(l) ? l->id() : QString();
}

int sentNamedFor(SimOutbox &s, const QString &dvaId, const QString &name)
{
    int n = 0;
    for (const QJsonObject &l : s.hooks().listings(dvaId, 0))
        n += l.value(QStringLiteral("Fields")).toObject().value(QStringLiteral("CarName")).toString() == name;
    return n;
}

int sentNamed(SimOutbox &s, const QString &name)
{
    return sentNamedFor(s, s.dvaId, name);
}

// Signs the second dealership's dealer in on this phone; its DVAID.
QString signInSecondDealer(SimOutbox &s)
{
    if (!s.harness.signIn(QStringLiteral("demo2"), QStringLiteral("demo1234")))
        return QString();
    const QString dvaId = AccountContentBean::signedInDVAId();
    return dvaId == s.dvaId ? QString() : dvaId;
}

// The text of the outbox overlay's state label of a list row; empty when it has none.
QString overlayLabel(KXTableViewController *list, int row)
{
    auto *cell = qobject_cast<CarListTypeCell *>(list->ListTableView()->cellForRow(ui::IndexPath(0, row)));
    return cell && cell->submitTypeLabel() ? cell->submitTypeLabel()->text() : QString();
}

} // namespace

class tst_OutboxSender : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toastForResult_data();
    void toastForResult();
    void stateGivenAsTextShowsItsToast();
    void onePostForOverlappingLoadsAndAReplacedPager();
    void sendsTheWaitingRowsOneAfterTheOther();
    void goesOnWhenTheListIsGone();
    void acceptedRowsAreNeverShownNorResent();
    void failedSendIsShownAsFailed();
    void queuedRowIsSentForItsOwnDealerOnly();
    void sendResultIsToldToItsOwnDealerOnly();
    void rowsInFlightOfEveryDealerAreOfferedAgainAtStartUp();
    void lostAnswerAsksBeforeSendingAgain();
    void failedRowThatNeverLeftIsSentAgainAtOnce();
    void spoiltAnswerAfterTheServiceStoredItKeepsAsking_data();
    void spoiltAnswerAfterTheServiceStoredItKeepsAsking();
};

void tst_OutboxSender::toastForResult_data()
{
    QTest::addColumn<int>("state"); // the state the service gave the listing (0: none)
    QTest::addColumn<bool>("succ");
    QTest::addColumn<QString>("toast");
    QTest::newRow("1") << 1 << true << QStringLiteral("上传成功,请在在售列表中查看");
    QTest::newRow("2") << 2 << true << QStringLiteral("上传成功,请在过期列表中查看");
    QTest::newRow("3") << 3 << true << QStringLiteral("上传成功,请在草稿列表中查看");
    QTest::newRow("4") << 4 << true << QStringLiteral("上传成功,请在已售列表中查看");
    QTest::newRow("5") << 5 << true << QStringLiteral("上传成功,请在问题列表中查看");
    QTest::newRow("6") << 6 << true << QStringLiteral("上传成功,正在审核,请在待审列表中查看");
    QTest::newRow("other") << 9 << true << QString();
    QTest::newRow("none") << 0 << true << QString();
    QTest::newRow("failure") << 0 << false << QStringLiteral("编辑车辆失败,请检查网络");
}

void tst_OutboxSender::toastForResult()
{
    QFETCH(int, state);
    QFETCH(bool, succ);
    QFETCH(QString, toast);
    const Result<PublishOutcome> result =
        succ ? Result<PublishOutcome>::ok(PublishOutcome{ListingState::fromId(state), QString()})
             : Result<PublishOutcome>::failed(toast, FailureKind::Transport);
    QCOMPARE(OutboxSender::toastForResult(result), toast);
}

// The service may give the state as a text: the toast is that state's.
void tst_OutboxSender::stateGivenAsTextShowsItsToast()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString id = storeWaitingDraft(QStringLiteral("text state"));
    QVERIFY(!id.isEmpty());
    f.sim.sim().failNext(
        kSendRoute,
        sim::SimFault::reply(200, R"({"Status":100,"Msg":"","Result":{"DadiStatus":"3","DadiID":"77"}})"));
    QSignalSpy finished(OutboxSender::forState(ListingState::Draft), &OutboxSender::sendFinished);
    QVERIFY(f.openPager(1));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("上传成功,请在草稿列表中查看")),
                             LongWaitMs);
    QVERIFY(f.settle());
    QCOMPARE(sentNamed(f.sim, QStringLiteral("text state")), 0); // the answer was the one above
}

void tst_OutboxSender::onePostForOverlappingLoadsAndAReplacedPager()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString id = storeWaitingDraft(QStringLiteral("overlap"));
    QVERIFY(!id.isEmpty());
    f.sim.sim().failNext(kSendRoute, sim::SimFault::hold());
    QVERIFY(f.openPager(1));
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().requestCount(kSendRoute), 1, LongWaitMs);
    KXTableViewController *drafts = f.list(1);
    // The row shows as being sent, first.
    QCOMPARE(drafts->carListArray().first()->id(), id);
    QCOMPARE(drafts->carListArray().first()->submitType(), CarDBControl::Sending);

    // Two loads at once, then the dealer leaves and opens the pager again. A send starts in
    // the load's completion, so once the loads are over none can start any more.
    QSignalSpy started(OutboxSender::forState(ListingState::Draft), &OutboxSender::sendStarted);
    drafts->LoadDataList(1, true);
    drafts->LoadDataList(1, true);
    QVERIFY(f.settle());
    f.nav->popViewController(false);
    QVERIFY(f.openPager(1));
    QVERIFY(f.settle());
    QCOMPARE(started.count(), 0);
    QCOMPARE(f.sim.sim().requestCount(kSendRoute), 1);

    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs); // released once it is held

    f.sim.sim().releaseHeld(); // answered 503: the send failed
    QTRY_COMPARE_WITH_TIMEOUT(CarDBControl::getCarBeanFromDb(id)->submitType(), CarDBControl::Failed,
                              LongWaitMs);
    QVERIFY(f.settle());
    QCOMPARE(f.sim.sim().requestCount(kSendRoute), 1);
    QCOMPARE(sentNamed(f.sim, QStringLiteral("overlap")), 0);
}

void tst_OutboxSender::sendsTheWaitingRowsOneAfterTheOther()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString first = storeWaitingDraft(QStringLiteral("first"));
    const QString second = storeWaitingDraft(QStringLiteral("second"));
    f.sim.sim().failNext(kSendRoute, sim::SimFault::hold());
    QVERIFY(f.openPager(1));
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().requestCount(kSendRoute), 1, LongWaitMs);
    // One row at a time is being sent.
    KXTableViewController *drafts = f.list(1);
    int sending = 0;
    for (const CarListBeanPtr &row : drafts->carListArray())
        sending += row->submitType() == CarDBControl::Sending;
    QCOMPARE(sending, 1);
    QCOMPARE(CarDBControl::getCarBeanFromDb(second)->submitType(), CarDBControl::Waiting);

    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs); // released once it is held

    f.sim.sim().releaseHeld(); // the first fails, the second goes
    QTRY_COMPARE_WITH_TIMEOUT(sentNamed(f.sim, QStringLiteral("second")), 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("上传成功,请在草稿列表中查看")),
                             LongWaitMs);
    QVERIFY(f.settle());
    QVERIFY(!CarDBControl::getCarBeanFromDb(second));
    QCOMPARE(CarDBControl::getCarBeanFromDb(first)->submitType(), CarDBControl::Failed);
    // The list shows the failed row and no longer the sent one.
    const QStringList shown = dadiIds(drafts->carListArray());
    QVERIFY(shown.contains(QStringLiteral("local:") + first));
    QVERIFY(!shown.contains(QStringLiteral("local:") + second));
    QCOMPARE(f.sim.sim().requestCount(kSendRoute), 2);
}

void tst_OutboxSender::goesOnWhenTheListIsGone()
{
    ListsFixture f;
    QVERIFY(f.start());
    storeWaitingDraft(QStringLiteral("g1"));
    storeWaitingDraft(QStringLiteral("g2"));
    f.sim.sim().failNext(kSendRoute, sim::SimFault::hold());
    QVERIFY(f.openPager(1));
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().requestCount(kSendRoute), 1, LongWaitMs);
    f.nav->popViewController(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY_WITH_TIMEOUT(!f.pager, LongWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs); // released once it is held
    f.sim.sim().releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(sentNamed(f.sim, QStringLiteral("g2")), 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!OutboxSender::forState(ListingState::Draft)->isSending(), LongWaitMs);
}

void tst_OutboxSender::acceptedRowsAreNeverShownNorResent()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString id = storeWaitingDraft(QStringLiteral("accepted"));
    {
        RawDb raw;
        QVERIFY(
            raw.exec(QStringLiteral("UPDATE TB_CARMOREDEATIL SET SUBMITTYPE = '5' WHERE ID = '%1'").arg(id)));
    }
    QSignalSpy started(OutboxSender::forState(ListingState::Draft), &OutboxSender::sendStarted);
    QVERIFY(f.openPager(1));
    QVERIFY(f.settle());
    QCOMPARE(started.count(), 0);
    QVERIFY(!dadiIds(f.list(1)->carListArray()).contains(QStringLiteral("local:") + id));
    QCOMPARE(f.sim.sim().requestCount(kSendRoute), 0);
    QVERIFY(!OutboxSender::forState(ListingState::Draft)->offer(storedWaitingRows(ListingState::Draft)));
}

void tst_OutboxSender::failedSendIsShownAsFailed()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString id = storeWaitingDraft(QStringLiteral("refused"));
    f.sim.sim().failNext(kSendRoute, sim::SimFault::refusal(QStringLiteral("车型信息不完整")));
    QVERIFY(f.openPager(1));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("车型信息不完整")), LongWaitMs);
    QVERIFY(f.settle());
    const CarListBeanPtr row = f.list(1)->carListArray().first();
    QCOMPARE(row->id(), id);
    QCOMPARE(row->submitType(), CarDBControl::Failed);
}

// Dealer A's waiting row is taken while the outbox's database thread is busy and dealer B signs
// in before it is sent: it is not sent under B's dealership (nor at all while B is signed in);
// it waits for A and goes to A's dealership once A is back.
void tst_OutboxSender::queuedRowIsSentForItsOwnDealerOnly()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString dvaA = f.sim.dvaId;
    QVERIFY(!storeWaitingDraft(QStringLiteral("owner")).isEmpty());
    const QList<OutboxRow> waiting = storedWaitingRows(ListingState::Draft); // read for A
    // The database thread is busy with other work (which lets go of the database meanwhile).
    QSemaphore gate;
    OutboxStore::run<void>({},
                           [&gate] {
                               DbHelper::lock().unlock();
                               gate.acquire();
                               DbHelper::lock().lock();
                               return Result<void>::ok();
                           },
                           {});
    QVERIFY(OutboxSender::forState(ListingState::Draft)
                ->offer(waiting)); // A's row, taken once the thread is free
    const QString dvaB = signInSecondDealer(f.sim);
    QVERIFY(!dvaB.isEmpty());
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!OutboxSender::forState(ListingState::Draft)->isSending(), LongWaitMs);
    outboxtest::settleOutbox();
    QCOMPARE(sentNamedFor(f.sim, dvaB, QStringLiteral("owner")), 0);
    QCOMPARE(f.sim.sim().requestCount(kSendRoute), 0);

    QVERIFY(f.sim.harness.signIn());
    QVERIFY(f.openPager(1));
    QTRY_COMPARE_WITH_TIMEOUT(sentNamedFor(f.sim, dvaA, QStringLiteral("owner")), 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!OutboxSender::forState(ListingState::Draft)->isSending(), LongWaitMs);
    QCOMPARE(sentNamedFor(f.sim, dvaB, QStringLiteral("owner")), 0);
}

// A's send is held; B signs in and opens 草稿; A's send then succeeds: B hears nothing of it (no
// toast, no reload), and the listing is A's.
void tst_OutboxSender::sendResultIsToldToItsOwnDealerOnly()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString dvaA = f.sim.dvaId;
    QVERIFY(!storeWaitingDraft(QStringLiteral("told")).isEmpty());
    f.sim.sim().failNext(kSendRoute, sim::SimFault::holdThenAnswer());
    QVERIFY(f.openPager(1));
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().requestCount(kSendRoute), 1, LongWaitMs);

    const QString dvaB = signInSecondDealer(f.sim);
    QVERIFY(!dvaB.isEmpty());
    f.nav->popViewController(false);
    QVERIFY(f.openPager(1));
    KXTableViewController *drafts = f.list(1);
    QVERIFY(drafts && drafts->isViewLoaded());
    QSignalSpy loaded(drafts, &KXTableViewController::pageLoaded);
    QSignalSpy finished(OutboxSender::forState(ListingState::Draft), &OutboxSender::sendFinished);
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs); // released once it is held
    ToastRecord::clear(); // what A's answer tells B
    f.sim.sim().releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
    QCOMPARE(ToastRecord::texts(), QStringList());
    QVERIFY(f.settle());
    QCOMPARE(loaded.size(), 0);
    QCOMPARE(ToastRecord::texts(), QStringList());
    QCOMPARE(sentNamedFor(f.sim, dvaA, QStringLiteral("told")), 1);
    QCOMPARE(sentNamedFor(f.sim, dvaB, QStringLiteral("told")), 0);
}

// A's send was in flight when the process ended, with B signed in: the next start offers it
// to A again as failed ("重新发布"), and since it was handed over, it asks first.
void tst_OutboxSender::rowsInFlightOfEveryDealerAreOfferedAgainAtStartUp()
{
    ListsFixture f;
    QVERIFY(f.start());
    auto inFlight = sendableListing(QStringLiteral("in flight"), QStringLiteral("3"), CarDBControl::Sending);
    inFlight->setMayHaveBeenSent(QStringLiteral("1"));
    QVERIFY(CarDBControl::SaveCarBeanToDb(inFlight));
    QVERIFY(!signInSecondDealer(f.sim).isEmpty());
    // The next run starts with B signed in.
    CarDBControl::scheduleStartUpReset();
    CarDBControl::runDueStartUpReset();

    QVERIFY(f.sim.harness.signIn());
    QVERIFY(f.openPager(1));
    KXTableViewController *drafts = f.list(1);
    QCOMPARE(drafts->carListArray().value(0)->id(), inFlight->id());
    ui::Button *again = rowButton(drafts, 0, CarListTypeCell::SendAgain);
    QVERIFY(again);
    QCOMPARE(overlayLabel(drafts, 0), CarListTypeCell::MayHaveBeenSentText);
    QVERIFY(PhoneFixture::tap(again));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    QCOMPARE(ui::AlertView::visibleAlerts().first()->message(),
             PublishOperations::sendAgainQuestion(ListingState::Draft));
    QVERIFY(answerAlert(1));
    QTRY_COMPARE_WITH_TIMEOUT(sentNamed(f.sim, QStringLiteral("in flight")), 1, LongWaitMs);
}

// The service takes a send and its answer is lost: it is sent once, the row says its send may
// have gone through, and "重新发布" asks before it sends the listing again.
void tst_OutboxSender::lostAnswerAsksBeforeSendingAgain()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString id = storeWaitingDraft(QStringLiteral("lost"));
    QVERIFY(!id.isEmpty());
    AnswerLossProxy proxy(f.sim.harness.port());
    QVERIFY(proxy.start());
    proxy.loseAnswers(kSendRoute);
    QSignalSpy finished(OutboxSender::forState(ListingState::Draft), &OutboxSender::sendFinished);
    QVERIFY(f.openPager(1));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, AnswerLossProxy::lostAnswerWaitMs());
    QTRY_VERIFY_WITH_TIMEOUT(
        ToastRecord::texts().contains(PublishOperations::unknownText(ListingState::Draft)), LongWaitMs);
    QVERIFY(f.settle());
    QCOMPARE(f.sim.sim().requestCount(kSendRoute), 1);
    QCOMPARE(sentNamed(f.sim, QStringLiteral("lost")), 1);

    KXTableViewController *drafts = f.list(1);
    QTRY_VERIFY_WITH_TIMEOUT(rowButton(drafts, 0, CarListTypeCell::SendAgain), LongWaitMs);
    QCOMPARE(overlayLabel(drafts, 0), CarListTypeCell::MayHaveBeenSentText);
    // The dealer looks first: nothing is sent.
    QVERIFY(PhoneFixture::tap(rowButton(drafts, 0, CarListTypeCell::SendAgain)));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    QCOMPARE(ui::AlertView::visibleAlerts().first()->message(),
             PublishOperations::sendAgainQuestion(ListingState::Draft));
    QVERIFY(answerAlert(0));
    QVERIFY(f.settle());
    QCOMPARE(CarDBControl::getCarBeanFromDb(id)->submitType(), CarDBControl::Failed);
    QCOMPARE(f.sim.sim().requestCount(kSendRoute), 1);
    // Then decides to send it again.
    QVERIFY(PhoneFixture::tap(rowButton(drafts, 0, CarListTypeCell::SendAgain)));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    QVERIFY(answerAlert(1));
    QTRY_COMPARE_WITH_TIMEOUT(sentNamed(f.sim, QStringLiteral("lost")), 2, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!CarDBControl::getCarBeanFromDb(id), LongWaitMs);
}

// A failed row whose send surely never reached the service is offered as always: "发布失败",
// and "重新发布" sends it without a question.
void tst_OutboxSender::failedRowThatNeverLeftIsSentAgainAtOnce()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString id = [] {
        auto l = sendableListing(QStringLiteral("never left"), QStringLiteral("3"), CarDBControl::Failed);
        return CarDBControl::SaveCarBeanToDb(l) ? l->id() : QString();
    }();
    QVERIFY(!id.isEmpty());
    QVERIFY(f.openPager(1));
    KXTableViewController *drafts = f.list(1);
    QCOMPARE(overlayLabel(drafts, 0), QStringLiteral("发布失败"));
    QVERIFY(PhoneFixture::tap(rowButton(drafts, 0, CarListTypeCell::SendAgain)));
    QTRY_COMPARE_WITH_TIMEOUT(sentNamed(f.sim, QStringLiteral("never left")), 1, LongWaitMs);
    QCOMPARE(ui::AlertView::visibleAlerts().size(), 0);
}

void tst_OutboxSender::spoiltAnswerAfterTheServiceStoredItKeepsAsking_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("502 from a gateway")
        << 502 << QByteArray("<html>Bad Gateway</html>") << QByteArray("text/html");
    QTest::newRow("cut JSON") << 200 << QByteArray(R"({"Status":"100","Msg":"","Res)")
                              << QByteArray("application/json");
    QTest::newRow("JSON without Status")
        << 200 << QByteArray(R"({"Msg":"ok"})") << QByteArray("application/json");
    QTest::newRow("Status null") << 200 << QByteArray(R"({"Status":null,"Msg":"保存成功"})")
                                 << QByteArray("application/json");
    QTest::newRow("Status empty text")
        << 200 << QByteArray(R"({"Status":"","Msg":"保存成功"})") << QByteArray("application/json");
    QTest::newRow("Status [100]") << 200 << QByteArray(R"({"Status":[100],"Msg":"保存成功"})")
                                  << QByteArray("application/json");
    QTest::newRow("204") << 204 << QByteArray() << QByteArray("application/json");
}

// The service stores a listing on sale and its answer is spoilt on the way back. The row says
// the result is unknown, the toast and the question send the dealer to the lists a publish may
// have put it in (on sale or under review), and
// the mark outlives a resend the dealer confirmed that the service refused: the next "重新发布"
// asks again. A dealer who answers "取消" never has the car listed twice.
void tst_OutboxSender::spoiltAnswerAfterTheServiceStoredItKeepsAsking()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    ListsFixture f;
    QVERIFY(f.start());
    const QString id = [] {
        auto l = sendableListing(QStringLiteral("spoilt"), QStringLiteral("1"), CarDBControl::Waiting);
        return CarDBControl::SaveCarBeanToDb(l) ? l->id() : QString();
    }();
    QVERIFY(!id.isEmpty());
    f.sim.sim().failNext(kSendRoute, sim::SimFault::actThenReply(status, body, contentType));
    QSignalSpy finished(OutboxSender::forState(ListingState::OnSale), &OutboxSender::sendFinished);
    QVERIFY(f.openPager(0));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        ToastRecord::texts().contains(PublishOperations::unknownText(ListingState::OnSale)), LongWaitMs);
    QVERIFY(PublishOperations::unknownText(ListingState::OnSale).contains(QStringLiteral("在售或待审列表")));
    QCOMPARE(sentNamed(f.sim, QStringLiteral("spoilt")), 1);
    QCOMPARE(
        RawDb().scalar(
            "SELECT SUBMITTYPE || '/' || IFNULL(MAYHAVEBEENSENT, '') FROM TB_CARMOREDEATIL WHERE ID = ?", id),
        QStringLiteral("4/1"));

    KXTableViewController *onSale = f.list(0);
    QTRY_VERIFY_WITH_TIMEOUT(rowButton(onSale, 0, CarListTypeCell::SendAgain), LongWaitMs);
    QCOMPARE(overlayLabel(onSale, 0), CarListTypeCell::MayHaveBeenSentText);
    QVERIFY(PhoneFixture::tap(rowButton(onSale, 0, CarListTypeCell::SendAgain)));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    QCOMPARE(ui::AlertView::visibleAlerts().first()->message(),
             PublishOperations::sendAgainQuestion(ListingState::OnSale));
    QVERIFY(PublishOperations::sendAgainQuestion(ListingState::OnSale)
                .contains(QStringLiteral("在售或待审列表")));
    // The dealer confirms; the service is busy and refuses the resend.
    f.sim.sim().failNext(kSendRoute, sim::SimFault::refusal(QStringLiteral("系统繁忙,请稍后再试")));
    QVERIFY(answerAlert(1));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("系统繁忙,请稍后再试")),
                             LongWaitMs);
    QVERIFY(f.settle());
    // Still unknown: the first send may be on the service. The next "重新发布" asks again.
    QTRY_VERIFY_WITH_TIMEOUT(rowButton(onSale, 0, CarListTypeCell::SendAgain), LongWaitMs);
    QCOMPARE(overlayLabel(onSale, 0), CarListTypeCell::MayHaveBeenSentText);
    QVERIFY(PhoneFixture::tap(rowButton(onSale, 0, CarListTypeCell::SendAgain)));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    QCOMPARE(ui::AlertView::visibleAlerts().first()->message(),
             PublishOperations::sendAgainQuestion(ListingState::OnSale));
    QVERIFY(answerAlert(0));
    QVERIFY(f.settle());
    QCOMPARE(sentNamed(f.sim, QStringLiteral("spoilt")), 1);
    QCOMPARE(CarDBControl::getCarBeanFromDb(id)->submitType(), CarDBControl::Failed);
}

QTEST_MAIN(tst_OutboxSender)
#include "tst_OutboxSender.moc"
