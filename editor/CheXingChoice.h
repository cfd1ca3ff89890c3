#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// What the car pickers hand back: nothing chosen (all cars), a model the dealer names himself,
// or catalogue records of a brand, a series and a model as the catalogue service sent them,
// with all their keys.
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
// no value, the bare model record, or a dictionary under "pinpai", "chexi" and "chexing";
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
    static CheXingChoice modelOnly(const QVariantMap &model);
    static CheXingChoice brand(const QVariantMap &brand);
    static CheXingChoice brandSeries(const QVariantMap &brand, const QVariantMap &series);
    static CheXingChoice full(const QVariantMap &brand, const QVariantMap &series, const QVariantMap &model);

    Kind kind() const;
    bool isAll() const { return kind() == Kind::All; }
    bool isDealerNamed() const { return m_dealerNamed; }

    // The records; empty when the choice has none at that level.
    QVariantMap pinpai() const { return m_brand; }
    QVariantMap chexi() const { return m_series; }
    QVariantMap chexing() const { return m_model; }

    // Ids and names read from the records (empty when absent).
    QString brandId() const;
    QString brandName() const;
    QString seriesId() const;
    QString seriesName() const;
    QString modelId() const;
    QString modelName() const;

    // The same choice with the brand record put in front (the brand screen adds its brand to
    // what the series screen chose) or the series record (the series screen to the model's).
    CheXingChoice withBrand(const QVariantMap &brand) const;
    CheXingChoice withSeries(const QVariantMap &series) const;

    QVariant toVariant() const;
    static CheXingChoice fromVariant(const QVariant &value);

    bool operator==(const CheXingChoice &other) const;
    bool operator!=(const CheXingChoice &other) const { return !(*this == other); }

private:
    bool m_dealerNamed = false;
    QVariantMap m_brand;
    QVariantMap m_series;
    QVariantMap m_model;
};

Q_DECLARE_METATYPE(CheXingChoice)
