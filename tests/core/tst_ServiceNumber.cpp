// The service's numbers, read one way: whatever size, sign or form a count, flag or time comes
// in, the reading clamps before it converts (no out-of-range conversion), and the readers of
// page counts, deleted flags and "time before" texts give sane answers for it.

#include "core/BaseBean.h"
#include "core/DealerResponse.h"
#include "core/EdReq.h"
#include "core/EntityHelper.h"
#include "core/ServiceNumber.h"
#include "core/UserContentBean.h"

#include "platform/Clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <limits>

namespace {
// These are the saturated results: a reading past either end of qint64 or int yields one of these
// instead of wrapping.
constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

// The value of "v" in {"v": <json>} as the JSON reader gives it.
QJsonValue jsonOf(const QByteArray &json)
{
    // The value is wrapped in an object because QJsonDocument parses only an object or array at
    // the top. A fragment that fails to parse leaves an empty object, whose "v" is undefined.
    return QJsonDocument::fromJson("{\"v\":" + json + "}").object().value(QLatin1String("v"));
}
} // namespace

// Checks that the number readers saturate rather than convert out of range. It also checks that
// page counts, the deleted flag and the time-before text built on those readers stay sane at the
// extremes.
class tst_ServiceNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readings_data();
    void readings();
    void doubles_data();
    void doubles();
    void pageCounts_data();
    void pageCounts();
    void deletedFlag_data();
    void deletedFlag();
    void timeBeforeVeryOldTimes_data();
    void timeBeforeVeryOldTimes();
};

// Numbers truncate toward zero (100.7 gives 100, -0.9 gives 0) and saturate: 2147483648 fits
// qint64 but reads as kMaxInt for int, and 9223372036854775808, one past qint64, reads as kMax64.
// Text reads only leading spaces, a sign and digits, so "100abc" is 100, "abc100" is 0, and
// "1e300" stops at the e and is 1. "inf" and "NaN" hold no digits and are 0. true is 1; false,
// null and lists are 0.
void tst_ServiceNumber::readings_data()
{
    QTest::addColumn<QByteArray>("json"); // the value as the service writes it
    QTest::addColumn<qint64>("as64");
    QTest::addColumn<int>("asInt");

    QTest::newRow("small") << QByteArray("41") << qint64(41) << 41;
    QTest::newRow("negative") << QByteArray("-5") << qint64(-5) << -5;
    QTest::newRow("fraction") << QByteArray("100.7") << qint64(100) << 100;
    QTest::newRow("negative fraction") << QByteArray("-0.9") << qint64(0) << 0;
    QTest::newRow("2^31") << QByteArray("2147483648") << qint64(2147483648LL) << kMaxInt;
    QTest::newRow("-2^31 - 1") << QByteArray("-2147483649") << qint64(-2147483649LL) << kMinInt;
    QTest::newRow("2^63 - 1") << QByteArray("9223372036854775807") << kMax64 << kMaxInt;
    QTest::newRow("2^63") << QByteArray("9223372036854775808") << kMax64 << kMaxInt;
    QTest::newRow("-2^63") << QByteArray("-9223372036854775808") << kMin64 << kMinInt;
    QTest::newRow("-2^63 - 1") << QByteArray("-9223372036854775809") << kMin64 << kMinInt;
    QTest::newRow("huge") << QByteArray("1e300") << kMax64 << kMaxInt;
    QTest::newRow("huge negative") << QByteArray("-1e300") << kMin64 << kMinInt;
    QTest::newRow("text") << QByteArray("\"41\"") << qint64(41) << 41;
    QTest::newRow("text with letters") << QByteArray("\"100abc\"") << qint64(100) << 100;
    QTest::newRow("letters first") << QByteArray("\"abc100\"") << qint64(0) << 0;
    QTest::newRow("text spaces and sign") << QByteArray("\"  -7x\"") << qint64(-7) << -7;
    QTest::newRow("text 2^31") << QByteArray("\"2147483648\"") << qint64(2147483648LL) << kMaxInt;
    QTest::newRow("text 2^63") << QByteArray("\"9223372036854775808\"") << kMax64 << kMaxInt;
    QTest::newRow("text -2^63") << QByteArray("\"-9223372036854775808\"") << kMin64 << kMinInt;
    QTest::newRow("text -2^63 - 1") << QByteArray("\"-9223372036854775809\"") << kMin64 << kMinInt;
    QTest::newRow("text of many digits")
        << QByteArray("\"" + QByteArray(400, '9') + "\"") << kMax64 << kMaxInt;
    QTest::newRow("text inf") << QByteArray("\"inf\"") << qint64(0) << 0;
    QTest::newRow("text NaN") << QByteArray("\"NaN\"") << qint64(0) << 0;
    QTest::newRow("text 1e300") << QByteArray("\"1e300\"") << qint64(1) << 1;
    QTest::newRow("empty text") << QByteArray("\"\"") << qint64(0) << 0;
    QTest::newRow("true") << QByteArray("true") << qint64(1) << 1;
    QTest::newRow("false") << QByteArray("false") << qint64(0) << 0;
    QTest::newRow("null") << QByteArray("null") << qint64(0) << 0;
    QTest::newRow("list") << QByteArray("[1]") << qint64(0) << 0;
}

void tst_ServiceNumber::readings()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, as64);
    QFETCH(int, asInt);
    const QJsonValue value = jsonOf(json);
    // The int reading clamps the same value the 64-bit reading gives, and the response reader must
    // match it.
    QCOMPARE(ServiceNumber::integer64(value), as64);
    QCOMPARE(ServiceNumber::integer(value), asInt);
    QCOMPARE(DealerResponse::integerValue(value), asInt);
    // The same value kept in a record field reads the same.
    QCOMPARE(ServiceNumber::integer64(value.toVariant()), as64);
}

// Doubles go straight to the converters: infinities saturate and NaN is 0. 2^63 as a double lies
// just past qint64, so it must clamp to kMax64 before any cast. -2^63 is in range and stays
// kMin64, and -2.5 truncates to -2.
void tst_ServiceNumber::doubles_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("as64");
    QTest::addColumn<int>("asInt");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("inf") << inf << kMax64 << kMaxInt;
    QTest::newRow("-inf") << -inf << kMin64 << kMinInt;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << qint64(0) << 0;
    QTest::newRow("2^63") << 9223372036854775808.0 << kMax64 << kMaxInt;
    QTest::newRow("-2^63") << -9223372036854775808.0 << kMin64 << kMinInt;
    QTest::newRow("2^31") << 2147483648.0 << qint64(2147483648LL) << kMaxInt;
    QTest::newRow("-2^31") << -2147483648.0 << qint64(-2147483648LL) << kMinInt;
    QTest::newRow("1e300") << 1e300 << kMax64 << kMaxInt;
    QTest::newRow("-1e300") << -1e300 << kMin64 << kMinInt;
    QTest::newRow("-2.5") << -2.5 << qint64(-2) << -2;
}

void tst_ServiceNumber::doubles()
{
    QFETCH(double, value);
    QFETCH(qint64, as64);
    QFETCH(int, asInt);
    QCOMPARE(ServiceNumber::toInt64(value), as64);
    QCOMPARE(ServiceNumber::toInt(value), asInt);
    // A double kept in a variant must read as the direct conversion does.
    QCOMPARE(ServiceNumber::integer64(QVariant(value)), as64);
}

// TotalCount comes from the saturating int reading, and the expected page counts are that total
// over EdReq::PageSize, rounded up. So "41 rows" reads as 41 and gives 3 pages, and a 20.9 total
// truncates to 20 and takes one page.
void tst_ServiceNumber::pageCounts_data()
{
    QTest::addColumn<QByteArray>("total");
    QTest::addColumn<int>("totalCount");
    QTest::addColumn<int>("pageCount");
    // This is the expected page count for a total clamped to kMaxInt.
    const int maxPages = kMaxInt / EdReq::PageSize + 1;
    QTest::newRow("1e300") << QByteArray("1e300") << kMaxInt << maxPages;
    // A total clamped to kMinInt must give no pages rather than a negative count.
    QTest::newRow("-1e300") << QByteArray("-1e300") << kMinInt << 0;
    QTest::newRow("2^63") << QByteArray("9223372036854775808") << kMaxInt << maxPages;
    QTest::newRow("2^31") << QByteArray("2147483648") << kMaxInt << maxPages;
    QTest::newRow("text 2^63") << QByteArray("\"9223372036854775808\"") << kMaxInt << maxPages;
    QTest::newRow("text with letters") << QByteArray("\"41 rows\"") << 41 << 3;
    QTest::newRow("fraction") << QByteArray("20.9") << 20 << 1;
}

void tst_ServiceNumber::pageCounts()
{
    QFETCH(QByteArray, total);
    QFETCH(int, totalCount);
    QFETCH(int, pageCount);
    const QJsonObject reply =
        QJsonDocument::fromJson("{\"Status\":100,\"Result\":[],\"TotalCount\":" + total + "}").object();
    // A row whose text fails to parse would leave an empty object; this check stops such a row
    // from passing unread.
    QVERIFY(!reply.isEmpty());
    const EdReqPtr page = EdReq::fromReply<UserContentBean>(reply);
    QCOMPARE(page->TotalCount(), totalCount);
    QCOMPARE(page->pageCount(), pageCount);
}

// isDr is true when dr reads as nonzero under the same rules. Infinities and 1e300 saturate to
// nonzero, and NaN reads 0. Text "inf" has no digits and is false, text "1e300" reads 1, and
// "0abc" reads 0. An unsigned 2^63, above qint64, clamps to kMax64 and is true.
void tst_ServiceNumber::deletedFlag_data()
{
    QTest::addColumn<QVariant>("dr");
    QTest::addColumn<bool>("deleted");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("text inf") << QVariant(QStringLiteral("inf")) << false;
    QTest::newRow("inf") << QVariant(inf) << true;
    QTest::newRow("-inf") << QVariant(-inf) << true;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
    QTest::newRow("1e300") << QVariant(1e300) << true;
    QTest::newRow("text 1e300") << QVariant(QStringLiteral("1e300")) << true;
    QTest::newRow("text 2^63") << QVariant(QStringLiteral("9223372036854775808")) << true;
    QTest::newRow("text with letters") << QVariant(QStringLiteral("1abc")) << true;
    QTest::newRow("text 0 with letters") << QVariant(QStringLiteral("0abc")) << false;
    QTest::newRow("2^63 as unsigned") << QVariant(qulonglong(9223372036854775808ULL)) << true;
}

void tst_ServiceNumber::deletedFlag()
{
    QFETCH(QVariant, dr);
    QFETCH(bool, deleted);
    auto bean = UserContentBean::create();
    bean->setDr(dr);
    QCOMPARE(bean->isDr(), deleted);
}

// Times below year 1 must give the same month count as year 1 itself, 2023*12+2 = 24278. The
// largest time, far in the future, reads as 刚刚. The epoch, 1970-01-01, is 54 years and 2 months
// back, which is 650 months.
void tst_ServiceNumber::timeBeforeVeryOldTimes_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<QString>("expected");
    // From 2024-03-05 12:00 Asia/Shanghai, the year 1 is 2023 years and 2 months back.
    const QString fromYearOne = QStringLiteral("%1个月前").arg(2023 * 12 + 2);
    QTest::newRow("smallest") << kMin64 << fromYearOne;
    QTest::newRow("year -200000000") << qint64(-6311520000000000000LL) << fromYearOne;
    QTest::newRow("largest") << kMax64 << QStringLiteral("刚刚");
    QTest::newRow("epoch") << qint64(0) << QStringLiteral("%1个月前").arg(54 * 12 + 2);
}

void tst_ServiceNumber::timeBeforeVeryOldTimes()
{
    QFETCH(qint64, msecs);
    QFETCH(QString, expected);
    const QTimeZone tz("Asia/Shanghai");
    // A fixed clock in Asia/Shanghai makes the expected month counts exact; resetting it
    // afterwards returns later code to the normal clock.
    Clock::setInstance(new FixedClock(QDateTime(QDate(2024, 3, 5), QTime(12, 0), tz), tz));
    QCOMPARE(EntityHelper::timeBeforeNew(msecs), expected);
    Clock::resetInstance();
}

QTEST_GUILESS_MAIN(tst_ServiceNumber)
#include "tst_ServiceNumber.moc"
