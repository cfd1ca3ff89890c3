// The listing rows: what a row shows for a service or an outbox listing, the outbox overlay
// of each state with its upload progress, and the overlay's own changes to the outbox (a real
// database file).

#include "tests/core/OutboxFixture.h"
#include "tests/support/PhoneFixture.h"

#include "core/CarDBControl.h"
#include "core/ImageDBControl.h"
#include "core/SubmitJindu.h"
#include "listings/CaoGaoTableViewCell.h"
#include "listings/DaiShenTableViewCell.h"
#include "listings/WenTiTableViewCell.h"
#include "listings/XiaJiaTableViewCell.h"
#include "listings/ZaiShouTableViewCell.h"
#include "platform/AnalyticsClient.h"
#include "platform/ImageThumbnailLoader.h"
#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "tests/support/Waits.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"

#include <QDate>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace outboxtest;

namespace {

// Stands in for the list that owns a row. It only counts refreshTableView calls, so a test can
// check whether an overlay action asked its list to reload, and how many times.
class FakeList : public QObject, public CarListTypeCellDelegate
{
public:
    void refreshTableView() override { ++reloads; }
    // Stays zero until the row calls back. The outbox cases expect 1 after a change the database
    // kept, and 0 when the stored listing did not change.
    int reloads = 0;
};

// Builds a row as the service would send it: price, mileage and date are stored as given and
// isLocalData is left alone, so content() can turn the same fields into a local row by setting
// that flag afterwards.
CarListBeanPtr serverRow(const QString &price, const QString &mileage, const QString &buyCarDate,
                         const QString &time = QString())
{
    auto row = CarListBean::create();
    row->setCarTitle(QStringLiteral("大众 速腾 2013款 1.6L 自动舒适型"));
    row->setDisplayPrice(price);
    row->setDrivingMileage(mileage);
    row->setBuyCarDate(buyCarDate);
    row->setLastModifyTime(time);
    row->setDadiID(QStringLiteral("100001"));
    return row;
}

// Builds an outbox row for listing rowId in the given submit state. Its fixed fields (price 8,
// mileage 3.456, date 2012-05) are raw numbers that the row must format itself.
CarListBeanPtr localRow(const QString &rowId, const QString &submitType)
{
    auto row = CarListBean::create();
    row->setIsLocalData(true);
    row->setId(rowId);
    row->setSubmitType(submitType);
    row->setCarTitle(QStringLiteral("本地车源"));
    row->setDisplayPrice(QStringLiteral("8"));
    row->setDrivingMileage(QStringLiteral("3.456"));
    row->setBuyCarDate(QStringLiteral("2012-05"));
    row->setDadiID(QStringLiteral("0"));
    return row;
}

// Returns the titles in findChildren order, so a comparison against an expected list also checks
// the order in which the bar or overlay created its buttons.
QStringList buttonTitles(QWidget *w)
{
    QStringList titles;
    for (auto *b : w->findChildren<ui::Button *>())
        titles.append(b->title());
    return titles;
}

} // namespace

// Each slot builds its own cells. The outbox cases also open an OutboxHome and sign in, so the
// overlay's actions change a real database file.
class tst_ListingRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void content_data();
    void content();
    void timeColours();
    void outboxPhotoComesDecodedOffTheMainThread();
    void toolBars_data();
    void toolBars();
    void overlay_data();
    void overlay();
    void progress_data();
    void progress();
    void reusedRowStopsFollowingProgress();
    void cancelWaitingMarksFailed();
    void cancelFailedAsksThenDeletesWithPhotos();
    void resendFailedQueuesIt();
    void cancelLeavesARowTakenForSending();
    void draftSendAgainOnlyReports();
    void refreshIsCountedEvenWithoutAList();
};

// The same raw fields show differently by origin. A service row shows price and mileage as sent,
// while a local row formats them: price "8" becomes "8.00 万" and mileage "3.456" becomes
// "3.46万公里".
void tst_ListingRows::content_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("mileage");
    QTest::addColumn<QString>("buyCarDate");
    QTest::addColumn<QString>("shownPrice");
    QTest::addColumn<QString>("shownInfo");

    QTest::newRow("service row") << false << QStringLiteral("12.8万") << QStringLiteral("3.2万公里")
                                 << QStringLiteral("2012-05") << QStringLiteral("12.8万")
                                 << QStringLiteral("3.2万公里 | 2012年上牌");
    // A buy date of four characters ("2012") drops the registration part, so the info line shows
    // the mileage alone.
    QTest::newRow("service, date of four")
        << false << QStringLiteral("9万") << QStringLiteral("1万公里") << QStringLiteral("2012")
        << QStringLiteral("9万") << QStringLiteral("1万公里");
    QTest::newRow("local row") << true << QStringLiteral("8") << QStringLiteral("3.456")
                               << QStringLiteral("2012-05") << QStringLiteral("8.00 万")
                               << QStringLiteral("3.46万公里 | 2012年上牌");
    // The formatted price "12.50 万" is seven characters long. A mileage of "0" still gets two
    // decimals, as "0.00万公里".
    QTest::newRow("local, price 12.5, seven characters")
        << true << QStringLiteral("12.5") << QStringLiteral("0") << QStringLiteral("2019-11")
        << QStringLiteral("12.50 万") << QStringLiteral("0.00万公里 | 2019年上牌");
}

void tst_ListingRows::content()
{
    QFETCH(bool, local);
    QFETCH(QString, price);
    QFETCH(QString, mileage);
    QFETCH(QString, buyCarDate);
    QFETCH(QString, shownPrice);
    QFETCH(QString, shownInfo);
    OutboxHome home;
    KXTableViewCell cell;
    auto row = serverRow(price, mileage, buyCarDate);
    // Setting the flag on a row built by serverRow leaves origin as the only difference between
    // cases, so each expected text follows from that flag.
    row->setIsLocalData(local);
    cell.setCarInfo(row);
    QCOMPARE(cell.carPriceLabel()->text(), shownPrice);
    QCOMPARE(cell.carInfoLabel()->text(), shownInfo);
    QCOMPARE(cell.carNameLabel()->text(), row->CarTitle());
    // The background sits 10 points in from the cell's top-left corner whatever the content.
    QCOMPARE(cell.bgView()->geometry(), QRect(10, 10, 300, 77));
}

// An outbox row names a photo file as the editor stores it (the camera's size): the row is laid
// out at once and the photo, decoded off the main thread at the size the row shows it, comes
// when it is ready; a row reused for another listing before then shows the other's photo only,
// and a row whose file is gone shows none.
void tst_ListingRows::outboxPhotoComesDecodedOffTheMainThread()
{
    OutboxHome home;
    // Clearing the cache makes the decodes below really run in this test instead of returning
    // thumbnails left by an earlier one.
    ImageThumbnailLoader::instance()->clearCache();
    const auto photo = [](QRgb colour) {
        // 1136 by 640 is the stored size. The row must shrink it to 213 by 120, which keeps the
        // same 1.775 ratio.
        QImage image(1136, 640, QImage::Format_RGB32);
        image.fill(colour);
        return ImageDBControl::sharedImageDBControl()->storeImageToLocal(image);
    };
    const QString red = photo(qRgb(220, 20, 20)), blue = photo(qRgb(20, 20, 220));
    QVERIFY(!red.isEmpty() && !blue.isEmpty());
    auto first = localRow(QStringLiteral("1"), CarDBControl::Failed);
    first->setCarPicUrl(red);
    auto second = localRow(QStringLiteral("2"), CarDBControl::Failed);
    second->setCarPicUrl(blue);

    KXTableViewCell cell;
    cell.setCarInfo(first);
    // The image is still null right after setCarInfo: the row is laid out without waiting for the
    // decode.
    QVERIFY(cell.shownImage().isNull());
    QCOMPARE(cell.carNameLabel()->text(), first->CarTitle());
    // The cell is reused before the red decode lands, so only blue may ever be shown.
    cell.setCarInfo(second);
    QTRY_VERIFY_WITH_TIMEOUT(!cell.shownImage().isNull(), LongWaitMs);
    // Waiting for every decode and then draining events gives any late red result the chance to
    // arrive. The checks that follow prove it was dropped and did not replace blue.
    ImageThumbnailLoader::instance()->waitForDone();
    QCoreApplication::processEvents();
    const QImage shown = cell.shownImage();
    QCOMPARE(shown.size(), QSize(213, 120));
    // Pixel (100, 60) lies near the middle of the 213 by 120 thumbnail. The tolerance allows small
    // drift in the decoded colour while still telling blue from red.
    QVERIFY(qAbs(qBlue(shown.pixel(100, 60)) - 220) < 8 && qRed(shown.pixel(100, 60)) < 40);
    QCOMPARE(cell.carImageView()->image().toImage().size(), shown.size());

    auto gone = localRow(QStringLiteral("3"), CarDBControl::Failed);
    gone->setCarPicUrl(QStringLiteral("gone.jpg"));
    cell.setCarInfo(gone);
    // A missing file still ends the loading state. Once it has, the row holds no image at all, not
    // the earlier blue one.
    QTRY_VERIFY_WITH_TIMEOUT(!cell.isLoadingPhoto(), LongWaitMs);
    QVERIFY(cell.shownImage().isNull());
    QVERIFY(cell.carImageView()->image().isNull());
}

void tst_ListingRows::timeColours()
{
    KXTableViewCell cell;
    // JustRefreshed is shown verbatim, in a colour of its own.
    cell.setCarInfo(serverRow(QString(), QString(), QString(), KXTableViewCell::JustRefreshed));
    QCOMPARE(cell.timeLabel()->text(), KXTableViewCell::JustRefreshed);
    QCOMPARE(cell.timeLabel()->textColor(), colorWithInt(KXTableViewCell::RefreshedTimeColor));
    // A time stamped today shows only its hours and minutes, in the ordinary colour. The date is
    // built from the current day so the case holds on any run.
    const QString today =
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:30");
    cell.setCarInfo(serverRow(QString(), QString(), QString(), today));
    QCOMPARE(cell.timeLabel()->text(), QStringLiteral("09:30"));
    QCOMPARE(cell.timeLabel()->textColor(), colorWithInt(KXTableViewCell::TimeColor));
    cell.setCarInfo(serverRow(QString(), QString(), QString(), QString()));
    // An empty time leaves the label empty.
    QCOMPARE(cell.timeLabel()->text(), QString());
}

void tst_ListingRows::toolBars_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("tags");
    QTest::newRow("on sale") << QStringLiteral("zaishou")
                             << QStringList{QStringLiteral("编辑"), QStringLiteral("售出"),
                                            QStringLiteral("分享"), QStringLiteral("刷新")}
                             << QList<int>{20000, 20001, 20002, 20003};
    QTest::newRow("off shelf") << QStringLiteral("xiajia")
                               << QStringList{QStringLiteral("编辑"), QStringLiteral("售出"),
                                              QStringLiteral("上架"), QStringLiteral("删除")}
                               << QList<int>{20000, 20001, 20004, 20006};
    QTest::newRow("draft") << QStringLiteral("caogao")
                           << QStringList{QStringLiteral("编辑"), QStringLiteral("发布"),
                                          QStringLiteral("删除")}
                           << QList<int>{20000, 20005, 20006};
    // The leading spaces in these titles are compared exactly, so removing them fails the case.
    QTest::newRow("pending") << QStringLiteral("daishen")
                             << QStringList{QStringLiteral(" 编辑"), QStringLiteral(" 删除")}
                             << QList<int>{20000, 20006};
    QTest::newRow("problem") << QStringLiteral("wenti")
                             << QStringList{QStringLiteral("编辑"), QStringLiteral(" 删除")}
                             << QList<int>{20000, 20006};
}

void tst_ListingRows::toolBars()
{
    QFETCH(QString, row);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, tags);
    // Held through the base type so that the same checks run on every row class.
    std::unique_ptr<CarListTypeCell> cell;
    if (row == QStringLiteral("zaishou"))
        cell = std::make_unique<ZaiShouTableViewCell>();
    else if (row == QStringLiteral("xiajia"))
        cell = std::make_unique<XiaJiaTableViewCell>();
    else if (row == QStringLiteral("caogao"))
        cell = std::make_unique<CaoGaoTableViewCell>();
    else if (row == QStringLiteral("daishen"))
        cell = std::make_unique<DaiShenTableViewCell>();
    else
        cell = std::make_unique<WenTiTableViewCell>();
    QCOMPARE(cell->bgView()->height(), 116);
    QList<int> pressed;
    // The handler must receive the cell itself. The tags it collects are then compared in click
    // order.
    cell->buttonPressed([&](CarListTypeCell *c, ui::Button *b) {
        QCOMPARE(c, cell.get());
        pressed.append(b->tag());
    });
    const QList<ui::Button *> buttons = cell->toolBarView()->findChildren<ui::Button *>();
    QCOMPARE(buttonTitles(cell->toolBarView()), titles);
    for (ui::Button *b : buttons)
        b->click();
    QCOMPARE(pressed, tags);
    // The problem row is left out of the position check.
    if (row != QStringLiteral("wenti")) {
        // Equal parts of the 284-point strip with half-point gaps.
        const qreal w = 284.0 / buttons.size();
        // With four buttons w is 71, so the last starts at qRound(3 × 71 + 0.5) = 214. With three
        // it starts at qRound(2 × 94.67 + 0.5) = 190, and with two at qRound(142.5) = 143.
        QCOMPARE(buttons.last()->x(), qRound((buttons.size() - 1) * w + 0.5));
    }
}

// A server row has no submit type and gets no overlay. "3" (being sent) and the unknown "7" get an
// overlay with no label and no buttons.
void tst_ListingRows::overlay_data()
{
    QTest::addColumn<QString>("submitType");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("server row") << QString() << QString() << QStringList();
    QTest::newRow("not submitted") << QStringLiteral("1") << QStringLiteral("等待发布")
                                   << QStringList{QStringLiteral("立即发布"), QStringLiteral("取消")};
    QTest::newRow("waiting") << QStringLiteral("2") << QStringLiteral("等待发布")
                             << QStringList{QStringLiteral("取消")};
    QTest::newRow("being sent") << QStringLiteral("3") << QString() << QStringList();
    QTest::newRow("failed") << QStringLiteral("4") << QStringLiteral("发布失败")
                            << QStringList{QStringLiteral("重新发布"), QStringLiteral("编辑"),
                                           QStringLiteral("取消")};
    QTest::newRow("unknown state: the wash alone") << QStringLiteral("7") << QString() << QStringList();
}

void tst_ListingRows::overlay()
{
    QFETCH(QString, submitType);
    QFETCH(QString, label);
    QFETCH(QStringList, buttons);
    OutboxHome home;
    ZaiShouTableViewCell cell;
    cell.resize(320, 127);
    // An empty submit type selects a service row; any other value selects a local row in that
    // state.
    cell.setCarInfo(submitType.isEmpty() ? serverRow(QString(), QString(), QString())
                                         : localRow(QStringLiteral("x"), submitType));
    if (submitType.isEmpty()) {
        QVERIFY(!cell.submitView());
        return;
    }
    QVERIFY(cell.submitView());
    QCOMPARE(cell.submitView()->geometry(), QRect(0, 0, 320, 127));
    // The overlay covers the whole resized cell, 320 by 127, in the colour given here.
    QCOMPARE(cell.submitView()->backgroundColor(), colorWithInt(0x77F8F8F8));
    // A state without a label has no label widget, so a missing one compares as empty text.
    QCOMPARE(cell.submitTypeLabel() ? cell.submitTypeLabel()->text() : QString(), label);
    QCOMPARE(buttonTitles(cell.submitView()), buttons);
    // Only the sending state gets a progress bar and follows progress; every other state has
    // neither.
    QCOMPARE(bool(cell.PercentLabel()), submitType == QStringLiteral("3"));
    QCOMPARE(cell.isObservingProgress(), submitType == QStringLiteral("3"));
    // Only the failed state has the resend and edit buttons, so their tags are checked only when
    // they exist.
    if (cell.ReSubmitButton()) {
        QCOMPARE(cell.ReSubmitButton()->tag(), 20008);
        QCOMPARE(cell.submitEditButton()->tag(), 20007);
    }
    // The overlay lies above the tool bar: a tap on "编辑" of the bar lands on the overlay.
    QWidget *bar = cell.toolBarView()->findChildren<ui::Button *>().first();
    // The point is mapped to cell coordinates so that childAt searches the whole cell and returns
    // the topmost widget there.
    const QPoint centre = bar->mapTo(&cell, bar->rect().center());
    QWidget *hit = cell.childAt(centre);
    // Any widget other than the bar button shows that the overlay is on top and would take the
    // tap.
    QVERIFY(hit != bar);
}

void tst_ListingRows::progress_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("fill");
    // The text truncates the percentage and caps it at 99, while the fill keeps the exact value:
    // 0.237 shows 23% and fills int(0.237 × 284) = 67 points.
    QTest::newRow("0") << 0.0 << QStringLiteral("正在发布0%") << 0.0;
    QTest::newRow("0.237") << 0.237 << QStringLiteral("正在发布23%") << 0.237;
    QTest::newRow("0.5") << 0.5 << QStringLiteral("正在发布50%") << 0.5;
    QTest::newRow("0.999") << 0.999 << QStringLiteral("正在发布99%") << 0.999;
    // A full 1.0 still reads 99%, but it fills all 284 points.
    QTest::newRow("1.0 full but 99") << 1.0 << QStringLiteral("正在发布99%") << 1.0;
}

void tst_ListingRows::progress()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, fill);
    OutboxHome home;
    CaoGaoTableViewCell cell;
    cell.setCarInfo(localRow(QStringLiteral("x"), QStringLiteral("3")));
    // Before any progress arrives for its list, the sending row shows the label without a
    // percentage.
    QCOMPARE(cell.PercentLabel()->text(), QStringLiteral("正在发布"));
    // Another list's progress does not move this row.
    SubmitJindu::sharedSubmitJindu()->setZaishouJindu(0.7);
    QCOMPARE(cell.PercentLabel()->text(), QStringLiteral("正在发布"));
    SubmitJindu::sharedSubmitJindu()->setCaogaoJindu(value);
    QCOMPARE(cell.PercentLabel()->text(), text);
    QCOMPARE(cell.PercentLabel()->progress(), fill);
    // The fill width is the 284-point strip scaled by progress and truncated; 0.999 gives
    // int(283.716) = 283.
    QCOMPARE(cell.PercentLabel()->fillWidth(), qreal(int(fill * 284)));
}

void tst_ListingRows::reusedRowStopsFollowingProgress()
{
    OutboxHome home;
    WenTiTableViewCell cell;
    cell.setCarInfo(localRow(QStringLiteral("x"), QStringLiteral("3")));
    // Giving the cell the same sending row a second time leaves it observing.
    cell.setCarInfo(localRow(QStringLiteral("x"), QStringLiteral("3")));
    QVERIFY(cell.isObservingProgress());
    QPointer<ZDProgressView> bar = cell.PercentLabel();
    // A service row removes the overlay and stops observation, so later progress no longer reaches
    // the old bar.
    cell.setCarInfo(serverRow(QString(), QString(), QString()));
    QVERIFY(!cell.isObservingProgress());
    QVERIFY(!cell.submitView());
    SubmitJindu::sharedSubmitJindu()->setWentiJindu(0.4); // must not reach a gone bar
    // Flushing deferred deletes makes the QPointer null, which shows that the old bar was
    // scheduled for deletion rather than kept hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!bar);
}

void tst_ListingRows::cancelWaitingMarksFailed()
{
    OutboxHome home;
    signInAs(QStringLiteral("30017"));
    // The listing is stored as waiting, the same state the row is shown in.
    const QString id = storedListing(QStringLiteral("A"), QStringLiteral("1"), CarDBControl::Waiting);
    FakeList list;
    ZaiShouTableViewCell cell;
    cell.setDelegate(&list);
    cell.setCarInfo(localRow(id, CarDBControl::Waiting));
    // Cancelling a waiting row asks nothing. It moves the stored listing to failed and reloads the
    // list once.
    cell.cannelButton()->click();
    settleOutbox();
    QCOMPARE(CarDBControl::getCarBeanFromDb(id)->submitType(), CarDBControl::Failed);
    QCOMPARE(list.reloads, 1);
}

void tst_ListingRows::cancelFailedAsksThenDeletesWithPhotos()
{
    PhoneFixture phone;
    phone.plainScreen();
    OutboxHome home;
    signInAs(QStringLiteral("30017"));
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString photo = ImageDBControl::sharedImageDBControl()->storeImageToLocal(image);
    auto listing = makeListing(QStringLiteral("B"), QStringLiteral("1"), CarDBControl::Failed);
    // Linking the stored photo to the listing means that deleting the listing must also remove the
    // photo's file from the image folder.
    listing->setPictureFilePathStr(photo);
    QVERIFY(CarDBControl::SaveCarBeanToDb(listing));
    const QString photoPath = ImageDBControl::imageFolder() + QLatin1Char('/') + photo;
    QVERIFY(QFile::exists(photoPath));

    FakeList list;
    XiaJiaTableViewCell cell;
    cell.setDelegate(&list);
    cell.setCarInfo(localRow(listing->id(), CarDBControl::Failed));
    // One tap asks; "取消" in the question keeps everything.
    cell.cannelButton()->click();
    // On a failed row, cancel first shows exactly one alert. Its button 0 leaves the listing, the
    // photo and the list untouched.
    QCOMPARE(ui::AlertView::visibleAlerts().size(), 1);
    ui::AlertView::visibleAlerts().first()->clickButton(0);
    settleOutbox();
    QVERIFY(CarDBControl::getCarBeanFromDb(listing->id()));
    QVERIFY(QFile::exists(photoPath));
    QCOMPARE(list.reloads, 0);
    // "确定" deletes the listing and its photo.
    cell.cannelButton()->click();
    // last() picks the alert raised by this second tap. Its button 1 deletes the listing and its
    // photo file, then reloads the list once.
    ui::AlertView::visibleAlerts().last()->clickButton(1);
    settleOutbox();
    QVERIFY(!CarDBControl::getCarBeanFromDb(listing->id()));
    QVERIFY(!QFile::exists(photoPath));
    QCOMPARE(list.reloads, 1);
}

void tst_ListingRows::resendFailedQueuesIt()
{
    OutboxHome home;
    signInAs(QStringLiteral("30017"));
    const QString id = storedListing(QStringLiteral("C"), QStringLiteral("2"), CarDBControl::Failed);
    FakeList list;
    XiaJiaTableViewCell cell;
    cell.setDelegate(&list);
    cell.setCarInfo(localRow(id, CarDBControl::Failed));
    // Resend turns the failed listing back into waiting and reloads the list once.
    cell.ReSubmitButton()->click();
    settleOutbox();
    QCOMPARE(CarDBControl::getCarBeanFromDb(id)->submitType(), CarDBControl::Waiting);
    QCOMPARE(list.reloads, 1);
}

void tst_ListingRows::cancelLeavesARowTakenForSending()
{
    OutboxHome home;
    signInAs(QStringLiteral("30017"));
    const QString id = storedListing(QStringLiteral("D"), QStringLiteral("1"), CarDBControl::Waiting);
    FakeList list;
    ZaiShouTableViewCell cell;
    cell.setDelegate(&list);
    cell.setCarInfo(localRow(id, CarDBControl::Waiting));
    // The sender takes the row while the dealer looks at it as waiting.
    QVERIFY(CarDBControl::takeForSending(id));
    // takeForSending has already moved the stored listing to sending while the row still shows it
    // as waiting. The cancel therefore leaves it sending and does not reload the list.
    cell.cannelButton()->click();
    settleOutbox();
    QCOMPARE(CarDBControl::getCarBeanFromDb(id)->submitType(), CarDBControl::Sending);
    QCOMPARE(list.reloads, 0);
}

void tst_ListingRows::draftSendAgainOnlyReports()
{
    OutboxHome home;
    signInAs(QStringLiteral("30017"));
    const QString id = storedListing(QStringLiteral("E"), QStringLiteral("3"), CarDBControl::NotSubmitted);
    FakeList list;
    CaoGaoTableViewCell cell;
    cell.setDelegate(&list);
    QList<int> tags;
    // The handler is registered before setCarInfo, yet the overlay buttons built by that call
    // still report through it.
    cell.buttonPressed([&](CarListTypeCell *, ui::Button *b) { tags.append(b->tag()); });
    cell.setCarInfo(localRow(id, CarDBControl::NotSubmitted));
    // On a not-submitted row the send button only reports tag 20008 to the handler. The stored
    // state stays as it was and the list is not reloaded.
    cell.submitButton()->click();
    QCOMPARE(tags, QList<int>{20008});
    QCOMPARE(CarDBControl::getCarBeanFromDb(id)->submitType(), CarDBControl::NotSubmitted);
    QCOMPARE(list.reloads, 0);
}

void tst_ListingRows::refreshIsCountedEvenWithoutAList()
{
    // No delegate is set, so the row has no list to report to.
    ZaiShouTableViewCell cell;
    cell.setCarInfo(serverRow(QString(), QString(), QString()));
    QSignalSpy events(AnalyticsClient::instance(), &AnalyticsClient::eventRecorded);
    // Every bar button of the on-sale row is clicked. Across all of them exactly one analytics
    // event is recorded, and it is named refreshCar.
    for (ui::Button *b : cell.toolBarView()->findChildren<ui::Button *>())
        b->click(); // no list to report to
    QCOMPARE(events.count(), 1);
    QCOMPARE(events.first().first().toString(), QStringLiteral("refreshCar"));
}

QTEST_MAIN(tst_ListingRows)
#include "tst_ListingRows.moc"
