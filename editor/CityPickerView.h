#pragma once

#include "screens/KXPickerView.h"

#include <QVariantList>
#include <QVariantMap>

// The province-and-city sheet of the listing form: provinces on the first wheel, the cities of
// the chosen province on the second. Turning the province starts its city wheel at its first
// city. "完成" hands the chosen city dictionary ({city_Id, city_Name}) to the block given with
// chooseData; it is inactive while the province has no cities, so no city of another province
// can be handed back.
//
//     auto *sheet = new CityPickerView;
//     sheet->setCityArray(CityPickerView::storedCityArray());
class CityPickerView : public KXPickerView
{
    Q_OBJECT
public:
    CityPickerView();

    // The provinces ({pid, pname, citys: [{city_Id, city_Name}]}); entries that are not
    // dictionaries are left out. Starts on the first province and its first city.
    void setCityArray(const QVariantList &provinces);
    QVariantList PArray() const { return m_provinces; }
    QVariantList cityArray() const { return m_cities; }
    // The city "完成" would hand back now; empty when the province has none.
    QVariantMap selectedCity() const;

    // The city list stored by the city-list request (user default `cityArray`).
    static QVariantList storedCityArray();

    int numberOfComponents(ui::PickerView *) override { return 2; }
    int numberOfRows(ui::PickerView *, int component) override;
    QString titleForRow(ui::PickerView *, int row, int component) override;
    void didSelectRow(ui::PickerView *, int row, int component) override;
    void doneButtonPressed() override;

private:
    void showProvince(int row);
    // "完成" takes taps and shows in the tool bar's blue only while a city can be handed back.
    void setDoneActive(bool active);

    QVariantList m_provinces;
    QVariantList m_cities;
};
