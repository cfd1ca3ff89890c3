/*
 * Value type holding the brand, series and model records a picker chain produced, plus a flag for
 * a model the dealer names. Each factory sets only the records its kind needs. kind() is worked
 * out from which records are non-empty and is never stored. Pickers build a choice from the model
 * up: the model screen makes it, and the series screen adds its record with withSeries. toVariant
 * and fromVariant convert it to and from the stored form.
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

CheXingChoice CheXingChoice::modelOnly(const QVariantMap &model)
{
    CheXingChoice c;
    c.m_model = model;
    return c;
}

CheXingChoice CheXingChoice::brand(const QVariantMap &brand)
{
    CheXingChoice c;
    c.m_brand = brand;
    return c;
}

CheXingChoice CheXingChoice::brandSeries(const QVariantMap &brand, const QVariantMap &series)
{
    CheXingChoice c;
    c.m_brand = brand;
    c.m_series = series;
    return c;
}

CheXingChoice CheXingChoice::full(const QVariantMap &brand, const QVariantMap &series,
                                  const QVariantMap &model)
{
    CheXingChoice c;
    c.m_brand = brand;
    c.m_series = series;
    c.m_model = model;
    return c;
}

CheXingChoice::Kind CheXingChoice::kind() const
{
    // The dealer flag wins over any records that are set.
    if (m_dealerNamed)
        return Kind::DealerNamed;
    // Without a brand, a model gives ModelOnly even when a series is set, and a series alone
    // reports BrandSeries; for example, withSeries(s) on an empty choice gives BrandSeries.
    if (m_brand.isEmpty()) {
        if (!m_model.isEmpty())
            return Kind::ModelOnly;
        return m_series.isEmpty() ? Kind::All : Kind::BrandSeries;
    }
    // A brand with a model but no series still reports Brand.
    if (m_series.isEmpty())
        return Kind::Brand;
    return m_model.isEmpty() ? Kind::BrandSeries : Kind::Full;
}

QString CheXingChoice::brandId() const
{
    return m_brand.value(QStringLiteral("bs_Id")).toString();
}

QString CheXingChoice::brandName() const
{
    return m_brand.value(QStringLiteral("bs_Name")).toString();
}

QString CheXingChoice::seriesId() const
{
    return m_series.value(QStringLiteral("SerialID")).toString();
}

QString CheXingChoice::seriesName() const
{
    return m_series.value(QStringLiteral("SerialName")).toString();
}

QString CheXingChoice::modelId() const
{
    return m_model.value(QStringLiteral("car_Id")).toString();
}

QString CheXingChoice::modelName() const
{
    return m_model.value(QStringLiteral("car_Name")).toString();
}

CheXingChoice CheXingChoice::withBrand(const QVariantMap &brand) const
{
    CheXingChoice c = *this;
    // Adding a record clears the dealer flag, so the records alone then decide the kind.
    c.m_dealerNamed = false;
    c.m_brand = brand;
    return c;
}

CheXingChoice CheXingChoice::withSeries(const QVariantMap &series) const
{
    CheXingChoice c = *this;
    c.m_dealerNamed = false;
    c.m_series = series;
    return c;
}

QVariant CheXingChoice::toVariant() const
{
    // A Full choice becomes {"pinpai": b, "chexi": s, "chexing": m}.
    switch (kind()) {
    case Kind::DealerNamed:
        return DealerNamedText;
    case Kind::All:
        return QVariant();
    case Kind::ModelOnly:
        return m_model;
    case Kind::Brand:
    case Kind::BrandSeries:
    case Kind::Full:
        break;
    }
    // Only non-empty records are written, so a Brand choice yields a map with a single key.
    QVariantMap map;
    if (!m_brand.isEmpty())
        map.insert(BrandKey, m_brand);
    if (!m_series.isEmpty())
        map.insert(SeriesKey, m_series);
    if (!m_model.isEmpty())
        map.insert(ModelKey, m_model);
    return map;
}

CheXingChoice CheXingChoice::fromVariant(const QVariant &value)
{
    // Any text other than "新建车型" reads as All.
    if (value.typeId() == QMetaType::QString)
        return value.toString() == DealerNamedText ? dealerNamed() : CheXingChoice();
    if (value.typeId() != QMetaType::QVariantMap)
        return CheXingChoice();
    const QVariantMap map = value.toMap();
    if (map.isEmpty())
        return CheXingChoice();
    const QVariantMap brand = map.value(BrandKey).toMap();
    // A map without a pinpai dictionary is taken as a bare model record, and the whole map becomes
    // the model, matching what ModelOnly writes.
    if (brand.isEmpty())
        return modelOnly(map);
    CheXingChoice c;
    c.m_brand = brand;
    // Missing keys give empty maps through toMap, which lowers the kind accordingly.
    c.m_series = map.value(SeriesKey).toMap();
    c.m_model = map.value(ModelKey).toMap();
    return c;
}

bool CheXingChoice::operator==(const CheXingChoice &other) const
{
    // Records are compared whole, every key included.
    return m_dealerNamed == other.m_dealerNamed && m_brand == other.m_brand && m_series == other.m_series &&
           m_model == other.m_model;
}
