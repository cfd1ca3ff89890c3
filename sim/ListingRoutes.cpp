// The dealership's listings: pages and search, detail, model configuration and price,
// refresh, state changes, the publish check, and the public page of a listing.

#include "SimDealerCheck.h"
#include "SimDealerLimits.h"
#include "SimListingBook.h"
#include "SimRouter.h"
#include "SimRoutes.h"
#include "SimStore.h"

namespace sim {

namespace {

// Pages the caller's listings of one DadiStatus (1 to 6), optionally narrowed by the DadiWhere
// keyword. The reply total counts listings after the keyword filter, so a client can derive the
// page count from it.
SimReply carList(SimStore &store, SimRequest &request)
{
    // DadiWhere is accepted here, although it is the one name left out of the list this route is
    // registered with.
    if (auto refusal = SimDealerCheck::unknownParameters(
            request, {QStringLiteral("DVAID"), QStringLiteral("DAdiStatus"), QStringLiteral("DadiWhere"),
                      QStringLiteral("PageSize"), QStringLiteral("PageIndex")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("DVAID"))))
        return *refusal;
    SimReply refusal;
    const auto state = SimDealerCheck::integerParameter(
        QStringLiteral("DAdiStatus"), request.query(QStringLiteral("DAdiStatus")), 1, 6, &refusal);
    if (!state)
        return refusal;
    const auto pageSize = SimDealerCheck::integerParameter(
        QStringLiteral("PageSize"), request.query(QStringLiteral("PageSize")), 1, 100, &refusal);
    if (!pageSize)
        return refusal;
    const auto pageIndex = SimDealerCheck::integerParameter(
        QStringLiteral("PageIndex"), request.query(QStringLiteral("PageIndex")), 1, 100000, &refusal);
    if (!pageIndex)
        return refusal;
    // Trimmed, so a keyword made only of spaces behaves as no keyword at all.
    const QString keyword = request.query(QStringLiteral("DadiWhere")).trimmed();

    SimListingBook book(store);
    std::lock_guard lock(store.mutex());
    QList<QJsonObject> listings = book.listingsOf(request.account->dvaId, int(*state));
    // SimListingBook::matches decides what a keyword hits. The filter keeps the book's order.
    if (!keyword.isEmpty()) {
        QList<QJsonObject> found;
        for (const QJsonObject &listing : listings) {
            if (SimListingBook::matches(listing, keyword))
                found.append(listing);
        }
        listings = found;
    }
    QJsonArray rows;
    // Example: PageSize 10 and PageIndex 3 give first = 20 and rows 20 to 29. With 25 matches the
    // page holds 5 rows, and the total is still 25.
    const qint64 first = (*pageIndex - 1) * *pageSize;
    for (qint64 i = first; i < listings.size() && i < first + *pageSize; ++i)
        rows.append(book.row(listings.at(i)));
    return SimReply::dealerList(rows, listings.size());
}

// Returns the detail of one of the caller's own listings and counts the view. The lookup uses only
// the account's dvaId, so another dealership's dadiId is answered as not found.
SimReply carDetail(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(request, {QStringLiteral("dadiId")}))
        return *refusal;
    SimListingBook book(store);
    std::lock_guard lock(store.mutex());
    auto listing = book.listing(request.account->dvaId, request.query(QStringLiteral("dadiId")));
    if (!listing)
        return SimReply::dealerRefuse(
            QStringLiteral("车源不存在: %1").arg(request.query(QStringLiteral("dadiId"))));
    // The view count is raised and stored before detail is built. A listing viewed 7 times
    // therefore answers the eighth request with PageViewCount 8, and a missing count reads as 0
    // and becomes 1.
    listing->insert(QStringLiteral("PageViewCount"),
                    listing->value(QStringLiteral("PageViewCount")).toInt() + 1);
    book.put(*listing);
    return SimReply::dealerOk(book.detail(*listing));
}

// Answers a price range text for one model and an optional city.
SimReply price(SimStore &store, SimRequest &request)
{
    if (auto refusal =
            SimDealerCheck::unknownParameters(request, {QStringLiteral("carid"), QStringLiteral("cityid")}))
        return *refusal;
    const QString carId = request.query(QStringLiteral("carid"));
    const auto model = store.modelById(carId);
    if (!model)
        return SimReply::dealerRefuse(QStringLiteral("车型不存在: %1").arg(carId));
    const QString cityId = request.query(QStringLiteral("cityid"));
    // An empty cityid skips the city check and goes to referencePrice as it is. A non-empty one
    // must name a known city.
    if (!cityId.isEmpty() && !store.cityById(cityId))
        return SimReply::dealerRefuse(QStringLiteral("城市不存在: %1").arg(cityId));
    // The year comes from the store's clock, not straight from the machine's.
    const double value = SimListingBook::referencePrice(*model, cityId, store.now().date().year());
    // The range runs from 94% to 106% of the reference, with two decimals. A reference of 10 gives
    // 9.40-10.60 followed by the unit character.
    return SimReply::dealerOk(
        QStringLiteral("%1-%2万").arg(value * 0.94, 0, 'f', 2).arg(value * 1.06, 0, 'f', 2));
}

// Returns a model's feature list as a list reply whose total is the number of items, with no
// paging.
SimReply modelConfiguration(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(request, {QStringLiteral("dadiId")}))
        return *refusal;
    const QString carId = request.query(QStringLiteral("dadiId"));
    // dadiId 0 passes without a model lookup and goes to modelFeatures as it is.
    if (carId != QLatin1String("0") && !store.modelById(carId))
        return SimReply::dealerRefuse(QStringLiteral("车型不存在: %1").arg(carId));
    const QJsonArray items = SimListingBook::modelFeatures(carId);
    return SimReply::dealerList(items, items.size());
}

// Refreshes one listing that is on sale. After the dealership and user checks, the listing must
// exist under the caller's dvaId and have DadiStatus 1 before a refresh is taken. The reply
// carries the refreshes left.
SimReply refreshCar(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(
            request, {QStringLiteral("UserId"), QStringLiteral("DVAID"), QStringLiteral("DadiId")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("DVAID"))))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameUser(request, request.query(QStringLiteral("UserId"))))
        return *refusal;
    SimListingBook book(store);
    SimDealerLimits limits(store);
    std::lock_guard lock(store.mutex());
    auto listing = book.listing(request.account->dvaId, request.query(QStringLiteral("DadiId")));
    if (!listing)
        return SimReply::dealerRefuse(
            QStringLiteral("车源不存在: %1").arg(request.query(QStringLiteral("DadiId"))));
    if (listing->value(QStringLiteral("DadiStatus")).toInt() != 1)
        return SimReply::dealerRefuse(QStringLiteral("只有在售车辆可以刷新"));
    // Taking a refresh comes after every other check, so a refusal for a missing or unsold listing
    // uses none. Once a refresh is taken, the touch and put below always run.
    if (!limits.takeRefresh(request.account->dvaId))
        return SimReply::dealerRefuse(QStringLiteral("今日刷新次数已用完"));
    // touch stamps the listing with store.now(), and put writes the copy back under the lock.
    SimListingBook::touch(*listing, store.now());
    book.put(*listing);
    return SimReply::dealerOk(limits.refreshesLeft(request.account->dvaId));
}

// Applies one vendor operation to a listing. Codes 0 and 5 delete it, 4 marks it sold and 9 puts
// it back on sale. Any other code in the accepted range 0 to 99 is a bad request, and each code is
// allowed only from certain current states.
SimReply updateState(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(
            request, {QStringLiteral("VendorOperateType"), QStringLiteral("DVAID"), QStringLiteral("UserId"),
                      QStringLiteral("DadiId")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("DVAID"))))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameUser(request, request.query(QStringLiteral("UserId"))))
        return *refusal;
    SimReply refusal;
    const auto code =
        SimDealerCheck::integerParameter(QStringLiteral("VendorOperateType"),
                                         request.query(QStringLiteral("VendorOperateType")), 0, 99, &refusal);
    if (!code)
        return refusal;

    SimListingBook book(store);
    std::lock_guard lock(store.mutex());
    auto listing = book.listing(request.account->dvaId, request.query(QStringLiteral("DadiId")));
    if (!listing)
        return SimReply::dealerRefuse(
            QStringLiteral("车源不存在: %1").arg(request.query(QStringLiteral("DadiId"))));
    const int state = listing->value(QStringLiteral("DadiStatus")).toInt();
    const QString dadiId = listing->value(QStringLiteral("DadiID")).toString();
    const QString wrongState = QStringLiteral("该车源当前状态不能执行此操作");

    switch (*code) {
    case 0: // delete a listing on sale or off shelf
    case 5: // delete a draft, problem or pending listing
        // Code 0 needs state 1 or 2, and code 5 needs 3, 5 or 6. Neither code can delete a sold
        // listing in state 4.
        if ((*code == 0 && state != 1 && state != 2) ||
            (*code == 5 && state != 3 && state != 5 && state != 6))
            return SimReply::dealerRefuse(wrongState);
        // Removal goes by the listing's own DadiID field, and the reply reports DadiStatus 0.
        book.remove(dadiId);
        return SimReply::dealerOk(QJsonObject{{QStringLiteral("DadiStatus"), 0}});
    case 4: // sold
    case 9: // back on sale
        // Sold is allowed from state 1 or 2, but back on sale only from 2, so a sold listing (4)
        // cannot return to sale.
        if ((*code == 4 && state != 1 && state != 2) || (*code == 9 && state != 2))
            return SimReply::dealerRefuse(wrongState);
        // Back on sale respects the on-sale limit. With a limit of 30 and 30 listings in state 1
        // the request is refused; at 29 it goes through and makes 30.
        if (*code == 9 && book.countOf(request.account->dvaId, 1) >=
                              SimDealerLimits(store).onSaleLimit(request.account->dvaId))
            return SimReply::dealerRefuse(QStringLiteral("在售车源已达上限,请先下架或售出部分车辆"));
        // The new state is set first, then touch updates the time, and the reply echoes the new
        // DadiStatus.
        listing->insert(QStringLiteral("DadiStatus"), *code == 4 ? 4 : 1);
        SimListingBook::touch(*listing, store.now());
        book.put(*listing);
        return SimReply::dealerOk(QJsonObject{{QStringLiteral("DadiStatus"), *code == 4 ? 4 : 1}});
    default:
        return SimReply::dealerRefuse(QStringLiteral("不支持的操作类型: %1").arg(*code),
                                      SimReply::BadRequest);
    }
}

// Reports the caller's remaining refreshes without taking one.
SimReply refreshCount(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(request, {QStringLiteral("DVAID")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("DVAID"))))
        return *refusal;
    return SimReply::dealerOk(SimDealerLimits(store).refreshesLeft(request.account->dvaId));
}

// Answers true while the caller's count of listings in state 1 is below the dealership's on-sale
// limit. updateState applies the same rule to code 9.
SimReply canPublish(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(request, {QStringLiteral("DVAID")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("DVAID"))))
        return *refusal;
    std::lock_guard lock(store.mutex());
    const QString dvaId = request.account->dvaId;
    return SimReply::dealerOk(SimListingBook(store).countOf(dvaId, 1) <
                              SimDealerLimits(store).onSaleLimit(dvaId));
}

// The public page of a listing on sale (the address that a shared listing carries).
SimReply listingPage(SimStore &store, SimRequest &request)
{
    // The listing id is the route text after the car/ prefix, so route car/123 gives 123. No
    // account is signed in, so each account's listings are searched in turn and the first match is
    // used.
    const QString dadiId = request.route.mid(QStringLiteral("car/").size());
    SimListingBook book(store);
    std::optional<QJsonObject> listing;
    for (const SimAccount &account : store.accounts()) {
        if ((listing = book.listing(account.dvaId, dadiId)))
            break;
    }
    const QByteArray html = QByteArrayLiteral("text/html; charset=utf-8");
    // A missing listing and one not on sale get the same 404 page, so only listings with
    // DadiStatus 1 are ever shown.
    if (!listing || listing->value(QStringLiteral("DadiStatus")).toInt() != 1) {
        return SimReply::raw(
            404, html,
            QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                           "<title>车源已下架</title></head><body><p>该车源已下架或不存在。</p>"
                           "</body></html>")
                .toUtf8());
    }
    const QJsonObject detail = book.detail(*listing);
    QString photos;
    // Each picture's large path is HTML-escaped into its own img tag. A detail without PicList
    // gives no images.
    for (const QJsonValue photo : detail.value(QStringLiteral("PicList")).toArray()) {
        photos +=
            QStringLiteral("<img src=\"%1\" width=\"320\" alt=\"\">")
                .arg(photo.toObject().value(QStringLiteral("PicturePathBig")).toString().toHtmlEscaped());
    }
    // The multi-argument arg fills %1 to %8 in one pass, so a value that contains text such as %2
    // is not substituted again. %1 fills both the title and the heading, and every value except
    // the already-escaped photo markup is HTML-escaped here.
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta "
                                        "name=\"viewport\" content=\"width=320\">"
                                        "<title>%1</title></head><body><h1>%1</h1><p>售价 %2万 · "
                                        "行驶%3万公里 · %4上牌 · %5</p>%6<p>%7</p>"
                                        "<p>联系人 %8</p></body></html>")
                             .arg(detail.value(QStringLiteral("CarTitle")).toString().toHtmlEscaped(),
                                  detail.value(QStringLiteral("SalePrice")).toString().toHtmlEscaped(),
                                  detail.value(QStringLiteral("DrivingMileage")).toString().toHtmlEscaped(),
                                  detail.value(QStringLiteral("LicensedTime")).toString().toHtmlEscaped(),
                                  detail.value(QStringLiteral("Color")).toString().toHtmlEscaped(), photos,
                                  detail.value(QStringLiteral("CarIntroduction")).toString().toHtmlEscaped(),
                                  detail.value(QStringLiteral("LinkManName")).toString().toHtmlEscaped());
    return SimReply::raw(200, html, page.toUtf8());
}

} // namespace

// Seeds listing data and registers the listing routes. bind wraps a plain handler in a lambda that
// supplies the captured store, so every route shares that store and it must outlive the router.
void registerListingRoutes(SimRouter &router, SimStore &store)
{
    SimListingBook(store).ensureSeeded();
    auto bind = [&store](SimReply (*handler)(SimStore &, SimRequest &)) {
        return [&store, handler](SimRequest &request) { return handler(store, request); };
    };
    const SimService dealer = SimService::Dealer;
    const SimSignature get = SimSignature::Get;
    const SimAuth signedIn = SimAuth::SignedIn;

    router.get(dealer, QStringLiteral("dadibasic/getcarlist.api"), get, signedIn,
               {QStringLiteral("DVAID"), QStringLiteral("DAdiStatus"), QStringLiteral("PageSize"),
                QStringLiteral("PageIndex")},
               bind(carList));
    router.get(dealer, QStringLiteral("dadibasic/GetCarDetail.api"), get, signedIn,
               {QStringLiteral("dadiId")}, bind(carDetail));
    router.get(dealer, QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api"), get, signedIn,
               {QStringLiteral("carid"), QStringLiteral("cityid")}, bind(price));
    router.get(dealer, QStringLiteral("ctconfig/get.api"), get, signedIn, {QStringLiteral("dadiId")},
               bind(modelConfiguration));
    router.get(dealer, QStringLiteral("dadibasic/RefreshCar.api"), get, signedIn,
               {QStringLiteral("UserId"), QStringLiteral("DVAID"), QStringLiteral("DadiId")},
               bind(refreshCar));
    router.get(dealer, QStringLiteral("dadibasic/UpdateDadiState.api"), get, signedIn,
               {QStringLiteral("VendorOperateType"), QStringLiteral("DVAID"), QStringLiteral("UserId"),
                QStringLiteral("DadiId")},
               bind(updateState));
    router.get(dealer, QStringLiteral("dadibasic/getDealerCarCountCanRefresh.api"), get, signedIn,
               {QStringLiteral("DVAID")}, bind(refreshCount));
    router.get(dealer, QStringLiteral("dadibasic/IsCanPublishCar.api"), get, signedIn,
               {QStringLiteral("DVAID")}, bind(canPublish));
    // The only route here registered on the root service with no signature and public access.
    // listingPage reads the listing id from the route text after car/.
    router.get(SimService::Root, QStringLiteral("car/*"), SimSignature::None, SimAuth::Public, {},
               bind(listingPage));
}

} // namespace sim
