// The year-and-month sheet in both modes (wheels, preselection, limits when the year turns)
// and the province-and-city sheet across provinces, one of them without cities, fed from the
// city list the service stores.
#include "EditorFixture.h"

#include "core/AccountOperations.h"
#include "editor/CityPickerView.h"
#include "editor/DatePickerView.h"
#include "tests/support/Waits.h"
#include "ui/ManualScheduler.h"
#include "ui/PickerView.h"
#include "ui/ViewTree.h"

#include <QJsonDocument>

namespace {

// A fixed today of June 2015 is passed to every date sheet, so the wheels never depend on the real
// clock. This year's registration months stop at 6, and its expiry months start at 6.
const QDate kToday(2015, 6, 14);

// There are six entries, but "junk" is not an object and is dropped, leaving provinces at rows 0
// to 4. Row 2 has an empty city list, and row 3 has a string in place of one.
QVariantList provinces()
{
    return QJsonDocument::fromJson(R"([
        {"pid":"1","pname":"北京","citys":[{"city_Id":"101","city_Name":"北京"}]},
        {"pid":"2","pname":"河北","citys":[{"city_Id":"201","city_Name":"石家庄"},{"city_Id":"202","city_Name":"唐山"},
                                          {"city_Id":"203","city_Name":"保定"}]},
        {"pid":"3","pname":"海外","citys":[]},
        {"pid":"4","pname":"港澳","citys":"none"},
        "junk",
        {"pid":"5","pname":"山西","citys":[{"city_Id":"501","city_Name":"太原"},{"city_Id":"502","city_Name":"大同"}]}
    ])")
        .toVariant()
        .toList();
}

} // namespace

class tst_SheetPickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dateWheels_data();
    void dateWheels();
    void dateTurnsKeepTheMonthInRange_data();
    void dateTurnsKeepTheMonthInRange();
    void dateSheetHandsBackOnceOnDone();
    void cityAcrossProvinces_data();
    void cityAcrossProvinces();
    void cityFromTheStoredList();
};

void tst_SheetPickers::dateWheels_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("firstYears"); // the first rows of the year wheel
    QTest::addColumn<int>("yearRow");
    QTest::addColumn<QString>("months"); // the month wheel
    QTest::addColumn<int>("monthRow");
    QTest::addColumn<QString>("result");

    // Registration mode (begin 1994, no limit) lists years from 2015 down to 1994, so 2012 is row
    // 3 and 1994 is row 21. This year's months stop at June, and the result drops the leading
    // zero, so 2015-03 becomes 2015-3.
    QTest::newRow("registration this year")
        << "2015-03" << 1994 << 0 << "2015,2014" << 0 << "1,2,3,4,5,6" << 2 << "2015-3";
    QTest::newRow("registration first year")
        << "1994-11" << 1994 << 0 << "2015,2014" << 21 << "1,2,3,4,5,6,7,8,9,10,11,12" << 10 << "1994-11";
    QTest::newRow("registration short month")
        << "2012-3" << 1994 << 0 << "2015,2014" << 3 << "1,2,3,4,5,6,7,8,9,10,11,12" << 2 << "2012-3";
    // An unreadable, empty or not-registered value, or a month after today, falls back to row 0 of
    // both wheels, giving 2015-1.
    QTest::newRow("not registered") << "未上牌" << 1994 << 0 << "2015,2014" << 0 << "1,2,3,4,5,6" << 0
                                    << "2015-1";
    QTest::newRow("registration empty")
        << "" << 1994 << 0 << "2015,2014" << 0 << "1,2,3,4,5,6" << 0 << "2015-1";
    // A year before 1994 falls back to this year but keeps its month, May at row 4.
    QTest::newRow("registration before the range")
        << "1990-05" << 1994 << 0 << "2015,2014" << 0 << "1,2,3,4,5,6" << 4 << "2015-5";
    QTest::newRow("registration month past today")
        << "2015-09" << 1994 << 0 << "2015,2014" << 0 << "1,2,3,4,5,6" << 0 << "2015-1";
    QTest::newRow("registration unreadable")
        << "abcdefg" << 1994 << 0 << "2015,2014" << 0 << "1,2,3,4,5,6" << 0 << "2015-1";
    // Expiry mode (begin 0, limit 6) puts the expired entry first, then years from 2015 + 6 = 2021
    // down to 2015 at row 7. The expired entry has an empty month wheel. This year's wheel starts
    // at June, so August is row 2.
    QTest::newRow("expiry, nothing stored")
        << "已过期" << 0 << 6 << "已过期,2021,2020" << 0 << "" << 0 << "已过期";
    QTest::newRow("expiry, a later year")
        << "2017-01" << 0 << 6 << "已过期,2021,2020" << 5 << "1,2,3,4,5,6,7,8,9,10,11,12" << 0 << "2017-1";
    QTest::newRow("expiry, this year")
        << "2015-08" << 0 << 6 << "已过期,2021,2020" << 7 << "6,7,8,9,10,11,12" << 2 << "2015-8";
    // A stored date before today, or one after the last year the limit allows, opens on the
    // expired entry.
    QTest::newRow("expiry, already past")
        << "2014-05" << 0 << 6 << "已过期,2021,2020" << 0 << "" << 0 << "已过期";
    // With limit 5 the years start at 2020, so 2020 is row 1.
    QTest::newRow("expiry, insurance limit")
        << "2020-12" << 0 << 5 << "已过期,2020,2019" << 1 << "1,2,3,4,5,6,7,8,9,10,11,12" << 11 << "2020-12";
    QTest::newRow("expiry, stored past the limit")
        << "2030-01" << 0 << 5 << "已过期,2020,2019" << 0 << "" << 0 << "已过期";
}

void tst_SheetPickers::dateWheels()
{
    QFETCH(QString, given);
    QFETCH(int, begin);
    QFETCH(int, limit);
    QFETCH(QString, firstYears);
    QFETCH(int, yearRow);
    QFETCH(QString, months);
    QFETCH(int, monthRow);
    QFETCH(QString, result);

    DatePickerView sheet(given, begin, limit, kToday);
    ui::PickerView *wheels = sheet.pickerView();
    const QStringList years = wheels->titles(0);
    // Only as many leading years are compared as the expected list holds, counted as its commas
    // plus one.
    QCOMPARE(years.mid(0, int(firstYears.count(QLatin1Char(',')) + 1)).join(QLatin1Char(',')), firstYears);
    // The wheel's last year is this year in expiry mode and the begin year in registration mode.
    QCOMPARE(years.last(), limit > 0 ? QStringLiteral("2015") : QString::number(begin));
    QCOMPARE(wheels->selectedRow(0), yearRow);
    QCOMPARE(wheels->titles(1).join(QLatin1Char(',')), months);
    // qMax folds a negative row, which the expired rows' empty month wheel may report, into the
    // expected 0.
    QCOMPARE(qMax(0, wheels->selectedRow(1)), monthRow);
    QCOMPARE(sheet.currentResult(), result);
}

void tst_SheetPickers::dateTurnsKeepTheMonthInRange_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("yearRows"); // the year wheel turned to these rows in turn
    QTest::addColumn<int>("monthRow"); // month row chosen after the first turn
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("result");

    // The month is kept by value across a year turn and clamped to the new year's range. November
    // in 2012 becomes June once the wheel returns to 2015, whose months stop at 6.
    QTest::newRow("registration: November, then this year") << 0 << QList<int>{3, 0} << 10 << "1,2,3,4,5,6"
                                                            << "2015-6";
    QTest::newRow("registration: March, then this year") << 0 << QList<int>{3, 0} << 2 << "1,2,3,4,5,6"
                                                         << "2015-3";
    QTest::newRow("registration: back to an earlier year")
        << 0 << QList<int>{0, 5} << 4 << "1,2,3,4,5,6,7,8,9,10,11,12"
        << "2010-5";
    // In expiry mode, March of 2020 is raised to June, the first month still ahead this year.
    QTest::newRow("expiry: March, then this year") << 6 << QList<int>{2, 7} << 2 << "6,7,8,9,10,11,12"
                                                   << "2015-6";
    QTest::newRow("expiry: August, then this year") << 6 << QList<int>{2, 7} << 7 << "6,7,8,9,10,11,12"
                                                    << "2015-8";
    // October is row 4 of 6..12 in 2015. It stays October, now at row 9, once 2019 is chosen.
    QTest::newRow("expiry: this year, then a later one")
        << 6 << QList<int>{7, 3} << 4 << "1,2,3,4,5,6,7,8,9,10,11,12"
        << "2019-10";
    QTest::newRow("expiry: back to expired") << 6 << QList<int>{3, 0} << 4 << ""
                                             << "已过期";
}

void tst_SheetPickers::dateTurnsKeepTheMonthInRange()
{
    QFETCH(int, limit);
    QFETCH(QList<int>, yearRows);
    QFETCH(int, monthRow);
    QFETCH(QString, months);
    QFETCH(QString, result);

    // There is no stored value. Registration sheets begin at 1994 and expiry sheets at 0, as in
    // dateWheels.
    DatePickerView sheet(QString(), limit > 0 ? 0 : 1994, limit, kToday);
    ui::PickerView *wheels = sheet.pickerView();
    for (int i = 0; i < yearRows.size(); ++i) {
        // turn moves by a relative number of rows, hence the difference from the selected row.
        wheels->turn(0, yearRows.at(i) - wheels->selectedRow(0));
        QCOMPARE(wheels->selectedRow(0), yearRows.at(i));
        // The month is chosen only after the first year turn, so the second turn shows how it
        // carries over.
        if (i == 0)
            wheels->turn(1, monthRow - wheels->selectedRow(1));
    }
    QCOMPARE(wheels->titles(1).join(QLatin1Char(',')), months);
    QCOMPARE(sheet.currentResult(), result);
}

void tst_SheetPickers::dateSheetHandsBackOnceOnDone()
{
    ui::ManualScheduler clock;
    PhoneFixture phone;
    ui::View *root = phone.plainScreen();
    auto *sheet = new DatePickerView(QStringLiteral("2015-03"), 1994, 0, kToday);
    sheet->setTitle(QStringLiteral("上牌时间"));
    QStringList got;
    sheet->chooseData([&got](const QVariant &v) { got << v.toString(); });
    ui::addSubview(root, sheet);
    sheet->hidden(false);
    // The manual clock is advanced after showing and after each tap so that the sheet's scheduled
    // work runs before the next step.
    clock.advance(400);
    QVERIFY(PhoneFixture::tap(sheet->cancelButton()));
    clock.advance(400);
    // Cancel must hand nothing back.
    QVERIFY(got.isEmpty());

    // The sheet is held by QPointer because it may be deleted after done. The last check accepts
    // either its deletion or its removal from the screen.
    QPointer<DatePickerView> second = new DatePickerView(QStringLiteral("2015-03"), 1994, 0, kToday);
    second->chooseData([&got](const QVariant &v) { got << v.toString(); });
    ui::addSubview(root, second);
    second->hidden(false);
    clock.advance(400);
    QVERIFY(PhoneFixture::tap(second->doneButton()));
    clock.advance(400);
    // Done hands back the selected value exactly once, in year-month form without a leading zero.
    QCOMPARE(got, QStringList{QStringLiteral("2015-3")});
    QTRY_VERIFY_WITH_TIMEOUT(!second || !second->parentWidget(), LongWaitMs);
}

void tst_SheetPickers::cityAcrossProvinces_data()
{
    QTest::addColumn<QList<int>>("turns"); // province rows turned to in turn, with the city row after each
    QTest::addColumn<QString>("cities"); // the city wheel at the end
    QTest::addColumn<QString>("result"); // city id handed back; empty: "完成" inactive, nothing handed back

    QTest::newRow("opens on the first city") << QList<int>{} << "北京"
                                             << "101";
    QTest::newRow("a city of a province") << QList<int>{1, 2} << "石家庄,唐山,保定"
                                          << "203";
    // After 河北's third city, turning to province 4 with a city row of -1 leaves the city wheel at
    // its reset first row, so 太原 (501) is handed back.
    QTest::newRow("city wheel starts over on the next province") << QList<int>{1, 2, 4, -1} << "太原,大同"
                                                                 << "501";
    // 海外 has an empty list and 港澳 a non-list. Both give an empty city wheel and a disabled done
    // button.
    QTest::newRow("province without cities") << QList<int>{1, 2, 2, -1} << ""
                                             << "";
    QTest::newRow("province whose cities are no list") << QList<int>{3, -1} << ""
                                                       << "";
    QTest::newRow("back from an empty province") << QList<int>{1, 2, 2, -1, 1, -1} << "石家庄,唐山,保定"
                                                 << "201";
}

void tst_SheetPickers::cityAcrossProvinces()
{
    QFETCH(QList<int>, turns);
    QFETCH(QString, cities);
    QFETCH(QString, result);

    ui::ManualScheduler clock;
    PhoneFixture phone;
    ui::View *root = phone.plainScreen();
    auto *sheet = new CityPickerView;
    sheet->setCityArray(provinces());
    // The JSON has six entries, and the non-object one is dropped.
    QCOMPARE(sheet->PArray().size(), 5); // the junk entry left out
    QList<QVariantMap> got;
    sheet->chooseData([&got](const QVariant &v) { got << v.toMap(); });
    ui::addSubview(root, sheet);
    sheet->hidden(false);
    clock.advance(400);

    ui::PickerView *wheels = sheet->pickerView();
    // The loop steps over the pairs, so a trailing province without a city entry would be ignored.
    for (int i = 0; i + 1 < turns.size(); i += 2) {
        wheels->turn(0, turns.at(i) - wheels->selectedRow(0));
        // Every province turn resets the city wheel to row 0, or to -1 when it has no rows.
        QCOMPARE(wheels->selectedRow(1), wheels->numberOfRows(1) > 0 ? 0 : -1);
        if (turns.at(i + 1) >= 0)
            wheels->turn(1, turns.at(i + 1) - wheels->selectedRow(1));
    }
    QCOMPARE(wheels->titles(1).join(QLatin1Char(',')), cities);
    // Done is enabled exactly when a city can be handed back.
    QCOMPARE(sheet->doneButton()->isEnabled(), !result.isEmpty());
    QVERIFY(PhoneFixture::tap(sheet->doneButton()));
    clock.advance(400);
    if (result.isEmpty()) {
        QVERIFY(got.isEmpty());
        // Calling the handler directly bypasses the disabled button, and it must still hand back
        // nothing.
        sheet->doneButtonPressed(); // even when called directly
        QVERIFY(got.isEmpty());
        return;
    }
    // A non-empty result is handed back once, as the city's map.
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().value(QStringLiteral("city_Id")).toString(), result);
}

void tst_SheetPickers::cityFromTheStoredList()
{
    // getTall must finish successfully before the stored list is read, so the test waits for its
    // callback first.
    QVERIFY(EditorFixture::startService());
    bool done = false, ok = false;
    AccountOperations::getTall([&](const Result<void> &result) {
        done = true;
        ok = result.isSuccess();
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QVERIFY(ok);
    CityPickerView sheet;
    sheet.setCityArray(CityPickerView::storedCityArray());
    // At least two provinces are needed to turn to row 1.
    QVERIFY(sheet.PArray().size() >= 2);
    const QVariantMap second = sheet.PArray().at(1).toMap();
    // Turning to the second province must load its citys list and select that list's first city.
    sheet.pickerView()->turn(0, 1);
    QCOMPARE(sheet.cityArray(), second.value(QStringLiteral("citys")).toList());
    QCOMPARE(sheet.selectedCity(), second.value(QStringLiteral("citys")).toList().first().toMap());
    // Stops the service started at the top of the test.
    EditorFixture::stopService();
}

// QTEST_MAIN supplies main(), and the moc include serves the Q_OBJECT class declared in this file.
QTEST_MAIN(tst_SheetPickers)
#include "tst_SheetPickers.moc"
