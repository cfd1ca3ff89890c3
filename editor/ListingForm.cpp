/*
 * Looks up row titles and picker options for the listing form's row codes, and converts stored
 * codes to the options the pickers show and back. The option lists come from `ListingRows`, so the
 * maintenance and purpose conversions depend on the order of options there. `codeOf` reads a
 * stored code the same way for the maintenance, purpose, picker-row and configuration checks. The
 * summaries name the first selected item and the count of the rest.
 */
#include "ListingForm.h"

#include "ListingRows.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace ListingForm {

QString title(int editType)
{
    const ListingRow *row = ListingRows::find(editType);
    return row ? row->title : QString();
}

QStringList options(int editType)
{
    const ListingRow *row = ListingRows::find(editType);
    return row ? row->options : QStringList();
}

namespace {

// The integer a stored code reads as; nullopt-like -1 for text that is no integer.
int codeOf(const QString &stored)
{
    bool ok = false;
    const int value = stored.trimmed().toInt(&ok);
    if (ok)
        return value;
    // Empty text reads as 0, as the service's own readers do.
    return stored.trimmed().isEmpty() ? 0 : -1;
}

} // namespace

QString maintenanceTitle(const QString &stored)
{
    const int value = codeOf(stored);
    // Maintenance is stored reversed: stored "2" shows option 0, and "0" shows option 2. Values
    // outside 0..2, and text that is no integer (-1), show nothing.
    return value >= 0 && value <= 2 ? options(15).at(2 - value) : QString();
}

QString maintenanceValue(const QString &option)
{
    const qsizetype at = options(15).indexOf(option);
    // This is the inverse of `maintenanceTitle`: option 0 is stored as "2".
    return at < 0 ? QString() : QString::number(2 - at);
}

QString purposeTitle(const QString &stored)
{
    const int value = codeOf(stored);
    return value >= 0 && value <= 3 ? options(16).at(value) : QString();
}

QString purposeValue(const QString &option)
{
    const qsizetype at = options(16).indexOf(option);
    return at < 0 ? QString() : QString::number(at);
}

int pickerRow(int editType, const QString &stored)
{
    const QStringList rows = options(editType);
    int row = 0;
    if (editType == 15)
        row = 2 - codeOf(stored);
    else if (editType == 16)
        row = codeOf(stored);
    else
        row = int(rows.indexOf(stored));
    // Any row outside the list falls back to 0. For example, an option not found gives -1, and
    // maintenance text that is no integer gives 2 - (-1) = 3.
    return row >= 0 && row < rows.size() ? row : 0;
}

QString contactText(const QString &first, const QString &second)
{
    if (!first.isEmpty() && !second.isEmpty())
        return first + QLatin1Char(',') + second;
    return first.isEmpty() ? second : first;
}

QString configurationSummary(const QList<BasicSetBeanPtr> &items)
{
    QStringList on;
    for (const BasicSetBeanPtr &item : items) {
        // Null items are skipped. " 1 " also counts as on, because the code is trimmed.
        if (item && codeOf(item->CCStatus()) == 1)
            on.append(item->CCName());
    }
    if (on.isEmpty())
        return QStringLiteral("");
    if (on.size() == 1)
        return on.first();
    // For example, three items A, B and C that are on give "A等3项".
    return QStringLiteral("%1等%2项").arg(on.first()).arg(on.size());
}

QString paddedBusiness(const QString &dealerBusiness, int serviceCount)
{
    QString out = dealerBusiness;
    // The text is only padded, never cut: "101" with 5 services becomes "10100".
    while (out.size() < serviceCount)
        out.append(QLatin1Char('0'));
    return out;
}

QString servicesSummary(const QString &dealerBusiness, const QJsonArray &services)
{
    if (services.isEmpty())
        return QStringLiteral("");
    QString firstName;
    int count = 0;
    // Character i flags service i. Characters past the end of the service list, and services past
    // the end of the text, are ignored.
    for (qsizetype i = 0; i < dealerBusiness.size() && i < services.size(); ++i) {
        if (dealerBusiness.at(i) != QLatin1Char('1'))
            continue;
        if (count == 0)
            firstName = services.at(i).toObject().value(QStringLiteral("BName")).toString();
        ++count;
    }
    if (count == 0)
        return QStringLiteral("");
    if (count == 1)
        return firstName;
    return QStringLiteral("%1等%2项").arg(firstName).arg(count);
}

double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    // "12.5万" reads as 12.5, ".5" as 0.5, and "万" as 0.
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

} // namespace ListingForm
