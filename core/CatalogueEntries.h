#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The car catalogue's entries: brands in letter groups, the series of a brand in the groups of
// their makers, and the models of a series. Read once from a reply's Data; no reply shape fails
// the read: anything that is not a dictionary where an entry or a group belongs is left out, a
// missing field reads as an empty text, and an id or year sent as a number reads as its text.
//
// Each entry also keeps the dictionary it was read from, with all its keys: a chosen car is
// stored in that form (see the editor's car choice), so an entry read from the stored form and
// written back gives the same dictionary.

// A brand: "bs_Id", "bs_Name".
struct CatalogueBrand
{
    QString id;
    QString name;
    QVariantMap fields; // as sent

    static CatalogueBrand fromMap(const QVariantMap &map);
    bool isEmpty() const { return fields.isEmpty(); }
    bool operator==(const CatalogueBrand &other) const { return fields == other.fields; }
};

// A series: "SerialID", "SerialName".
struct CatalogueSeries
{
    QString id;
    QString name;
    QVariantMap fields; // as sent

    static CatalogueSeries fromMap(const QVariantMap &map);
    bool isEmpty() const { return fields.isEmpty(); }
    bool operator==(const CatalogueSeries &other) const { return fields == other.fields; }
};

// A model: "car_Id", "car_Name" and its model year "car_YearType".
struct CatalogueModel
{
    QString id;
    QString name;
    QString yearType;
    QVariantMap fields; // as sent

    static CatalogueModel fromMap(const QVariantMap &map);
    bool isEmpty() const { return fields.isEmpty(); }
    bool operator==(const CatalogueModel &other) const { return fields == other.fields; }
};

// A titled group of entries, one table section of a picker.
template<typename Entry>
struct CatalogueGroup
{
    QString title;
    QList<Entry> entries;
};

// The brands under one letter ("GroupName").
using CatalogueBrandGroup = CatalogueGroup<CatalogueBrand>;
// The series of one maker ("BrandName", its series under "SerialDetail").
using CatalogueSeriesGroup = CatalogueGroup<CatalogueSeries>;
// The models of one model year.
using CatalogueModelGroup = CatalogueGroup<CatalogueModel>;

namespace CatalogueEntries {

// The brand list. The catalogue sends letter groups ({GroupName, Value: [brands]}); a flat list
// of brands that carry their own GroupName is read as well, and so is a mix (a dictionary with
// a Value entry is a group; a Value that is no list holds no brands). Brands are grouped by
// their letter: one group per distinct letter, in the order its first brand came, the brands in
// the order received; a group left without brands is left out.
QList<CatalogueBrandGroup> brandGroups(const QVariant &data);
// The series list: the makers' groups ({BrandName, SerialDetail: [series]}) as sent, a group
// with no series list included (it shows no rows).
QList<CatalogueSeriesGroup> seriesGroups(const QVariant &data);
// The model list: a flat list of models in the order received.
QList<CatalogueModel> models(const QVariant &data);
// Models grouped by model year: one group per distinct year, in the order its first model came.
QList<CatalogueModelGroup> modelsByYear(const QList<CatalogueModel> &models);

} // namespace CatalogueEntries
