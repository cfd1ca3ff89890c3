#pragma once

#include "CataloguePicker.h"

// The series screen "车系选择": the series of one brand in the groups the catalogue sends
// ({BrandName, SerialDetail}). A series opens its models; the choice that comes back carries
// the series (chexi()). Opened by the brand screen.
class CheXiController : public CataloguePickerOf<CatalogueSeries>
{
    Q_OBJECT
public:
    explicit CheXiController(const QString &pinpaiID, const CataloguePickerOptions &options = {},
                             QObject *parent = nullptr);

    QString pinpaiID() const { return m_pinpaiID; }

protected:
    QString screenTitle() const override { return QStringLiteral("车系选择"); }
    QString loadingText() const override { return QStringLiteral("获取车系列表中"); }
    QString failureText() const override { return QStringLiteral("获取车系列表失败"); }
    void request(ResultBlock<QList<CatalogueSeriesGroup>> done) override;
    void choose(const CatalogueSeries &series) override;

private:
    QString m_pinpaiID;
};
