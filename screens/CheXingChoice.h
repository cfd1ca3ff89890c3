#pragma once

#include "core/CatalogueEntries.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// What the car pickers hand back: nothing chosen (all cars), a model the dealer names himself,
// or catalogue entries of a brand, a series and a model (each with the dictionary the catalogue
// sent, all its keys).
//
//   kind            how it is made          records
//   All             CheXingChoice()          none
//   DealerNamed     dealerNamed()            none ("新建车型")
//   ModelOnly       modelOnly(m)             chexing
//   Brand           brand(b)                 pinpai
//   BrandSeries     brandSeries(b, s)        pinpai, chexi
//   Full            full(b, s, m)            pinpai, chexi, chexing
//
// toVariant() gives the stored form that listings and older screens read: the text "新建车型",
// no value, the bare model dictionary, or the dictionaries under "pinpai", "chexi" and "chexing";
// fromVariant() reads it back in that order of tests.
class CheXingChoice
{
public:
    enum class Kind { All, DealerNamed, ModelOnly, Brand, BrandSeries, Full };

    static const QString DealerNamedText; // "新建车型"
    static const QString BrandKey; // "pinpai"
    static const QString SeriesKey; // "chexi"
    static const QString ModelKey; // "chexing"

    CheXingChoice() = default;
    static CheXingChoice dealerNamed();
    static CheXingChoice modelOnly(const CatalogueModel &model);
    static CheXingChoice brand(const CatalogueBrand &brand);
    static CheXingChoice brandSeries(const CatalogueBrand &brand, const CatalogueSeries &series);
    static CheXingChoice full(const CatalogueBrand &brand, const CatalogueSeries &series,
                              const CatalogueModel &model);

    Kind kind() const;
    bool isAll() const { return kind() == Kind::All; }
    bool isDealerNamed() const { return m_dealerNamed; }

    // The entries; empty when the choice has none at that level.
    const CatalogueBrand &pinpai() const { return m_brand; }
    const CatalogueSeries &chexi() const { return m_series; }
    const CatalogueModel &chexing() const { return m_model; }

    // Ids and names of the entries (empty when absent).
    QString brandId() const { return m_brand.id; }
    QString brandName() const { return m_brand.name; }
    QString seriesId() const { return m_series.id; }
    QString seriesName() const { return m_series.name; }
    QString modelId() const { return m_model.id; }
    QString modelName() const { return m_model.name; }

    // The same choice with the brand put in front (the brand screen adds its brand to what the
    // series screen chose) or the series (the series screen to the model's).
    CheXingChoice withBrand(const CatalogueBrand &brand) const;
    CheXingChoice withSeries(const CatalogueSeries &series) const;

    QVariant toVariant() const;
    static CheXingChoice fromVariant(const QVariant &value);

    bool operator==(const CheXingChoice &other) const;
    bool operator!=(const CheXingChoice &other) const { return !(*this == other); }

private:
    bool m_dealerNamed = false;
    CatalogueBrand m_brand;
    CatalogueSeries m_series;
    CatalogueModel m_model;
};

Q_DECLARE_METATYPE(CheXingChoice)
