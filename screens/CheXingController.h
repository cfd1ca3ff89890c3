#pragma once

#include "CataloguePicker.h"

// The model screen "车型选择": the models of one series grouped by model year. A model ends the
// chain: opened on a series it hands back the model alone (CheXingChoice::modelOnly); opened
// through the brand and series screens the opener receives all three entries.
class CheXingController : public CataloguePickerOf<CatalogueModel>
{
    Q_OBJECT
public:
    explicit CheXingController(const QString &chexiID, const CataloguePickerOptions &options = {},
                               QObject *parent = nullptr);

    QString chexiID() const { return m_chexiID; }

protected:
    QString screenTitle() const override { return QStringLiteral("车型选择"); }
    QString loadingText() const override { return QStringLiteral("获取车型列表中"); }
    QString failureText() const override { return QStringLiteral("获取车型列表失败"); }
    // The series' models, grouped by model year.
    void request(ResultBlock<QList<CatalogueModelGroup>> done) override;
    void choose(const CatalogueModel &model) override;

private:
    QString m_chexiID;
};
