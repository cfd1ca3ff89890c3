// The listing editor's photos, checks, draft save and publish against the local service with
// real JPEG files: the form check in order, operation codes and states, publishing with 4 and
// 15 photos, the photo limit, a broken photo, an upload failing halfway, a refused publish, a
// draft save and the draft list's "publish when loaded".
#include "ListingEditorFixture.h"
#include "tests/core/OutboxFixture.h"
#include "tests/support/AnswerLossProxy.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/MainQueueTurn.h"

#include "core/ListReloadVersion.h"
#include "core/ListingState.h"
#include "core/PublishOperations.h"
#include "editor/CameraPreviewView.h"
#include "editor/CarColorViewController.h"
#include "editor/CarInfoEditCell.h"
#include "editor/EditImageToolBar.h"
#include "editor/ImageHelperManager.h"
#include "editor/ImageHelperPickerController.h"
#include "editor/ImagePickerCell.h"
#include "editor/ImageThumbView.h"
#include "editor/KXEditImageViewController.h"
#include "editor/ListingForm.h"
#include "editor/SimpleCam.h"
#include "platform/ImageCache.h"
#include "platform/Jpeg.h"
#include "platform/PhotoLibrary.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "screens/DLImageView.h"
#include "screens/KXPickerView.h"
#include "sim/SimContactBook.h"
#include "sim/SimFault.h"
#include "sim/SimListingBook.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>

#include <sys/stat.h>

using namespace listingeditor;

// Qt Test class for the listing editor's send path. Qt Test runs the private slots as tests in
// declaration order, with initTestCase, cleanup and cleanupTestCase around them, and each slot
// ending in _data fills the rows its namesake reads with QFETCH. Most tests build their own
// EditorFixture and open a CarInfoEditViewController on its navigation stack. They drive it
// through taps or direct calls, then check the local service's recorded requests and stored
// listings, the outbox table, the photo folder and the lists' reload versions.
class tst_CarInfoEditSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test. The local service must be up for every test, so a failed start
    // fails the whole run. The stored default link man key is removed so that no editor opened
    // here starts from a value an earlier run stored.
    void initTestCase()
    {
        QVERIFY(EditorFixture::startService());
        UserDefaults::standardUserDefaults().removeObjectForKey(
            CarInfoEditViewController::defaultLinkManKey());
    }
    // Stops the service started in initTestCase once every test has run.
    void cleanupTestCase() { EditorFixture::stopService(); }
    // Runs after each test function and each data row. It clears the network override that
    // noNetwork sets, so later tests see the real reachability again.
    void cleanup() { Reachability::setOverride(std::nullopt, std::nullopt); }

    // Each name ending in _data is the row table of the test declared after it; Qt Test runs that
    // test once per row and names failures by the row's label.
    void jpegQuality_data();
    void jpegQuality();
    void checkOrder_data();
    void checkOrder();
    void operationCodes_data();
    void operationCodes();
    void publishWithPhotos_data();
    void publishWithPhotos();
    void minimumFour();
    void photoLimit();
    void brokenPhoto();
    void uploadFailingHalfway();
    void uploadReplyWithoutNames();
    void refusedPublishKeepsState_data();
    void refusedPublishKeepsState();
    void lostAnswerIsAFailureNotARepeat_data();
    void lostAnswerIsAFailureNotARepeat();
    void draftSave();
    void publishWhenLoaded_data();
    void publishWhenLoaded();
    void publishWhenLoadedLeavesTheFormToTheDealer_data();
    void publishWhenLoadedLeavesTheFormToTheDealer();
    void photoSheetGoesWithTheEditor();
    void listsHearAPublishWhoseEditorIsGone();
    void leavingAfterASendTakesWhatCoversTheEditor_data();
    void leavingAfterASendTakesWhatCoversTheEditor();
    void photoTaps();
    void outboxRowPublished();
    void outboxRowPublishIsMarkedBeforeItLeaves();
    void markedOutboxRowAsksAsTheListDoes();
    void acceptedOutboxRowNeverOfferedAgain_data();
    void acceptedOutboxRowNeverOfferedAgain();
    void leavingDeletesFilesOfAFailedSend();
    void cameraEntry();
    void phoneAlbumEntry();
    void albumPhotosJoinInTheOrderChosen();
    void addsJoinInTheOrderMade();
    void portraitPhotosAreUploadedUpright_data();
    void portraitPhotosAreUploadedUpright();
    void templateAndDescriptionAgree_data();
    void templateAndDescriptionAgree();
    void noNetwork();
};

namespace {

// A form that passes every check but the photos.
void fillValid(CarMoreDeatilBean &r, const QJsonObject &model)
{
    // The model ids and name come from a listing the service was seeded with, so the catalogue
    // check finds a real model.
    r.setCarId(fieldOf(model, QStringLiteral("CarId")));
    r.setCarSerialId(fieldOf(model, QStringLiteral("CarSerialId")));
    r.setMasterBrandId(fieldOf(model, QStringLiteral("MasterBrandId")));
    r.setCarName(fieldOf(model, QStringLiteral("CarName")));
    // Both numbers sit inside the ranges checkOrder probes: mileage 3.5 lies within 0 to 60 and
    // price 12.8 within 0.2 to 999.99. The lowest price is left empty, which its own row shows
    // passes.
    r.setDrivingMileage(QStringLiteral("3.5"));
    r.setSalePrice(QStringLiteral("12.8"));
    r.setColor(QStringLiteral("黑色"));
    r.setInnerColor(QStringLiteral("深"));
    // Non-empty option codes, so the maintenance and purpose checks pass; the rows that blank them
    // expect their own messages.
    r.setMaintainRecord(QStringLiteral("1"));
    r.setCarPurpose(QStringLiteral("0"));
    // A contact taken from the same seeded listing; the "no contact" row blanks it to reach the
    // contact check.
    r.setLinkManId(fieldOf(model, QStringLiteral("LinkManId")));
    // Not licensed, so no licence city is needed; the "licensed without city" row sets 1 and
    // blanks the city to reach that check.
    r.setIslicensed(QStringLiteral("0"));
}

CarInfoEditViewController *openNew(EditorFixture &f)
{
    // An empty ListingRef with state None opens a listing that exists nowhere yet. operationCodes
    // shows that such a new record maps a publish to operation 5 and a draft save to operation 1.
    auto *editor = new CarInfoEditViewController(ListingRef(), ListingState::None);
    editor->setIsNewCar(true);
    // Pushed onto the fixture's navigation controller; callers wait with f.settle before touching
    // the form.
    f.push(editor);
    return editor;
}

bool photosSettled(CarInfoEditViewController *editor, int count)
{
    // A size match alone is not enough, because items join the array before their upload or file
    // load ends; photoLimit checks the free count while they are still being prepared. So the wait
    // also needs no upload and no load in flight. It gives up after 30 s and returns false.
    return QTest::qWaitFor(
        [&] {
            return editor->imageEditArray().size() == count && !editor->anyUploading() &&
                   !editor->photos()->anyLoading();
        },
        30000);
}

// Opens the editor on a stored outbox row of an on-sale listing and waits until the row and its
// `photos` photos are loaded; nullptr when they did not come.
CarInfoEditViewController *openOutboxRow(EditorFixture &f, const QString &rowId, int photos)
{
    // An outbox row opens with state OnSale. Three waits follow in order because the row's fields,
    // and after them its photos, arrive only after the push.
    auto *editor = new CarInfoEditViewController(ListingRef::outboxRow(rowId), ListingState::OnSale);
    f.push(editor);
    if (!f.settle(2) || !QTest::qWaitFor([&] { return editor->isLoaded(); }, LongWaitMs) ||
        !photosSettled(editor, photos))
        return nullptr;
    return editor;
}

void addPhotos(CarInfoEditViewController *editor, int count, int first = 1)
{
    // Photos are numbered from first, so separate calls give distinct pictures: addPhotos(editor,
    // 6, 20) adds photos 20 to 25.
    QList<QImage> images;
    for (int i = 0; i < count; ++i)
        images << photo(first + i);
    // All images go to the editor in one call, which returns before they are prepared or uploaded;
    // callers follow it with photosSettled.
    editor->addImages(images);
}

// Presses the publish button and confirms the question.
void publish(CarInfoEditViewController *editor)
{
    // The tap itself sends nothing; the send waits on the confirmation below.
    QVERIFY(PhoneFixture::tap(editor->publishButton()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    // The tag identifies the publish question, so a different alert, such as a check's or a
    // send-again question, fails here instead of being confirmed.
    QCOMPARE(alert->tag(), CarInfoEditViewController::PublishAlertTag);
    // Button 1 confirms. Elsewhere in this file, button 0 on such alerts cancels and sends
    // nothing.
    QVERIFY(PhoneFixture::tap(alert->button(1)));
}

QString formValue(const sim::SimRecordedRequest &request, const QString &name)
{
    // The form is a list of name/value pairs; the first pair with the name wins.
    for (const auto &[key, value] : request.form) {
        if (key == name)
            return value;
    }
    // A marker distinct from an empty value, so a field sent empty differs from one not sent at
    // all. For example, draftSave expects piclist to be sent as an empty QString.
    return QStringLiteral("<none>");
}

QStringList photoFiles()
{
    // File names only, so lists taken before and after a send compare directly.
    return QDir(ImageDBControl::imageFolder()).entryList(QDir::Files);
}

bool photoFileExists(const QString &name)
{
    // Resolves the stored name through the image DB's path lookup, the same lookup the tests use
    // for the editor's and the outbox row's files.
    return QFile::exists(ImageDBControl::sharedImageDBControl()->getPathByFile(name));
}

// Whether a loading view's mask lies over the window.
bool loadingShown(EditorFixture &f)
{
    // Every widget named LoadingMask under the window counts; any visible one means a send or load
    // is still showing its mask.
    const QList<QWidget *> masks = f.phone.window->findChildren<QWidget *>(QStringLiteral("LoadingMask"));
    return std::any_of(masks.cbegin(), masks.cend(), [](QWidget *mask) { return mask->isVisible(); });
}

// Taps the screen's back control where it lies in the window.
void tapBack(EditorFixture &f, ui::ViewController *screen)
{
    // Only a custom view as the left item is handled; the QVERIFY fails the calling test
    // otherwise.
    ui::BarButtonItem *item = screen->navigationItem()->leftBarButtonItem();
    QVERIFY(item && item->customView());
    QWidget *back = item->customView();
    // Once the loading mask of the send is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(f), LongWaitMs);
    // The tap goes to the window at the button's centre in window coordinates, so it passes
    // through the window's hit testing as a finger would. That is why the wait above lets a send's
    // mask go first.
    PhoneFixture::tapAt(f.phone.window, back->mapTo(f.phone.window, back->rect().center()));
}

// Route of both publishes and draft saves; request counts on it show whether anything went out.
const QString PublishRoute = QStringLiteral("dadibasic/publish.api");

} // namespace

void tst_CarInfoEditSend::jpegQuality_data()
{
    // Rows: an image narrow enough for full quality, a wide one, and a null image that must give
    // no bytes.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("encoded");
    QTest::newRow("narrow") << 200 << true;
    QTest::newRow("wide") << 1136 << true;
    QTest::newRow("zero width") << 0 << false;
}

void tst_CarInfoEditSend::jpegQuality()
{
    QFETCH(int, width);
    QFETCH(bool, encoded);
    // A zero width stands for no picture at all: a null QImage rather than a zero-sized photo.
    const QImage image = width > 0 ? photo(1, width, 300) : QImage();
    const QByteArray jpeg = CarInfoEditViewController::getPicData(image);
    // Empty output is how getPicData reports that nothing was encoded, so the zero-width row ends
    // here.
    QCOMPARE(!jpeg.isEmpty(), encoded);
    if (!encoded)
        return;
    // The JPEG start-of-image marker followed by the first byte of the next marker.
    QVERIFY(jpeg.startsWith("\xFF\xD8\xFF"));
    // Quality falls with width above 200 pixels: 200 gives 1.0, and 1136 gives 200 / 1136, about
    // 0.176. getPicData must give, byte for byte, what Jpeg::encode gives at that quality.
    const double quality = width <= 200 ? 1.0 : 200.0 / width;
    QCOMPARE(jpeg, Jpeg::encode(image, quality));
}

void tst_CarInfoEditSend::checkOrder_data()
{
    // Each row starts from a form that passes and breaks one thing, so the message names the check
    // that fires. The numeric rows probe each side of a range: mileage 60 passes and 60.5 fails,
    // price 0.2 passes and 0.19 fails.
    QTest::addColumn<int>("photos");
    QTest::addColumn<bool>("dealerNamed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: the check passes

    QTest::newRow("valid") << 4 << false << ""
                           << ""
                           << "";
    QTest::newRow("three photos") << 3 << false << ""
                                  << ""
                                  << "请添加4-15张图片";
    QTest::newRow("no model") << 4 << false << "CarId"
                              << ""
                              << "请选择品牌、车型、车款！";
    // With a catalogue model the exhaust is not checked, so even 300 passes. Once the model is
    // dealer-named, 0 and 101 both fail the 0~100L check.
    QTest::newRow("catalogue ignores exhaust") << 4 << false << "Exhaust"
                                               << "300"
                                               << "";
    QTest::newRow("named without name") << 4 << true << "CarName"
                                        << ""
                                        << "请输入您的车型名称";
    QTest::newRow("named exhaust 0") << 4 << true << "Exhaust"
                                     << "0"
                                     << "请填写正确的排量(0~100L)";
    QTest::newRow("named exhaust 101") << 4 << true << "Exhaust"
                                       << "101"
                                       << "请填写正确的排量(0~100L)";
    QTest::newRow("named no gear box") << 4 << true << "GearBoxType"
                                       << ""
                                       << "请输入您的变速箱类型";
    QTest::newRow("mileage empty") << 4 << false << "DrivingMileage"
                                   << ""
                                   << "请填写正确的行驶公里数(0~60公里)";
    QTest::newRow("mileage 60") << 4 << false << "DrivingMileage"
                                << "60"
                                << "";
    QTest::newRow("mileage 60.5") << 4 << false << "DrivingMileage"
                                  << "60.5"
                                  << "请填写正确的行驶公里数(0~60公里)";
    QTest::newRow("mileage 0") << 4 << false << "DrivingMileage"
                               << "0"
                               << "";
    QTest::newRow("price empty") << 4 << false << "SalePrice"
                                 << ""
                                 << "请填写正确的预售价格";
    QTest::newRow("price 0.2") << 4 << false << "SalePrice"
                               << "0.2"
                               << "";
    QTest::newRow("price 0.19") << 4 << false << "SalePrice"
                                << "0.19"
                                << "价格应在0.2万到999.99万之间";
    QTest::newRow("price 1000") << 4 << false << "SalePrice"
                                << "1000"
                                << "价格应在0.2万到999.99万之间";
    QTest::newRow("lowest 1000") << 4 << false << "LowestPrice"
                                 << "1000"
                                 << "价格应在0.2万到999.99万之间";
    QTest::newRow("lowest above price") << 4 << false << "LowestPrice"
                                        << "13"
                                        << "最低价不得高于预售价格";
    // An empty lowest price passes; 13 fails only because it is above the 12.8 sale price that
    // fillValid sets.
    QTest::newRow("lowest empty") << 4 << false << "LowestPrice"
                                  << ""
                                  << "";
    QTest::newRow("licensed without city") << 4 << false << "Islicensed"
                                           << "1"
                                           << "请选择车牌所在地";
    QTest::newRow("no colour") << 4 << false << "Color"
                               << ""
                               << "请选择车身颜色";
    QTest::newRow("no maintenance") << 4 << false << "MaintainRecord"
                                    << ""
                                    << "请选择定期保养类型";
    QTest::newRow("no purpose") << 4 << false << "CarPurpose"
                                << ""
                                << "请选择车辆用途";
    QTest::newRow("no contact") << 4 << false << "LinkManId"
                                << ""
                                << "请选择联系人";
    // The second contact alone satisfies the contact check; checkOrder blanks the first contact
    // for this row.
    QTest::newRow("second contact only") << 4 << false << "LinkManId2"
                                         << "31"
                                         << "";
}

void tst_CarInfoEditSend::checkOrder()
{
    QFETCH(int, photos);
    QFETCH(bool, dealerNamed);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    CarMoreDeatilBean &r = *editor->carInfo();
    // Fields are filled before the photos are added, so the photo check sees only this row's
    // count.
    fillValid(r, seededListing(f.harness, 1, false));
    if (dealerNamed) {
        // Dealer-named mode: the name, exhaust 1.6 and gear box are filled so that those checks
        // pass unless the row breaks one of them.
        editor->setDIYCheXing(true);
        r.setCarName(QStringLiteral("自拟车型"));
        r.setExhaust(QStringLiteral("1.6"));
        r.setGearBoxType(QStringLiteral("手动"));
    }
    // Two rows need a second field changed along with the named one. The second contact needs the
    // first contact blank, and a licensed car needs a blank city to reach the city check.
    if (field == QLatin1String("LinkManId2")) {
        r.setLinkManId(QStringLiteral(""));
        r.setLinkManId2(value);
    } else if (field == QLatin1String("Islicensed")) {
        r.setIslicensed(value);
        r.setLicenseCityId(QStringLiteral(""));
    } else if (!field.isEmpty()) {
        // Any other field is set by its name to the row's value; an empty field name leaves the
        // valid form as it is.
        r.setValue(field, value);
    }
    addPhotos(editor, photos);
    // The photo check counts settled photos, so the wait comes before checkMessage.
    QVERIFY(photosSettled(editor, photos));
    // A passing form gives a null QString, not an empty message.
    QCOMPARE(editor->checkMessage(), message.isEmpty() ? QString() : message);
}

void tst_CarInfoEditSend::operationCodes_data()
{
    // status is the state id the editor opens with, and newRecord the IsNewCarInfo flag. kind is a
    // save or a publish, operation the OperationType expected, and after the id of the state the
    // listing should land in.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("newRecord");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("after");
    const int draft = CarInfoEditViewController::SaveKindDraft;
    const int pub = CarInfoEditViewController::SaveKindPublish;
    // New records use 1 for a draft and 5 for a publish. A draft that is published uses 3 and
    // lands on sale (1). On sale, off shelf and pending use 2 and keep their states, and a problem
    // listing uses 4 and stays 5.
    QTest::newRow("new draft") << 0 << true << draft << "1" << 3;
    QTest::newRow("new publish") << 0 << true << pub << "5" << 1;
    QTest::newRow("draft publish") << 3 << false << pub << "3" << 1;
    QTest::newRow("draft saved again") << 3 << false << draft << "1" << 3;
    QTest::newRow("on sale") << 1 << false << pub << "2" << 1;
    QTest::newRow("off shelf") << 2 << false << pub << "2" << 2;
    QTest::newRow("pending") << 6 << false << pub << "2" << 6;
    QTest::newRow("problem") << 5 << false << pub << "4" << 5;
}

void tst_CarInfoEditSend::operationCodes()
{
    QFETCH(int, status);
    QFETCH(bool, newRecord);
    QFETCH(int, kind);
    QFETCH(QString, operation);
    QFETCH(int, after);
    EditorFixture f;
    // The state comes from the row's id; the ref is empty, so nothing is loaded from the service.
    auto *editor = new CarInfoEditViewController(ListingRef(), ListingState::fromId(status));
    f.push(editor);
    QVERIFY(f.settle(2));
    // Set after settling, so the flag the row asks for is what the two methods read.
    editor->carInfo()->setIsNewCarInfo(newRecord ? QStringLiteral("1") : QStringLiteral("0"));
    // Both are read without sending anything: operationTypeFor gives the OperationType form value,
    // and statusAfter the state the listing is expected in afterwards.
    QCOMPARE(editor->operationTypeFor(kind), operation);
    QCOMPARE(editor->statusAfter(kind), ListingState::fromId(after));
}

void tst_CarInfoEditSend::publishWithPhotos_data()
{
    QTest::addColumn<int>("count");
    // The two ends of the 4 to 15 photo range that the publish accepts.
    QTest::newRow("four") << 4;
    QTest::newRow("fifteen") << 15;
}

void tst_CarInfoEditSend::publishWithPhotos()
{
    QFETCH(int, count);
    EditorFixture f;
    // Version taken before the send; a later value above it shows that the on-sale list was asked
    // to load again.
    const quint64 onSaleBefore = ListReloadVersion::current(ListingState::OnSale);
    // Photo files already present, compared with the folder once the send has succeeded.
    const QStringList filesBefore = photoFiles();
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    fillValid(*editor->carInfo(), seededListing(f.harness, 1, false));
    // A count-specific introduction picks out this run's listing among the service's stored ones;
    // the fifteen-photo row stores 测试车15.
    const QString name = QStringLiteral("测试车%1").arg(count);
    editor->carInfo()->setCarIntroduction(name);
    addPhotos(editor, count);
    QVERIFY(photosSettled(editor, count));
    QList<QString> names;
    // Every photo must be uploaded before the publish; picName is what the piclist field carries.
    for (const PicEditItemPtr &item : editor->imageEditArray()) {
        QCOMPARE(item->canUpdate, int(PicEditItem::Uploaded));
        names << item->picName;
    }
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    publish(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    // sendFinished carries success first and the message shown second.
    QCOMPARE(sent.first().at(0).toBool(), true);
    QCOMPARE(sent.first().at(1).toString(), QStringLiteral("上传成功,请在在售列表中查看"));
    QVERIFY(f.settle(1));
    // The on-sale list, where the service put the listing, loads again.
    QVERIFY(ListReloadVersion::current(ListingState::OnSale) > onSaleBefore);

    const sim::SimRecordedRequest request =
        f.harness->sim().lastRequest(QStringLiteral("dadibasic/publish.api"));
    // A new record's publish is operation 5 to state 1, with DadiId 0 for a listing the service
    // does not hold yet. piclist is the photo names joined by '|' in array order.
    QCOMPARE(formValue(request, QStringLiteral("OperationType")), QStringLiteral("5"));
    QCOMPARE(formValue(request, QStringLiteral("statusType")), QStringLiteral("1"));
    QCOMPARE(formValue(request, QStringLiteral("DadiId")), QStringLiteral("0"));
    QCOMPARE(formValue(request, QStringLiteral("piclist")), QStringList(names).join(QLatin1Char('|')));
    // The service holds the listing with its photos, in order, byte for byte as uploaded.
    sim::SimListingBook book(f.harness->sim().store());
    QJsonObject stored;
    // Listings of the demo dealer with state 1; the one whose introduction matches is this run's.
    for (const QJsonObject &listing : book.listingsOf(DemoDvaId, 1)) {
        if (fieldOf(listing, QStringLiteral("CarIntroduction")) == name)
            stored = listing;
    }
    QVERIFY(!stored.isEmpty());
    const QJsonArray photos = stored.value(QStringLiteral("Photos")).toArray();
    QCOMPARE(photos.size(), count);
    // Each picName has the form name,md5. Joining the stored PictureName and PictureMd5 with a
    // comma must therefore give the same string at the same index, which checks order and content
    // together.
    for (int i = 0; i < count; ++i)
        QCOMPARE(photos.at(i).toObject().value(QStringLiteral("PictureName")).toString() + QLatin1Char(',') +
                     photos.at(i).toObject().value(QStringLiteral("PictureMd5")).toString(),
                 names.at(i));
    // The photo files written for the send are gone once it succeeded.
    QTRY_COMPARE_WITH_TIMEOUT(photoFiles(), filesBefore, LongWaitMs);
}

void tst_CarInfoEditSend::minimumFour()
{
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    fillValid(*editor->carInfo(), seededListing(f.harness, 1, false));
    addPhotos(editor, 3);
    QVERIFY(photosSettled(editor, 3));
    // Count taken before the tap. Three photos are one short, so the tap must end at the toast: no
    // confirmation alert, no publish request and the state still None.
    const int before = f.harness->sim().requestCount(QStringLiteral("dadibasic/publish.api"));
    QVERIFY(PhoneFixture::tap(editor->publishButton()));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("请添加4-15张图片")), LongWaitMs);
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
    QCOMPARE(f.harness->sim().requestCount(QStringLiteral("dadibasic/publish.api")), before);
    QCOMPARE(editor->carStatus(), ListingState(ListingState::None));
}

void tst_CarInfoEditSend::photoLimit()
{
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    // 11 photos leave 4 free places out of 15.
    addPhotos(editor, 11);
    // While these are still being prepared, the free count already leaves them out.
    QCOMPARE(editor->freePhotoCount(), 4);
    // Six more starting at photo 20 would make 17; only the 4 free places are taken, so the array
    // settles at 15.
    addPhotos(editor, 6, 20);
    QVERIFY(photosSettled(editor, 15));
    QCOMPARE(editor->countedPhotos(), 15);
    // The sheet opens nothing once the list is full, whatever the button.
    for (int button : {0, 1, 2}) {
        ToastRecord::clear(); // what this button says
        // Buttons 0 to 2 are the sheet's entries (0 the camera and 1 the phone album, as
        // cameraEntry and phoneAlbumEntry use them). Each must give the limit toast and leave the
        // fixture's navigation controller on top.
        editor->photoSheetChosen(button);
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("照片已达15张上限，不可再添加")));
        QCOMPARE(f.phone.window->topViewController(), static_cast<ui::ViewController *>(f.nav));
    }
}

void tst_CarInfoEditSend::brokenPhoto()
{
    EditorFixture f;
    QStringList files;
    // An outbox row with 5 photo files, whose names come back in files in photo order.
    const QString rowId = outboxRow(seededListing(f.harness, 1, false), 5, QStringLiteral("0"), &files);
    QVERIFY(!rowId.isEmpty());
    // The third photo file is damaged.
    {
        // Truncated and overwritten with text, so the file exists but holds no picture.
        QFile damaged(ImageDBControl::sharedImageDBControl()->getPathByFile(files.at(2)));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a picture");
    }
    CarInfoEditViewController *editor = openOutboxRow(f, rowId, 5);
    QVERIFY(editor);
    // After loading, the broken item keeps its place at index 2 with no image and no name.
    const PicEditItemPtr broken = editor->imageEditArray().at(2);
    QVERIFY(broken->image.isNull());
    QVERIFY(broken->picName.isEmpty());
    fillValid(*editor->carInfo(), seededListing(f.harness, 1, false));
    QVERIFY(broken->loadFailed);
    // It is not sent as a missing name: the publish asks for it to be dealt with.
    QVERIFY(PhoneFixture::tap(editor->publishButton()));
    QTRY_VERIFY_WITH_TIMEOUT(
        ToastRecord::texts().contains(QStringLiteral("有照片未加载成功，请重新加载或删除后再发布")),
        LongWaitMs);
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
    // The dealer may load it again (the file is still damaged) or delete it.
    editor->imageSelect(2);
    // The sheet of a photo that failed to load offers loading again first and deleting second.
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
    QCOMPARE(sheet->buttonTitle(0), QStringLiteral("重新加载"));
    QCOMPARE(sheet->buttonTitle(1), QStringLiteral("删除"));
    QSignalSpy changed(editor->photos(), &ListingPhotos::changed); // as it starts, and as it ends
    QVERIFY(PhoneFixture::tap(sheet->button(0)));
    // Reloading emits changed as it starts and as it ends, so two signals with loading false mean
    // the retry is over. The still-damaged file leaves the item failed.
    QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 2 && !broken->loading, LongWaitMs);
    QVERIFY(broken->loadFailed);
    QVERIFY(ui::ActionSheet::visibleSheets().isEmpty());
    editor->imageSelect(2);
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    sheet = ui::ActionSheet::visibleSheets().first();
    // Button 1 deletes it: 5 photos less the broken one leaves 4, the minimum, so checkMessage is
    // empty with fillValid's fields.
    QVERIFY(PhoneFixture::tap(sheet->button(1)));
    QTRY_COMPARE_WITH_TIMEOUT(editor->imageEditArray().size(), 4, LongWaitMs);
    QVERIFY(!editor->imageEditArray().contains(broken));
    QCOMPARE(editor->checkMessage(), QString());
}

void tst_CarInfoEditSend::uploadFailingHalfway()
{
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    fillValid(*editor->carInfo(), seededListing(f.harness, 1, false));
    addPhotos(editor, 2);
    QVERIFY(photosSettled(editor, 2));
    // failNext affects only the next upload, which is the third photo's. Photos 1, 2, 4 and 5
    // upload normally, and the failure stays at index 2.
    f.harness->sim().failNext(QStringLiteral("dadibasic/uploadpic.api"), sim::SimFault::html500());
    addPhotos(editor, 1, 3);
    QVERIFY(photosSettled(editor, 3));
    addPhotos(editor, 2, 4);
    QVERIFY(photosSettled(editor, 5));
    // A failed upload keeps its place in the array, marked UploadFailed and with no name.
    QCOMPARE(editor->imageEditArray().at(2)->canUpdate, int(PicEditItem::UploadFailed));
    QVERIFY(editor->imageEditArray().at(2)->picName.isEmpty());
    // Neither a publish nor a draft goes out with it.
    const int before = f.harness->sim().requestCount(QStringLiteral("dadibasic/publish.api"));
    QVERIFY(PhoneFixture::tap(editor->publishButton()));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("请确认图片均已上传成功")),
                             LongWaitMs);
    // The draft save is refused too. It is called directly, and the request count afterwards must
    // not have moved.
    editor->saveButtonPressed();
    QCOMPARE(f.harness->sim().requestCount(QStringLiteral("dadibasic/publish.api")), before);
    // "重新上传" sends it again; then the publish goes through.
    editor->imageSelect(2);
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
    // A failed upload's sheet offers uploading again first and deleting second.
    QCOMPARE(sheet->buttonTitle(0), QStringLiteral("重新上传"));
    QCOMPARE(sheet->buttonTitle(1), QStringLiteral("删除"));
    QVERIFY(PhoneFixture::tap(sheet->button(0)));
    // After the retry the item is Uploaded, and the form, with five photos, publishes
    // successfully.
    QTRY_COMPARE_WITH_TIMEOUT(editor->imageEditArray().at(2)->canUpdate, int(PicEditItem::Uploaded),
                              LongWaitMs);
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    publish(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QVERIFY(sent.first().at(0).toBool());
}

void tst_CarInfoEditSend::uploadReplyWithoutNames()
{
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    // The next upload gets a 200 reply with Status 100 and this Result. The editor must count it
    // as a failed upload and leave picName empty rather than take a name from it.
    f.harness->sim().failNext(
        QStringLiteral("dadibasic/uploadpic.api"),
        sim::SimFault::reply(
            200, QByteArrayLiteral(R"({"Status":"100","Msg":"","Result":{"PictureName":"a.jpg"}})")));
    addPhotos(editor, 1);
    QVERIFY(photosSettled(editor, 1));
    QCOMPARE(editor->imageEditArray().first()->canUpdate, int(PicEditItem::UploadFailed));
    QVERIFY(editor->imageEditArray().first()->picName.isEmpty());
}

void tst_CarInfoEditSend::refusedPublishKeepsState_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("toast");
    // A refusal's text is shown as the toast, except for the photo refusal, which is replaced by
    // the request to confirm that every photo is uploaded.
    QTest::newRow("refused") << "车源信息不完整"
                             << "车源信息不完整";
    QTest::newRow("photos") << "图片信息有误"
                            << "请确认所有图片均已上传";
}

void tst_CarInfoEditSend::refusedPublishKeepsState()
{
    QFETCH(QString, refusal);
    QFETCH(QString, toast);
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    CarMoreDeatilBean &r = *editor->carInfo();
    fillValid(r, seededListing(f.harness, 1, false));
    // A licensed car with city, dates and an expired inspection, so the refused request carries
    // these fields as well.
    r.setIslicensed(QStringLiteral("1"));
    r.setLicenseCityId(QStringLiteral("101"));
    r.setLicensedTime(QStringLiteral("2012-3"));
    r.setExamineExpireDate(QStringLiteral("已过期"));
    r.setInsuranceExpireDate(QStringLiteral("2016-5"));
    addPhotos(editor, 4);
    QVERIFY(photosSettled(editor, 4));
    // Only the next publish is refused; the retry below reaches the service normally.
    f.harness->sim().failNext(QStringLiteral("dadibasic/publish.api"), sim::SimFault::refusal(refusal));
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    publish(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QCOMPARE(sent.first().at(0).toBool(), false);
    QCOMPARE(sent.first().at(1).toString(), toast);
    // The editor stays as it was: the state, the photos, the fields as shown.
    QCOMPARE(f.nav->viewControllers().size(), 2);
    QCOMPARE(editor->carStatus(), ListingState(ListingState::None));
    QCOMPARE(editor->imageEditArray().size(), 4);
    // The form keeps 已过期 as chosen while the refused request carried 1900-01 for it: the
    // conversion is applied to what is sent, not to the form.
    QCOMPARE(r.ExamineExpireDate(), QStringLiteral("已过期"));
    const sim::SimRecordedRequest refused =
        f.harness->sim().lastRequest(QStringLiteral("dadibasic/publish.api"));
    QCOMPARE(formValue(refused, QStringLiteral("ExamineExpireDate")), QStringLiteral("1900-01"));
    // The next attempt sends the same operation and goes through.
    sent.clear();
    publish(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QVERIFY(sent.first().at(0).toBool());
    const sim::SimRecordedRequest accepted =
        f.harness->sim().lastRequest(QStringLiteral("dadibasic/publish.api"));
    // The state stayed None after the refusal, so the retry is still a new record's publish:
    // operation 5 to state 1.
    QCOMPARE(formValue(accepted, QStringLiteral("OperationType")), QStringLiteral("5"));
    QCOMPARE(formValue(accepted, QStringLiteral("statusType")), QStringLiteral("1"));
}

void tst_CarInfoEditSend::lostAnswerIsAFailureNotARepeat_data()
{
    // 0 the connection closes, 1 an HTTP error, 2 a cut body, 3 a Status that is no status code
    QTest::addColumn<int>("loss");
    QTest::newRow("answer lost") << 0;
    QTest::newRow("502 after the service stored it") << 1;
    QTest::newRow("cut answer after the service stored it") << 2;
    QTest::newRow("Status null after the service stored it") << 3;
}

// The service takes the publish and its answer is lost or spoilt: the dealer is told the result
// is unknown and where the listing would be, the request is not sent again by itself (the
// service holds the listing once), and a second "发布" first asks.
void tst_CarInfoEditSend::lostAnswerIsAFailureNotARepeat()
{
    QFETCH(int, loss);
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    CarMoreDeatilBean &r = *editor->carInfo();
    fillValid(r, seededListing(f.harness, 1, false));
    // A text unique to each row, so storedWithText counts only this run's listing.
    const QString text = QStringLiteral("只发一次%1").arg(loss);
    r.setCarIntroduction(text);
    addPhotos(editor, 4);
    QVERIFY(photosSettled(editor, 4));
    // The proxy stands in front of the service port. Only the row with loss 0 starts it and has it
    // drop the publish's answer.
    AnswerLossProxy proxy(f.harness->port());
    if (loss == 0) {
        QVERIFY(proxy.start());
        proxy.loseAnswers(PublishRoute);
    } else if (loss == 1) {
        // Rows 1 to 3 let the service store the listing and then answer with a 502 HTML page, a
        // JSON body cut off mid-key, or a null Status.
        f.harness->sim().failNext(PublishRoute,
                                  sim::SimFault::actThenReply(502, QByteArrayLiteral("<html>502</html>"),
                                                              QByteArrayLiteral("text/html")));
    } else if (loss == 2) {
        f.harness->sim().failNext(
            PublishRoute, sim::SimFault::actThenReply(200, QByteArrayLiteral(R"({"Status":"100","Re)")));
    } else {
        f.harness->sim().failNext(
            PublishRoute,
            sim::SimFault::actThenReply(200, QByteArrayLiteral(R"({"Status":null,"Msg":"保存成功"})")));
    }
    const int before = f.harness->sim().requestCount(PublishRoute);
    // States a published listing might end in; each one's version is recorded so that every one of
    // these lists can be checked for a reload.
    const QList<ListingState> mayLandIn{ListingState::Draft, ListingState::OnSale, ListingState::InReview};
    QList<quint64> versionsBefore;
    for (const ListingState state : mayLandIn)
        versionsBefore.append(ListReloadVersion::current(state));
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    publish(editor);
    // The wait uses the proxy's own timeout, since a lost answer ends only when the editor gives
    // up on it.
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), AnswerLossProxy::lostAnswerWaitMs());
    QCOMPARE(sent.first().at(0).toBool(), false);
    // Every list the service may have put the listing in loads again.
    for (qsizetype i = 0; i < mayLandIn.size(); ++i)
        QVERIFY2(ListReloadVersion::current(mayLandIn.at(i)) > versionsBefore.at(i),
                 qPrintable(mayLandIn.at(i).name()));
    // A new listing goes on sale: that is where the dealer looks.
    QCOMPARE(sent.first().at(1).toString(), PublishOperations::unknownText(ListingState::OnSale));
    QVERIFY(sent.first().at(1).toString().contains(ListingState(ListingState::OnSale).name()));
    // before + 1 counts the single request this publish made.
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before + 1);
    if (loss == 0)
        QCOMPARE(proxy.requestCount(PublishRoute), 1);
    // Counts the demo dealer's stored listings whose introduction is this run's text, holding the
    // store's mutex while reading. 1 means the service holds the listing once.
    const auto storedWithText = [&] {
        int withText = 0;
        sim::SimListingBook book(f.harness->sim().store());
        std::lock_guard lock(f.harness->sim().store().mutex());
        for (const QJsonObject &listing : book.listingsOf(DemoDvaId))
            withText += fieldOf(listing, QStringLiteral("CarIntroduction")) == text;
        return withText;
    };
    QCOMPARE(storedWithText(), 1);
    // The editor stays, for the dealer to decide.
    QCOMPARE(f.nav->viewControllers().size(), 2);
    // "发布" again asks what the lists ask of a row whose send may have gone through; "取消"
    // sends nothing.
    QVERIFY(PhoneFixture::tap(editor->publishButton()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    QCOMPARE(alert->message(), PublishOperations::sendAgainQuestion(ListingState::OnSale));
    // Button 0 cancels the send-again question, so the count below must stay at before + 1.
    QVERIFY(PhoneFixture::tap(alert->button(0)));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 0, LongWaitMs);
    // A draft save of it asks too.
    QVERIFY(PhoneFixture::tap(editor->saveButton()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    alert = ui::AlertView::visibleAlerts().first();
    QCOMPARE(alert->message(), PublishOperations::sendAgainQuestion(ListingState::OnSale));
    QVERIFY(PhoneFixture::tap(alert->button(0)));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 0, LongWaitMs);
    QVERIFY(f.settle(2)); // the editor stays open
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before + 1);
    QCOMPARE(storedWithText(), 1);
}

void tst_CarInfoEditSend::draftSave()
{
    EditorFixture f;
    const quint64 draftsBefore = ListReloadVersion::current(ListingState::Draft);
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    const QJsonObject model = seededListing(f.harness, 1, false);
    // Only a model and an introduction: a draft save needs no photos and none of the publish
    // checks.
    editor->carInfo()->setCarId(fieldOf(model, QStringLiteral("CarId")));
    editor->carInfo()->setCarName(fieldOf(model, QStringLiteral("CarName")));
    editor->carInfo()->setCarIntroduction(QStringLiteral("草稿一则"));
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    QVERIFY(PhoneFixture::tap(editor->saveButton()));
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QVERIFY(sent.first().at(0).toBool());
    QCOMPARE(sent.first().at(1).toString(), QStringLiteral("上传成功,请在草稿列表中查看"));
    QVERIFY(f.settle(1));
    // The draft list, where the service put the listing, loads again.
    QVERIFY(ListReloadVersion::current(ListingState::Draft) > draftsBefore);
    const sim::SimRecordedRequest request =
        f.harness->sim().lastRequest(QStringLiteral("dadibasic/publish.api"));
    // A new record's draft is operation 1 to state 3, with an empty piclist.
    QCOMPARE(formValue(request, QStringLiteral("OperationType")), QStringLiteral("1"));
    QCOMPARE(formValue(request, QStringLiteral("statusType")), QStringLiteral("3"));
    QCOMPARE(formValue(request, QStringLiteral("piclist")), QString());
    // The defaults went out though their rows were never drawn.
    QCOMPARE(formValue(request, QStringLiteral("InnerColor")), QStringLiteral("浅"));
    QCOMPARE(formValue(request, QStringLiteral("MaintainRecord")), QStringLiteral("2"));
}

void tst_CarInfoEditSend::publishWhenLoaded_data()
{
    QTest::addColumn<bool>("complete");
    QTest::newRow("complete draft") << true;
    QTest::newRow("draft without mileage") << false;
}

void tst_CarInfoEditSend::publishWhenLoaded()
{
    QFETCH(bool, complete);
    EditorFixture f;
    // A draft of the service with everything a publish needs.
    QJsonObject draft = seededListing(f.harness, 3, false);
    QVERIFY(!draft.isEmpty());
    const QJsonObject onSale = seededListing(f.harness, 1, false);
    {
        // Give it the photos of a listing on sale, so that it may be published.
        sim::SimListingBook book(f.harness->sim().store());
        std::lock_guard lock(f.harness->sim().store().mutex());
        // The store's mutex is held while the stored listing is changed and put back.
        draft.insert(QStringLiteral("Photos"), onSale.value(QStringLiteral("Photos")));
        QJsonObject fields = onSale.value(QStringLiteral("Fields")).toObject();
        // The incomplete row blanks the mileage, which the mileage check refuses.
        if (!complete)
            fields.insert(QStringLiteral("DrivingMileage"), QString());
        draft.insert(QStringLiteral("Fields"), fields);
        book.put(draft);
    }
    const QString id = idOf(draft);
    // The editor opens on the service's draft by its id, with state Draft.
    auto *editor = new CarInfoEditViewController(ListingRef::onService(id), ListingState::Draft);
    // Set before the push, so the editor publishes by itself once the draft has loaded.
    editor->setUpDataWhenLoadFinish(true);
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    f.push(editor);
    QVERIFY(f.settle(2));
    // Ends on either outcome: a send finishing or a check's toast.
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty() || !ToastRecord::texts().isEmpty(), LongWaitMs);
    if (!complete) {
        // A check failed: it stays open and does not try again by itself.
        QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("请填写正确的行驶公里数(0~60公里)")});
        // A failed check clears the flag, so reloading the table must not send.
        QVERIFY(!editor->upDataWhenLoadFinish());
        const int before = f.harness->sim().requestCount(QStringLiteral("dadibasic/publish.api"));
        editor->dataTableViewReload();
        QCOMPARE(f.harness->sim().requestCount(QStringLiteral("dadibasic/publish.api")), before);
        QCOMPARE(f.nav->viewControllers().size(), 2);
        return;
    }
    QVERIFY2(!sent.isEmpty(), qPrintable(ToastRecord::texts().join(QLatin1Char(','))));
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty()); // no question
    QVERIFY(sent.first().at(0).toBool());
    const sim::SimRecordedRequest request =
        f.harness->sim().lastRequest(QStringLiteral("dadibasic/publish.api"));
    // A published draft goes out as operation 3, as in operationCodes, on the draft's own id, and
    // the service then holds it with status 1.
    QCOMPARE(formValue(request, QStringLiteral("OperationType")), QStringLiteral("3"));
    QCOMPARE(formValue(request, QStringLiteral("DadiId")), id);
    sim::SimListingBook book(f.harness->sim().store());
    QCOMPARE(book.listing(DemoDvaId, id)->value(QStringLiteral("DadiStatus")).toInt(), 1);
}

namespace {

// A draft of the service with everything a publish needs, photos included, whose photos the
// service holds until released (release() lets them go). Opens the editor on it as the drafts'
// "发布" does and waits until the form is there and every photo is asked for.
struct DraftWithHeldPhotos
{
    // draft is the stored copy and id its service id. photoRoutes is the number of distinct photo
    // routes held. editor stays null when opening did not complete.
    QJsonObject draft;
    QString id;
    int photoRoutes = 0;
    CarInfoEditViewController *editor = nullptr;
};

DraftWithHeldPhotos openDraftWithHeldPhotos(EditorFixture &f)
{
    DraftWithHeldPhotos d;
    // A seeded listing with photos is copied under a new id with status 3, so the service holds a
    // draft beside the original.
    d.draft = seededListing(f.harness, 1, false);
    if (d.draft.isEmpty())
        return d;
    {
        sim::SimListingBook book(f.harness->sim().store());
        std::lock_guard lock(f.harness->sim().store().mutex());
        d.draft.insert(QStringLiteral("DadiID"), book.newListingId());
        d.draft.insert(QStringLiteral("DadiStatus"), 3);
        book.put(d.draft);
    }
    d.id = idOf(d.draft);
    QStringList routes;
    // One route per distinct picture name: a route is held once, so a repeated name must not count
    // twice against heldCount.
    for (const QJsonValue photo : d.draft.value(QStringLiteral("Photos")).toArray()) {
        const QString route =
            QStringLiteral("photos/") + photo.toObject().value(QStringLiteral("PictureName")).toString();
        if (!routes.contains(route))
            routes.append(route);
    }
    // The photos do not come until the test lets them.
    for (const QString &route : std::as_const(routes))
        f.harness->sim().failNext(route, sim::SimFault::holdThenAnswer());
    d.photoRoutes = int(routes.size());
    // The image cache is emptied so that every photo is fetched from the service and therefore
    // reaches the held routes.
    ImageCache::instance()->clear();
    d.editor = new CarInfoEditViewController(ListingRef::onService(d.id), ListingState::Draft);
    d.editor->setUpDataWhenLoadFinish(true);
    f.push(d.editor);
    // Ready only when the form shows and the service holds exactly one request per photo route;
    // otherwise editor is set to null and the calling test fails on it.
    if (!f.settle(2) || !QTest::qWaitFor([&] { return d.editor->isFormShown(); }, LongWaitMs) ||
        !QTest::qWaitFor([&] { return f.harness->sim().heldCount() == d.photoRoutes; }, LongWaitMs))
        d.editor = nullptr;
    return d;
}

} // namespace

void tst_CarInfoEditSend::publishWhenLoadedLeavesTheFormToTheDealer_data()
{
    QTest::addColumn<QString>("work");
    // Each row is one kind of work started while the photos are held; the row's string selects the
    // branch in the test.
    QTest::newRow("a screen over the editor he did not open") << "covered";
    QTest::newRow("the colour list open") << "colour";
    QTest::newRow("the maintenance options open") << "maintenance";
    QTest::newRow("15 of 15.5 typed into the price") << "price";
    QTest::newRow("the photo sheet open") << "photos";
    // His own "发布" or "保存" is his work on the form too, whatever comes of it.
    QTest::newRow("his 发布 held for the photos") << "publish held";
    QTest::newRow("his 保存 held for the photos") << "save held";
}

// 草稿 → 发布 whose photos come late. A dealer who leaves the form alone has it published once
// every photo is in and the editor is in front (a screen over it that he did not open waits
// first). A dealer who starts working in the form meanwhile (a list, an option sheet, the price,
// the photo sheet, his own "发布" or "保存") keeps it: nothing goes out when the photos come, what
// he opened stays open with what he chose or typed, and "发布" is his; his publish carries what he
// finished.
void tst_CarInfoEditSend::publishWhenLoadedLeavesTheFormToTheDealer()
{
    QFETCH(QString, work);
    EditorFixture f;
    // An album folder with one picture, used by the picker in the photos row.
    QTemporaryDir pictures;
    QVERIFY(photo(20).save(pictures.filePath(QStringLiteral("IMG_0001.JPG")), "JPG"));
    PhotoLibrary::setFolderOverride(pictures.path());
    // Restores the real album folder whichever way the test ends.
    auto album = qScopeGuard([] { PhotoLibrary::setFolderOverride(QString()); });
    // Releases held photos if the test stops early; it is dismissed before the deliberate release
    // below.
    auto release = qScopeGuard([&f] { f.harness->sim().releaseHeld(); });
    int publishesBefore = f.harness->sim().requestCount(PublishRoute);
    const DraftWithHeldPhotos d = openDraftWithHeldPhotos(f);
    CarInfoEditViewController *editor = d.editor;
    QVERIFY(editor);
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    QSignalSpy finished(editor, &CarInfoEditViewController::loadFinished);
    // Photos already in the array while the rest are held; the photos row expects one more than
    // this.
    const int photosBefore = int(editor->imageEditArray().size());

    // The dealer's work, begun while the photos are on their way.
    ui::ViewController *cover = nullptr;
    CarColorViewController *colours = nullptr;
    KXPickerView *options = nullptr;
    ui::TextField *price = nullptr;
    ui::ActionSheet *photoSheet = nullptr;
    // covered pushes a screen the dealer did not open over the editor.
    if (work == QLatin1String("covered")) {
        cover = new OpenerScreen;
        f.push(cover);
        QVERIFY(f.settle(3));
    } else if (work == QLatin1String("colour")) {
        EditorFixture::tapRow(editor->DataTableview(),
                              editor->indexPathOfEditType(CarInfoEditViewController::ColorRow));
        QTRY_VERIFY_WITH_TIMEOUT(
            (colours = qobject_cast<CarColorViewController *>(f.nav->topViewController())) &&
                colours->view()->isVisible(),
            LongWaitMs);
    } else if (work == QLatin1String("maintenance")) {
        EditorFixture::tapRow(editor->DataTableview(),
                              editor->indexPathOfEditType(CarInfoEditViewController::MaintainRow));
        QTRY_VERIFY_WITH_TIMEOUT((options = editor->pickerview()) && !options->isSheetHidden() &&
                                     options->isVisible(),
                                 LongWaitMs);
        QCOMPARE(options->title(), QStringLiteral("定期保养"));
    } else if (work == QLatin1String("price")) {
        // price taps into the price field, replaces its text with 15 and leaves it in editing.
        CarInfoEditCell *cell = cellOf(editor, CarInfoEditViewController::PriceRow);
        QVERIFY(cell && cell->textField());
        price = cell->textField();
        QVERIFY(PhoneFixture::tap(price));
        QTRY_VERIFY_WITH_TIMEOUT(price->isEditing(), LongWaitMs);
        price->selectAll();
        QTest::keyClicks(price, QStringLiteral("15"));
        QCOMPARE(price->text(), QStringLiteral("15"));
    } else if (work.endsWith(QLatin1String(" held"))) {
        // A listing goes out with its photos: he is asked to wait for them, nothing is asked.
        ToastRecord::clear();
        // Either button must only toast that photos are loading: no alert and no send.
        QVERIFY(PhoneFixture::tap(work == QLatin1String("save held") ? editor->saveButton()
                                                                     : editor->publishButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!ToastRecord::texts().isEmpty(), LongWaitMs);
        QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("照片正在加载，请稍候")});
        QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
        QVERIFY(sent.isEmpty());
    } else {
        // photos opens the photo sheet from the photo section's add button and leaves it open.
        auto *cell = qobject_cast<CarInfoEditCell *>(
            editor->DataTableview()->cellForRow(ui::IndexPath(CarInfoEditViewController::PhotoSection, 0)));
        QVERIFY(cell && cell->addImageButton());
        QVERIFY(PhoneFixture::tap(cell->addImageButton()));
        QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
        photoSheet = ui::ActionSheet::visibleSheets().first();
        QCOMPARE(photoSheet->buttonTitle(1), QStringLiteral("从手机相册选择"));
    }

    // Every photo comes.
    release.dismiss();
    f.harness->sim().releaseHeld();
    // loadFinished marks the photos as in. mainQueueTurn then lets queued work run, so a publish
    // queued by the load would have started before the checks below.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
    QVERIFY(!editor->photos()->anyLoading());
    QVERIFY(mainQueueTurn());
    // Nothing goes out and the editor stays, with what the dealer has open as he left it.
    QVERIFY(sent.isEmpty());
    // No loading wait is left open.
    QCOMPARE(editor->openLoadingWaits(), 0);
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), publishesBefore);
    QVERIFY(f.nav->viewControllers().contains(editor));

    if (work == QLatin1String("covered")) {
        // Still due: it goes once the editor is in front again, without a question.
        QVERIFY(editor->upDataWhenLoadFinish());
        QCOMPARE(f.nav->topViewController(), cover);
        // Popping the cover puts the editor in front. The publish goes without a question, and the
        // editor leaves for the opener.
        f.nav->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
        QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
        QVERIFY2(sent.first().at(0).toBool(), qPrintable(sent.first().at(1).toString()));
        QCOMPARE(formValue(f.harness->sim().lastRequest(PublishRoute), QStringLiteral("DadiId")), d.id);
        QVERIFY(f.settle(1));
        QCOMPARE(f.nav->topViewController(), static_cast<ui::ViewController *>(f.opener));
        return;
    }
    // Every other row cleared the flag when the photos came.
    QVERIFY(!editor->upDataWhenLoadFinish());
    QString field;
    QString expected;
    if (work == QLatin1String("colour")) {
        QCOMPARE(f.nav->topViewController(), static_cast<ui::ViewController *>(colours));
        // A colour other than the draft's.
        const QList<CarColorViewController::Entry> entries = CarColorViewController::colorArray();
        // Takes the first colour whose title differs from the draft's: if row 0 is the draft's
        // colour, row 1 is taken.
        int row = 0;
        while (row < entries.size() && entries.at(row).title == fieldOf(d.draft, QStringLiteral("Color")))
            ++row;
        QVERIFY(row < entries.size());
        field = QStringLiteral("Color");
        expected = entries.at(row).title;
        EditorFixture::tapRow(colours->ListTableView(), ui::IndexPath(0, row));
        // Choosing a colour pops the list back to the editor, which must now hold that colour.
        QTRY_COMPARE_WITH_TIMEOUT(f.nav->topViewController(), static_cast<ui::ViewController *>(editor),
                                  LongWaitMs);
        QVERIFY(f.settle(2));
        QCOMPARE(editor->carInfo()->Color(), expected);
    } else if (work == QLatin1String("maintenance")) {
        QCOMPARE(editor->pickerview(), options);
        QVERIFY(!options->isSheetHidden());
        // An option other than the draft's.
        const QString stored = editor->carInfo()->MaintainRecord();
        // Turns the wheel from the selected row to another: row 0 goes to 1 and any other row to
        // 0, so from row 2 the turn is -2.
        const int at = options->pickerView()->selectedRow(0);
        const int other = at == 0 ? 1 : 0;
        options->pickerView()->turn(0, other - at);
        QCOMPARE(options->pickerView()->selectedRow(0), other);
        field = QStringLiteral("MaintainRecord");
        // The shown option maps to its stored code through ListingForm, and that code must differ
        // from the draft's.
        expected = ListingForm::maintenanceValue(options->dataArray().at(other).toString());
        QVERIFY(expected != stored);
        QVERIFY(PhoneFixture::tap(options->doneButton()));
        QCOMPARE(editor->carInfo()->MaintainRecord(), expected);
    } else if (work == QLatin1String("price")) {
        QVERIFY(price->isEditing());
        QCOMPARE(price->text(), QStringLiteral("15"));
        // Typing continues in the same field the load left editing, so 15 becomes 15.5.
        QTest::keyClicks(price, QStringLiteral(".5"));
        field = QStringLiteral("SalePrice");
        expected = QStringLiteral("15.5");
    } else if (work.endsWith(QLatin1String(" held"))) {
        QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
        // The held buttons left nothing to change; the publish must still go to the draft's id.
        field = QStringLiteral("DadiId");
        expected = d.id;
    } else {
        QCOMPARE(ui::ActionSheet::visibleSheets(), QList<ui::ActionSheet *>{photoSheet});
        QVERIFY(PhoneFixture::tap(photoSheet->button(1))); // 从手机相册选择
        ImageHelperPickerController *picker = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (picker =
                 [&] {
                     auto *nav =
                         qobject_cast<ui::NavigationController *>(f.phone.window->topViewController());
                     return nav ? qobject_cast<ImageHelperPickerController *>(nav->topViewController())
                                : nullptr;
                 }()) &&
                picker->ListTableView()->isVisible(),
            LongWaitMs);
        auto *day = qobject_cast<ImagePickerCell *>(picker->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
        QVERIFY(day && day->thumbnails().size() == 1);
        QVERIFY(PhoneFixture::tap(day->thumbnails().first()));
        QVERIFY(PhoneFixture::tap(EditorFixture::rightButton(picker))); // 完成
        // The chosen album picture joins as one more photo and uploads; its picName must be among
        // those sent.
        QVERIFY(photosSettled(editor, photosBefore + 1));
        const PicEditItemPtr added = editor->imageEditArray().last();
        QCOMPARE(added->canUpdate, int(PicEditItem::Uploaded));
        QVERIFY(f.settle(2));
        field = QStringLiteral("piclist");
        expected = added->picName;
    }
    // Still nothing went out by itself.
    QVERIFY(sent.isEmpty());
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), publishesBefore);

    // He publishes: what he finished goes out, once, and the editor leaves.
    publish(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QVERIFY2(sent.first().at(0).toBool(), qPrintable(sent.first().at(1).toString()));
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), publishesBefore + 1);
    const sim::SimRecordedRequest request = f.harness->sim().lastRequest(PublishRoute);
    QCOMPARE(formValue(request, QStringLiteral("DadiId")), d.id);
    // piclist holds every photo name joined by '|', so the new one is looked for among them.
    if (field == QLatin1String("piclist"))
        QVERIFY2(formValue(request, field).split(QLatin1Char('|')).contains(expected),
                 qPrintable(formValue(request, field)));
    else
        QCOMPARE(formValue(request, field), expected);
    QVERIFY(f.settle(1));
    // After the publish the editor is gone, the opener is on top and no sheet is left.
    QCOMPARE(f.nav->topViewController(), static_cast<ui::ViewController *>(f.opener));
    QVERIFY(ui::ActionSheet::visibleSheets().isEmpty());
}

// The editor leaves (popBack, as after a send) while the dealer has its photo sheet open: the
// sheet goes with it, unanswered, and the screen under the editor takes taps again.
void tst_CarInfoEditSend::photoSheetGoesWithTheEditor()
{
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    auto *cell = qobject_cast<CarInfoEditCell *>(
        editor->DataTableview()->cellForRow(ui::IndexPath(CarInfoEditViewController::PhotoSection, 0)));
    QVERIFY(cell && cell->addImageButton());
    QVERIFY(PhoneFixture::tap(cell->addImageButton()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    // QPointer turns null once the sheet is deleted, which the wait below relies on.
    QPointer<ui::ActionSheet> sheet = ui::ActionSheet::visibleSheets().first();
    QCOMPARE(sheet->tag(), CarInfoEditViewController::PhotoSheetTag);
    // popBack leaves the editor as a successful send would, with the sheet still unanswered.
    editor->popBack();
    QVERIFY(f.settle(1));
    QVERIFY(ui::ActionSheet::visibleSheets().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!sheet, LongWaitMs);
    // A fresh button on the opener's view: a tap reaching it shows that nothing from the sheet
    // still covers the screen.
    auto *button = new ui::Button(QRectF(20, 200, 100, 40), f.opener->view());
    QSignalSpy clicked(button, &ui::Button::clicked);
    QVERIFY(PhoneFixture::tap(button));
    QCOMPARE(clicked.size(), 1);
}

// A publish whose editor is gone before the answer comes: the lists hear the answer all the same.
void tst_CarInfoEditSend::listsHearAPublishWhoseEditorIsGone()
{
    EditorFixture f;
    // QPointer, because the editor is deleted while its publish is held.
    QPointer<CarInfoEditViewController> editor = openNew(f);
    QVERIFY(f.settle(2));
    fillValid(*editor->carInfo(), seededListing(f.harness, 1, false));
    addPhotos(editor, 4);
    QVERIFY(photosSettled(editor, 4));
    auto release = qScopeGuard([&f] { f.harness->sim().releaseHeld(); });
    // The service holds the publish until it is released.
    f.harness->sim().failNext(PublishRoute, sim::SimFault::holdThenAnswer());
    const int before = f.harness->sim().requestCount(PublishRoute);
    publish(editor);
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), 1, LongWaitMs);
    // The editor goes (its stack taken down) while the service holds the publish.
    f.nav->popToViewController(f.opener, false);
    QTRY_VERIFY_WITH_TIMEOUT(!editor, LongWaitMs);
    // Version taken after the editor is gone, so the bump below comes from the answer alone.
    const quint64 onSaleBefore = ListReloadVersion::current(ListingState::OnSale);
    release.dismiss();
    f.harness->sim().releaseHeld();
    // A new listing goes on sale: that list loads again.
    QTRY_VERIFY_WITH_TIMEOUT(ListReloadVersion::current(ListingState::OnSale) > onSaleBefore, LongWaitMs);
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before + 1);
}

void tst_CarInfoEditSend::leavingAfterASendTakesWhatCoversTheEditor_data()
{
    QTest::addColumn<bool>("draft");
    QTest::newRow("draft save") << true;
    QTest::newRow("publish") << false;
}

// A send that ends while a screen covers the editor: the editor leaves with that screen, and the
// screen under the editor is on top.
void tst_CarInfoEditSend::leavingAfterASendTakesWhatCoversTheEditor()
{
    QFETCH(bool, draft);
    EditorFixture f;
    const QJsonObject onSale = seededListing(f.harness, 1, false);
    CarInfoEditViewController *editor = nullptr;
    // A draft save needs only the model; a publish uses an outbox row with the service's id and
    // four photos.
    if (draft) {
        editor = openNew(f);
        QVERIFY(f.settle(2));
        editor->carInfo()->setCarId(fieldOf(onSale, QStringLiteral("CarId")));
        editor->carInfo()->setCarName(fieldOf(onSale, QStringLiteral("CarName")));
    } else {
        const QString rowId = outboxRow(onSale, 4, idOf(onSale));
        QVERIFY(!rowId.isEmpty());
        editor = openOutboxRow(f, rowId, 4);
        QVERIFY(editor);
        fillValid(*editor->carInfo(), onSale);
    }
    auto release = qScopeGuard([&f] { f.harness->sim().releaseHeld(); });
    // The send is held so that a cover can be pushed before its answer comes.
    f.harness->sim().failNext(PublishRoute, sim::SimFault::holdThenAnswer());
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    if (draft)
        QVERIFY(PhoneFixture::tap(editor->saveButton()));
    else
        publish(editor);
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), 1, LongWaitMs);
    // A screen over the editor while the answer is awaited.
    auto *cover = new OpenerScreen;
    f.push(cover);
    QVERIFY(f.settle(3));
    release.dismiss();
    f.harness->sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QVERIFY2(sent.first().at(0).toBool(), qPrintable(sent.first().at(1).toString()));
    QVERIFY(f.settle(1));
    // Both the cover and the editor are gone.
    QCOMPARE(f.nav->topViewController(), static_cast<ui::ViewController *>(f.opener));
}

void tst_CarInfoEditSend::photoTaps()
{
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    addPhotos(editor, 3);
    QVERIFY(photosSettled(editor, 3));
    const PicEditItemPtr third = editor->imageEditArray().at(2);
    // "设为首图" moves it to the front.
    editor->imageSelect(2);
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
    // An uploaded photo's sheet offers setting it as the first photo, then editing it.
    QCOMPARE(sheet->buttonTitle(0), QStringLiteral("设为首图"));
    QCOMPARE(sheet->buttonTitle(1), QStringLiteral("编辑图片"));
    QVERIFY(PhoneFixture::tap(sheet->button(0)));
    QTRY_COMPARE_WITH_TIMEOUT(editor->imageEditArray().first(), third, LongWaitMs);
    // The first entry of the piclist follows the new order.
    QCOMPARE(editor->piclistText().section(QLatin1Char('|'), 0, 0), third->picName);
    // A photo still uploading ignores taps.
    f.harness->sim().failNext(QStringLiteral("dadibasic/uploadpic.api"), sim::SimFault::hold());
    addPhotos(editor, 1, 9);
    QTRY_COMPARE_WITH_TIMEOUT(editor->imageEditArray().size(), 4, LongWaitMs);
    // The set-first sheet must be gone before the next tap is judged.
    QTRY_VERIFY_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().isEmpty(), LongWaitMs);
    editor->imageSelect(3);
    QVERIFY(mainQueueTurn()); // a sheet asked for would show by then
    QVERIFY(ui::ActionSheet::visibleSheets().isEmpty());
    // While it uploads, neither a draft nor a publish goes out.
    editor->carInfo()->setCarId(QStringLiteral("1"));
    // A draft save while a photo uploads is refused with a toast.
    editor->saveButtonPressed();
    QVERIFY(ToastRecord::texts().contains(QStringLiteral("照片正在上传，请稍候再试")));
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), 1, LongWaitMs); // released once it is held
    f.harness->sim().releaseHeld();
    // The released hold ends in a failed upload at index 3.
    QTRY_COMPARE_WITH_TIMEOUT(editor->imageEditArray().at(3)->canUpdate, int(PicEditItem::UploadFailed),
                              LongWaitMs);
}

void tst_CarInfoEditSend::noNetwork()
{
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    editor->carInfo()->setCarId(QStringLiteral("1"));
    // Both override values false report no network; cleanup clears the override after this test.
    Reachability::setOverride(false, false);
    editor->saveButtonPressed();
    QVERIFY(ToastRecord::texts().contains(QStringLiteral("当前环境没有网络")));
    // The toast stops the save before the state changes.
    QCOMPARE(editor->carStatus(), ListingState(ListingState::None));
}

void tst_CarInfoEditSend::outboxRowPublished()
{
    EditorFixture f;
    const QJsonObject onSale = seededListing(f.harness, 1, false);
    QStringList files;
    // outboxRow is given the service's id, so the editor edits that listing instead of creating
    // one.
    const QString rowId = outboxRow(onSale, 4, idOf(onSale), &files);
    QVERIFY(!rowId.isEmpty());
    CarInfoEditViewController *editor = openOutboxRow(f, rowId, 4);
    QVERIFY(editor);
    fillValid(*editor->carInfo(), onSale);
    editor->carInfo()->setCarIntroduction(QStringLiteral("从发件箱发布"));
    const quint64 onSaleBefore = ListReloadVersion::current(ListingState::OnSale);
    const quint64 draftsBefore = ListReloadVersion::current(ListingState::Draft);
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    publish(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QVERIFY2(sent.first().at(0).toBool(), qPrintable(sent.first().at(1).toString()));
    // The listing of the service was changed, not a listing named by the phone's row id.
    const sim::SimRecordedRequest request =
        f.harness->sim().lastRequest(QStringLiteral("dadibasic/publish.api"));
    QCOMPARE(formValue(request, QStringLiteral("DadiId")), idOf(onSale));
    // Operation 2, as for an on-sale listing in operationCodes.
    QCOMPARE(formValue(request, QStringLiteral("OperationType")), QStringLiteral("2"));
    sim::SimListingBook book(f.harness->sim().store());
    QCOMPARE(fieldOf(*book.listing(DemoDvaId, idOf(onSale)), QStringLiteral("CarIntroduction")),
             QStringLiteral("从发件箱发布"));
    // The row is gone with its files: it would only send the listing again.
    QVERIFY(!CarDBControl::getCarBeanFromDb(rowId));
    for (const QString &file : files)
        QVERIFY(!QFile::exists(ImageDBControl::sharedImageDBControl()->getPathByFile(file)));
    // The on-sale list it changed loads again; the lists of other states stay as they are.
    QVERIFY(ListReloadVersion::current(ListingState::OnSale) > onSaleBefore);
    QCOMPARE(ListReloadVersion::current(ListingState::Draft), draftsBefore);
}

namespace {

QString sendMarkOf(const QString &rowId)
{
    // Gives SUBMITTYPE and MAYHAVEBEENSENT joined by '/', with a NULL mark read as empty: "4/" for
    // an unmarked row and "4/1" once marked.
    return outboxtest::RawDb().scalar(
        QStringLiteral(
            "SELECT SUBMITTYPE || '/' || IFNULL(MAYHAVEBEENSENT, '') FROM TB_CARMOREDEATIL WHERE ID = ?"),
        rowId);
}

} // namespace

// The editor's publish of a stored row marks it before the request leaves, as the lists' send
// does: a process that ends while the answer is awaited leaves the row "结果未知". The service
// stores the change and the answer is lost: the row stays marked and the editor asks before the
// next publish.
void tst_CarInfoEditSend::outboxRowPublishIsMarkedBeforeItLeaves()
{
    EditorFixture f;
    const QJsonObject onSale = seededListing(f.harness, 1, false);
    const QString rowId = outboxRow(onSale, 4, idOf(onSale));
    QVERIFY(!rowId.isEmpty());
    // The fresh row is unmarked.
    QCOMPARE(sendMarkOf(rowId), QStringLiteral("4/"));
    CarInfoEditViewController *editor = openOutboxRow(f, rowId, 4);
    QVERIFY(editor);
    fillValid(*editor->carInfo(), onSale);
    editor->carInfo()->setCarIntroduction(QStringLiteral("答复未到"));
    // actThenHold lets the service store the change and then holds its answer.
    f.harness->sim().failNext(PublishRoute, sim::SimFault::actThenHold());
    const int before = f.harness->sim().requestCount(PublishRoute);
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    publish(editor);
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), 1, LongWaitMs);
    // The service has the change and the answer has not come: a run ending now leaves this.
    QCOMPARE(sendMarkOf(rowId), QStringLiteral("4/1"));
    // Once released, the held answer gives no success: the editor reports the result as unknown,
    // and the mark stays.
    f.harness->sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QCOMPARE(sent.first().at(0).toBool(), false);
    QCOMPARE(sent.first().at(1).toString(), PublishOperations::unknownText(ListingState::OnSale));
    QCOMPARE(sendMarkOf(rowId), QStringLiteral("4/1"));
    {
        sim::SimListingBook book(f.harness->sim().store());
        std::lock_guard lock(f.harness->sim().store().mutex());
        QCOMPARE(fieldOf(*book.listing(DemoDvaId, idOf(onSale)), QStringLiteral("CarIntroduction")),
                 QStringLiteral("答复未到"));
    }
    // Publishing again asks the send-again question; button 0 cancels, and the count stays at one
    // request.
    QVERIFY(PhoneFixture::tap(editor->publishButton()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    QCOMPARE(alert->message(), PublishOperations::sendAgainQuestion(ListingState::OnSale));
    QVERIFY(PhoneFixture::tap(alert->button(0)));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 0, LongWaitMs);
    QVERIFY(f.settle(2)); // the editor stays open
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before + 1);
}

// An editor opened on a row marked "结果未知" asks the lists' question before it publishes, and
// a refused publish of it leaves the mark.
void tst_CarInfoEditSend::markedOutboxRowAsksAsTheListDoes()
{
    EditorFixture f;
    const QJsonObject onSale = seededListing(f.harness, 1, false);
    const QString rowId = outboxRow(onSale, 4, idOf(onSale));
    QVERIFY(!rowId.isEmpty());
    // The row is marked directly in the table, as an interrupted send leaves it.
    QVERIFY(outboxtest::RawDb().exec(
        QStringLiteral("UPDATE TB_CARMOREDEATIL SET MAYHAVEBEENSENT = '1' WHERE ID = '%1'").arg(rowId)));
    CarInfoEditViewController *editor = openOutboxRow(f, rowId, 4);
    QVERIFY(editor);
    fillValid(*editor->carInfo(), onSale);
    const int before = f.harness->sim().requestCount(PublishRoute);
    QVERIFY(PhoneFixture::tap(editor->publishButton()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    QCOMPARE(alert->message(), PublishOperations::sendAgainQuestion(ListingState::OnSale));
    QVERIFY(PhoneFixture::tap(alert->button(0)));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 0, LongWaitMs);
    QVERIFY(f.settle(2)); // the editor stays open
    // Cancelling the question sent nothing.
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before);
    // The dealer confirms; the service is busy and says so: it did not take the listing, and
    // what an earlier send may have done is still unknown.
    f.harness->sim().failNext(PublishRoute, sim::SimFault::refusal(QStringLiteral("系统繁忙,请稍后再试")));
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    // publish() confirms with button 1; this publish is refused with the busy text.
    publish(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QCOMPARE(sent.first().at(1).toString(), QStringLiteral("系统繁忙,请稍后再试"));
    // A refusal means the service did not take this send, but it says nothing about an earlier
    // one, so the mark stays.
    QCOMPARE(sendMarkOf(rowId), QStringLiteral("4/1"));
}

void tst_CarInfoEditSend::acceptedOutboxRowNeverOfferedAgain_data()
{
    QTest::addColumn<bool>("deleteRefused");
    QTest::addColumn<bool>("editorGone");
    // The disk refuses the row's delete: the row is kept as sent until its clean-up can run.
    QTest::newRow("delete refused") << true << false;
    // The dealer is out of the editor when the service accepts the listing.
    QTest::newRow("editor gone before the answer") << false << true;
}

void tst_CarInfoEditSend::acceptedOutboxRowNeverOfferedAgain()
{
    QFETCH(bool, deleteRefused);
    QFETCH(bool, editorGone);
    EditorFixture f;
    const QJsonObject onSale = seededListing(f.harness, 1, false);
    QStringList files;
    const QString rowId = outboxRow(onSale, 4, idOf(onSale), &files);
    QVERIFY(!rowId.isEmpty());
    QPointer<CarInfoEditViewController> editor = openOutboxRow(f, rowId, 4);
    QVERIFY(editor);
    fillValid(*editor->carInfo(), onSale);
    outboxtest::RawDb raw;
    // The trigger is dropped whichever way the test ends, so later tests can delete rows.
    const auto dropTrigger =
        qScopeGuard([&raw] { raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_delete")); });
    if (deleteRefused) {
        // Every DELETE on the table aborts while the trigger exists.
        QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON TB_CARMOREDEATIL "
                                        "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END")));
    }
    const int before = f.harness->sim().requestCount(PublishRoute);
    // Held so that the editor can be popped before the answer comes.
    if (editorGone)
        f.harness->sim().failNext(PublishRoute, sim::SimFault::holdThenAnswer());
    QSignalSpy sent(editor.data(), &CarInfoEditViewController::sendFinished);
    publish(editor);
    if (editorGone) {
        QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), 1, LongWaitMs);
        f.nav->popViewController(false);
        // The editor is deleted before the held publish is released.
        QTRY_VERIFY_WITH_TIMEOUT(!editor, LongWaitMs);
        f.harness->sim().releaseHeld();
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
        QVERIFY2(sent.first().at(0).toBool(), qPrintable(sent.first().at(1).toString()));
    }
    // Both rows end with exactly one publish request.
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().requestCount(PublishRoute), before + 1, LongWaitMs);

    // The service has the listing: its row is in no list and cannot be opened or sent again.
    QTRY_VERIFY_WITH_TIMEOUT(!CarDBControl::getCarBeanFromDb(rowId), LongWaitMs);
    CarDBControl *outbox = CarDBControl::sharedCarDBControl();
    const CarDBControl::OutboxRows rows = outbox->getOutboxRowsWithType(1);
    // No outbox group of type 1, whether not submitted, waiting, sending or failed, lists the row.
    for (const QList<CarListBeanPtr> &group : {rows.notSubmitted, rows.waiting, rows.sending, rows.failed}) {
        for (const CarListBeanPtr &row : group)
            QVERIFY(row->id() != rowId);
    }
    // takeForSending gives nothing for the row either.
    QVERIFY(!CarDBControl::takeForSending(rowId));
    if (deleteRefused) {
        // With the delete refused, the row is still in the table with SUBMITTYPE 5.
        QCOMPARE(raw.scalar(QStringLiteral("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL WHERE ID = ?"), rowId),
                 QStringLiteral("5"));
        // Once the disk lets it, the clean-up finishes.
        QVERIFY(raw.exec(QStringLiteral("DROP TRIGGER refuse_delete")));
        // retryCleanUp must return 0 once deletes are allowed again.
        QCOMPARE(CarDBControl::retryCleanUp(), 0);
    }
    QCOMPARE(raw.scalar(QStringLiteral("SELECT count(*) FROM TB_CARMOREDEATIL WHERE ID = ?"), rowId),
             QStringLiteral("0"));
    // The row's photo files go with it in both cases.
    for (const QString &file : files)
        QVERIFY(!photoFileExists(file));
}

void tst_CarInfoEditSend::leavingDeletesFilesOfAFailedSend()
{
    EditorFixture f;
    const QJsonObject onSale = seededListing(f.harness, 1, false);
    QStringList rowFiles;
    const QString rowId = outboxRow(onSale, 4, idOf(onSale), &rowFiles);
    QVERIFY(!rowId.isEmpty());
    // A temporary album holding one picture, added to the row's four photos as a fifth.
    QTemporaryDir album;
    const QString picked = album.filePath(QStringLiteral("IMG_0001.JPG"));
    QVERIFY(photo(9).save(picked, "JPG"));
    QPointer<CarInfoEditViewController> editor = openOutboxRow(f, rowId, 4);
    QVERIFY(editor);
    editor->addImageFiles({picked});
    QVERIFY(photosSettled(editor, 5));
    fillValid(*editor->carInfo(), onSale);
    // The publish is refused, so the editor stays with the files it prepared for the send.
    f.harness->sim().failNext(PublishRoute, sim::SimFault::refusal(QStringLiteral("车源信息有误")));
    QSignalSpy sent(editor.data(), &CarInfoEditViewController::sendFinished);
    publish(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QCOMPARE(sent.first().at(0).toBool(), false);
    // photoEntries splits the stored picture file list: the send prepared 5 new files, none of
    // them the row's own.
    const QStringList prepared = CarMoreDeatilBean::photoEntries(editor->carInfo()->PictureFilePathStr());
    QCOMPARE(prepared.size(), 5);
    for (const QString &file : prepared) {
        QVERIFY(!rowFiles.contains(file));
        QVERIFY(photoFileExists(file));
    }
    // A row stored meanwhile that names one of them keeps that one.
    auto keeper = CarMoreDeatilBeanPtr::create();
    keeper->setCarName(QStringLiteral("保留的照片"));
    keeper->setSubmitType(QStringLiteral("4"));
    keeper->setStatusType(QStringLiteral("1"));
    keeper->setPictureFilePathStr(prepared.first());
    keeper->setPictureEditTypeStr(QStringLiteral("1"));
    // Stored with the first prepared file in its picture list, so leaving the editor must keep
    // that file.
    QVERIFY(CarDBControl::SaveCarBeanToDb(keeper));
    // Both rows are removed whichever way the test ends.
    const auto removeRows = qScopeGuard([&] {
        CarDBControl::deleteCarFromDb(keeper->id());
        CarDBControl::deleteCarFromDb(rowId);
    });

    // Leaves through the back button as the dealer would, after the send's mask is gone.
    tapBack(f, editor);
    QVERIFY(f.settle(1));
    QTRY_VERIFY_WITH_TIMEOUT(!editor, LongWaitMs);
    // Prepared files 2 to 5 are deleted; the first, named by the keeper row, stays.
    for (const QString &file : prepared.mid(1))
        QTRY_VERIFY2_WITH_TIMEOUT(!photoFileExists(file), qPrintable(file), LongWaitMs);
    QVERIFY(photoFileExists(prepared.first()));
    // The row's own photos and the album's original stay, and so does the row.
    for (const QString &file : rowFiles)
        QVERIFY(photoFileExists(file));
    QVERIFY(QFile::exists(picked));
    QVERIFY(CarDBControl::getCarBeanFromDb(rowId));
}

void tst_CarInfoEditSend::cameraEntry()
{
    EditorFixture f;
    QTemporaryDir frames;
    // One 1280 x 960 frame in the folder the camera reads its frames from.
    QVERIFY(photo(1, 1280, 960).save(frames.filePath(QStringLiteral("a.jpg")), "JPG"));
    Settings::setOverride(Settings::CameraFrames, frames.path());
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    addPhotos(editor, 11);
    QVERIFY(photosSettled(editor, 11));
    // Button 0 of the photo sheet, called directly.
    editor->photoSheetChosen(0); // 拍照
    SimpleCam *cam = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cam = qobject_cast<SimpleCam *>(f.phone.window->topViewController())) &&
                                 cam->view()->isVisible(),
                             LongWaitMs);
    // Told how many are still free and how many the listing has.
    QCOMPARE(cam->maxPicNumber(), 4);
    QCOMPARE(cam->minPicNumber(), 11);
    QSignalSpy captured(cam, &SimpleCam::captureFinished);
    QTRY_VERIFY_WITH_TIMEOUT(cam->Button_capture()->isEnabled() && cam->imageStreamV()->isVisible(),
                             LongWaitMs);
    // One capture, then saving hands it to the editor: 12 photos, with the new one uploaded and
    // marked Added.
    cam->capturePressed();
    QTRY_VERIFY_WITH_TIMEOUT(cam->imageArray().size() == 1, LongWaitMs);
    cam->saveBtnPressed();
    QVERIFY(photosSettled(editor, 12));
    const PicEditItemPtr shot = editor->imageEditArray().last();
    QCOMPARE(shot->canUpdate, int(PicEditItem::Uploaded));
    QCOMPARE(shot->editType, int(PicEditItem::Added));

    // Editing a new photo keeps it new and uploads it again.
    const QString before = shot->picName;
    editor->editImage(shot);
    KXEditImageViewController *photoEditor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (photoEditor = qobject_cast<KXEditImageViewController *>(f.phone.window->topViewController())) &&
            photoEditor->view()->isVisible(),
        LongWaitMs);
    // Saving in the photo editor gives the photo a new upload and a new picName while it stays
    // Added, and the first photo is untouched.
    photoEditor->confirmBarPressed(EditImageToolBar::SaveTag);
    QTRY_VERIFY_WITH_TIMEOUT(shot->canUpdate == PicEditItem::Uploaded && shot->picName != before, LongWaitMs);
    QCOMPARE(shot->editType, int(PicEditItem::Added));
    QCOMPARE(editor->imageEditArray().first()->canUpdate, int(PicEditItem::Uploaded));
    QCOMPARE(editor->imageEditArray().first()->editType, int(PicEditItem::Added));
    Settings::setOverride(Settings::CameraFrames, QString());
}

void tst_CarInfoEditSend::phoneAlbumEntry()
{
    EditorFixture f;
    QTemporaryDir pictures;
    // Three album pictures, named IMG_0 to IMG_2.
    for (int i = 0; i < 3; ++i)
        QVERIFY(photo(i + 1).save(pictures.filePath(QStringLiteral("IMG_%1.JPG").arg(i)), "JPG"));
    PhotoLibrary::setFolderOverride(pictures.path());
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    // 13 photos leave 2 free places, which the picker is told.
    addPhotos(editor, 13);
    QVERIFY(photosSettled(editor, 13));
    editor->photoSheetChosen(1); // 从手机相册选择
    ImageHelperPickerController *picker = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (picker =
             [&] {
                 auto *nav = qobject_cast<ui::NavigationController *>(f.phone.window->topViewController());
                 return nav ? qobject_cast<ImageHelperPickerController *>(nav->topViewController()) : nullptr;
             }()) &&
            picker->ListTableView()->isVisible(),
        LongWaitMs);
    QCOMPARE(picker->title(), QStringLiteral("手机相册"));
    QCOMPARE(picker->maxImageNumber(), 2); // told how many are still free
    auto *day = qobject_cast<ImagePickerCell *>(picker->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(day);
    QCOMPARE(day->thumbnails().size(), 3);
    for (ImageThumbView *thumb : day->thumbnails())
        QVERIFY(PhoneFixture::tap(thumb)); // the third is refused
    // Finishing adds the two accepted pictures, filling the list to 15 with no place left.
    picker->finish();
    QVERIFY(photosSettled(editor, 15));
    QCOMPARE(editor->freePhotoCount(), 0);
    PhotoLibrary::setFolderOverride(QString());
}

// Photos chosen in the album join the list in the order the dealer tapped them, however long
// each takes to prepare: the first chosen is a large picture that is ready last.
void tst_CarInfoEditSend::albumPhotosJoinInTheOrderChosen()
{
    EditorFixture f;
    QTemporaryDir pictures;
    // Four album pictures of distinct sizes, so each item's size tells which picture it is; the
    // 4000 x 3000 one takes longest to prepare.
    const QList<QSize> sizes{{4000, 3000}, {320, 240}, {400, 300}, {480, 360}};
    for (int i = 0; i < sizes.size(); ++i)
        QVERIFY(photo(i + 1, sizes.at(i).width(), sizes.at(i).height())
                    .save(pictures.filePath(QStringLiteral("IMG_%1.JPG").arg(i)), "JPG"));
    PhotoLibrary::setFolderOverride(pictures.path());
    auto restore = qScopeGuard([] { PhotoLibrary::setFolderOverride(QString()); });
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));

    // The photo row's add button, the sheet's phone album.
    editor->DataTableview()->scrollToRow(ui::IndexPath(0, 0), ui::TableView::PositionTop, false);
    auto *grid = qobject_cast<CarInfoEditCell *>(editor->DataTableview()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(grid && grid->addImageButton()->isVisible());
    QVERIFY(PhoneFixture::tap(grid->addImageButton()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    // Button 1 is the phone album.
    QVERIFY(PhoneFixture::tap(ui::ActionSheet::visibleSheets().first()->button(1)));
    ImageHelperPickerController *picker = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (picker =
             [&] {
                 auto *nav = qobject_cast<ui::NavigationController *>(f.phone.window->topViewController());
                 return nav ? qobject_cast<ImageHelperPickerController *>(nav->topViewController()) : nullptr;
             }()) &&
            picker->ListTableView()->isVisible(),
        LongWaitMs);
    auto *day = qobject_cast<ImagePickerCell *>(picker->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(day);
    QList<ImageThumbView *> thumbs = day->thumbnails();
    QCOMPARE(thumbs.size(), sizes.size());
    // The large one first, then the others as shown.
    std::stable_partition(thumbs.begin(), thumbs.end(), [](ImageThumbView *thumb) {
        return thumb->path().endsWith(QStringLiteral("IMG_0.JPG"));
    });
    QStringList chosen;
    for (ImageThumbView *thumb : thumbs) {
        QVERIFY(PhoneFixture::tap(thumb));
        chosen << thumb->path();
    }
    // The picker's right bar button finishes the choice.
    QVERIFY(PhoneFixture::tap(picker->navigationItem()->rightBarButtonItem()->customView()));
    QVERIFY(photosSettled(editor, int(chosen.size())));

    QList<QSize> shown;
    for (const PicEditItemPtr &item : editor->imageEditArray())
        shown << item->image.size();
    QList<QSize> expected;
    for (const QString &path : chosen)
        expected << Jpeg::readFile(path).size();
    // Item sizes must follow the tap order, with 4000 x 3000 first even though it is ready last.
    QCOMPARE(shown, expected);
}

// An album add then at once a camera add: the photos keep the order of the adds though the camera
// photo is ready first (the album photo's file gives its bytes only once the camera photo is up).
void tst_CarInfoEditSend::addsJoinInTheOrderMade()
{
    EditorFixture f;
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    QTemporaryDir pictures;
    // The album photo is read from a pipe: its preparation waits until the test writes into it.
    const QString album = pictures.filePath(QStringLiteral("IMG_0001.JPG"));
    // Creates a named pipe where the album file would be. Reading it waits until something writes,
    // which holds back the album photo's preparation.
    QCOMPARE(::mkfifo(QFile::encodeName(album).constData(), 0600), 0);
    QByteArray albumBytes;
    {
        // The album picture's JPEG bytes, prepared in memory for the writer.
        QBuffer buffer(&albumBytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(photo(1, 1600, 1200).save(&buffer, "JPG"));
    }
    std::thread writer;
    // Starts the writer thread only once; joinable tells whether it has already started.
    const auto writeAlbum = [&] {
        if (writer.joinable())
            return;
        // The thread gets its own copies of the path and bytes.
        writer = std::thread([album, albumBytes] {
            QFile pipe(album);
            if (pipe.open(QIODevice::WriteOnly))
                pipe.write(albumBytes);
        });
    };
    // The pipe is written whatever happens, so that no preparation waits for ever.
    auto unblock = qScopeGuard([&] {
        writeAlbum();
        writer.join();
    });
    const QImage camera = photo(2, 300, 600);
    const int uploadsBefore = f.harness->sim().requestCount(QStringLiteral("dadibasic/uploadpic.api"));
    // Album first, then camera: the order to be kept.
    editor->addImageFiles({album});
    editor->addImages({camera});
    // The camera photo is ready and uploaded while the album photo still waits for its bytes.
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().requestCount(QStringLiteral("dadibasic/uploadpic.api")),
                              uploadsBefore + 1, LongWaitMs);
    // Only now does the album photo get its bytes.
    writeAlbum();
    QVERIFY(photosSettled(editor, 2));

    // The list, the grid and the list sent: the album photo first, the cover.
    const QList<PicEditItemPtr> items = editor->imageEditArray();
    // The 1600 x 1200 album photo comes first and the 300 x 600 camera photo second.
    QCOMPARE(items.at(0)->image.size(), QSize(1600, 1200));
    QCOMPARE(items.at(1)->image.size(), camera.size());
    editor->DataTableview()->scrollToRow(ui::IndexPath(0, 0), ui::TableView::PositionTop, false);
    auto *grid = qobject_cast<CarInfoEditCell *>(editor->DataTableview()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(grid);
    const QList<DLImageView *> thumbs = grid->thumbnails();
    QCOMPARE(thumbs.size(), 2);
    // A landscape first thumbnail and a portrait second, with the head-image mark on the first.
    QVERIFY(thumbs.at(0)->image().width() > thumbs.at(0)->image().height());
    QVERIFY(thumbs.at(1)->image().width() < thumbs.at(1)->image().height());
    QVERIFY(thumbs.at(0)->HeadImage()->isVisible());
    for (const PicEditItemPtr &item : items)
        QCOMPARE(item->canUpdate, int(PicEditItem::Uploaded));
    // The piclist that is sent follows the same order.
    QCOMPARE(editor->piclistText(), items.at(0)->picName + QLatin1Char('|') + items.at(1)->picName);
}

void tst_CarInfoEditSend::portraitPhotosAreUploadedUpright_data()
{
    // Button 1 is the phone album and button 2 the helper album, whose folder the helper manager
    // creates.
    QTest::addColumn<int>("sheetButton");
    QTest::newRow("从手机相册选择") << 1;
    QTest::newRow("从拍照助手相册选择 (a file the Wi-Fi share stored)") << 2;
}

// A portrait photo as a phone's camera stores it (400 x 300 pixels and an Exif tag that turns
// them a quarter clockwise), chosen from either album, is listed and uploaded upright, as the
// album shows it.
void tst_CarInfoEditSend::portraitPhotosAreUploadedUpright()
{
    QFETCH(int, sheetButton);
    EditorFixture f;
    QTemporaryDir pictures;
    QString folder = pictures.path();
    // The helper album's folder is used as it is; the phone album is pointed at the temporary
    // folder.
    if (sheetButton == 2) {
        ImageHelperManager &album = ImageHelperManager::sharedImageHelperManager();
        QVERIFY(album.createHelperPath());
        folder = album.helperPath();
    } else {
        PhotoLibrary::setFolderOverride(folder);
    }
    const QString path = folder + QStringLiteral("/portrait.jpg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 400 x 300 pixels in coloured quadrants with orientation tag 6, the quarter turn clockwise
    // described above.
    file.write(exifjpeg::withOrientation(exifjpeg::quadrants(400, 300), 6));
    file.close();
    // Restores the album folder and removes the file, including from the helper folder, whichever
    // way the test ends.
    auto restore = qScopeGuard([path] {
        PhotoLibrary::setFolderOverride(QString());
        QFile::remove(path);
    });
    // Upright, red top right: what the album's thumbnails and the photo editor show.
    const QList<QColor> upright{Qt::blue, Qt::red, Qt::green, Qt::yellow};

    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    editor->DataTableview()->scrollToRow(ui::IndexPath(0, 0), ui::TableView::PositionTop, false);
    auto *grid = qobject_cast<CarInfoEditCell *>(editor->DataTableview()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(grid && grid->addImageButton()->isVisible());
    QVERIFY(PhoneFixture::tap(grid->addImageButton()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    QVERIFY(PhoneFixture::tap(ui::ActionSheet::visibleSheets().first()->button(sheetButton)));
    ImageHelperPickerController *picker = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (picker =
             [&] {
                 auto *nav = qobject_cast<ui::NavigationController *>(f.phone.window->topViewController());
                 return nav ? qobject_cast<ImageHelperPickerController *>(nav->topViewController()) : nullptr;
             }()) &&
            picker->ListTableView()->isVisible(),
        LongWaitMs);
    auto *day = qobject_cast<ImagePickerCell *>(picker->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(day);
    ImageThumbView *thumb = nullptr;
    // The helper folder may hold other files, so the thumbnail is found by its path.
    for (ImageThumbView *t : day->thumbnails()) {
        if (t->path() == path)
            thumb = t;
    }
    QVERIFY(thumb);
    QVERIFY(PhoneFixture::tap(thumb));
    QVERIFY(PhoneFixture::tap(picker->navigationItem()->rightBarButtonItem()->customView()));
    QVERIFY(photosSettled(editor, 1));

    const PicEditItemPtr item = editor->imageEditArray().first();
    QCOMPARE(item->canUpdate, int(PicEditItem::Uploaded));
    // The listed image is upright: 300 x 400, with the quadrants in the upright order.
    QCOMPARE(item->image.size(), QSize(300, 400));
    QCOMPARE(exifjpeg::quadrantsSeen(item->image), upright);
    // The service holds the upright photo: its pixels are so, whatever tag a reader might apply.
    const auto uploaded = f.harness->sim().store().photo(item->picName.section(QLatin1Char(','), 0, 0));
    QVERIFY(uploaded);
    QBuffer bytes;
    bytes.setData(*uploaded);
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    QImageReader reader(&bytes, "jpeg");
    // Auto transform is off, so the check sees the stored pixels and not a rotation applied from a
    // tag.
    reader.setAutoTransform(false);
    const QImage held = reader.read();
    QCOMPARE(held.size(), QSize(300, 400));
    QCOMPARE(exifjpeg::quadrantsSeen(held), upright);
}

// "使用模板内容" with the dealership's template: the description box and the listing hold the
// same text, and the draft sends it. An empty template leaves the typed text as it is.
void tst_CarInfoEditSend::templateAndDescriptionAgree_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("noTemplate");
    // A null template and one of only spaces and a newline both count as no template: the typed
    // abc stays, and the no-template toast shows. A real template replaces abc.
    QTest::newRow("no template") << QString() << QStringLiteral("abc") << true;
    QTest::newRow("a blank template") << QStringLiteral(" \n ") << QStringLiteral("abc") << true;
    QTest::newRow("a template") << QStringLiteral("本店车况精品") << QStringLiteral("本店车况精品") << false;
}

void tst_CarInfoEditSend::templateAndDescriptionAgree()
{
    QFETCH(QString, stored);
    QFETCH(QString, description);
    QFETCH(bool, noTemplate);
    EditorFixture f;
    // The dealer's template is saved here, replaced for this row, and put back by the guard below.
    QString before;
    {
        sim::SimContactBook book(f.harness->sim().store());
        std::lock_guard lock(f.harness->sim().store().mutex());
        before = book.templateOf(DemoDvaId);
        book.setTemplateOf(DemoDvaId, stored);
    }
    auto restore = qScopeGuard([&] {
        sim::SimContactBook book(f.harness->sim().store());
        std::lock_guard lock(f.harness->sim().store().mutex());
        book.setTemplateOf(DemoDvaId, before);
    });
    auto *editor = openNew(f);
    QVERIFY(f.settle(2));
    const QJsonObject model = seededListing(f.harness, 1, false);
    editor->carInfo()->setCarId(fieldOf(model, QStringLiteral("CarId")));
    editor->carInfo()->setCarName(fieldOf(model, QStringLiteral("CarName")));

    CarInfoEditCell *cell = cellOf(editor, CarInfoEditViewController::DescriptionRow);
    QVERIFY(cell && cell->textView());
    // Focuses the description box and types abc before asking for the template.
    QVERIFY(PhoneFixture::tap(cell->textView()));
    QTRY_VERIFY_WITH_TIMEOUT(cell->textView()->hasFocus(), LongWaitMs);
    QTest::keyClicks(cell->textView(), QStringLiteral("abc"));
    QVERIFY(PhoneFixture::tap(cell->templateButton()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
    QCOMPARE(sheet->buttonTitle(0), QStringLiteral("使用模板内容"));
    // Template requests are counted, so the tap is seen to ask the service exactly once.
    const int asked = f.harness->sim().requestCount(QStringLiteral("dadibasic/getdestpl.api"));
    QVERIFY(PhoneFixture::tap(sheet->button(0)));
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().requestCount(QStringLiteral("dadibasic/getdestpl.api")),
                              asked + 1, LongWaitMs);
    // The answer is in once the loading view has gone.
    QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(f), LongWaitMs);
    // The cell is looked up again after the answer, before its text is read.
    cell = cellOf(editor, CarInfoEditViewController::DescriptionRow);
    QVERIFY(cell);
    QCOMPARE(cell->textView()->text(), description);
    QCOMPARE(editor->carInfo()->CarIntroduction(), description);
    // The no-template toast appears exactly for the rows without a template.
    QCOMPARE(ToastRecord::texts().contains(QStringLiteral("您还没有设置模板")), noTemplate);

    // What the dealer sees is what is sent.
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    QVERIFY(PhoneFixture::tap(editor->saveButton()));
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QVERIFY(sent.first().at(0).toBool());
    // The draft save carries the same text as the box.
    QCOMPARE(formValue(f.harness->sim().lastRequest(PublishRoute), QStringLiteral("CarIntroduction")),
             description);
}

// QTEST_MAIN gives the program its main, which creates the application object and runs every test
// slot of the class. The moc include compiles the class's meta-object code into this file.
QTEST_MAIN(tst_CarInfoEditSend)
#include "tst_CarInfoEditSend.moc"
