/*
 * Builds the demo lead types and leads for every account from the catalogue models and the city
 * list, then writes both store areas at once. All variety comes from arithmetic on a serial
 * counter n that runs across every account, type and list. The same store contents therefore
 * always give the same leads. seed holds the store mutex throughout and replaces any existing
 * "leads" and "leadTypes" areas.
 */
#include "SimLeadSeed.h"

#include "SimDealerCheck.h"
#include "SimDealerIds.h"
#include "SimListingBook.h"
#include "SimStore.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sim {

namespace {

// One lead type to seed: its BId, its display name, the layout written as BType, and the number of
// own leads.
struct TypeSeed
{
    int id;
    const char *name;
    int layout;
    int ownCount;
};

const char *const kSurnames[] = {"张", "李", "王", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
const char *const kPrefixes[] = {"138", "139", "135", "136", "137", "150", "151", "186", "188"};

// Collects full model records by walking brands 1 to 20, their series groups, each group's
// SerialDetail series and each series' models. Whatever the store lacks is skipped, so the list
// can be empty.
QList<QJsonObject> catalogueModels(const SimStore &store)
{
    QList<QJsonObject> models;
    for (int brand = 1; brand <= 20; ++brand) {
        const auto groups = store.seriesGroups(QString::number(brand));
        if (!groups)
            continue;
        for (const QJsonValue group : *groups) {
            for (const QJsonValue series : group.toObject().value(QStringLiteral("SerialDetail")).toArray()) {
                const QString seriesId =
                    QString::number(series.toObject().value(QStringLiteral("SerialID")).toInt());
                for (const QJsonValue model : store.models(seriesId).value_or(QJsonArray())) {
                    if (const auto full = store.modelById(
                            QString::number(model.toObject().value(QStringLiteral("car_Id")).toInt())))
                        models.append(*full);
                }
            }
        }
    }
    return models;
}

// Avoids repeating the brand when the series name already begins with it.
QString seriesTitle(const QJsonObject &model)
{
    const QString brand = model.value(QStringLiteral("bs_Name")).toString();
    const QString series = model.value(QStringLiteral("SerialName")).toString();
    return series.startsWith(brand) ? series : brand + series;
}

} // namespace

void SimLeadSeed::seed(SimStore &store)
{
    std::lock_guard lock(store.mutex());
    const QList<QJsonObject> models = catalogueModels(store);
    const QJsonArray provinces = store.cities();
    const QDateTime now = store.now();
    const int year = now.date().year();

    SimDealerIds ids(store);
    QJsonObject types;
    QJsonObject leads;
    int serial = 0;
    // Accounts are handled in the store's order, and serial keeps counting across them, so each
    // account gets different leads.
    for (const SimAccount &account : store.accounts()) {
        const bool main = account.userName == QLatin1String("demo");
        // demo gets eight types with larger own counts; every other account gets four types with
        // five own leads each.
        const QList<TypeSeed> seeds =
            main ? QList<TypeSeed>{{1, "买车", 1, 26},     {2, "卖车", 2, 22}, {3, "置换", 5, 8},
                                   {4, "评估", 4, 9},      {5, "贷款", 4, 6},  {6, "询底价", 4, 12},
                                   {7, "预约看车", 3, 10}, {100, "求购", 2, 7}}
                 : QList<TypeSeed>{
                       {1, "买车", 1, 5}, {2, "卖车", 2, 5}, {6, "询底价", 4, 5}, {7, "预约看车", 3, 5}};
        const QString homeCity = account.accountContent.value(QStringLiteral("CityId")).toString();

        QJsonArray typeList;
        for (const TypeSeed &type : seeds) {
            typeList.append(QJsonObject{
                {QStringLiteral("BId"), type.id},
                {QStringLiteral("BName"), QString::fromUtf8(type.name)},
                {QStringLiteral("BType"), type.layout},
            });
            for (int sjtype = 0; sjtype <= 1; ++sjtype) {
                // Public lists (sjtype 1) get 8 leads for demo and 4 for other accounts.
                const int count = sjtype == 0 ? type.ownCount : (main ? 8 : 4);
                for (int k = 0; k < count; ++k) {
                    const int n = serial++;
                    // Two different strides pick the wanted model and, for trade-ins, the
                    // customer's current one. With no models both are empty objects, and the
                    // numeric filter ids later become "0".
                    const QJsonObject model =
                        models.isEmpty() ? QJsonObject() : models.at((n * 11 + 5) % models.size());
                    const QJsonObject other =
                        models.isEmpty() ? QJsonObject() : models.at((n * 17 + 2) % models.size());

                    QString cityId = homeCity;
                    // Positions k = 3, 4, 8, 9, … take a city picked from the list by n; the
                    // others keep the account's home city. cityName and provinceId stay empty when
                    // the chosen id is unknown.
                    if (k % 5 >= 3 && !provinces.isEmpty()) {
                        const QJsonArray citys = provinces.at(n % provinces.size())
                                                     .toObject()
                                                     .value(QStringLiteral("citys"))
                                                     .toArray();
                        if (!citys.isEmpty())
                            cityId = citys.at(n % citys.size())
                                         .toObject()
                                         .value(QStringLiteral("city_Id"))
                                         .toString();
                    }
                    const auto city = store.cityById(cityId);
                    const QString cityName =
                        city ? city->value(QStringLiteral("city_Name")).toString() : QString();

                    // The surname cycles with n % 12, and n % 3 == 1 picks the first of the two
                    // suffixes.
                    const QString customer = QString::fromUtf8(kSurnames[n % 12]) +
                                             (n % 3 == 1 ? QStringLiteral("女士") : QStringLiteral("先生"));
                    // Eight digits derived from n, zero padded, so 1234567 becomes 01234567 after
                    // the prefix.
                    const QString phone = QString::fromLatin1(kPrefixes[n % 9]) +
                                          QStringLiteral("%1").arg((qint64(n) * 7919 + 1234567) % 100000000,
                                                                   8, 10, QLatin1Char('0'));
                    // A larger k gives an older time. For type 1 in the own list, k = 0 lies 7 + 3
                    // = 10 minutes before now, and each further k adds 4 hours 23 minutes. Public
                    // leads are a further 45 minutes older.
                    const QDateTime at = now.addSecs(-(qint64(k) * (4 * 3600 + (type.id % 5) * 23 * 60) +
                                                       (type.id % 11) * 7 * 60 + sjtype * 45 * 60 + 3 * 60));
                    QString state = QStringLiteral("1");
                    // The newest three of each list stay pending. Older ones take the status
                    // chosen by (5k + id) % 6, where 0 and 1 also stay pending. For k = 3 and type
                    // 1, 16 % 6 = 4 gives "4".
                    if (k >= 3) {
                        switch ((k * 5 + type.id) % 6) {
                        case 2:
                        case 3:
                            state = QStringLiteral("2");
                            break;
                        case 4:
                            state = QStringLiteral("4");
                            break;
                        case 5:
                            state = QStringLiteral("5");
                            break;
                        default:
                            break;
                        }
                    }

                    // The same reference price the listings use; it feeds the budget and price
                    // figures in the titles.
                    const double price = SimListingBook::referencePrice(model, cityId, year);
                    // The model year plus 0 to 2.
                    const int licensed =
                        model.value(QStringLiteral("car_YearType")).toString().toInt() + n % 3;
                    // (13n % 90) / 10 runs from 0 to 8.9, so the mileage runs from 1.5 to 10.4
                    // with one decimal.
                    const QString mileage = QString::number(1.5 + (n * 13 % 90) / 10.0, 'f', 1);
                    QString title, title2, title3;
                    // Each type fills up to three title lines. The default branch covers type 100
                    // and any other id.
                    switch (type.id) {
                    case 1:
                        // The budget runs from 90% of the price to 120% plus one, so a price of
                        // 11.34 gives 10 to 15.
                        title = QStringLiteral("%1想买%2，预算%3-%4万")
                                    .arg(customer, seriesTitle(model))
                                    .arg(qRound(price * 0.9))
                                    .arg(qRound(price * 1.2) + 1);
                        break;
                    case 2:
                        title = QStringLiteral("出售 %1").arg(SimListingBook::titleOf(model));
                        title2 = QStringLiteral("%1年上牌 · 行驶%2万公里 · 期望%3万")
                                     .arg(licensed)
                                     .arg(mileage, QString::number(price, 'f', 2));
                        break;
                    case 3:
                        title = QStringLiteral("用 %1 置换 %2").arg(seriesTitle(other), seriesTitle(model));
                        title2 =
                            QStringLiteral("旧车: %1年上牌，行驶%2万公里").arg(licensed - 2).arg(mileage);
                        title3 = QStringLiteral("意向车价: %1-%2万")
                                     .arg(qRound(price))
                                     .arg(qRound(price * 1.3) + 1);
                        break;
                    case 4:
                        title = QStringLiteral("评估 %1").arg(SimListingBook::titleOf(model));
                        title2 = QStringLiteral("%1 · %2年上牌 · 行驶%3万公里")
                                     .arg(cityName)
                                     .arg(licensed)
                                     .arg(mileage);
                        break;
                    case 5:
                        title = QStringLiteral("申请分期购车: %1").arg(seriesTitle(model));
                        title2 =
                            QStringLiteral("首付%1% · 分%2期").arg(30 + (n % 3) * 10).arg(12 * (1 + n % 3));
                        break;
                    case 6:
                        title = QStringLiteral("询问底价: %1").arg(SimListingBook::titleOf(model));
                        title2 = QStringLiteral("车源编号 MV%1 · 标价%2万")
                                     .arg(100001 + n % 45)
                                     .arg(price, 0, 'f', 2);
                        break;
                    case 7:
                        title = QStringLiteral("预约看车: %1").arg(SimListingBook::titleOf(model));
                        title2 = QStringLiteral("车源编号 MV%1").arg(100001 + n % 45);
                        // The appointment is two days after the lead's time, fixed at 14:30.
                        title3 = QStringLiteral("到店时间: %1")
                                     .arg(at.addDays(2).toString(QStringLiteral("MM-dd")) +
                                          QStringLiteral(" 14:30"));
                        break;
                    default:
                        title = QStringLiteral("求购 %1 %2年以后").arg(seriesTitle(model)).arg(licensed);
                        title2 = QStringLiteral("预算%1-%2万 · 颜色不限")
                                     .arg(qRound(price))
                                     .arg(qRound(price * 1.2) + 1);
                        break;
                    }

                    // Each lead takes a fresh id from SimDealerIds, and that id is also its key in
                    // the area, as SimLeadBook::lead and put expect.
                    const QString bid = ids.lead();
                    // The filter ids are stored as text. TimeAt holds the milliseconds used for
                    // sorting, and Time holds the shown text.
                    leads.insert(bid, QJsonObject{
                                          {QStringLiteral("Bid"), bid},
                                          {QStringLiteral("DVAID"), account.dvaId},
                                          {QStringLiteral("sjtype"), sjtype},
                                          {QStringLiteral("type"), type.id},
                                          {QStringLiteral("DealStatus"), state},
                                          {QStringLiteral("LinkName"), customer},
                                          {QStringLiteral("Phone"), phone},
                                          {QStringLiteral("Time"), SimDealerCheck::timeText(at)},
                                          {QStringLiteral("TimeAt"), double(at.toMSecsSinceEpoch())},
                                          {QStringLiteral("Title"), title},
                                          {QStringLiteral("Title2"), title2},
                                          {QStringLiteral("Title3"), title3},
                                          {QStringLiteral("mbid"),
                                           QString::number(model.value(QStringLiteral("bs_Id")).toInt())},
                                          {QStringLiteral("serialId"),
                                           QString::number(model.value(QStringLiteral("SerialID")).toInt())},
                                          {QStringLiteral("carID"),
                                           QString::number(model.value(QStringLiteral("car_Id")).toInt())},
                                          {QStringLiteral("provinceId"),
                                           city ? city->value(QStringLiteral("pid")).toString() : QString()},
                                          {QStringLiteral("cityId"), cityId},
                                      });
                }
            }
        }
        types.insert(account.dvaId, typeList);
    }
    // Both areas are written only after every account is built, replacing whatever was there.
    store.setArea(QStringLiteral("leads"), leads);
    store.setArea(QStringLiteral("leadTypes"), types);
}

} // namespace sim
