#pragma once

#include "screens/KXPickerView.h"

#include <QDate>

// The year-and-month sheet of the listing form, in one of two modes:
// - registration (begin year B, limit 0): the years from this year back to B, the months up to
//   this month in this year; it always hands back a date;
// - expiry (begin year 0, limit L > 0): "已过期" above the years from this year + L down to this
//   year, the months from this month on in this year; "已过期" hands back that text.
// The result is "%d-%d" of year and month (no leading zero, e.g. "2012-3") or "已过期", through
// the block given with chooseData. The given date text ("yyyy-MM" or "yyyy-M") is preselected
// when it lies in the wheels. Turning the year keeps the chosen month where the new year
// allows it, else the nearest allowed month.
class DatePickerView : public KXPickerView
{
    Q_OBJECT
public:
    static const QString NotRegisteredText; // "未上牌"
    static const QString ExpiredText; // "已过期"

    // today: the date the wheels are built from (the clock's date when invalid).
    DatePickerView(const QString &dateStr, int beginYear, int yearLimit, const QDate &today = QDate());

    bool isExpiryMode() const { return m_noDate == ExpiredText; }
    int year_begin() const { return m_yearBegin; }
    int year_end() const { return m_yearEnd; }
    int rowCount1() const { return m_rowCount1; }
    int rowCount2() const { return m_rowCount2; }
    int DefaultYear() const { return m_defaultYear; }
    int DefaultMonth() const { return m_defaultMonth; }
    QString noDate() const { return m_noDate; }

    // The text "完成" would hand back now.
    QString currentResult() const;

    int numberOfComponents(ui::PickerView *) override { return 2; }
    int numberOfRows(ui::PickerView *, int component) override;
    QString titleForRow(ui::PickerView *, int row, int component) override;
    void didSelectRow(ui::PickerView *, int row, int component) override;
    void doneButtonPressed() override;

private:
    int yearAtRow(int row) const;
    int monthAtRow(int row) const;
    // Month rows the year row allows.
    int monthRowsForYearRow(int row) const;
    void preselect(const QString &dateStr);

    int m_today_year = 0;
    int m_today_month = 0;
    int m_yearBegin = 0;
    int m_yearEnd = 0;
    int m_yearLimit = 0;
    int m_rowCount1 = 0;
    int m_rowCount2 = 0;
    int m_month = 0;
    int m_defaultYear = 0;
    int m_defaultMonth = 0;
    QString m_noDate;
};
