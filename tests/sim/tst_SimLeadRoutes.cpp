// The service's lead operations (pages of one lead type with their filters, marking a lead
// handled) and the statistics that summarise the dealership's listings and leads.

#include "DealerFixture.h"

#include <QtTest>

using namespace simtest;

namespace {

const QString kList = QStringLiteral("Buycar/GetBusinessList.api");
const QString kChange = QStringLiteral("Buycar/UpdateBusinessState.api");
// Every list query carries all five filter keys, and a filter that is not given is sent as "0",
// which the list treats as no filter on that key.
const QStringList kFilterKeys = {QStringLiteral("mbid"), QStringLiteral("serialId"), QStringLiteral("carID"),
                                 QStringLiteral("provinceId"), QStringLiteral("cityId")};

// Builds the list query in a fixed order: the five filters, then state, sjtype, dvaId, type and
// PageIndex. refusedQueries_data relies on this order when it removes entry 2.
Pairs leadQuery(int type, int sjtype, int state, const QMap<QString, QString> &filters, int page,
                const QString &dvaId = kDemoDva)
{
    Pairs query;
    for (const QString &key : kFilterKeys)
        query.append({key, filters.value(key, QStringLiteral("0"))});
    query.append({QStringLiteral("state"), QString::number(state)});
    query.append({QStringLiteral("sjtype"), QString::number(sjtype)});
    query.append({QStringLiteral("dvaId"), dvaId});
    query.append({QStringLiteral("type"), QString::number(type)});
    query.append({QStringLiteral("PageIndex"), QString::number(page)});
    return query;
}

} // namespace

class tst_SimLeadRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void pagesCoverTheWholeList();
    void refusedQueries_data();
    void refusedQueries();
    void markHandled();
    void statisticsMatchTheStock();

private:
    std::unique_ptr<DealerFixture> f;
};

void tst_SimLeadRoutes::init()
{
    f = std::make_unique<DealerFixture>();
    QVERIFY(f->start());
}

void tst_SimLeadRoutes::cleanup()
{
    f.reset();
}

void tst_SimLeadRoutes::filters_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sjtype");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("filterKeys"); // taken from the list's newest lead

    // state 1 is the default, 0 means all states and 2 means handled. sjtype 0 is the dealership's
    // own list and 1 the public list.
    QTest::newRow("own buyers, pending (the list's default)") << 1 << 0 << 1 << QStringList();
    QTest::newRow("own buyers, all states") << 1 << 0 << 0 << QStringList();
    QTest::newRow("own buyers, handled") << 1 << 0 << 2 << QStringList();
    QTest::newRow("own sellers, brand") << 2 << 0 << 0 << QStringList{QStringLiteral("mbid")};
    QTest::newRow("own sellers, series")
        << 2 << 0 << 0 << QStringList{QStringLiteral("mbid"), QStringLiteral("serialId")};
    QTest::newRow("own sellers, model")
        << 2 << 0 << 0
        << QStringList{QStringLiteral("mbid"), QStringLiteral("serialId"), QStringLiteral("carID")};
    QTest::newRow("own valuations, province") << 4 << 0 << 0 << QStringList{QStringLiteral("provinceId")};
    QTest::newRow("own valuations, city, pending")
        << 4 << 0 << 1 << QStringList{QStringLiteral("provinceId"), QStringLiteral("cityId")};
    QTest::newRow("public trade-ins") << 3 << 1 << 0 << QStringList();
    QTest::newRow("public appointments, brand and city")
        << 7 << 1 << 0 << QStringList{QStringLiteral("mbid"), QStringLiteral("cityId")};
    QTest::newRow("own loans (a type without a last-seen key)") << 5 << 0 << 0 << QStringList();
}

void tst_SimLeadRoutes::filters()
{
    QFETCH(int, type);
    QFETCH(int, sjtype);
    QFETCH(int, state);
    QFETCH(QStringList, filterKeys);

    // The expected result is built from the stored leads in the order the hooks return them,
    // applying the same state and equality filters the route must apply.
    const QList<QJsonObject> stored = f->hooks().leads(kDemoDva, sjtype, type);
    QVERIFY(!stored.isEmpty());
    QMap<QString, QString> filters;
    // Filter values come from the first stored lead, so each row has at least one match. Adding
    // brand, then series, then model narrows the result step by step.
    for (const QString &key : filterKeys)
        filters.insert(key, stored.first().value(key).toString());

    QStringList expected;
    for (const QJsonObject &lead : stored) {
        // state 0 keeps every lead. Any other state must equal DealStatus as text.
        bool keep =
            state == 0 || lead.value(QStringLiteral("DealStatus")).toString() == QString::number(state);
        for (auto it = filters.cbegin(); it != filters.cend(); ++it)
            keep = keep && lead.value(it.key()).toString() == it.value();
        if (keep)
            expected.append(lead.value(QStringLiteral("Bid")).toString());
    }
    QVERIFY(!expected.isEmpty());

    const Reply reply = f->demoGet(kList, leadQuery(type, sjtype, state, filters, 1));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    // The total counts every match, while the rows hold only one page.
    QCOMPARE(totalCount(reply), int(expected.size()));
    QStringList bids;
    for (const QJsonValue value : resultRows(reply)) {
        const QJsonObject row = value.toObject();
        // Every row field is a JSON string, even those that look numeric, such as Bid and
        // DealStatus.
        for (const char *key :
             {"Bid", "DealStatus", "LinkName", "Phone", "Time", "Title", "Title2", "Title3"})
            QVERIFY2(row.value(QLatin1String(key)).isString(), key);
        QVERIFY(!row.value(QStringLiteral("Title")).toString().isEmpty());
        bids.append(row.value(QStringLiteral("Bid")).toString());
    }
    // Page one holds at most 20 rows in the hooks' stored order. mid(0, 20) also covers lists
    // shorter than a page.
    QCOMPARE(bids, expected.mid(0, 20));
}

void tst_SimLeadRoutes::pagesCoverTheWholeList()
{
    // The seed has 26 own buyer leads across all states. Pages of 20 give 20, then 6, then an
    // empty third page rather than an error.
    const Reply first = f->demoGet(kList, leadQuery(1, 0, 0, {}, 1));
    const Reply second = f->demoGet(kList, leadQuery(1, 0, 0, {}, 2));
    const Reply third = f->demoGet(kList, leadQuery(1, 0, 0, {}, 3));
    QCOMPARE(totalCount(first), 26);
    QCOMPARE(resultRows(first).size(), 20);
    QCOMPARE(resultRows(second).size(), 6);
    QCOMPARE(resultRows(third).size(), 0);
    QStringList times;
    // Times are compared as text in descending order, which matches time order only because the
    // format is fixed-width with the largest unit first.
    for (const QJsonValue row : resultRows(first) + resultRows(second))
        times.append(row.toObject().value(QStringLiteral("Time")).toString());
    QStringList sorted = times;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    QCOMPARE(times, sorted);
}

void tst_SimLeadRoutes::refusedQueries_data()
{
    QTest::addColumn<Pairs>("query");
    QTest::addColumn<bool>("asDemo2");
    QTest::addColumn<QString>("message");

    // Type 9 belongs to no dealership and type 3 is not one of demo2's, so both fail with the
    // lead-type message.
    QTest::newRow("a type of no dealership")
        << leadQuery(9, 0, 1, {}, 1) << false << QStringLiteral("商机类型");
    QTest::newRow("a type of another dealership")
        << leadQuery(3, 0, 1, {}, 1, kDemo2Dva) << true << QStringLiteral("商机类型");
    // sjtype 2, state 3 and PageIndex 0 are each refused, and the message names the parameter.
    QTest::newRow("list kind 2") << leadQuery(1, 2, 1, {}, 1) << false << QStringLiteral("sjtype");
    QTest::newRow("state 3") << leadQuery(1, 0, 3, {}, 1) << false << QStringLiteral("state");
    QTest::newRow("page 0") << leadQuery(1, 0, 1, {}, 0) << false << QStringLiteral("PageIndex");
    // A filter value that is not a number is refused, and mbid is named in the message.
    QTest::newRow("brand that is not a number")
        << leadQuery(1, 0, 1, {{QStringLiteral("mbid"), QStringLiteral("9 OR 1=1")}}, 1) << false
        << QStringLiteral("mbid");
    // The demo token used with demo2's dvaId is refused with the dealership-id message.
    QTest::newRow("another dealership")
        << leadQuery(1, 0, 1, {}, 1, kDemo2Dva) << false << QStringLiteral("车商编号");
    // Entry 2 of leadQuery's output is carID, so this row drops the model filter. A missing key is
    // refused instead of being read as "0".
    Pairs missing = leadQuery(1, 0, 1, {}, 1);
    missing.removeAt(2);
    QTest::newRow("no model filter") << missing << false << QStringLiteral("carID");
}

void tst_SimLeadRoutes::refusedQueries()
{
    QFETCH(Pairs, query);
    QFETCH(bool, asDemo2);
    QFETCH(QString, message);

    // asDemo2 picks the token, while the dvaId inside the query is set separately by each row.
    const Reply reply = f->get(kList, query, asDemo2 ? f->demo2Token : f->demoToken);
    QVERIFY(reply.statusText() != QLatin1String("100"));
    // The refusal message must name the offending parameter, and the message is printed if it does
    // not.
    QVERIFY2(reply.msg().contains(message), qPrintable(reply.msg()));
}

void tst_SimLeadRoutes::markHandled()
{
    // Sends a state change. An empty token means the demo token with the demo dvaId, and any other
    // token goes with demo2's dvaId. operateType defaults to "3", the only value accepted below.
    auto change = [&](const QString &bid, int sjtype, int type, const QString &token = QString(),
                      const QString &operate = QStringLiteral("3")) {
        return f->get(kChange,
                      {{QStringLiteral("operateType"), operate},
                       {QStringLiteral("sjtype"), QString::number(sjtype)},
                       {QStringLiteral("dvaId"), token.isEmpty() ? kDemoDva : kDemo2Dva},
                       {QStringLiteral("type"), QString::number(type)},
                       {QStringLiteral("id"), bid}},
                      token.isEmpty() ? f->demoToken : token);
    };
    // Returns the Bid of the first stored lead of that list and type with the given DealStatus, or
    // an empty string when there is none.
    auto firstWith = [&](int sjtype, int type, const QString &dealStatus) {
        for (const QJsonObject &lead : f->hooks().leads(kDemoDva, sjtype, type)) {
            if (lead.value(QStringLiteral("DealStatus")).toString() == dealStatus)
                return lead.value(QStringLiteral("Bid")).toString();
        }
        return QString();
    };

    const QString pending = firstWith(0, 2, QStringLiteral("1"));
    QVERIFY(!pending.isEmpty());
    // Counts pending own sellers before the change, to show that the lead leaves the pending list.
    const int pendingBefore = totalCount(f->demoGet(kList, leadQuery(2, 0, 1, {}, 1)));
    const Reply handled = change(pending, 0, 2);
    QCOMPARE(handled.statusText(), QStringLiteral("100"));
    // Result 1 means the lead changed, and its stored DealStatus moves from 1 to 2.
    QCOMPARE(handled.json().value(QStringLiteral("Result")).toInt(), 1);
    QCOMPARE(f->hooks().lead(kDemoDva, pending)->value(QStringLiteral("DealStatus")).toString(),
             QStringLiteral("2"));
    QCOMPARE(totalCount(f->demoGet(kList, leadQuery(2, 0, 1, {}, 1))), pendingBefore - 1);
    bool listed = false;
    for (const QJsonValue row : resultRows(f->demoGet(kList, leadQuery(2, 0, 2, {}, 1))))
        listed = listed || row.toObject().value(QStringLiteral("Bid")).toString() == pending;
    QVERIFY(listed);
    // Marking an already handled lead again still reports 1, not an error.
    QCOMPARE(change(pending, 0, 2).json().value(QStringLiteral("Result")).toInt(), 1);

    // A public lead is handled the same way; an expired or lost one cannot be.
    const QString publicLead = firstWith(1, 3, QStringLiteral("1"));
    QCOMPARE(change(publicLead, 1, 3).json().value(QStringLiteral("Result")).toInt(), 1);
    // Leads in states 4 and 5 still get status 100, but Result is 0 and their state stays the
    // same: this refusal is reported in Result, not in the status.
    for (const QString &state : {QStringLiteral("4"), QStringLiteral("5")}) {
        const QString gone = firstWith(0, 1, state);
        QVERIFY(!gone.isEmpty());
        const Reply refused = change(gone, 0, 1);
        QCOMPARE(refused.statusText(), QStringLiteral("100"));
        QCOMPARE(refused.json().value(QStringLiteral("Result")).toInt(), 0);
        QCOMPARE(f->hooks().lead(kDemoDva, gone)->value(QStringLiteral("DealStatus")).toString(), state);
    }

    // Wrong list kind, wrong type, unknown id, another change, another dealership: refused.
    const QString other = firstWith(0, 4, QStringLiteral("1"));
    // Each attempt must fail on status: sjtype 1 for an own lead, type 6 for a type 4 lead,
    // unknown id "1", operateType "2", and demo2's token.
    QVERIFY(change(other, 1, 4).statusText() != QLatin1String("100"));
    QVERIFY(change(other, 0, 6).statusText() != QLatin1String("100"));
    QVERIFY(change(QStringLiteral("1"), 0, 4).statusText() != QLatin1String("100"));
    QVERIFY(change(other, 0, 4, QString(), QStringLiteral("2")).statusText() != QLatin1String("100"));
    QVERIFY(change(other, 0, 4, f->demo2Token).statusText() != QLatin1String("100"));
    // After every refused attempt the lead is still pending.
    QCOMPARE(f->hooks().lead(kDemoDva, other)->value(QStringLiteral("DealStatus")).toString(),
             QStringLiteral("1"));
}

void tst_SimLeadRoutes::statisticsMatchTheStock()
{
    const QJsonObject stats = f->statistics(f->demoToken, kDemoDva);
    const struct
    {
        const char *key;
        int state;
    } counts[] = {{"OnSaleCount", 1}, {"DownCount", 2},    {"DraftCount", 3},
                  {"SaledCount", 4},  {"ProblemCount", 5}, {"ExamCarCount", 6}};
    for (const auto &count : counts)
        QCOMPARE(stats.value(QLatin1String(count.key)).toInt(),
                 f->hooks().listingCount(kDemoDva, count.state));
    // Fixes the seeded number of on-sale demo listings at 48.
    QCOMPARE(stats.value(QStringLiteral("OnSaleCount")).toInt(), 48);
    // DraftTime and ProblemTime equal the LastModifyTime of the first listing the hooks return in
    // states 3 and 5.
    QCOMPARE(stats.value(QStringLiteral("DraftTime")).toString(),
             f->hooks().listings(kDemoDva, 3).first().value(QStringLiteral("LastModifyTime")).toString());
    QCOMPARE(stats.value(QStringLiteral("ProblemTime")).toString(),
             f->hooks().listings(kDemoDva, 5).first().value(QStringLiteral("LastModifyTime")).toString());
    QVERIFY(!stats.value(QStringLiteral("CurrentTime")).toString().isEmpty());

    const QJsonArray types = stats.value(QStringLiteral("BusinessTypes")).toArray();
    // The demo dealership has eight lead types, with ids 1 to 7 and then 100 in that order. BType
    // is a layout code from 1 to 5.
    QCOMPARE(types.size(), 8);
    QList<int> ids;
    for (const QJsonValue value : types) {
        const QJsonObject type = value.toObject();
        const int id = type.value(QStringLiteral("BId")).toInt();
        ids.append(id);
        QVERIFY(!type.value(QStringLiteral("BName")).toString().isEmpty());
        const int layout = type.value(QStringLiteral("BType")).toInt();
        QVERIFY(layout >= 1 && layout <= 5);
        // BTime is the Time of the first stored own-list lead of that type.
        QCOMPARE(type.value(QStringLiteral("BTime")).toString(),
                 f->hooks().leads(kDemoDva, 0, id).first().value(QStringLiteral("Time")).toString());
    }
    QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5, 6, 7, 100}));

    // A new lead moves its type's time; the other dealership sees only its own.
    const QDateTime later = f->sim().store().now().addSecs(3600);
    // Adds a lead of type 6, which sits at index 5 of BusinessTypes.
    f->hooks().addLead(kDemoDva, 6, 0, later, QStringLiteral("询问底价: 大众速腾"));
    const QJsonArray updated =
        f->statistics(f->demoToken, kDemoDva).value(QStringLiteral("BusinessTypes")).toArray();
    // BTime is given to the minute as yyyy-MM-dd HH:mm, and type 5 at index 4 keeps its earlier
    // time.
    QCOMPARE(updated.at(5).toObject().value(QStringLiteral("BTime")).toString(),
             later.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    QCOMPARE(updated.at(4).toObject().value(QStringLiteral("BTime")),
             types.at(4).toObject().value(QStringLiteral("BTime")));

    // demo2 sees only its own six on-sale listings and its four lead types.
    const QJsonObject other = f->statistics(f->demo2Token, kDemo2Dva);
    QCOMPARE(other.value(QStringLiteral("OnSaleCount")).toInt(), 6);
    QCOMPARE(other.value(QStringLiteral("BusinessTypes")).toArray().size(), 4);
    // demo2's token cannot read the demo dealership's statistics.
    const Reply refused = f->get(QStringLiteral("Account/getstatistics.api"),
                                 {{QStringLiteral("DVAID"), kDemoDva}}, f->demo2Token);
    QVERIFY(refused.statusText() != QLatin1String("100"));
}

QTEST_GUILESS_MAIN(tst_SimLeadRoutes)
#include "tst_SimLeadRoutes.moc"
