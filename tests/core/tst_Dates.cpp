/*
 * Tests EntityHelper's date helpers against a FixedClock installed through Clock::setInstance,
 * which pins both "now" and the phone's time zone for each test. cleanup() runs after every test
 * function and calls Clock::resetInstance, so no fixed clock carries over into the next test. Most
 * tests set noon on 2024-03-05 with setClock, then check intervals, short display texts, "now"
 * text and relative-age texts against it. dateStrAtMidnightInAnotherZone builds its own clock so
 * that the UTC instant and the phone's day differ.
 */
#include "core/EntityHelper.h"
#include "platform/Clock.h"

#include <QTest>

namespace {
// Sets a fixed clock: the wall time `local` in `zone`.
void setClock(const QDate &date, const QTime &time, const QByteArray &zone)
{
    const QTimeZone tz(zone);
    // The instant is built in the same zone that the clock is given, so date and time are the
    // local wall time in that zone.
    Clock::setInstance(new FixedClock(QDateTime(date, time, tz), tz));
}
} // namespace

class tst_Dates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::resetInstance(); }
    void dateStrInterval_data();
    void dateStrInterval();
    void dateStrIntervalFollowsTheTimeZone();
    void dateStr_data();
    void dateStr();
    void dateStrAtMidnightInAnotherZone();
    void otherFormats();
    void timeBeforeNew_data();
    void timeBeforeNew();
};

void tst_Dates::dateStrInterval_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // seconds is a minus b. For example, 10:00 against 09:59 gives 60.
    QTest::addColumn<double>("seconds");
    QTest::newRow("one minute") << "Asia/Shanghai"
                                << "2014-05-01 10:00"
                                << "2014-05-01 09:59" << 60.0;
    QTest::newRow("earlier is negative") << "Asia/Shanghai"
                                         << "2014-05-01 09:59"
                                         << "2014-05-01 10:00" << -60.0;
    QTest::newRow("across a year") << "UTC"
                                   << "2015-01-01 00:00"
                                   << "2014-12-31 23:00" << 3600.0;
    // A missing text is the reference instant 2001-01-01 00:00:00 UTC, which is 08:00 in a zone
    // eight hours east of UTC.
    QTest::newRow("missing vs reference, east zone")
        << "Asia/Shanghai" << QString() << "2001-01-01 08:00" << 0.0;
    // Text that cannot be read counts as the reference instant, so it equals 08:00 in Shanghai.
    QTest::newRow("unreadable counts as missing") << "Asia/Shanghai"
                                                  << "tomorrow"
                                                  << "2001-01-01 08:00" << 0.0;
    // Empty and missing texts are both the reference instant, so the interval between them is 0.
    QTest::newRow("empty vs missing") << "UTC"
                                      << "" << QString() << 0.0;
    // Text with a seconds part is not read, so it counts as missing and gives 0 against missing.
    QTest::newRow("seconds are not read") << "UTC"
                                          << "2014-05-01 10:00:30" << QString() << 0.0;
    // A real time before 2001 is earlier than a missing one.
    QTest::newRow("year one is before missing") << "UTC"
                                                << "0001-01-01 00:00" << QString() << -63113904000.0;
    // In UTC the reference is 00:00, so missing is 60 seconds before 00:01.
    QTest::newRow("missing vs 2001 in UTC") << "UTC" << QString() << "2001-01-01 00:01" << -60.0;
}

void tst_Dates::dateStrInterval()
{
    QFETCH(QString, zone);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(double, seconds);
    // The interval rows depend only on the zone. The free function and the EntityHelper static are
    // both checked, so they must agree.
    setClock(QDate(2024, 3, 5), QTime(12, 0), zone.toLatin1());
    QCOMPARE(DateStrInterval(a, b), seconds);
    QCOMPARE(EntityHelper::DateStrInterval(a, b), seconds);
}

void tst_Dates::dateStrIntervalFollowsTheTimeZone()
{
    // A time compared with a missing one depends on the phone's zone; two times do not.
    setClock(QDate(2024, 3, 5), QTime(12, 0), "UTC");
    const double inUtc = DateStrInterval(QStringLiteral("2001-01-01 08:00"), QString());
    setClock(QDate(2024, 3, 5), QTime(12, 0), "Asia/Shanghai");
    const double inShanghai = DateStrInterval(QStringLiteral("2001-01-01 08:00"), QString());
    // In UTC, 08:00 is eight hours after the reference midnight. In Shanghai it is the reference
    // itself.
    QCOMPARE(inUtc, 8 * 3600.0);
    QCOMPARE(inShanghai, 0.0);
}

void tst_Dates::dateStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // With the clock at 2024-03-05 12:00 in Shanghai, the same day shows HH:mm, another day of the
    // year shows MM-dd, and any other year, future included, shows yy-MM-dd.
    QTest::newRow("today") << "2024-03-05 09:30"
                           << "09:30";
    QTest::newRow("later today") << "2024-03-05 23:59"
                                 << "23:59";
    QTest::newRow("yesterday") << "2024-03-04 23:59"
                               << "03-04";
    QTest::newRow("this year") << "2024-01-10 08:00"
                               << "01-10";
    QTest::newRow("last year") << "2023-12-31 10:00"
                               << "23-12-31";
    QTest::newRow("next year") << "2025-01-01 10:00"
                               << "25-01-01";
    // Text that cannot be read expects a null string, not just an empty one.
    QTest::newRow("unreadable") << "2024/03/05 09:30" << QString();
    QTest::newRow("empty") << "" << QString();
    // The usual shape with numbers no calendar has.
    QTest::newRow("month thirteen") << "2024-13-05 09:30" << QString();
    QTest::newRow("thirtieth of February") << "2024-02-30 09:30" << QString();
    QTest::newRow("hour twenty-four") << "2024-03-05 24:00" << QString();
    QTest::newRow("minute sixty") << "2024-03-05 09:60" << QString();
    QTest::newRow("letter for a digit") << "2024-03-O5 09:30" << QString();
    // 2024 is a leap year, so 29 February is a real date.
    QTest::newRow("leap day") << "2024-02-29 09:30"
                              << "02-29";
}

void tst_Dates::dateStr()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    setClock(QDate(2024, 3, 5), QTime(12, 0), "Asia/Shanghai");
    const QString got = EntityHelper::DateStr(text);
    QCOMPARE(got, expected);
    // QCOMPARE on QString treats null and empty as equal, so nullness is checked separately.
    QCOMPARE(got.isNull(), expected.isNull());
}

void tst_Dates::dateStrAtMidnightInAnotherZone()
{
    // 23:30 UTC on 5 March is already 6 March in Shanghai: "today" is the phone's day.
    const QTimeZone shanghai("Asia/Shanghai");
    Clock::setInstance(new FixedClock(QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC), shanghai));
    QCOMPARE(EntityHelper::DateStr(QStringLiteral("2024-03-06 07:00")), QStringLiteral("07:00"));
    QCOMPARE(EntityHelper::DateStr(QStringLiteral("2024-03-05 23:00")), QStringLiteral("03-05"));
    // nowDate gives wall time in the clock's zone: 23:30 UTC plus eight hours is 07:30 on 6 March.
    QCOMPARE(EntityHelper::nowDate(), QStringLiteral("2024-03-06 07:30"));
}

void tst_Dates::otherFormats()
{
    setClock(QDate(2024, 3, 5), QTime(12, 0), "Asia/Shanghai");
    // The date and time form gives "MM-dd HH:mm". Date-only text cannot be read and gives null.
    QCOMPARE(EntityHelper::DateStrWithDateAndTime(QStringLiteral("2024-01-10 08:05")),
             QStringLiteral("01-10 08:05"));
    QVERIFY(EntityHelper::DateStrWithDateAndTime(QStringLiteral("2024-01-10")).isNull());
    // DateStrWithSecond reads slash-separated text with the same day and year rules as DateStr:
    // the same day gives the time, and another year gives yy-MM-dd.
    QCOMPARE(EntityHelper::DateStrWithSecond(QStringLiteral("2024/03/05 09:30")), QStringLiteral("09:30"));
    QCOMPARE(EntityHelper::DateStrWithSecond(QStringLiteral("2023/03/05 09:30")), QStringLiteral("23-03-05"));
    // dateString keeps only the date part of a longer text.
    QCOMPARE(EntityHelper::dateString(QStringLiteral("2024-01-10 08:05")), QStringLiteral("2024-01-10"));
    QCOMPARE(EntityHelper::dateString(QStringLiteral("2024")), QStringLiteral("2024")); // shorter: as it is
    QCOMPARE(EntityHelper::nowDate(), QStringLiteral("2024-03-05 12:00"));
}

void tst_Dates::timeBeforeNew_data()
{
    QTest::addColumn<QDateTime>("then");
    QTest::addColumn<QString>("expected");
    const QTimeZone tz("Asia/Shanghai");
    QTest::newRow("seconds") << QDateTime(QDate(2024, 3, 5), QTime(11, 59, 30), tz) << "刚刚";
    QTest::newRow("minutes") << QDateTime(QDate(2024, 3, 5), QTime(11, 15), tz) << "45分钟前";
    QTest::newRow("hours") << QDateTime(QDate(2024, 3, 5), QTime(9, 0), tz) << "3小时前";
    QTest::newRow("days") << QDateTime(QDate(2024, 3, 1), QTime(12, 0), tz) << "4天前";
    // From 2023-01-04 to 2024-03-05 is fourteen months, and the text stays in months instead of
    // moving to years.
    QTest::newRow("fourteen months, no years")
        << QDateTime(QDate(2023, 1, 4), QTime(12, 0), tz) << "14个月前";
    // A time in the future gets the same text as one only seconds old.
    QTest::newRow("future") << QDateTime(QDate(2024, 3, 6), QTime(12, 0), tz) << "刚刚";
}

void tst_Dates::timeBeforeNew()
{
    QFETCH(QDateTime, then);
    QFETCH(QString, expected);
    setClock(QDate(2024, 3, 5), QTime(12, 0), "Asia/Shanghai");
    // Adding 999 ms checks that less than a second does not move a row. 11:15:00.999 is still
    // expected as 45 minutes.
    QCOMPARE(EntityHelper::timeBeforeNew(then.toMSecsSinceEpoch() + 999), expected);
}

QTEST_GUILESS_MAIN(tst_Dates)
#include "tst_Dates.moc"
