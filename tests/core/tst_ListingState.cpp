/*
 * Tests ListingState, the value type for the six listing states, against a table of each state's
 * id, tab position, name, icon, toast after a send, and progress and seen-time keys. It also
 * checks that SubmitJindu::keyForStatusType and StateListBean::countOf agree with each state. Ids
 * outside 1 to 6 must give the default, invalid state with null texts. A statistics reply that
 * lacks a count gives a null text, and a count of 100 is shown capped.
 */
#include "core/ListingState.h"
#include "core/StateListBean.h"
#include "core/SubmitJindu.h"

#include <QJsonObject>
#include <QTest>

class tst_ListingState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachState_data();
    void eachState();
    void tabsInOrder();
    void unknownIds_data();
    void unknownIds();
    void countsOfAReplyWithout();
};

namespace {
// Statistics whose count of each state is 10 + its id.
QSharedPointer<StateListBean> statistics()
{
    // Counts are given as text and each state reads its own key; Draft, id 3, reads DraftCount
    // "13".
    return StateListBean::fromResult(QJsonObject{{"OnSaleCount", "11"},
                                                 {"DownCount", "12"},
                                                 {"DraftCount", "13"},
                                                 {"SaledCount", "14"},
                                                 {"ProblemCount", "15"},
                                                 {"ExamCarCount", "16"}});
}
} // namespace

void tst_ListingState::eachState_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("progressKey");
    QTest::addColumn<QString>("seenTimeKey");
    // Tab order differs from id order: ids 1 to 6 sit at tabs 0, 3, 1, 5, 2, 4.
    QTest::newRow("on sale") << 1 << 0 << "在售"
                             << "izaishou"
                             << "上传成功,请在在售列表中查看"
                             << "zaishouJindu"
                             << "";
    QTest::newRow("expired") << 2 << 3 << "过期"
                             << "iguoqi"
                             << "上传成功,请在过期列表中查看"
                             << "xiajiaJindu"
                             << "";
    QTest::newRow("draft") << 3 << 1 << "草稿"
                           << "icaogao"
                           << "上传成功,请在草稿列表中查看"
                           << "caogaoJindu"
                           << "oldDraftTime";
    // Sold has no progress key, and only draft and problem have a seen-time key; an empty text in
    // this table stands for a null key.
    QTest::newRow("sold") << 4 << 5 << "已售"
                          << "iyishou"
                          << "上传成功,请在已售列表中查看"
                          << ""
                          << "";
    QTest::newRow("problem") << 5 << 2 << "问题"
                             << "iwenti"
                             << "上传成功,请在问题列表中查看"
                             << "wentiJindu"
                             << "oldProblemTime";
    QTest::newRow("in review") << 6 << 4 << "待审"
                               << "idaishen"
                               << "上传成功,正在审核,请在待审列表中查看"
                               << "daishenJindu"
                               << "";
}

void tst_ListingState::eachState()
{
    QFETCH(int, id);
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(QString, toast);
    QFETCH(QString, progressKey);
    QFETCH(QString, seenTimeKey);

    const ListingState state = ListingState::fromId(id);
    QVERIFY(state.isValid());
    QCOMPARE(int(state.id()), id);
    QCOMPARE(state.tabIndex(), tab);
    // atTab must undo tabIndex for every state.
    QCOMPARE(ListingState::atTab(tab), state);
    QCOMPARE(state.name(), name);
    QCOMPARE(state.icon(), icon);
    QCOMPARE(state.sentToast(), toast);
    QCOMPARE(state.progressKey(), progressKey);
    // A key the table leaves out must be null, not merely empty.
    QCOMPARE(state.progressKey().isNull(), progressKey.isEmpty());
    QCOMPARE(SubmitJindu::keyForStatusType(state), progressKey);
    QCOMPARE(state.seenTimeKey(), seenTimeKey);
    QCOMPARE(state.seenTimeKey().isNull(), seenTimeKey.isEmpty());
    // With statistics(), id 4 (sold) reads "14".
    QCOMPARE(statistics()->countOf(state), QString::number(10 + id));
}

void tst_ListingState::tabsInOrder()
{
    const QList<ListingState> tabs = ListingState::inTabOrder();
    // inTabOrder yields exactly Count states, each sitting at its own tab index.
    QCOMPARE(tabs.size(), ListingState::Count);
    QStringList names;
    for (int i = 0; i < tabs.size(); ++i) {
        QCOMPARE(tabs.at(i).tabIndex(), i);
        names.append(tabs.at(i).name());
    }
    QCOMPARE(names, QStringList({"在售", "草稿", "问题", "过期", "待审", "已售"}));
    // A tab below 0, or at Count, gives the default, invalid state.
    QCOMPARE(ListingState::atTab(-1), ListingState());
    QCOMPARE(ListingState::atTab(ListingState::Count), ListingState());
}

void tst_ListingState::unknownIds_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("none") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("above the six") << 7;
    QTest::newRow("far off") << 100;
}

void tst_ListingState::unknownIds()
{
    QFETCH(int, id);
    const ListingState state = ListingState::fromId(id);
    QVERIFY(!state.isValid());
    QCOMPARE(state.id(), ListingState::None);
    QCOMPARE(state, ListingState());
    // Constructing from an out-of-range Id also yields the default state.
    QCOMPARE(ListingState(ListingState::Id(id)), ListingState());
    QCOMPARE(state.tabIndex(), -1);
    // Null texts: no name, no toast after a send (the senders show none), no keys.
    QVERIFY(state.name().isNull());
    QVERIFY(state.icon().isNull());
    QVERIFY(state.sentToast().isNull());
    QVERIFY(state.progressKey().isNull());
    QVERIFY(SubmitJindu::keyForStatusType(state).isNull());
    QVERIFY(state.seenTimeKey().isNull());
    // An invalid state has no count key, so countOf gives a null text.
    QVERIFY(statistics()->countOf(state).isNull());
}

void tst_ListingState::countsOfAReplyWithout()
{
    const QSharedPointer<StateListBean> empty = StateListBean::fromResult(QJsonObject());
    // A reply with none of the count keys gives a null count for every state, not "0".
    for (const ListingState state : ListingState::inTabOrder())
        QVERIFY2(empty->countOf(state).isNull(), qPrintable(state.name()));
    // A count of 100 is shown as "99+".
    QCOMPARE(StateListBean::fromResult(QJsonObject{{"OnSaleCount", "100"}})->countOf(ListingState::OnSale),
             QStringLiteral("99+"));
}

QTEST_GUILESS_MAIN(tst_ListingState)
#include "tst_ListingState.moc"
