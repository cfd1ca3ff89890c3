#pragma once

#include "core/BasicSetBean.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the listing form shows for a record's values, and how a chosen option is stored: row
// titles, the bottom pickers' option lists and the summaries of the contact, configuration
// and services rows.
namespace ListingForm {

// The title of a row code ("车型名称", ..., "特色服务"); empty for the description and unknown codes.
QString title(int editType);
// The options of the bottom picker of rows 3 (gear box), 14 (interior colour), 15
// (maintenance) and 16 (purpose); empty for other rows.
QStringList options(int editType);
// Maintenance is stored as 2 minus the option's position: "2" 4s店定期保养, "1" 非4s店定期保养,
// "0" 无定期保养; any other value shows nothing.
QString maintenanceTitle(const QString &stored);
QString maintenanceValue(const QString &option); // null when not an option
// Purpose is stored as the option's position.
QString purposeTitle(const QString &stored);
QString purposeValue(const QString &option); // null when not an option
// The picker's preselected row for a stored value (0 when the value reads as no option).
int pickerRow(int editType, const QString &stored);
// "A", "A,B" or "B" from the two contact names.
QString contactText(const QString &first, const QString &second);
// The configuration items that are on (CCStatus 1): none "", one its name, more "%1等%2项".
QString configurationSummary(const QList<BasicSetBeanPtr> &items);
// DealerBusiness padded with "0" to the length of the dealership's service list.
QString paddedBusiness(const QString &dealerBusiness, int serviceCount);
// The offered services: none "", one its BName, more "%1等%2项" with the first one's name.
QString servicesSummary(const QString &dealerBusiness, const QJsonArray &services);
// A text read as a number the way the checks read it: the number it begins with, 0 for none.
double leadingNumber(const QString &text);

} // namespace ListingForm
