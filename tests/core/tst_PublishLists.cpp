// What a send's result tells the listing lists: the states told for each list a listing is sent
// from and each kind of result, and the editor's publish telling them from its own completion,
// without its caller, for the dealer who asked only.

#include "OutboxSimFixture.h"

#include "core/ListReloadVersion.h"
#include "core/ListingRef.h"
#include "core/ListingState.h"
#include "core/NewCarBean.h"
#include "core/PublishOperations.h"
#include "tests/support/Waits.h"

#include <QList>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace outboxtest;

Q_DECLARE_METATYPE(ListingState)

namespace {

const QString kPublish = QStringLiteral("dadibasic/publish.api");

// The result of a send: accepted as a state (None: the service did not say), its answer lost,
// or refused.
struct Sent
{
    enum Kind { Accepted, Unknown, Refused } kind = Accepted;
    ListingState state;

    Result<PublishOutcome> result() const
    {
        switch (kind) {
        case Accepted:
            return Result<PublishOutcome>::ok(PublishOutcome{state, QStringLiteral("1001")});
        case Unknown:
            return Result<PublishOutcome>::failed(PublishOperations::unknownText(ListingState::OnSale),
                                                  FailureKind::ResultUnknown);
        case Refused:
            return Result<PublishOutcome>::failed(QStringLiteral("请完善车辆信息"), FailureKind::Refused);
        }
        return {};
    }
};

Sent acceptedAs(ListingState state)
{
    return {Sent::Accepted, state};
}
const Sent acceptedWithoutState{Sent::Accepted, ListingState::None};
const Sent unknown{Sent::Unknown, ListingState::None};
const Sent refused{Sent::Refused, ListingState::None};

// Every list's version now, in tab order.
QList<quint64> versions()
{
    QList<quint64> out;
    for (const ListingState state : ListingState::inTabOrder())
        out.append(ListReloadVersion::current(state));
    return out;
}

// The names of the lists whose version moved on since `before`, in tab order.
QStringList told(const QList<quint64> &before)
{
    QStringList out;
    const QList<ListingState> lists = ListingState::inTabOrder();
    const QList<quint64> now = versions();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        if (now.at(i) != before.at(i))
            out.append(lists.at(i).name());
    }
    return out;
}

// The names of the states in tab order, as told() gives them.
QStringList inTabOrder(const QList<ListingState> &states)
{
    QStringList out;
    for (const ListingState state : ListingState::inTabOrder()) {
        if (states.contains(state))
            out.append(state.name());
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Sent)

class tst_PublishLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statesTold_data();
    void statesTold();
    void publishTellsTheListsWithoutItsCaller();
    void publishTellsTheDealerWhoAskedOnly_data();
    void publishTellsTheDealerWhoAskedOnly();
};

void tst_PublishLists::statesTold_data()
{
    QTest::addColumn<bool>("outboxRow"); // an outbox row, else a listing of the service or a new one
    QTest::addColumn<ListingState>("from");
    QTest::addColumn<Sent>("sent");
    QTest::addColumn<QStringList>("states");
    const ListingState none = ListingState::None;
    const ListingState onSale = ListingState::OnSale;
    const ListingState draft = ListingState::Draft;
    const ListingState problem = ListingState::Problem;
    const ListingState expired = ListingState::Expired;
    const ListingState inReview = ListingState::InReview;
    const ListingState sold = ListingState::Sold;
    const QList<ListingState> every = ListingState::inTabOrder();
    const QList<ListingState> mayLandIn{onSale, draft, inReview};
    const auto row = [](const char *name, bool outboxRow, ListingState from, Sent sent,
                        QList<ListingState> states) {
        QTest::newRow(name) << outboxRow << from << sent << inTabOrder(states);
    };

    // A new listing (no list), saved as a draft or published.
    row("new, saved as a draft", false, none, acceptedAs(draft), {draft});
    row("new, published, under review", false, none, acceptedAs(inReview), {inReview});
    row("new, accepted without a state", false, none, acceptedWithoutState, every);
    row("new, result unknown", false, none, unknown, mayLandIn);
    row("new, refused", false, none, refused, {});
    // From the drafts.
    row("draft, published on sale", false, draft, acceptedAs(onSale), {draft, onSale});
    row("draft, saved as a draft again", false, draft, acceptedAs(draft), {draft});
    row("draft, accepted without a state", false, draft, acceptedWithoutState, every);
    row("draft, result unknown", false, draft, unknown, mayLandIn);
    row("draft, refused", false, draft, refused, {});
    // From on sale.
    row("on sale, changed on sale", false, onSale, acceptedAs(onSale), {onSale});
    row("on sale, changed under review", false, onSale, acceptedAs(inReview), {onSale, inReview});
    row("on sale, accepted without a state", false, onSale, acceptedWithoutState, every);
    row("on sale, result unknown", false, onSale, unknown, mayLandIn);
    row("on sale, refused", false, onSale, refused, {});
    // From under review.
    row("under review, uploaded under review", false, inReview, acceptedAs(inReview), {inReview});
    row("under review, uploaded on sale", false, inReview, acceptedAs(onSale), {inReview, onSale});
    row("under review, accepted without a state", false, inReview, acceptedWithoutState, every);
    row("under review, result unknown", false, inReview, unknown, mayLandIn);
    row("under review, refused", false, inReview, refused, {});
    // From the problem list.
    row("problem, uploaded under review", false, problem, acceptedAs(inReview), {problem, inReview});
    row("problem, accepted without a state", false, problem, acceptedWithoutState, every);
    row("problem, result unknown", false, problem, unknown, {problem, onSale, draft, inReview});
    row("problem, refused", false, problem, refused, {});
    // From the expired list.
    row("expired, uploaded on sale", false, expired, acceptedAs(onSale), {expired, onSale});
    row("expired, accepted without a state", false, expired, acceptedWithoutState, every);
    row("expired, result unknown", false, expired, unknown, {expired, onSale, draft, inReview});
    row("expired, refused", false, expired, refused, {});
    // From the sold list.
    row("sold, accepted as sold", false, sold, acceptedAs(sold), {sold});
    row("sold, accepted without a state", false, sold, acceptedWithoutState, every);
    row("sold, result unknown", false, sold, unknown, {sold, onSale, draft, inReview});
    row("sold, refused", false, sold, refused, {});

    // An outbox row: its list shows the row, which every result changes.
    row("outbox row of the drafts, published on sale", true, draft, acceptedAs(onSale), {draft, onSale});
    row("outbox row on sale, accepted without a state", true, onSale, acceptedWithoutState, every);
    row("outbox row under review, result unknown", true, inReview, unknown, mayLandIn);
    row("outbox row of the drafts, refused", true, draft, refused, {draft});
    row("outbox row on sale, refused", true, onSale, refused, {onSale});
    row("outbox row under review, refused", true, inReview, refused, {inReview});
    row("outbox row of the problem list, refused", true, problem, refused, {problem});
    row("outbox row of the expired list, refused", true, expired, refused, {expired});
}

void tst_PublishLists::statesTold()
{
    QFETCH(bool, outboxRow);
    QFETCH(ListingState, from);
    QFETCH(Sent, sent);
    QFETCH(QStringList, states);
    const ListingRef listing = outboxRow ? ListingRef::outboxRow(QStringLiteral("7"))
                                         : ListingRef::onService(QStringLiteral("1001"));
    const QList<quint64> before = versions();
    PublishOperations::tellLists(listing, from, sent.result());
    QCOMPARE(told(before), states);
}

// The caller of a publish is gone before its answer comes (the editor left): the lists hear the
// answer all the same, and the completion is not called.
void tst_PublishLists::publishTellsTheListsWithoutItsCaller()
{
    SimOutbox s;
    QVERIFY(s.start());
    s.sim().failNext(kPublish, sim::SimFault::holdThenAnswer());
    auto caller = std::make_unique<QObject>();
    Reply r;
    // A draft of the service, saved as a draft again.
    PublishOperations::publish(NewCarBean::initWithCarDeatilBean(*sendableListing("离开后的草稿", "3", "")),
                               1, QString(), ListingState::Draft, into(r), caller.get());
    QTRY_COMPARE_WITH_TIMEOUT(s.sim().heldCount(), 1, LongWaitMs);
    caller.reset();
    const QList<quint64> before = versions();
    s.sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!told(before).isEmpty(), LongWaitMs);
    QVERIFY(SimHarness::waitUntilAnswered());
    QCOMPARE(told(before), QStringList{ListingState(ListingState::Draft).name()});
    QCOMPARE(r.calls, 0);
    QCOMPARE(s.sim().requestCount(kPublish), 1);
}

void tst_PublishLists::publishTellsTheDealerWhoAskedOnly_data()
{
    QTest::addColumn<bool>("anotherDealer"); // another dealer signed in since, else nobody
    QTest::newRow("another dealer signed in since") << true;
    QTest::newRow("signed out since") << false;
}

// The dealer who asked for a publish is no longer signed in when its answer comes: no list hears
// it, the lists of another dealer signed in since included; the caller still hears its result.
void tst_PublishLists::publishTellsTheDealerWhoAskedOnly()
{
    QFETCH(bool, anotherDealer);
    SimOutbox s;
    QVERIFY(s.start());
    s.sim().failNext(kPublish, sim::SimFault::holdThenAnswer());
    Reply r;
    PublishOperations::publish(NewCarBean::initWithCarDeatilBean(*sendableListing("换人后的草稿", "3", "")),
                               1, QString(), ListingState::Draft, into(r));
    QTRY_COMPARE_WITH_TIMEOUT(s.sim().heldCount(), 1, LongWaitMs);
    if (anotherDealer) {
        QVERIFY(s.harness.signIn(QStringLiteral("demo2")));
        QVERIFY(UserContentBean::getDate()->UserId() != s.userId);
    } else {
        SimHarness::clearSignInData();
    }
    const QList<quint64> before = versions();
    s.sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text()));
    QCOMPARE(r.outcome.listingState, ListingState(ListingState::Draft));
    QCOMPARE(told(before), QStringList());
}

QTEST_MAIN(tst_PublishLists)
#include "tst_PublishLists.moc"
