/*
 * Year-and-month sheet with two modes. With yearLimit > 0 (expiry mode), row 0 reads "已过期" and the
 * years run down from today + yearLimit to this year, whose months start at the current month.
 * Otherwise (registration mode) the years run down from this year to beginYear, and this year's
 * months stop at the current month. The constructor sets the row counts, didSelectRow resizes the
 * month wheel for the chosen year, and currentResult builds "year-month" or the no-date text.
 */
#include "DatePickerView.h"

#include "platform/Clock.h"
#include "ui/PickerView.h"

const QString DatePickerView::NotRegisteredText = QStringLiteral("未上牌");
const QString DatePickerView::ExpiredText = QStringLiteral("已过期");

DatePickerView::DatePickerView(const QString &dateStr, int beginYear, int yearLimit, const QDate &today)
{
    // An invalid today falls back to the clock, so the constructor can be given a fixed date.
    const QDate date = today.isValid() ? today : Clock::currentDate();
    m_today_year = date.year();
    m_today_month = date.month();
    if (yearLimit > 0) {
        m_yearLimit = yearLimit;
        m_yearBegin = m_today_year;
        m_yearEnd = m_today_year + yearLimit;
        m_rowCount1 = yearLimit + 1;
        // With today in May, m_month = 13 − 5 = 8, the months May to December. The month wheel
        // stays empty until a year is chosen.
        m_month = 13 - m_today_month;
        m_rowCount2 = 0;
        m_noDate = ExpiredText;
    } else {
        // A begin year after this year leaves this year alone on the wheel.
        m_yearBegin = qMin(beginYear, m_today_year);
        m_yearEnd = m_today_year;
        // With beginYear 2020 in 2024 this gives 5 rows, 2024 down to 2020.
        m_rowCount1 = m_yearEnd - m_yearBegin + 1;
        m_month = m_today_month;
        m_rowCount2 = m_today_month;
        m_noDate = NotRegisteredText;
    }
    m_pickerView->reloadAllComponents();
    preselect(dateStr);
}

int DatePickerView::numberOfRows(ui::PickerView *, int component)
{
    if (component == 0)
        return isExpiryMode() ? m_rowCount1 + 1 : m_rowCount1;
    return m_rowCount2;
}

int DatePickerView::yearAtRow(int row) const
{
    if (isExpiryMode())
        return row == 0 ? 0 : m_today_year + m_yearLimit - row + 1;
    return m_today_year - row;
}

int DatePickerView::monthAtRow(int row) const
{
    // In expiry mode with m_rowCount2 = 8, rows 0 to 7 give months 5 to 12; otherwise row r gives
    // month r + 1.
    return isExpiryMode() ? row + 13 - m_rowCount2 : row + 1;
}

QString DatePickerView::titleForRow(ui::PickerView *, int row, int component)
{
    if (component == 0) {
        if (isExpiryMode() && row == 0)
            return ExpiredText;
        return QString::number(yearAtRow(row));
    }
    return QString::number(monthAtRow(row));
}

int DatePickerView::monthRowsForYearRow(int row) const
{
    if (isExpiryMode()) {
        if (row == 0)
            return 0;
        // Only the last year row is this year, so in expiry mode it alone gets m_month rows.
        return row == m_rowCount1 ? m_month : 12;
    }
    return row == 0 ? m_month : 12;
}

void DatePickerView::didSelectRow(ui::PickerView *, int row, int component)
{
    if (component != 0)
        return;
    // Keep the month the dealer had, moved into the range the new year allows.
    const int monthRow = m_pickerView->selectedRow(1);
    // When no month row is selected (−1), month becomes 0 and the first month is taken.
    const int month = monthRow < 0 ? 0 : monthAtRow(monthRow);
    m_rowCount2 = monthRowsForYearRow(row);
    m_pickerView->reloadComponent(1);
    if (m_rowCount2 == 0)
        return;
    const int first = monthAtRow(0);
    const int last = monthAtRow(m_rowCount2 - 1);
    // Moving from March of 2025 to 2024 in expiry mode clamps 3 into 5..12, which selects row 0,
    // May.
    const int kept = month == 0 ? first : qBound(first, month, last);
    m_pickerView->selectRow(kept - first, 1, false);
}

QString DatePickerView::currentResult() const
{
    // Without a selection the first year row is used.
    const int yearRow = qMax(0, m_pickerView->selectedRow(0));
    if (isExpiryMode() && yearRow == 0)
        return ExpiredText;
    // The month row can never lie past the rows the year allows.
    const int monthRow = qBound(0, m_pickerView->selectedRow(1), qMax(0, m_rowCount2 - 1));
    return QStringLiteral("%1-%2").arg(yearAtRow(yearRow)).arg(monthAtRow(monthRow));
}

void DatePickerView::doneButtonPressed()
{
    const QString result = currentResult();
    hidden(true);
    if (m_chooseDataBlock) {
        const ChooseBlock block = m_chooseDataBlock;
        block(result);
    }
}

void DatePickerView::preselect(const QString &dateStr)
{
    // A text shorter than six characters, such as "2022", is not read.
    if (dateStr.isEmpty() || dateStr == m_noDate || dateStr.size() < 6)
        return;
    m_defaultYear = dateStr.left(4).toInt();
    // For "2022-3", mid(5) gives "3".
    m_defaultMonth = dateStr.mid(5).toInt();
    if (m_defaultYear == 0 && m_defaultMonth == 0)
        return;

    // In registration mode with rows 2024 to 2020, "2022" gives 5 − 1 + 2020 − 2022 = 2, the row
    // of 2022. In expiry mode the +1 skips the "已过期" row.
    const int yearRow = m_rowCount1 - 1 + m_yearBegin - m_defaultYear + (isExpiryMode() ? 1 : 0);
    const int lastYearRow = isExpiryMode() ? m_rowCount1 : m_rowCount1 - 1;
    if (yearRow >= 1 && yearRow <= lastYearRow) {
        m_rowCount2 = isExpiryMode() && yearRow == m_rowCount1 ? m_month : 12;
        m_pickerView->reloadComponent(1);
        m_pickerView->selectRow(yearRow, 0, false);
    }
    const int monthRow = (isExpiryMode() ? m_defaultMonth + m_rowCount2 - 12 : m_defaultMonth) - 1;
    if (monthRow >= 1 && monthRow + 1 <= m_rowCount2)
        m_pickerView->selectRow(monthRow, 1, true);
}
