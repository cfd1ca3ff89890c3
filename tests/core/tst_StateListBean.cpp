/*
 * Checks how StateListBean turns a listing-stats reply into shown counts and into flags for new
 * drafts, new problems and new leads, and how BusinessTypeBean compares each lead type's time with
 * the last-seen time kept in the standard store. The flags read the store at the moment they are
 * asked, so the tests set stored times before or after building a bean to show that. A fixed clock
 * set once for the run makes "now" predictable for noteSeenNow, and every test starts from an
 * emptied store. Most cases are table-driven: a _data function lists the rows and the test of the
 * same name runs once per row.
 */
#include "core/BusinessTypeBean.h"
#include "core/EntityHelper.h"
#include "core/StateListBean.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

namespace {
// Anything that does not parse as an array is taken as an object, so malformed text gives an empty
// object.
QJsonValue parse(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

// Builds a lead type bean from a reply-shaped object through EntityHelper; only the BId and BTime
// vary between callers.
BusinessTypeBeanPtr leadType(int bid, const QString &time)
{
    return EntityHelper::getPersonnalBean<BusinessTypeBean>(
        QJsonObject{{"BId", bid}, {"BName", "买车"}, {"BTime", time}, {"BType", 1}});
}
} // namespace

class tst_StateListBean : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void shownCounts_data();
    void shownCounts();
    void absentCountReadsNothing();
    void newDraftAndProblem_data();
    void newDraftAndProblem();
    void businessTime_data();
    void businessTime();
    void replyWithoutLeadTypes();
    void haveNewBusiness_data();
    void haveNewBusiness();
    void newBusinessOverStoredTypes();
    void lastSeenOnlyMovesForward_data();
    void lastSeenOnlyMovesForward();
    void lastSeenNow();

private:
    // A single temporary home serves the whole run; init empties its store before each test
    // instead of making a new one.
    TempHome m_home;
};

void tst_StateListBean::initTestCase()
{
    // The clock stands still at one instant in the Asia/Shanghai zone, and lastSeenNow expects
    // exactly that instant back as text with minute precision.
    Clock::setInstance(new FixedClock(QDateTime(QDate(2014, 6, 2), QTime(9, 30), QTimeZone("Asia/Shanghai")),
                                      QTimeZone("Asia/Shanghai")));
}

void tst_StateListBean::init()
{
    // Removing every key keeps one row's stored times from reaching the next row.
    for (const QString &key : defaults().allKeys())
        defaults().removeObjectForKey(key);
}

// Counts above 99 are shown as "99+" whether they arrive as text or as a number: "100" and 250
// both give "99+", while 99 stays "99". Text that is not a number is passed through unchanged.
void tst_StateListBean::shownCounts_data()
{
    QTest::addColumn<QJsonValue>("count");
    QTest::addColumn<QString>("shown");

    QTest::newRow("0") << QJsonValue("0") << "0";
    QTest::newRow("99") << QJsonValue("99") << "99";
    QTest::newRow("100") << QJsonValue("100") << "99+";
    QTest::newRow("250 as a number") << QJsonValue(250) << "99+";
    QTest::newRow("99 as a number") << QJsonValue(99) << "99";
    QTest::newRow("not a number") << QJsonValue("多") << "多";
}

void tst_StateListBean::shownCounts()
{
    QFETCH(QJsonValue, count);
    QFETCH(QString, shown);

    // All six count fields go through their own getter, so each of them must follow the same
    // capping rule.
    const char *keys[] = {"OnSaleCount",  "DownCount",  "DraftCount",
                          "ProblemCount", "SaledCount", "ExamCarCount"};
    for (const char *key : keys) {
        const StateListBeanPtr stats = StateListBean::fromResult(QJsonObject{{key, count}});
        const QString read = QString::fromLatin1(key) == "OnSaleCount"    ? stats->OnSaleCount()
                             : QString::fromLatin1(key) == "DownCount"    ? stats->DownCount()
                             : QString::fromLatin1(key) == "DraftCount"   ? stats->DraftCount()
                             : QString::fromLatin1(key) == "ProblemCount" ? stats->ProblemCount()
                             : QString::fromLatin1(key) == "SaledCount"   ? stats->SaledCount()
                                                                          : stats->ExamCarCount();
        QCOMPARE(read, shown);
    }
}

void tst_StateListBean::absentCountReadsNothing()
{
    // A missing count reads as a null string, not "0". OnSaleCountStored keeps the raw "120", not
    // the capped form a shown count would give.
    const StateListBeanPtr stats = StateListBean::fromResult(parse(R"({"OnSaleCount":"120"})"));
    QVERIFY(stats->DraftCount().isNull());
    QCOMPARE(stats->OnSaleCountStored(), QStringLiteral("120"));
    QVERIFY(!stats->newAd());
    // The flags are computed, never filled by a reply.
    const StateListBeanPtr forged =
        StateListBean::fromResult(parse(R"({"newAd":true,"NewAd":true,"DraftCount":"0","DraftTime":""})"));
    QVERIFY(!forged->newAd());
    QVERIFY(!forged->newDraft());
}

// Both flags follow one rule. With nothing stored, a nonzero or absent count means new; a zero
// count is new only when the reply time is readable and after 2001. With a stored time, the flag
// is new only if the reply time is strictly later. An unreadable reply time is never new, and an
// unreadable stored time counts as never seen. For example, stored one minute before the reply
// time gives true, while stored equal to it gives false.
void tst_StateListBean::newDraftAndProblem_data()
{
    QTest::addColumn<QString>("stored"); // null: nothing stored
    QTest::addColumn<QJsonValue>("count"); // Undefined: the reply lacks it
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("isNew");

    QTest::newRow("first run with drafts") << QString() << QJsonValue("3") << "2014-05-01 10:00" << true;
    QTest::newRow("first run, count absent") << QString() << QJsonValue(QJsonValue::Undefined) << "" << true;
    QTest::newRow("first run, none, no time") << QString() << QJsonValue("0") << "" << false;
    QTest::newRow("first run, none, time after 2001")
        << QString() << QJsonValue("0") << "2014-05-01 10:00" << true;
    QTest::newRow("first run, none, time before 2001")
        << QString() << QJsonValue("0") << "1999-05-01 10:00" << false;
    QTest::newRow("stored earlier") << "2014-05-01 09:59" << QJsonValue("3") << "2014-05-01 10:00" << true;
    QTest::newRow("stored equal") << "2014-05-01 10:00" << QJsonValue("3") << "2014-05-01 10:00" << false;
    QTest::newRow("stored later") << "2014-05-02 08:00" << QJsonValue("3") << "2014-05-01 10:00" << false;
    QTest::newRow("unreadable reply time") << "2014-05-01 10:00" << QJsonValue("3") << "yesterday" << false;
    QTest::newRow("unreadable stored time") << "soon" << QJsonValue("0") << "2014-05-01 10:00" << true;
}

void tst_StateListBean::newDraftAndProblem()
{
    QFETCH(QString, stored);
    QFETCH(QJsonValue, count);
    QFETCH(QString, time);
    QFETCH(bool, isNew);

    // Draft and problem get the same count and time, so one row checks both flags.
    QJsonObject reply{{"DraftTime", time}, {"ProblemTime", time}};
    if (!count.isUndefined()) {
        reply.insert("DraftCount", count);
        reply.insert("ProblemCount", count);
    }
    if (!stored.isNull()) {
        defaults().setString(stored, StateListBean::OldDraftTimeKey);
        defaults().setString(stored, StateListBean::OldProblemTimeKey);
    }
    const StateListBeanPtr stats = StateListBean::fromResult(reply);
    QCOMPARE(stats->newDraft(), isNew);
    QCOMPARE(stats->newProblem(), isNew);

    // Each flag reads its own stored time at the moment it is asked.
    defaults().setString(QStringLiteral("2030-01-01 00:00"), StateListBean::OldDraftTimeKey);
    QVERIFY(!stats->newDraft());
    QCOMPARE(stats->newProblem(), isNew);
}

// BusinessTime is the newest BTime among the lead types whatever their order; an empty or
// non-array value falls back to the floor value in the last column.
void tst_StateListBean::businessTime_data()
{
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("newest");

    QTest::newRow("May then June")
        << R"([{"BId":1,"BTime":"2014-05-01 10:00"},{"BId":2,"BTime":"2014-06-01 09:00"}])"
        << "2014-06-01 09:00";
    QTest::newRow("June then May")
        << R"([{"BId":2,"BTime":"2014-06-01 09:00"},{"BId":1,"BTime":"2014-05-01 10:00"}])"
        << "2014-06-01 09:00";
    QTest::newRow("empty list") << "[]"
                                << "0001-01-01 00:00";
    QTest::newRow("not a list") << R"("")"
                                << "0001-01-01 00:00";
    // A null, a bare number and an object without BTime are skipped; an object with a BTime but no
    // BId still counts.
    QTest::newRow("odd elements") << R"([null,3,{"BId":4},{"BTime":"2014-01-02 03:04"}])"
                                  << "2014-01-02 03:04";
}

void tst_StateListBean::businessTime()
{
    QFETCH(QString, types);
    QFETCH(QString, newest);

    // The row text is wrapped in an object because a QJsonDocument holds only an object or an
    // array, and a row may be a bare JSON string.
    const QJsonValue value = QJsonDocument::fromJson("{\"v\":" + types.toUtf8() + "}").object().value("v");
    StateListBean stats;
    stats.setBusinessTypes(value);
    QCOMPARE(stats.BusinessTime(), newest);
    // The same through the reply.
    QCOMPARE(StateListBean::fromResult(QJsonObject{{"BusinessTypes", value}})->BusinessTime(), newest);
}

void tst_StateListBean::replyWithoutLeadTypes()
{
    // An empty BusinessTypes array gives the floor time and means no lead is new, while the other
    // fields of the same reply are still read.
    const StateListBeanPtr stats = StateListBean::fromResult(parse(R"({"OnSaleCount":"12","DraftCount":"0",
        "DraftTime":"2014-05-01 10:00","BusinessTypes":[]})"));
    QCOMPARE(stats->OnSaleCount(), QStringLiteral("12"));
    QCOMPARE(stats->DraftTime(), QStringLiteral("2014-05-01 10:00"));
    QCOMPARE(stats->BusinessTime(), QStringLiteral("0001-01-01 00:00"));
    QVERIFY(!stats->newBusiness());
}

// Each keyed lead type is listed with its fixed key. A lead is new only if its BTime is strictly
// later than the stored time, or if nothing is stored and the BTime is not empty. Types 5 and 8
// have no key and are never new.
void tst_StateListBean::haveNewBusiness_data()
{
    QTest::addColumn<int>("bid");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // null: nothing stored
    QTest::addColumn<QString>("btime");
    QTest::addColumn<bool>("isNew");

    QTest::newRow("type 1 newer") << 1 << "BUYCARTime"
                                  << "2014-05-01 10:00"
                                  << "2014-05-01 10:05" << true;
    QTest::newRow("type 1 equal") << 1 << "BUYCARTime"
                                  << "2014-05-01 10:00"
                                  << "2014-05-01 10:00" << false;
    QTest::newRow("type 1 older") << 1 << "BUYCARTime"
                                  << "2014-05-01 10:00"
                                  << "2014-04-30 23:59" << false;
    QTest::newRow("type 2 never seen") << 2 << "SellCarTime" << QString() << "2014-05-01 10:00" << true;
    QTest::newRow("type 3") << 3 << "ZhiHuanTime"
                            << "2014-05-01 10:00"
                            << "2014-05-01 10:01" << true;
    QTest::newRow("type 4") << 4 << "PingGuTime"
                            << "2014-05-01 10:00"
                            << "2014-05-01 10:01" << true;
    QTest::newRow("type 6") << 6 << "dijiaTime"
                            << "2014-05-01 10:00"
                            << "2014-05-01 10:01" << true;
    QTest::newRow("type 7") << 7 << "YuyueTime"
                            << "2014-05-01 10:00"
                            << "2014-05-01 10:01" << true;
    QTest::newRow("type 100") << 100 << "QiugouTime"
                              << "2014-05-01 10:00"
                              << "2014-05-01 10:01" << true;
    QTest::newRow("type 101") << 101 << "ErshoucheTime"
                              << "2014-05-01 10:00"
                              << "2014-05-01 10:01" << true;
    QTest::newRow("type 102") << 102 << "huanxincheTime"
                              << "2014-05-01 10:00"
                              << "2014-05-01 10:01" << true;
    QTest::newRow("type 5 has no key") << 5 << QString() << QString() << "2014-05-01 10:00" << false;
    QTest::newRow("unknown type") << 8 << QString() << QString() << "2014-05-01 10:00" << false;
    QTest::newRow("never seen, no time") << 1 << "BUYCARTime" << QString() << "" << false;
}

void tst_StateListBean::haveNewBusiness()
{
    QFETCH(int, bid);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, btime);
    QFETCH(bool, isNew);

    // The key mapping is checked first, so a wrong key fails here rather than showing up as a
    // wrong flag.
    QCOMPARE(BusinessTypeBean::lastSeenKey(bid), key);
    if (!stored.isNull())
        defaults().setString(stored, key);
    const BusinessTypeBeanPtr type = leadType(bid, btime);
    // bidValue gives back the BId as the int that went in.
    QCOMPARE(type->bidValue(), bid);
    QCOMPARE(type->haveNewBusiness(), isNew);
}

// newBusiness reads the lead types from the store and asks each one whether it has anything new.
void tst_StateListBean::newBusinessOverStoredTypes()
{
    // Nothing stored: nothing new.
    QVERIFY(!StateListBean().newBusiness());

    defaults().setString(QStringLiteral("2014-05-01 10:00"), QStringLiteral("BUYCARTime"));
    defaults().setString(QStringLiteral("2014-05-01 10:00"), QStringLiteral("SellCarTime"));
    // Type 5 has the latest time but no key, so it is ignored. Type 2 is stored with BId as the
    // text "2" and still matches its key, which the change below proves.
    defaults().setObject(parse(R"([{"BId":1,"BTime":"2014-05-01 10:00"},{"BId":5,"BTime":"2014-05-01 12:00"},
                                  {"BId":"2","BTime":"2014-05-01 09:00"}])"),
                         StateListBean::BusinessTypesKey);
    StateListBean stats;
    // Type 1 equals its seen time and type 2 is older than its seen time, so nothing is new.
    QVERIFY(!stats.newBusiness());
    // Moving type 2's seen time before its BTime makes it new on the same object, so the answer is
    // worked out on each call.
    defaults().setString(QStringLiteral("2014-04-30 10:00"), QStringLiteral("SellCarTime"));
    QVERIFY(stats.newBusiness());
}

// noteSeen stores a time only when it is readable and later than the stored one, or when nothing
// is stored yet. A type without a key writes nothing and reads back as a null string.
void tst_StateListBean::lastSeenOnlyMovesForward_data()
{
    QTest::addColumn<int>("bid");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<QString>("after");

    QTest::newRow("first look") << 1 << QString() << "2014-05-01 10:00"
                                << "2014-05-01 10:00";
    QTest::newRow("later") << 1 << "2014-05-01 10:00"
                           << "2014-05-01 10:05"
                           << "2014-05-01 10:05";
    QTest::newRow("earlier page keeps the stored time") << 1 << "2014-05-01 10:00"
                                                        << "2014-04-01 08:00"
                                                        << "2014-05-01 10:00";
    QTest::newRow("equal") << 6 << "2014-05-01 10:00"
                           << "2014-05-01 10:00"
                           << "2014-05-01 10:00";
    QTest::newRow("unreadable time") << 6 << "2014-05-01 10:00"
                                     << "garbage"
                                     << "2014-05-01 10:00";
    QTest::newRow("unreadable time, first look") << 6 << QString() << "garbage" << QString();
    QTest::newRow("type without a key") << 5 << QString() << "2014-05-01 10:00" << QString();
}

void tst_StateListBean::lastSeenOnlyMovesForward()
{
    QFETCH(int, bid);
    QFETCH(QString, stored);
    QFETCH(QString, seen);
    QFETCH(QString, after);

    const QString key = BusinessTypeBean::lastSeenKey(bid);
    if (!stored.isNull())
        defaults().setString(stored, key);
    BusinessTypeBean::noteSeen(bid, seen);
    QCOMPARE(BusinessTypeBean::lastSeenTime(bid), after);
    // A type without a key writes nothing anywhere.
    if (key.isNull()) {
        // lastSeenKey(5) is null, so the check runs over every keyed slot to show that none of
        // them was written.
        for (const QString &k : BusinessTypeBean::lastSeenKeys())
            QVERIFY(!defaults().contains(k));
    }
}

void tst_StateListBean::lastSeenNow()
{
    // noteSeenNow reports true after storing the fixed clock's current minute under type 7's key.
    QVERIFY(BusinessTypeBean::noteSeenNow(7));
    QCOMPARE(defaults().stringForKey(QStringLiteral("YuyueTime")), QStringLiteral("2014-06-02 09:30"));
    // A BTime equal to the stored minute is not new, and one minute later is new.
    QVERIFY(!leadType(7, QStringLiteral("2014-06-02 09:30"))->haveNewBusiness());
    QVERIFY(leadType(7, QStringLiteral("2014-06-02 09:31"))->haveNewBusiness());
}

QTEST_GUILESS_MAIN(tst_StateListBean)
#include "tst_StateListBean.moc"
