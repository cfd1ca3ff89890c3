/*
 * Two-wheel province and city sheet. setCityArray keeps the province dictionaries and starts on
 * province 0. showProvince swaps in that province's citys list, resets the city wheel to its first
 * row, and enables "完成" only when cities exist. doneButtonPressed hands back the city under the
 * second wheel.
 */
#include "CityPickerView.h"

#include "core/Session.h"
#include "screens/CatalogueGroups.h"
#include "screens/Color16.h"
#include "ui/Button.h"
#include "ui/PickerView.h"

CityPickerView::CityPickerView()
{
    // "完成" starts inactive until setCityArray loads a province that has cities.
    setDoneActive(false);
}

QVariantList CityPickerView::storedCityArray()
{
    return Session::cityArray().toArray().toVariantList();
}

void CityPickerView::setCityArray(const QVariantList &provinces)
{
    m_provinces = CatalogueGroups::dictionaries(provinces);
    m_pickerView->reloadAllComponents();
    // The first row is selected, and showProvince is also called directly so the city wheel
    // matches it.
    m_pickerView->selectRow(0, 0, false);
    showProvince(0);
}

void CityPickerView::showProvince(int row)
{
    // A missing province or a citys entry that is not a list gives no cities, which disables "完成".
    m_cities = CatalogueGroups::dictionaries(m_provinces.value(row).toMap().value(QStringLiteral("citys")));
    m_pickerView->reloadComponent(1);
    m_pickerView->selectRow(0, 1, false);
    setDoneActive(!m_cities.isEmpty());
}

void CityPickerView::setDoneActive(bool active)
{
    doneButton()->setEnabled(active);
    doneButton()->setTitleColor(active ? colorWithInt(0xFF358DD1) : colorWithInt(0xFFB8B8B8));
}

int CityPickerView::numberOfRows(ui::PickerView *, int component)
{
    return int(component == 0 ? m_provinces.size() : m_cities.size());
}

QString CityPickerView::titleForRow(ui::PickerView *, int row, int component)
{
    if (component == 0)
        return m_provinces.value(row).toMap().value(QStringLiteral("pname")).toString();
    return m_cities.value(row).toMap().value(QStringLiteral("city_Name")).toString();
}

void CityPickerView::didSelectRow(ui::PickerView *, int row, int component)
{
    if (component == 0)
        showProvince(row);
}

QVariantMap CityPickerView::selectedCity() const
{
    // With no row selected, value() gets an out-of-range index and returns an empty map.
    return m_cities.value(m_pickerView->selectedRow(1)).toMap();
}

void CityPickerView::doneButtonPressed()
{
    const QVariantMap city = selectedCity();
    // An empty city leaves the sheet open and calls nothing.
    if (city.isEmpty())
        return;
    hidden(true);
    if (m_chooseDataBlock) {
        const ChooseBlock block = m_chooseDataBlock;
        block(city);
    }
}
