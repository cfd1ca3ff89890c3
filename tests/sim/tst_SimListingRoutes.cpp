// The service's listing operations: pages and search, detail and photos, state changes seen
// in the next page and in the statistics, refresh, the publish check, and the dealership
// checks that keep one account out of another's stock.

#include "DealerFixture.h"

#include <QImage>
#include <QRegularExpression>
#include <QtTest>

using namespace simtest;

// Each test function gets a fresh fixture from init() and loses it in cleanup(). Every data row
// therefore starts from the same seeded stock, and a state change made by one row cannot leak into
// the next.
class tst_SimListingRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pages_data();
    void pages();
    void searchFindsOnlyMatchingRows_data();
    void searchFindsOnlyMatchingRows();
    void detailCarriesTheListingAndServesItsPhotos();
    void stateChange_data();
    void stateChange();
    void refreshMovesTheListingUpWithinTheDailyLimit();
    void canPublishFollowsTheOnSaleLimit();
    void configurationAndPrice();
    void dealershipChecks_data();
    void dealershipChecks();

private:
    // Owned fixture: created and started in init(), destroyed in cleanup(), so it is only valid
    // inside a test function.
    std::unique_ptr<DealerFixture> f;
};

void tst_SimListingRoutes::init()
{
    f = std::make_unique<DealerFixture>();
    // A failed start fails the current row in init(), so the test body never runs against a
    // half-started service.
    QVERIFY(f->start());
}

void tst_SimListingRoutes::cleanup()
{
    // Destroying the fixture here, before the next init(), is what gives every row a freshly
    // seeded service.
    f.reset();
}

// The data assumes 20 rows per page, so the row count is min(20, total − (page − 1) × 20). For the
// 48 listings on sale that gives 20, 20, 8, then 0 on page 4, while the total stays 48 on every
// page.
void tst_SimListingRoutes::pages_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total");

    // Worked case: page 1 of 48 rows holds rows 1–20; page 3 holds rows 41–48, which is 8 rows.
    QTest::newRow("on sale, page 1") << 1 << 1 << 20 << 48;
    QTest::newRow("on sale, page 2") << 1 << 2 << 20 << 48;
    QTest::newRow("on sale, page 3") << 1 << 3 << 8 << 48;
    // A page past the end is not an error: success status, no rows, and the same total.
    QTest::newRow("on sale, past the end") << 1 << 4 << 0 << 48;
    // Each of the other states fits on one page, so rows equals total.
    QTest::newRow("off shelf") << 2 << 1 << 5 << 5;
    QTest::newRow("draft") << 3 << 1 << 4 << 4;
    QTest::newRow("sold") << 4 << 1 << 6 << 6;
    QTest::newRow("problem") << 5 << 1 << 3 << 3;
    QTest::newRow("pending review") << 6 << 1 << 3 << 3;
}

void tst_SimListingRoutes::pages()
{
    QFETCH(int, state);
    QFETCH(int, page);
    QFETCH(int, rows);
    QFETCH(int, total);

    const Reply reply = f->carList(state, page);
    // The tests treat status text "100" as success; every refusal elsewhere is checked as "not
    // 100".
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    QCOMPARE(totalCount(reply), total);
    const QJsonArray list = resultRows(reply);
    QCOMPARE(list.size(), rows);

    // Rows of that state, the newest change first, each with the keys of a list row.
    QString previous = QStringLiteral("9999");
    for (const QJsonValue value : list) {
        const QJsonObject row = value.toObject();
        // DadiStatus arrives as a string, so it is compared with the state's decimal text.
        QCOMPARE(row.value(QStringLiteral("DadiStatus")).toString(), QString::number(state));
        for (const char *key :
             {"BuyCarDate", "CarPicUrl", "CarTitle", "DisplayPrice", "DrivingMileage", "LastModifyTime",
              "DadiID", "DadiMsg", "DadiNumber", "DadiUrl", "LinkMan", "Contact"})
            QVERIFY2(row.value(QLatin1String(key)).isString(), key);
        QVERIFY(!row.value(QStringLiteral("CarTitle")).toString().isEmpty());
        const QString time = row.value(QStringLiteral("LastModifyTime")).toString();
        // The strict format check is what makes the lexical comparison below a valid newest-first
        // check.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"))
                    .match(time)
                    .hasMatch());
        // "<=" allows two rows with the same minute; the message shows both times when the order
        // breaks.
        QVERIFY2(time <= previous, qPrintable(time + QLatin1Char(' ') + previous));
        previous = time;
        // Only rows in state 5 (problem) must carry a non-empty DadiMsg; the other states may
        // leave it empty.
        if (state == 5)
            QVERIFY(!row.value(QStringLiteral("DadiMsg")).toString().isEmpty());
    }
    // Another dealership's stock is not counted.
    QCOMPARE(f->hooks().listingCount(kDemoDva, state), total);
}

// "<series>" and "<colour>" are placeholders, filled at run time from the first stored on-sale
// listing. An expected value of −1 means the count is computed from the stored data rather than
// fixed in the table.
void tst_SimListingRoutes::searchFindsOnlyMatchingRows_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("expected"); // -1: count it from the stored listings

    // An empty keyword must give the full on-sale total of 48, the same as no search.
    QTest::newRow("empty keyword is no filter") << QString() << 48;
    QTest::newRow("stock number") << QStringLiteral("MV100003") << 1;
    QTest::newRow("series of the first listing") << QStringLiteral("<series>") << -1;
    QTest::newRow("colour") << QStringLiteral("红色") << -1;
    QTest::newRow("two words, both needed") << QStringLiteral("<series> <colour>") << -1;
    // The value holds '&' and '='. Zero matches shows it reached the service as one keyword, not
    // as an extra DAdiStatus=2 filter that would have changed the state listed.
    QTest::newRow("reserved characters stay one value") << QStringLiteral("a&DAdiStatus=2") << 0;
    QTest::newRow("nothing matches") << QStringLiteral("拖拉机") << 0;
}

void tst_SimListingRoutes::searchFindsOnlyMatchingRows()
{
    QFETCH(QString, keyword);
    QFETCH(int, expected);

    // The stored on-sale listings as the hooks see them; each has a "Fields" object with the
    // listing's text.
    const QList<QJsonObject> onSale = f->hooks().listings(kDemoDva, 1);
    QVERIFY(!onSale.isEmpty());
    const QJsonObject firstFields = onSale.first().value(QStringLiteral("Fields")).toObject();
    // The series is the first space-separated word of CarTitle; for a title "X Y Z", section(' ',
    // 0, 0) yields "X".
    keyword.replace(QStringLiteral("<series>"),
                    firstFields.value(QStringLiteral("CarTitle")).toString().section(QLatin1Char(' '), 0, 0));
    keyword.replace(QStringLiteral("<colour>"), firstFields.value(QStringLiteral("Color")).toString());

    // A listing counts only if every word of the keyword appears in its title or colour. For
    // "<series> <colour>", both the first listing's series and its colour must occur in the
    // combined text.
    if (expected < 0) {
        expected = 0;
        const QStringList words = keyword.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QJsonObject &listing : onSale) {
            const QJsonObject fields = listing.value(QStringLiteral("Fields")).toObject();
            const QString text = fields.value(QStringLiteral("CarTitle")).toString() + QLatin1Char(' ') +
                                 fields.value(QStringLiteral("Color")).toString();
            bool all = true;
            for (const QString &word : words)
                all = all && text.contains(word);
            expected += all ? 1 : 0;
        }
        // The placeholders come from the first listing, so that listing must match. A computed
        // zero would mean the check went wrong, not that nothing matched.
        QVERIFY(expected > 0);
    }

    const Reply reply = f->carList(1, 1, keyword);
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    QCOMPARE(totalCount(reply), expected);
    // Rows are capped at one page: an expected 48 gives 20 rows, and an expected 3 gives 3.
    QCOMPARE(resultRows(reply).size(), qMin(expected, 20));
}

void tst_SimListingRoutes::detailCarriesTheListingAndServesItsPhotos()
{
    // The first stored on-sale listing; its view count is read before the detail call so the
    // increment can be checked.
    const QJsonObject stored = f->hooks().listings(kDemoDva, 1).first();
    const QString dadiId = stored.value(QStringLiteral("DadiID")).toString();
    const int views = stored.value(QStringLiteral("PageViewCount")).toInt();

    const Reply reply =
        f->demoGet(QStringLiteral("dadibasic/GetCarDetail.api"), {{QStringLiteral("dadiId"), dadiId}});
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QJsonObject detail = resultObject(reply);
    // Every key the detail reply must carry, whatever its value.
    for (const char *key : {"BasicSet",
                            "CarId",
                            "CarIntroduction",
                            "CarMsg",
                            "CarPurpose",
                            "CarSerialId",
                            "CarTitle",
                            "Color",
                            "DrivingMileage",
                            "ExamineExpireDate",
                            "InnerColor",
                            "InsuranceExpireDate",
                            "IsFullCards",
                            "Islicensed",
                            "IsVendorCertification",
                            "LicenseCityId",
                            "LicenseCityName",
                            "LicensedTime",
                            "MaintainRecord",
                            "MasterBrandId",
                            "MobilePhone",
                            "PicList",
                            "PictureUrlList",
                            "PublicTime",
                            "SalePrice",
                            "WebChatCode",
                            "LinkManId",
                            "LinkManId2",
                            "LinkManName",
                            "LinkManName2",
                            "DealerBusiness",
                            "CarName",
                            "LowestPrice",
                            "Exhaust",
                            "GearBoxType",
                            "PageViewCount",
                            "IsIncTransFee"})
        QVERIFY2(detail.contains(QLatin1String(key)), key);
    // One detail request raises the count by exactly one. The reply already shows the raised value
    // as a string, and the stored listing holds it too.
    QCOMPARE(detail.value(QStringLiteral("PageViewCount")).toString(), QString::number(views + 1));
    QCOMPARE(f->hooks().listing(kDemoDva, dadiId)->value(QStringLiteral("PageViewCount")).toInt(), views + 1);
    // The city name and the city id are either both empty or both set; a name is never given
    // without its id.
    QCOMPARE(detail.value(QStringLiteral("LicenseCityName")).toString().isEmpty(),
             detail.value(QStringLiteral("LicenseCityId")).toString().isEmpty());
    QVERIFY(!detail.value(QStringLiteral("LinkManName")).toString().isEmpty());
    QVERIFY(!detail.value(QStringLiteral("BasicSet")).toArray().isEmpty());

    const QJsonArray photos = detail.value(QStringLiteral("PicList")).toArray();
    // The seeded on-sale listing has exactly four photos.
    QCOMPARE(photos.size(), 4);
    for (const QJsonValue value : photos) {
        const QJsonObject photo = value.toObject();
        // Photo URLs point back at the fixture's own server, so the path alone can be fetched
        // through the fixture's client.
        const QUrl url(photo.value(QStringLiteral("PicturePathBig")).toString());
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(url.port(), int(f->port()));
        const Reply image = f->client().get(url.path().toUtf8());
        QCOMPARE(image.status, 200);
        // The served bytes must hash to the MD5 the detail announces; the comparison is on Latin-1
        // bytes of the hex text.
        QCOMPARE(md5(image.body), photo.value(QStringLiteral("PictureMd5")).toString().toLatin1());
        const QImage decoded = QImage::fromData(image.body, "JPEG");
        // The served photo must decode as a 480×360 JPEG.
        QCOMPARE(decoded.size(), QSize(480, 360));
    }

    // The row's public page is served while the listing is on sale.
    const QJsonObject row = resultRows(f->carList(1, 1)).first().toObject();
    // Only the path of DadiUrl is fetched, through the fixture's client; the page must contain the
    // title in HTML-escaped form.
    const Reply page = f->client().get(QUrl(row.value(QStringLiteral("DadiUrl")).toString()).path().toUtf8());
    QCOMPARE(page.status, 200);
    QVERIFY(QString::fromUtf8(page.body).contains(
        row.value(QStringLiteral("CarTitle")).toString().toHtmlEscaped()));
}

// The code is the VendorOperateType. As the table shows: 4 sells from on-sale or off-shelf, 9
// relists off-shelf, 0 deletes on-sale or off-shelf, and 5 deletes draft, problem or pending. Any
// other pairing, a sold listing, or code 7 is refused.
void tst_SimListingRoutes::stateChange_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // 0 deleted, -1 refused

    QTest::newRow("sell an on-sale listing") << 4 << 1 << 4;
    QTest::newRow("sell an off-shelf listing") << 4 << 2 << 4;
    QTest::newRow("relist an off-shelf listing") << 9 << 2 << 1;
    QTest::newRow("delete an on-sale listing") << 0 << 1 << 0;
    QTest::newRow("delete an off-shelf listing") << 0 << 2 << 0;
    QTest::newRow("delete a draft") << 5 << 3 << 0;
    QTest::newRow("delete a problem listing") << 5 << 5 << 0;
    QTest::newRow("delete a pending listing") << 5 << 6 << 0;
    QTest::newRow("code 0 on a draft is refused") << 0 << 3 << -1;
    QTest::newRow("code 5 on an on-sale listing is refused") << 5 << 1 << -1;
    QTest::newRow("relist an on-sale listing is refused") << 9 << 1 << -1;
    QTest::newRow("sell a draft is refused") << 4 << 3 << -1;
    QTest::newRow("sold stays sold") << 0 << 4 << -1;
    QTest::newRow("unknown code") << 7 << 1 << -1;
}

void tst_SimListingRoutes::stateChange()
{
    QFETCH(int, code);
    QFETCH(int, from);
    QFETCH(int, to);

    // The last stored listing of the source state is the one acted on.
    const QString dadiId =
        f->hooks().listings(kDemoDva, from).last().value(QStringLiteral("DadiID")).toString();
    // Statistics taken before and after give the per-state counters the change must move.
    const QJsonObject before = f->statistics(f->demoToken, kDemoDva);
    const Reply reply = f->demoGet(QStringLiteral("dadibasic/UpdateDadiState.api"),
                                   {{QStringLiteral("VendorOperateType"), QString::number(code)},
                                    {QStringLiteral("DVAID"), kDemoDva},
                                    {QStringLiteral("UserId"), kDemoUser},
                                    {QStringLiteral("DadiId"), dadiId}});
    const QJsonObject after = f->statistics(f->demoToken, kDemoDva);
    // Counter keys indexed by state number 1–6. Index 0 is empty because "deleted" (to == 0) has
    // no counter and is never used as an index.
    const char *countKeys[] = {"",           "OnSaleCount",  "DownCount",   "DraftCount",
                               "SaledCount", "ProblemCount", "ExamCarCount"};

    // Scans pages 1–3, up to 60 rows, which covers the largest seeded state (48 on sale) plus a
    // listing that moved in.
    auto pageHolds = [&](int state) {
        for (int page = 1; page <= 3; ++page) {
            for (const QJsonValue row : resultRows(f->carList(state, page))) {
                if (row.toObject().value(QStringLiteral("DadiID")).toString() == dadiId)
                    return true;
            }
        }
        return false;
    };

    // A refusal must explain itself, leave the listing in its old list, and leave that list's
    // counter unchanged.
    if (to < 0) {
        QVERIFY(reply.statusText() != QLatin1String("100"));
        QVERIFY(!reply.msg().isEmpty());
        QVERIFY(pageHolds(from));
        QCOMPARE(after.value(QLatin1String(countKeys[from])).toInt(),
                 before.value(QLatin1String(countKeys[from])).toInt());
        return;
    }
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    // On success the listing leaves its old list, and that counter drops by exactly one.
    QVERIFY(!pageHolds(from));
    QCOMPARE(after.value(QLatin1String(countKeys[from])).toInt(),
             before.value(QLatin1String(countKeys[from])).toInt() - 1);
    if (to == 0) {
        // A deleted listing is gone from the stored stock, and its detail is refused.
        QVERIFY(!f->hooks().listing(kDemoDva, dadiId));
        const Reply detail =
            f->demoGet(QStringLiteral("dadibasic/GetCarDetail.api"), {{QStringLiteral("dadiId"), dadiId}});
        QVERIFY(detail.statusText() != QLatin1String("100"));
    } else {
        // A moved listing appears in its new list, that counter grows by one, and it heads page 1
        // because rows are ordered by newest change.
        QVERIFY(pageHolds(to));
        QCOMPARE(after.value(QLatin1String(countKeys[to])).toInt(),
                 before.value(QLatin1String(countKeys[to])).toInt() + 1);
        // The changed listing is the newest change of its new list.
        QCOMPARE(resultRows(f->carList(to, 1)).first().toObject().value(QStringLiteral("DadiID")).toString(),
                 dadiId);
    }
}

void tst_SimListingRoutes::refreshMovesTheListingUpWithinTheDailyLimit()
{
    // The daily limit is set to 2 through the hook, so the count route must report 2 before any
    // refresh is spent.
    f->hooks().setRefreshesPerDay(kDemoDva, 2);
    const Pairs countQuery{{QStringLiteral("DVAID"), kDemoDva}};
    QCOMPARE(resultRows(f->carList(1, 1)).size(), 20);
    QCOMPARE(f->demoGet(QStringLiteral("dadibasic/getDealerCarCountCanRefresh.api"), countQuery)
                 .json()
                 .value(QStringLiteral("Result"))
                 .toInt(),
             2);

    auto refresh = [&](const QString &dadiId) {
        return f->demoGet(QStringLiteral("dadibasic/RefreshCar.api"), {{QStringLiteral("UserId"), kDemoUser},
                                                                       {QStringLiteral("DVAID"), kDemoDva},
                                                                       {QStringLiteral("DadiId"), dadiId}});
    };
    // The oldest listing on sale (last row of page 2) comes first after its refresh.
    const QString oldest =
        resultRows(f->carList(1, 2)).last().toObject().value(QStringLiteral("DadiID")).toString();
    const Reply first = refresh(oldest);
    QCOMPARE(first.statusText(), QStringLiteral("100"));
    // A successful refresh returns Result 1.
    QCOMPARE(first.json().value(QStringLiteral("Result")).toInt(), 1);
    QCOMPARE(resultRows(f->carList(1, 1)).first().toObject().value(QStringLiteral("DadiID")).toString(),
             oldest);

    // An off-shelf listing cannot be refreshed, and the refusal costs nothing.
    const QString offShelf =
        f->hooks().listings(kDemoDva, 2).first().value(QStringLiteral("DadiID")).toString();
    // Trace of the limit: 2 before, 1 after the first refresh, still 1 after this refusal, 0 after
    // the next refresh. The third refresh is then refused and the count route reports 0.
    QVERIFY(refresh(offShelf).statusText() != QLatin1String("100"));

    QCOMPARE(refresh(oldest).statusText(), QStringLiteral("100"));
    const Reply spent = refresh(oldest);
    QVERIFY(spent.statusText() != QLatin1String("100"));
    // The refusal after the limit is spent must say so in its message, not fail silently.
    QVERIFY(spent.msg().contains(QStringLiteral("刷新次数")));
    QCOMPARE(f->demoGet(QStringLiteral("dadibasic/getDealerCarCountCanRefresh.api"), countQuery)
                 .json()
                 .value(QStringLiteral("Result"))
                 .toInt(),
             0);
}

void tst_SimListingRoutes::canPublishFollowsTheOnSaleLimit()
{
    const Pairs query{{QStringLiteral("DVAID"), kDemoDva}};
    // With the seeded stock and no limit set, publishing is allowed.
    QCOMPARE(f->demoGet(QStringLiteral("dadibasic/IsCanPublishCar.api"), query)
                 .json()
                 .value(QStringLiteral("Result")),
             QJsonValue(true));
    // 48 is the seeded on-sale count, so a limit of 48 leaves no room and the check turns false.
    f->hooks().setOnSaleLimit(kDemoDva, 48);
    QCOMPARE(f->demoGet(QStringLiteral("dadibasic/IsCanPublishCar.api"), query)
                 .json()
                 .value(QStringLiteral("Result")),
             QJsonValue(false));
    // Relisting would go past the limit too.
    const QString offShelf =
        f->hooks().listings(kDemoDva, 2).first().value(QStringLiteral("DadiID")).toString();
    // Relisting (code 9) would add one more on-sale listing, so it is refused too, and the listing
    // stays off-shelf (state 2).
    const Reply relist = f->demoGet(QStringLiteral("dadibasic/UpdateDadiState.api"),
                                    {{QStringLiteral("VendorOperateType"), QStringLiteral("9")},
                                     {QStringLiteral("DVAID"), kDemoDva},
                                     {QStringLiteral("UserId"), kDemoUser},
                                     {QStringLiteral("DadiId"), offShelf}});
    QVERIFY(relist.statusText() != QLatin1String("100"));
    QCOMPARE(f->hooks().listing(kDemoDva, offShelf)->value(QStringLiteral("DadiStatus")).toInt(), 2);
}

void tst_SimListingRoutes::configurationAndPrice()
{
    // The model id of the first on-sale listing is used both for the configuration lookup (sent
    // under the name dadiId) and for the price lookup.
    const QString carId = f->hooks()
                              .listings(kDemoDva, 1)
                              .first()
                              .value(QStringLiteral("Fields"))
                              .toObject()
                              .value(QStringLiteral("CarId"))
                              .toString();
    const Reply config = f->demoGet(QStringLiteral("ctconfig/get.api"), {{QStringLiteral("dadiId"), carId}});
    QCOMPARE(config.statusText(), QStringLiteral("100"));
    const QJsonArray items = resultRows(config);
    // At least 8 configuration items; the total must equal the rows actually returned, and each
    // item needs a name and a 0/1 status.
    QVERIFY(items.size() >= 8);
    QCOMPARE(totalCount(config), int(items.size()));
    for (const QJsonValue item : items) {
        QVERIFY(!item.toObject().value(QStringLiteral("CCName")).toString().isEmpty());
        QVERIFY(QStringList({QStringLiteral("0"), QStringLiteral("1")})
                    .contains(item.toObject().value(QStringLiteral("CCStatus")).toString()));
    }
    // An unknown model id is refused rather than answered with an empty list.
    QVERIFY(
        f->demoGet(QStringLiteral("ctconfig/get.api"), {{QStringLiteral("dadiId"), QStringLiteral("424242")}})
            .statusText() != QLatin1String("100"));

    const Reply price =
        f->demoGet(QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api"),
                   {{QStringLiteral("carid"), carId}, {QStringLiteral("cityid"), QStringLiteral("101")}});
    QCOMPARE(price.statusText(), QStringLiteral("100"));
    // The price range must be two decimal numbers joined by '-' and ending in "万", with the low
    // end strictly below the high end.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d+\\.\\d\\d)-(\\d+\\.\\d\\d)万$"))
            .match(price.json().value(QStringLiteral("Result")).toString());
    QVERIFY2(match.hasMatch(), qPrintable(price.body));
    QVERIFY(match.captured(1).toDouble() < match.captured(2).toDouble());
    // The same price lookup with an unknown model is refused.
    QVERIFY(f->demoGet(QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api"),
                       {{QStringLiteral("carid"), QStringLiteral("424242")},
                        {QStringLiteral("cityid"), QStringLiteral("101")}})
                .statusText() != QLatin1String("100"));
}

// Each row sends one bad request; asDemo2 picks the second dealership's token. Message is the text
// the refusal must contain.
void tst_SimListingRoutes::dealershipChecks_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<Pairs>("query");
    QTest::addColumn<bool>("asDemo2");
    QTest::addColumn<QString>("message");

    const QString list = QStringLiteral("dadibasic/getcarlist.api");
    // The misspelt, badState and badPage rows edit this query by position: index 1 is DAdiStatus
    // and index 3 is PageIndex. Reordering these pairs breaks those rows.
    auto listQuery = [](const QString &dva) {
        return Pairs{{QStringLiteral("DVAID"), dva},
                     {QStringLiteral("DAdiStatus"), QStringLiteral("1")},
                     {QStringLiteral("PageSize"), QStringLiteral("20")},
                     {QStringLiteral("PageIndex"), QStringLiteral("1")}};
    };
    // The second dealership's token asking for the demo dealership's list.
    QTest::newRow("another dealership's list")
        << list << listQuery(kDemoDva) << true << QStringLiteral("车商编号");
    // "<demo>" is replaced at run time by the id of the first on-sale demo listing.
    QTest::newRow("another dealership's detail")
        << QStringLiteral("dadibasic/GetCarDetail.api")
        << Pairs{{QStringLiteral("dadiId"), QStringLiteral("<demo>")}} << true
        << QStringLiteral("车源不存在");
    // The second dealership, using its own ids, tries to sell a demo listing; it must be told the
    // listing does not exist.
    QTest::newRow("another dealership's listing sold")
        << QStringLiteral("dadibasic/UpdateDadiState.api")
        << Pairs{{QStringLiteral("VendorOperateType"), QStringLiteral("4")},
                 {QStringLiteral("DVAID"), kDemo2Dva},
                 {QStringLiteral("UserId"), kDemo2User},
                 {QStringLiteral("DadiId"), QStringLiteral("<demo>")}}
        << true << QStringLiteral("车源不存在");
    // The demo token with the second dealership's user id is refused on the user.
    QTest::newRow("another user's id") << QStringLiteral("dadibasic/RefreshCar.api")
                                       << Pairs{{QStringLiteral("UserId"), kDemo2User},
                                                {QStringLiteral("DVAID"), kDemoDva},
                                                {QStringLiteral("DadiId"), QStringLiteral("<demo>")}}
                                       << false << QStringLiteral("用户编号");
    Pairs misspelt = listQuery(kDemoDva);
    // Only the key's case differs (DadiStatus instead of DAdiStatus), and the route must reject it
    // as a missing DAdiStatus.
    misspelt[1].first = QStringLiteral("DadiStatus");
    QTest::newRow("misspelt key") << list << misspelt << false << QStringLiteral("DAdiStatus");
    Pairs badState = listQuery(kDemoDva);
    // States run from 1 to 6, so 7 is out of range.
    badState[1].second = QStringLiteral("7");
    QTest::newRow("state out of range") << list << badState << false << QStringLiteral("DAdiStatus");
    Pairs badPage = listQuery(kDemoDva);
    // "1a" must be rejected, not read as page 1.
    badPage[3].second = QStringLiteral("1a");
    QTest::newRow("malformed page") << list << badPage << false << QStringLiteral("PageIndex");
}

void tst_SimListingRoutes::dealershipChecks()
{
    QFETCH(QString, route);
    QFETCH(Pairs, query);
    QFETCH(bool, asDemo2);
    QFETCH(QString, message);

    const QString demoListing =
        f->hooks().listings(kDemoDva, 1).first().value(QStringLiteral("DadiID")).toString();
    for (auto &pair : query) {
        if (pair.second == QLatin1String("<demo>"))
            pair.second = demoListing;
    }
    const Reply reply = f->get(route, query, asDemo2 ? f->demo2Token : f->demoToken);
    // Refusals come back as HTTP 200 with a non-"100" status text, not as HTTP errors.
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.statusText() != QLatin1String("100"));
    QVERIFY2(reply.msg().contains(message), qPrintable(reply.msg()));
    // After every row, including the attempted sale, the demo listing is still on sale.
    QCOMPARE(f->hooks().listing(kDemoDva, demoListing)->value(QStringLiteral("DadiStatus")).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_SimListingRoutes)
#include "tst_SimListingRoutes.moc"
