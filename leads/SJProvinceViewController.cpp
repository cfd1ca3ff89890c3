/*
 * Two place pickers share SJPlaceList, which shows a "不限" row above the dataArray() entries and
 * hands the answer to the chooseCityFinish block. The province screen reads the stored city list
 * and fetches it once when it is empty. Tapping a province pushes a city screen that returns to
 * the same screen as the province screen. The city screen's answer is relayed through the province
 * screen's block with the province id filled in. "不限" on either screen answers with no place.
 */
#include "SJProvinceViewController.h"

#include "core/AccountOperations.h"
#include "core/Session.h"
#include "screens/Toast.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

const QString SJPlaceList::AnyText = QStringLiteral("不限");
const QString SJProvinceViewController::LoadFailedText = QStringLiteral("获取城市列表失败");

namespace {
// Keeps only map entries, so later toMap() lookups read keyed fields; any other entry is skipped.
QVariantList dictionaries(const QVariantList &list)
{
    QVariantList out;
    for (const QVariant &item : list) {
        if (item.typeId() == QMetaType::QVariantMap)
            out << item;
    }
    return out;
}

QVariantList storedProvinces()
{
    return dictionaries(Session::cityArray().toArray().toVariantList());
}
} // namespace

std::optional<PlaceChoice> placeChoiceOf(const QVariant &provinceId, const QVariantMap &city)
{
    // An empty city map means no place, as with "不限".
    if (city.isEmpty())
        return std::nullopt;
    return PlaceChoice{provinceId.toString(), city.value(QStringLiteral("city_Id")).toString(),
                       city.value(QStringLiteral("city_Name")).toString()};
}

// ---- the place list ------------------------------------------------------------------------------

SJPlaceList::SJPlaceList(QObject *parent) : ChainedList(parent) { }

QString SJPlaceList::rowText(int row) const
{
    // Row 0 is always "不限", so the table row n shows data entry n − 1.
    if (row == 0)
        return AnyText;
    return dataArray().value(row - 1).toMap().value(nameKey()).toString();
}

ui::TableViewCell *SJPlaceList::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    static const QString identifier = QStringLiteral("cellname");
    ui::TableViewCell *cell = table->dequeueReusableCell(identifier);
    // The bottom rule line is added only when a cell is made, at y 43 of the 44-point row, so
    // reused cells do not gain a second line.
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Default, identifier);
        cell->setBackgroundColor(Qt::white);
        auto *line = new ui::ImageView(QRectF(0, RowHeight - 1, 320, 1), cell);
        line->setImageNamed(QStringLiteral("image_line"));
    }
    cell->textLabel()->setFont(ui::Fonts::system(17));
    cell->textLabel()->setTextAlignment(Qt::AlignHCenter);
    cell->textLabel()->setText(rowText(indexPath.row));
    return cell;
}

void SJPlaceList::relay(const std::optional<PlaceChoice> &place)
{
    if (m_chooseCityFinishBlock) {
        // A copy runs, so a block that replaces the stored one while running stays alive.
        const PlaceChoiceBlock block = m_chooseCityFinishBlock;
        block(place);
    }
}

void SJPlaceList::finish(const std::optional<PlaceChoice> &place)
{
    // relay runs through handBackAndReturn, which sends the choice back before returning to
    // returnTo().
    handBackAndReturn([&] { relay(place); });
}

// ---- provinces -----------------------------------------------------------------------------------

SJProvinceViewController::SJProvinceViewController(QObject *parent) : SJPlaceList(parent) { }

void SJProvinceViewController::viewDidLoad()
{
    SJPlaceList::viewDidLoad();
    setTitle(QStringLiteral("省份选择"));
    setDataArray(storedProvinces());
    // An empty stored list triggers one fetch. On success the list is reread and shown; on failure
    // the table is hidden behind the no-info view with a toast. The loading view closes either
    // way.
    if (dataArray().isEmpty()) {
        m_loadState = LoadState::Loading;
        const LoadingWait wait = showLoadingView(QStringLiteral("获取城市列表中"), true);
        AccountOperations::getTall(
            [this, wait](const Result<void> &result) {
                if (result) {
                    m_loadState = LoadState::Loaded;
                    setDataArray(storedProvinces());
                    ListTableViewReloadData();
                } else {
                    m_loadState = LoadState::Failed;
                    ListTableView()->hide();
                    noInfoViewInit(NoInfoNetworkFailure);
                    Toast::makeToast(view(), LoadFailedText);
                }
                dismissLoadingView(wait);
            },
            this);
    }
    // "不限" is always there, so the table shows at once.
    ListTableView()->reloadData();
}

void SJProvinceViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRow(indexPath);
    // Row 0 answers "no place" right away, without a city screen.
    if (indexPath.row == 0) {
        finish(std::nullopt);
        return;
    }
    const QVariantMap province = dataArray().value(indexPath.row - 1).toMap();
    auto *cities = new SJCityViewController(province.value(QStringLiteral("citys")).toList());
    // The city screen returns past the province screen, straight to the lead list.
    cities->setReturnTo(returnTo());
    QPointer<SJProvinceViewController> self(this);
    const QVariant pid = province.value(QStringLiteral("pid"));
    cities->chooseCityFinish([self, pid](const std::optional<PlaceChoice> &city) {
        if (!self)
            return;
        std::optional<PlaceChoice> chosen = city;
        // The city screen leaves the province id empty; it is filled here from the province's
        // "pid", read as text.
        if (chosen)
            chosen->provinceId = pid.toString();
        // Relays through this screen's block only; the city screen's own finish does the
        // returning.
        self->relay(chosen);
    });
    navigationController()->pushViewController(cities, true);
}

// ---- cities --------------------------------------------------------------------------------------

SJCityViewController::SJCityViewController(const QVariantList &cityArray, QObject *parent)
    : SJPlaceList(parent), m_cities(dictionaries(cityArray))
{ }

void SJCityViewController::viewDidLoad()
{
    SJPlaceList::viewDidLoad();
    setTitle(QStringLiteral("城市选择"));
    setDataArray(m_cities);
    ListTableView()->reloadData();
}

void SJCityViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRow(indexPath);
    // Row 0 maps to an empty city, so "不限" and an empty stored city take the same path.
    const QVariantMap city =
        indexPath.row == 0 ? QVariantMap() : dataArray().value(indexPath.row - 1).toMap();
    // "不限", or a city without anything stored for it, clears the place.
    if (city.isEmpty())
        finish(std::nullopt);
    else
        finish(PlaceChoice{QString(), city.value(QStringLiteral("city_Id")).toString(),
                           city.value(QStringLiteral("city_Name")).toString()});
}
