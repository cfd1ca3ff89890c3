/*
 * Builds, classifies and stores the car choice. The factories fill only the entries their kind
 * records, and kind() derives the kind from which entries are empty. toVariant and fromVariant
 * turn the choice into its stored QVariant form and back.
 */
#include "CheXingChoice.h"

const QString CheXingChoice::DealerNamedText = QStringLiteral("新建车型");
const QString CheXingChoice::BrandKey = QStringLiteral("pinpai");
const QString CheXingChoice::SeriesKey = QStringLiteral("chexi");
const QString CheXingChoice::ModelKey = QStringLiteral("chexing");

CheXingChoice CheXingChoice::dealerNamed()
{
    CheXingChoice c;
    c.m_dealerNamed = true;
    return c;
}

CheXingChoice CheXingChoice::modelOnly(const CatalogueModel &model)
{
    CheXingChoice c;
    c.m_model = model;
    return c;
}

CheXingChoice CheXingChoice::brand(const CatalogueBrand &brand)
{
    CheXingChoice c;
    c.m_brand = brand;
    return c;
}

CheXingChoice CheXingChoice::brandSeries(const CatalogueBrand &brand, const CatalogueSeries &series)
{
    CheXingChoice c;
    c.m_brand = brand;
    c.m_series = series;
    return c;
}

CheXingChoice CheXingChoice::full(const CatalogueBrand &brand, const CatalogueSeries &series,
                                  const CatalogueModel &model)
{
    CheXingChoice c;
    c.m_brand = brand;
    c.m_series = series;
    c.m_model = model;
    return c;
}

CheXingChoice::Kind CheXingChoice::kind() const
{
    // The dealer-named flag wins over any entries; otherwise the kind is read from which entries
    // are non-empty, brand first.
    if (m_dealerNamed)
        return Kind::DealerNamed;
    if (m_brand.isEmpty()) {
        if (!m_model.isEmpty())
            return Kind::ModelOnly;
        // Without a brand or model, a series alone still counts as BrandSeries, and no entry at
        // all is All.
        return m_series.isEmpty() ? Kind::All : Kind::BrandSeries;
    }
    if (m_series.isEmpty())
        return Kind::Brand;
    return m_model.isEmpty() ? Kind::BrandSeries : Kind::Full;
}

CheXingChoice CheXingChoice::withBrand(const CatalogueBrand &brand) const
{
    CheXingChoice c = *this;
    // Adding an entry always clears the dealer-named state, so the result is classified by its
    // entries.
    c.m_dealerNamed = false;
    c.m_brand = brand;
    return c;
}

CheXingChoice CheXingChoice::withSeries(const CatalogueSeries &series) const
{
    CheXingChoice c = *this;
    c.m_dealerNamed = false;
    c.m_series = series;
    return c;
}

QVariant CheXingChoice::toVariant() const
{
    switch (kind()) {
    case Kind::DealerNamed:
        return DealerNamedText;
    case Kind::All:
        return QVariant();
    case Kind::ModelOnly:
        return m_model.fields;
    case Kind::Brand:
    case Kind::BrandSeries:
    case Kind::Full:
        break;
    }
    // Only non-empty entries get a key, so a Brand choice stores just the pinpai dictionary.
    QVariantMap map;
    if (!m_brand.isEmpty())
        map.insert(BrandKey, m_brand.fields);
    if (!m_series.isEmpty())
        map.insert(SeriesKey, m_series.fields);
    if (!m_model.isEmpty())
        map.insert(ModelKey, m_model.fields);
    return map;
}

CheXingChoice CheXingChoice::fromVariant(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString() == DealerNamedText ? dealerNamed() : CheXingChoice();
    if (value.typeId() != QMetaType::QVariantMap)
        return CheXingChoice();
    const QVariantMap map = value.toMap();
    if (map.isEmpty())
        return CheXingChoice();
    const QVariantMap brand = map.value(BrandKey).toMap();
    // A map without a pinpai dictionary is the bare model form that ModelOnly writes, so the whole
    // map is read as the model.
    if (brand.isEmpty())
        return modelOnly(CatalogueModel::fromMap(map));
    CheXingChoice c;
    c.m_brand = CatalogueBrand::fromMap(brand);
    // A missing chexi or chexing key is read from an empty map here.
    c.m_series = CatalogueSeries::fromMap(map.value(SeriesKey).toMap());
    c.m_model = CatalogueModel::fromMap(map.value(ModelKey).toMap());
    return c;
}

bool CheXingChoice::operator==(const CheXingChoice &other) const
{
    // The dealer-named flag takes part, so dealerNamed() differs from a default choice even though
    // neither holds entries.
    return m_dealerNamed == other.m_dealerNamed && m_brand == other.m_brand && m_series == other.m_series &&
           m_model == other.m_model;
}
