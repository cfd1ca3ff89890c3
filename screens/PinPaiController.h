#pragma once

#include "CataloguePicker.h"

// The brand screen "品牌选择": the catalogue's brands in letter groups with a section index,
// and the right bar button "新建车型" for a model the dealer names himself. A brand opens its
// series; the choice that comes back carries the brand (pinpai()).
//
//     auto *brands = new PinPaiController;
//     brands->chooseCheXing([this](const CheXingChoice &choice) { ... });
//     navigationController()->pushViewController(brands, true);
class PinPaiController : public CataloguePickerOf<CatalogueBrand>
{
    Q_OBJECT
public:
    explicit PinPaiController(const CataloguePickerOptions &options = {}, QObject *parent = nullptr);

    QStringList sectionIndexTitles(ui::TableView *) override;
    int sectionForSectionIndexTitle(ui::TableView *, const QString &, int index) override;

protected:
    void viewDidLoad() override;
    QString screenTitle() const override { return QStringLiteral("品牌选择"); }
    QString loadingText() const override { return QStringLiteral("获取品牌列表中"); }
    QString failureText() const override { return QStringLiteral("获取品牌列表失败"); }
    void request(ResultBlock<QList<CatalogueBrandGroup>> done) override;
    qreal headerLabelWidth() const override { return 30; }
    void choose(const CatalogueBrand &brand) override;
};
