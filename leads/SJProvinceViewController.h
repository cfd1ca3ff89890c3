#pragma once

#include "screens/ChainedList.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

// A city the dealer chose for the lead filter, with its province (the city screen leaves the
// province to the province screen).
struct PlaceChoice
{
    QString provinceId;
    QString cityId;
    QString cityName;
};

// The choice a city of the stored city list makes, with its province's id (either read as text,
// numbers too); none ("不限") when there is no city.
std::optional<PlaceChoice> placeChoiceOf(const QVariant &provinceId, const QVariantMap &city);

// The place screens of the lead filter: "省份选择" lists the provinces of the stored city list
// (loading it once when none is stored) and a province opens "城市选择" with its cities. Each
// starts with the row "不限". The choice goes straight back to the screen below the province
// screen (the lead list): none for "不限" on either screen, else the city and its province.
using PlaceChoiceBlock = std::function<void(const std::optional<PlaceChoice> &place)>;

class SJPlaceList : public ChainedList
{
    Q_OBJECT
public:
    static constexpr qreal RowHeight = 44;
    static const QString AnyText; // "不限"

    explicit SJPlaceList(QObject *parent = nullptr);

    void chooseCityFinish(PlaceChoiceBlock block) { m_chooseCityFinishBlock = std::move(block); }
    // The text of a row: "不限" first, then the places.
    QString rowText(int row) const;

    int numberOfRows(ui::TableView *, int) override { return int(dataArray().size()) + 1; }
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override { return RowHeight; }

protected:
    virtual QString nameKey() const = 0;
    // Calls the block, then pops back to returnTo().
    void finish(const std::optional<PlaceChoice> &place);
    void relay(const std::optional<PlaceChoice> &place);

private:
    PlaceChoiceBlock m_chooseCityFinishBlock;
};

class SJProvinceViewController : public SJPlaceList
{
    Q_OBJECT
public:
    static const QString LoadFailedText; // "获取城市列表失败"

    explicit SJProvinceViewController(QObject *parent = nullptr);
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    enum class LoadState { Stored, Loading, Loaded, Failed };
    LoadState loadState() const { return m_loadState; }

protected:
    void viewDidLoad() override;
    QString nameKey() const override { return QStringLiteral("pname"); }

private:
    LoadState m_loadState = LoadState::Stored;
};

class SJCityViewController : public SJPlaceList
{
    Q_OBJECT
public:
    explicit SJCityViewController(const QVariantList &cityArray, QObject *parent = nullptr);
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    QString nameKey() const override { return QStringLiteral("city_Name"); }

private:
    QVariantList m_cities;
};
