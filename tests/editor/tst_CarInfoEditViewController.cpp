// The listing editor: opening a new listing, a listing of the service and an outbox row (with a
// real outbox database and photo files), what every row shows and how a choice is stored, the
// rows greyed by rights and conditions, the remembered contacts, the local price, and leaving
// with and without changes.
#include "ListingEditorFixture.h"

#include "core/AccountContentBean.h"
#include "core/AdressListBean.h"
#include "core/EntityHelper.h"
#include "core/Session.h"
#include "editor/CarInfoEditCell.h"
#include "editor/ChooseLinkManViewController.h"
#include "editor/CityPickerView.h"
#include "editor/DatePickerView.h"
#include "editor/ListingForm.h"
#include "platform/ImageCache.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "screens/CataloguePicker.h"
#include "screens/CheXingChoice.h"
#include "screens/CheXingController.h"
#include "screens/DLImageView.h"
#include "screens/PinPaiController.h"
#include "sim/SimContactBook.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Switch.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>

#include <algorithm>
#include <functional>

using namespace listingeditor;

// Stands for the listing detail, which the editor skips on its way back after a send.
class CarInfoViewController : public UIBaseViewController
{
    Q_OBJECT
};

// Drives CarInfoEditViewController, the listing editor, through EditorFixture: each test builds
// its own fixture, opens an editor on its navigation stack and waits with settle, whose number
// follows the depth the stack should reach (2 with the editor on top, 1 after leaving). A
// simulated service behind SimHarness answers the editor's requests; tests count those requests
// per route and can hold the next one until releaseHeld, so that answers, typing and reloads
// happen in a fixed order. Checks read the editor's record (carInfo), its EditTypeArray of row
// codes, shownValue and the cells actually drawn. Data-driven checks pair each _data slot with the
// slot of the same name that reads its rows.
class tst_CarInfoEditViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every other slot: the simulated service must be up, and the remembered
    // contacts are cleared so a new listing does not start with contacts left by an earlier run.
    void initTestCase()
    {
        QVERIFY(EditorFixture::startService());
        UserDefaults::standardUserDefaults().removeObjectForKey(
            CarInfoEditViewController::defaultLinkManKey());
    }
    // Runs once after the last slot and shuts the simulated service down.
    void cleanupTestCase() { EditorFixture::stopService(); }
    // Runs after every slot, so that any reachability override set during one check does not carry
    // into the next.
    void cleanup() { Reachability::setOverride(std::nullopt, std::nullopt); }

    // QtTest runs these slots in the order they are declared here, each `_data` slot feeding the
    // slot with the same name.
    void newListing();
    void descriptionTakesTaps();
    void barButtons_data();
    void barButtons();
    void serviceListing();
    void gridBeforeWholePhotos();
    void formBeforePhotos();
    void dealerNamedListing();
    void detailFailure();
    void outboxRowWithPhotos();
    void outboxRowGone();
    void rowDisplay_data();
    void rowDisplay();
    void choiceStored_data();
    void choiceStored();
    void modelChoices();
    void licenceSwitchClearsAndGreys();
    void greyedByRights();
    void rememberedContacts();
    void goneRememberedContactsFreeTheirSlots();
    void localPriceFollowsTheModel();
    void earlierModelsPriceDropped_data();
    void earlierModelsPriceDropped();
    void typingSurvivesReloads_data();
    void typingSurvivesReloads();
    void plateCityPicker();
    void leaving_data();
    void leaving();
    void refusedDraftKeepsTheWayBack();
    void popBackSkipsTheDetail();
};

namespace {

// Creates the editor for a listing reference and state, marks it new or not, pushes it and returns
// it while it may still be loading; callers settle or wait on a signal before reading its record.
CarInfoEditViewController *open(EditorFixture &f, const ListingRef &listing, ListingState status,
                                bool isNew = false)
{
    auto *editor = new CarInfoEditViewController(listing, status);
    // Set before the push, so the flag is already in place when the editor goes on screen.
    editor->setIsNewCar(isNew);
    f.push(editor);
    return editor;
}

// Route of the local price request; tests hold the next answer on it or count how often it was
// asked.
const QString PriceRoute = QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api");

// Calls back as the window begins painting a frame (its update request).
class PaintWatch : public QObject
{
public:
    // The filter goes on the window itself, because Qt sends a top-level window an UpdateRequest
    // just before it paints a frame.
    PaintWatch(QWidget *window, std::function<void()> painting) : m_painting(std::move(painting))
    {
        window->installEventFilter(this);
    }

protected:
    // Returns false so the event carries on and the window still paints as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            m_painting();
        return false;
    }

private:
    std::function<void()> m_painting;
};

// Catalogue models of the seeded listings, each once.
QStringList catalogueModels(SimHarness *harness)
{
    // Walks the seeded listings for states 1 to 6 and keeps each catalogue CarId once; an empty id
    // and "0" are skipped, since "0" is the id a model the dealer names gets (see modelChoices).
    // If states 1 and 2 both carry 1001, the list holds "1001" once.
    QStringList models;
    for (int status = 1; status <= 6; ++status) {
        const QString carId = fieldOf(seededListing(harness, status, false), QStringLiteral("CarId"));
        if (!carId.isEmpty() && carId != QLatin1String("0") && !models.contains(carId))
            models.append(carId);
    }
    return models;
}

// Builds a modelOnly choice whose name is "车型" followed by the id, enough for the editor to ask
// for that model's price.
CheXingChoice modelChoice(const QString &carId)
{
    return CheXingChoice::modelOnly(CatalogueModel::fromMap(
        {{QStringLiteral("car_Id"), carId}, {QStringLiteral("car_Name"), QStringLiteral("车型") + carId}}));
}

// Inclusive range as strings: codes(4, 17) gives "4" to "17", fourteen entries.
QStringList codes(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

// A new listing: no service detail is read, and the record gets its defaults at once.
void tst_CarInfoEditViewController::newListing()
{
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    QVERIFY(editor->isLoaded());
    const CarMoreDeatilBean &r = *editor->carInfo();
    QCOMPARE(r.isNewCarInfo(), QStringLiteral("1"));
    QCOMPARE(r.Islicensed(), QStringLiteral("0"));
    QCOMPARE(r.IsVendorCertification(), QStringLiteral("0"));
    QCOMPARE(r.IsFullCards(), QStringLiteral("0"));
    QCOMPARE(editor->title(), QStringLiteral("车源详情"));
    // The form of a catalogue model: code "0" then 4 to 17, fifteen codes in all, matching the
    // fifteen rows of the main section checked below; codes 1 to 3 only appear for a model the
    // dealer names.
    QStringList catalogue{QStringLiteral("0")};
    catalogue << codes(4, 17);
    QCOMPARE(editor->EditTypeArray(), catalogue);
    QCOMPARE(editor->DataTableview()->numberOfRows(CarInfoEditViewController::MainSection), 15);
    QCOMPARE(editor->DataTableview()->numberOfSections(), 4);
    QVERIFY(editor->CanChangeCarPinPai());
    QVERIFY(editor->imageEditArray().isEmpty());

    // Defaults are in the record at once, not only once their rows were drawn: the rows below
    // the fold never were.
    QVERIFY(!editor->DataTableview()->cellForRow(
        editor->indexPathOfEditType(CarInfoEditViewController::LinkManRow)));
    // The defaults rowDisplay relies on: MaintainRecord "2" is shown as "4s店定期保养", CarPurpose "0"
    // as "非营运".
    QCOMPARE(r.InnerColor(), QStringLiteral("浅"));
    QCOMPARE(r.MaintainRecord(), QStringLiteral("2"));
    QCOMPARE(r.CarPurpose(), QStringLiteral("0"));
    // The plate city starts as the signed-in account's city, so that city must not be empty for
    // the check to mean anything.
    const auto account = AccountContentBean::getDate();
    QVERIFY(!account->CityName().isEmpty());
    QCOMPARE(r.LicenseCityName(), account->CityName());
    QCOMPARE(r.LicenseCityId(), account->CityId());
    // DealerBusiness holds one digit per service of the dealership, so its length equals the
    // number of services in the session.
    QCOMPARE(r.DealerBusiness().size(), Session::business().toArray().size());

    // The model row opens the brand picker.
    EditorFixture::tapRow(editor->DataTableview(),
                          editor->indexPathOfEditType(CarInfoEditViewController::ModelRow));
    // Depth 3: the brand picker now sits on top of the editor.
    QVERIFY(f.settle(3));
    QVERIFY(qobject_cast<PinPaiController *>(f.nav->topViewController()));
}

void tst_CarInfoEditViewController::descriptionTakesTaps()
{
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    ui::TableView *table = editor->DataTableview();
    // The description box sits below the fold, and an undrawn row has no cell, so it is scrolled
    // into view (without animation) before its cell is read.
    const ui::IndexPath row(CarInfoEditViewController::DescriptionSection, 0);
    table->scrollToRow(row, ui::TableView::PositionBottom, false);
    auto *cell = qobject_cast<CarInfoEditCell *>(table->cellForRow(row));
    QVERIFY(cell && cell->textView() && cell->templateButton());

    // The box takes the press where it shows ("车辆描述…" over it), and then the typing.
    QVERIFY(PhoneFixture::tap(cell->textView()));
    QVERIFY(cell->textView()->hasFocus());
    // Keys go to the widget that has focus, which the tap has just made the text view.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4S 1 owner"));
    QCOMPARE(cell->textView()->text(), QStringLiteral("4S 1 owner"));

    // "我的模板" offers the template, through the window as a finger presses it.
    QVERIFY(PhoneFixture::tap(cell->templateButton()));
    // The sheet shows up asynchronously after the press, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
    QCOMPARE(sheet->buttonTitle(0), QStringLiteral("使用模板内容"));
    // The sheet list is global, so the sheet is closed and its disappearance awaited before the
    // check ends.
    sheet->clickButton(sheet->numberOfButtons() - 1); // 取消
    QTRY_VERIFY_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().isEmpty(), LongWaitMs);
}

void tst_CarInfoEditViewController::barButtons_data()
{
    // States by id through ListingState::fromId: a save button only for a new listing (0) and a
    // draft (3); the publish image is "Cfabu" for 0, 1 and 3 and "Cshangchuan" for 2, 5 and 6.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("publishImage");
    QTest::newRow("new") << 0 << true << "Cfabu";
    QTest::newRow("on sale") << 1 << false << "Cfabu";
    QTest::newRow("off shelf") << 2 << false << "Cshangchuan";
    QTest::newRow("draft") << 3 << true << "Cfabu";
    QTest::newRow("problem") << 5 << false << "Cshangchuan";
    QTest::newRow("pending") << 6 << false << "Cshangchuan";
}

// The publish button is always the first right bar item; with a save button there are two items,
// without it one and saveButton is null.
void tst_CarInfoEditViewController::barButtons()
{
    QFETCH(int, status);
    QFETCH(bool, save);
    QFETCH(QString, publishImage);
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::fromId(status));
    QVERIFY(f.settle(2));
    const auto items = editor->navigationItem()->rightBarButtonItems();
    QCOMPARE(items.size(), save ? 2 : 1);
    QCOMPARE(items.first()->customView(), editor->publishButton());
    QCOMPARE(editor->publishButton()->imageName(), publishImage);
    if (save)
        QCOMPARE(editor->saveButton()->imageName(), QStringLiteral("Cbaocun"));
    QCOMPARE(editor->saveButton() != nullptr, save);
    QCOMPARE(editor->publishButton()->size(), QSize(31, 31));
}

void tst_CarInfoEditViewController::serviceListing()
{
    EditorFixture f;
    // The listing comes from the simulated service, so the check is meaningless without it.
    QVERIFY(f.serviceUp);
    // State 1 with the second argument false; dealerNamedListing passes true and gets a listing
    // whose model the dealer names.
    const QJsonObject listing = seededListing(f.harness, 1, false);
    QVERIFY(!listing.isEmpty());
    const int photoCount = int(listing.value(QStringLiteral("Photos")).toArray().size());
    QVERIFY(photoCount > 0);
    auto *editor = open(f, ListingRef::onService(idOf(listing)), ListingState::OnSale);
    QSignalSpy finished(editor, &CarInfoEditViewController::loadFinished);
    QVERIFY(f.settle(2));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
    QVERIFY(editor->DataTableview()->isVisible());
    const CarMoreDeatilBean &r = *editor->carInfo();
    QCOMPARE(r.CarId(), fieldOf(listing, QStringLiteral("CarId")));
    QCOMPARE(r.SalePrice(), fieldOf(listing, QStringLiteral("SalePrice")));
    // A catalogue model: the form is the fifteen-row one and the brand cannot be changed from the
    // model row.
    QVERIFY(!editor->DIYCheXing());
    QVERIFY(!editor->CanChangeCarPinPai());
    QCOMPARE(editor->EditTypeArray().size(), 15);
    // Every photo is listed with its service name and has its image.
    QCOMPARE(editor->imageEditArray().size(), photoCount);
    for (const PicEditItemPtr &item : editor->imageEditArray()) {
        QVERIFY(!item->image.isNull());
        // A service name holds a comma, which marks it as the photo's name on the service rather
        // than a local file.
        QVERIFY(item->picName.contains(QLatin1Char(',')));
        QCOMPARE(item->editType, int(PicEditItem::Unchanged));
    }
    // The local price beside the price row.
    QTRY_VERIFY_WITH_TIMEOUT(!editor->priceRange().isEmpty(), LongWaitMs);
    CarInfoEditCell *price = cellOf(editor, CarInfoEditViewController::PriceRow);
    QVERIFY(price);
    // The price cell's detail text is the fixed prefix with the range the editor got.
    QCOMPARE(price->detailTextLabel()->text(), QStringLiteral("本地同款价:%1").arg(editor->priceRange()));
    // The model row opens the model list of the listing's series.
    EditorFixture::tapRow(editor->DataTableview(),
                          editor->indexPathOfEditType(CarInfoEditViewController::ModelRow));
    QVERIFY(f.settle(3));
    auto *models = qobject_cast<CheXingController *>(f.nav->topViewController());
    QVERIFY(models);
    // Opening the model list of the series the listing already has, rather than the brand picker
    // as for a new listing.
    QCOMPARE(models->chexiID(), r.CarSerialId());
    // The service was asked for the detail once.
    QCOMPARE(f.harness->sim().requestCount(QStringLiteral("dadibasic/GetCarDetail.api")) > 0, true);
}

// The grid is complete with small copies of the photos first; the whole photos follow, each
// downloaded once.
void tst_CarInfoEditViewController::gridBeforeWholePhotos()
{
    EditorFixture f;
    QVERIFY(f.serviceUp);
    const QJsonObject listing = seededListing(f.harness, 1, false);
    QVERIFY(!listing.isEmpty());
    const QJsonArray photos = listing.value(QStringLiteral("Photos")).toArray();
    QVERIFY(!photos.isEmpty());
    // Counts per photo route before the editor opens, so the final check expects exactly one more
    // request each whatever earlier checks asked.
    QHash<QString, int> before;
    for (const QJsonValue photo : photos) {
        const QString route =
            QStringLiteral("photos/") + photo.toObject().value(QStringLiteral("PictureName")).toString();
        before[route] = f.harness->sim().requestCount(route);
    }
    // With the cache emptied every photo must come from the service again.
    ImageCache::instance()->clear();
    auto *editor = open(f, ListingRef::onService(idOf(listing)), ListingState::OnSale);
    int shown = 0;
    bool gridComplete = false;
    bool finishedFirst = false;
    QSignalSpy finished(editor, &CarInfoEditViewController::loadFinished);
    // At the moment the photos are reported shown: how often that happened, whether loadFinished
    // had already come, and whether the grid was complete then.
    connect(editor, &CarInfoEditViewController::photosShown, editor, [&] {
        ++shown;
        finishedFirst = !finished.isEmpty();
        const QList<PicEditItemPtr> &items = editor->imageEditArray();
        gridComplete =
            items.size() == photos.size() &&
            std::all_of(items.cbegin(), items.cend(), [](const PicEditItemPtr &item) {
                // A thumbnail counts as a small copy only while its width stays within twice
                // ThumbnailSide.
                return !item->thumbnail.isNull() && item->thumbnail.width() <= 2 * PicEditItem::ThumbnailSide;
            });
        // What the grid shows: every photo's small copy.
        auto *cell = qobject_cast<CarInfoEditCell *>(
            editor->DataTableview()->cellForRow(ui::IndexPath(CarInfoEditViewController::PhotoSection, 0)));
        // No cell means no slots; with a non-empty photo list the grid then counts as incomplete.
        const QList<DLImageView *> thumbs = cell ? cell->thumbnails() : QList<DLImageView *>();
        gridComplete = gridComplete && thumbs.size() == items.size() &&
                       std::all_of(thumbs.cbegin(), thumbs.cend(),
                                   [](DLImageView *thumb) { return !thumb->image().isNull(); });
    });
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
    // photosShown fires once, before loadFinished, with every slot already showing its small copy.
    QCOMPARE(shown, 1);
    QVERIFY(!finishedFirst);
    QVERIFY(gridComplete);
    for (const PicEditItemPtr &item : editor->imageEditArray()) {
        QVERIFY(!item->image.isNull());
        // The whole photo is wider than its small copy, and nothing is still loading.
        QVERIFY(item->image.width() > item->thumbnail.width());
        QVERIFY(!item->loading);
    }
    // Each route was asked exactly once more than before the editor opened.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(f.harness->sim().requestCount(it.key()), it.value() + 1);
}

// The form goes on screen with the listing as soon as its detail is in: every row, and a slot for
// each photo showing its placeholder. The photos are asked for only once that form has been
// painted, and fill their slots when they come.
void tst_CarInfoEditViewController::formBeforePhotos()
{
    EditorFixture f;
    QVERIFY(f.serviceUp);
    const QJsonObject listing = seededListing(f.harness, 1, false);
    const QJsonArray photos = listing.value(QStringLiteral("Photos")).toArray();
    QVERIFY(!photos.isEmpty());
    // Routes are kept once each, because the held count below is compared with the number of
    // distinct routes.
    QStringList routes;
    for (const QJsonValue photo : photos) {
        const QString route =
            QStringLiteral("photos/") + photo.toObject().value(QStringLiteral("PictureName")).toString();
        if (!routes.contains(route))
            routes.append(route);
    }
    // If a check fails early the guard still lets held requests go, so the simulated service is
    // not left holding them.
    auto release = qScopeGuard([&f] { f.harness->sim().releaseHeld(); });
    // The photos do not come until the test lets them.
    for (const QString &route : std::as_const(routes))
        f.harness->sim().failNext(route, sim::SimFault::holdThenAnswer());
    ImageCache::instance()->clear();
    auto *editor = open(f, ListingRef::onService(idOf(listing)), ListingState::OnSale);
    // Sentinels of -1 and false tell "the handler never ran" apart from a real count of 0.
    int heldAtForm = -1;
    int slotsAtForm = -1;
    int slotsDrawnAtForm = -1;
    bool photosPendingAtForm = false;
    bool rowsAtForm = false;
    int askedAtForm = -1;
    QSignalSpy form(editor, &CarInfoEditViewController::formShown);
    QSignalSpy shown(editor, &CarInfoEditViewController::photosShown);
    QSignalSpy finished(editor, &CarInfoEditViewController::loadFinished);
    connect(editor, &CarInfoEditViewController::formShown, editor, [&] {
        // Zero held requests when the form is shown means no photo request had reached the service
        // yet.
        heldAtForm = f.harness->sim().heldCount();
        ui::TableView *table = editor->DataTableview();
        rowsAtForm = editor->isLoaded() && table->isVisible() &&
                     table->cellForRow(ui::IndexPath(CarInfoEditViewController::MainSection, 0));
        auto *cell = qobject_cast<CarInfoEditCell *>(
            table->cellForRow(ui::IndexPath(CarInfoEditViewController::PhotoSection, 0)));
        // -1 when the photo row has no cell on screen.
        slotsAtForm = cell ? int(cell->thumbnails().size()) : -1;
        // The frame as the window draws it now: each slot shows its placeholder, not the white
        // of the form (nine in ten of its pixels drawn, the first photo's badge among them).
        if (cell) {
            // The grab is in device pixels, so slot rectangles below are scaled by the same ratio.
            const QImage frame = f.phone.window->grab().toImage();
            const qreal ratio = frame.devicePixelRatio();
            slotsDrawnAtForm = 0;
            for (DLImageView *thumb : cell->thumbnails()) {
                const QRect slot(thumb->mapTo(f.phone.window, QPoint(0, 0)) * ratio, thumb->size() * ratio);
                int drawn = 0;
                for (int y = slot.top(); y <= slot.bottom(); ++y) {
                    for (int x = slot.left(); x <= slot.right(); ++x) {
                        const QColor pixel = frame.pixelColor(x, y);
                        // A pixel counts as drawn when its darkest channel is below 245, that is
                        // when it is not near white.
                        drawn += std::min({pixel.red(), pixel.green(), pixel.blue()}) < 245 ? 1 : 0;
                    }
                }
                // Integer test for nine in ten: a 60 by 60 slot has 3600 pixels, so 3240 must be
                // drawn (3240 × 10 = 32400 = 3600 × 9).
                if (drawn * 10 >= slot.width() * slot.height() * 9)
                    ++slotsDrawnAtForm;
            }
        }
        const QList<PicEditItemPtr> &items = editor->imageEditArray();
        // At form time every photo is still loading and none has a small copy yet.
        photosPendingAtForm = std::all_of(items.cbegin(), items.cend(), [](const PicEditItemPtr &item) {
            return item->loading && item->thumbnail.isNull();
        });
        // Photos minus those still to be asked: 0 means none had been asked for when the form was
        // shown.
        askedAtForm = int(photos.size()) - editor->photos()->smallCopiesToAsk();
    });
    // What had been asked for when the window began painting the form.
    int askedAtPaint = -1;
    // Records once, at the first frame painted after formShown, how many photos had been asked
    // for; the askedAtPaint < 0 guard keeps later frames from overwriting it.
    PaintWatch paint(f.phone.window, [&] {
        if (!form.isEmpty() && askedAtPaint < 0)
            askedAtPaint = int(photos.size()) - editor->photos()->smallCopiesToAsk();
    });
    QTRY_COMPARE_WITH_TIMEOUT(form.size(), 1, LongWaitMs);
    QCOMPARE(askedAtForm, 0);
    QCOMPARE(heldAtForm, 0);
    QCOMPARE(slotsAtForm, int(photos.size()));
    QCOMPARE(slotsDrawnAtForm, int(photos.size()));
    QVERIFY(photosPendingAtForm);
    QVERIFY(rowsAtForm);
    // Once the form is painted the photos are asked for; the form stays as it is meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), int(routes.size()), LongWaitMs);
    // Nothing had been asked at the start of painting, so the requests followed the painted frame.
    QCOMPARE(askedAtPaint, 0);
    // While the answers are held, neither photosShown nor loadFinished may come.
    QVERIFY(shown.isEmpty());
    QVERIFY(finished.isEmpty());
    // Dismissed because the held requests are released by hand on the next line.
    release.dismiss();
    f.harness->sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
    // One photosShown after the release, and the form was not shown a second time.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(form.size(), 1);
    for (const PicEditItemPtr &item : editor->imageEditArray()) {
        QVERIFY(!item->thumbnail.isNull());
        QVERIFY(!item->image.isNull());
    }
}

void tst_CarInfoEditViewController::dealerNamedListing()
{
    EditorFixture f;
    const QJsonObject listing = seededListing(f.harness, 3, true);
    QVERIFY(!listing.isEmpty());
    // A seeded draft whose model the dealer names (second argument true).
    auto *editor = open(f, ListingRef::onService(idOf(listing)), ListingState::Draft);
    QVERIFY(f.settle(2));
    QTRY_VERIFY_WITH_TIMEOUT(editor->isLoaded(), LongWaitMs);
    QVERIFY(editor->DIYCheXing());
    QVERIFY(editor->CanChangeCarPinPai());
    // The eighteen-row form: codes 0 to 17, including rows 1 to 3 that a catalogue model hides.
    QCOMPARE(editor->EditTypeArray(), codes(0, 17));
    // Brand and series carry "-1" for a model the dealer names.
    QCOMPARE(editor->carInfo()->MasterBrandId(), QStringLiteral("-1"));
    QCOMPARE(editor->carInfo()->CarSerialId(), QStringLiteral("-1"));
    QCOMPARE(editor->shownValue(CarInfoEditViewController::ModelRow), QStringLiteral("新建车型"));
    QCOMPARE(editor->shownValue(CarInfoEditViewController::ExhaustRow), QStringLiteral("1.5"));
    // No local price is asked for a model the dealer names.
    QVERIFY(editor->priceRange().isEmpty());
}

void tst_CarInfoEditViewController::detailFailure()
{
    EditorFixture f;
    // An id no seeded listing has, so the detail request fails.
    auto *editor = open(f, ListingRef::onService(QStringLiteral("999999")), ListingState::OnSale);
    QVERIFY(f.settle(2));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("获取车源详情失败")), LongWaitMs);
    // The form stays hidden after a failed load, and the loading view goes away or is gone.
    QVERIFY(!editor->DataTableview()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!editor->loadingView() || !editor->loadingView()->isVisible(), LongWaitMs);
    // The dealer leaves by the back control.
    EditorFixture::tapBack(editor);
    QVERIFY(f.settle(1));
}

void tst_CarInfoEditViewController::outboxRowWithPhotos()
{
    EditorFixture f;
    QStringList files;
    // An outbox row made from a seeded listing; the checks below expect five photo files, listed
    // in files, and the service id 7000123.
    const QString rowId = outboxRow(seededListing(f.harness, 1, false), 5, QStringLiteral("7000123"), &files);
    QVERIFY(!rowId.isEmpty());
    auto *editor = open(f, ListingRef::outboxRow(rowId), ListingState::OnSale);
    QSignalSpy finished(editor, &CarInfoEditViewController::loadFinished);
    QVERIFY(f.settle(2));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
    QVERIFY(editor->DataTableview()->isVisible());
    // The row's photos, read from its files, in order.
    QCOMPARE(editor->imageEditArray().size(), 5);
    for (int i = 0; i < 5; ++i) {
        const PicEditItemPtr &item = editor->imageEditArray().at(i);
        QVERIFY(!item->image.isNull());
        QCOMPARE(item->picBean->PicturePath(), files.at(i));
        // Photos read from files count as added, unlike the Unchanged photos of a service listing.
        QCOMPARE(item->editType, int(PicEditItem::Added));
    }
    // They are uploaded, so that a publish from here names them on the service.
    QTRY_VERIFY_WITH_TIMEOUT(!editor->anyUploading(), LongWaitMs);
    for (const PicEditItemPtr &item : editor->imageEditArray())
        QCOMPARE(item->canUpdate, int(PicEditItem::Uploaded));
    // The configuration came from the row's stored text; the local price was asked for.
    QCOMPARE(editor->shownValue(CarInfoEditViewController::ConfigurationRow), QStringLiteral("天窗"));
    QTRY_VERIFY_WITH_TIMEOUT(!editor->priceRange().isEmpty(), LongWaitMs);
    // A send would name the listing by its service id, not by the row's.
    QCOMPARE(editor->listingIdForSend(), QStringLiteral("7000123"));
    QVERIFY(editor->listingIdForSend() != rowId);
    // The row and its files are untouched.
    for (const QString &file : files)
        QVERIFY(QFile::exists(ImageDBControl::sharedImageDBControl()->getPathByFile(file)));
    QVERIFY(CarDBControl::getCarBeanFromDb(rowId));
}

void tst_CarInfoEditViewController::outboxRowGone()
{
    EditorFixture f;
    // A row id the outbox database does not hold; the editor reports the same failure as a missing
    // service detail.
    auto *editor = open(f, ListingRef::outboxRow(QStringLiteral("no-such-row")), ListingState::OnSale);
    QVERIFY(f.settle(2));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("获取车源详情失败")), LongWaitMs);
    QVERIFY(!editor->DataTableview()->isVisible());
}

void tst_CarInfoEditViewController::rowDisplay_data()
{
    QTest::addColumn<int>("editType");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value"); // an invalid value leaves the field absent
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored"); // what the field holds afterwards

    // An invalid QVariant, written as it is, leaves the field absent.
    const QVariant absent;
    // Absent and empty differ: an absent maintenance record is filled with "2" and shown as
    // "4s店定期保养", an empty one stays empty and is shown as "无定期保养".
    QTest::newRow("maintenance absent") << 15 << "MaintainRecord" << absent << "4s店定期保养"
                                        << "2";
    QTest::newRow("maintenance empty")
        << 15 << "MaintainRecord" << QVariant(QStringLiteral("")) << "无定期保养"
        << "";
    QTest::newRow("maintenance 1") << 15 << "MaintainRecord" << QVariant(QStringLiteral("1"))
                                   << "非4s店定期保养"
                                   << "1";
    // A code with no label shows nothing but stays stored, as does purpose 4 below.
    QTest::newRow("maintenance 7") << 15 << "MaintainRecord" << QVariant(QStringLiteral("7")) << ""
                                   << "7";
    QTest::newRow("purpose absent") << 16 << "CarPurpose" << absent << "非营运"
                                    << "0";
    QTest::newRow("purpose 3") << 16 << "CarPurpose" << QVariant(QStringLiteral("3")) << "租赁"
                               << "3";
    QTest::newRow("purpose 4") << 16 << "CarPurpose" << QVariant(QStringLiteral("4")) << ""
                               << "4";
    // An empty inner colour is replaced by "浅" both on screen and in the record.
    QTest::newRow("inner colour empty") << 14 << "InnerColor" << QVariant(QStringLiteral("")) << "浅"
                                        << "浅";
    QTest::newRow("inner colour dark") << 14 << "InnerColor" << QVariant(QStringLiteral("深")) << "深"
                                       << "深";
    // A date as early as 1900-01 is both shown and stored as "已过期".
    QTest::newRow("examine expired") << 10 << "ExamineExpireDate" << QVariant(QStringLiteral("1900-01"))
                                     << "已过期"
                                     << "已过期";
    QTest::newRow("insurance expired")
        << 11 << "InsuranceExpireDate" << QVariant(QStringLiteral("1900-01")) << "已过期"
        << "已过期";
    // An unknown certification value "x" is turned into "0".
    QTest::newRow("certification odd")
        << 200 << "IsVendorCertification" << QVariant(QStringLiteral("x")) << "0"
        << "0";
    // A services string shorter than the dealership's list; the expected values are worked out in
    // rowDisplay.
    QTest::newRow("services short") << 203 << "DealerBusiness" << QVariant(QStringLiteral("1")) << ""
                                    << "";
    // Two of three items are on: the first one's name plus the count, "天窗等2项"; the stored column
    // is not compared for BasicSet.
    QTest::newRow("configuration two on")
        << 202 << "BasicSet"
        << QVariant(QStringLiteral(R"([{"CCName":"天窗","CCStatus":"1"},{"CCName":"导航","CCStatus":"0"},)"
                                   R"({"CCName":"倒车雷达","CCStatus":"1"}])"))
        << "天窗等2项"
        << "";
    QTest::newRow("configuration one on")
        << 202 << "BasicSet" << QVariant(QStringLiteral(R"([{"CCName":"天窗","CCStatus":"1"}])")) << "天窗"
        << "";
    QTest::newRow("configuration none") << 202 << "BasicSet" << QVariant(QStringLiteral("[]")) << ""
                                        << "";
    QTest::newRow("price") << 5 << "SalePrice" << QVariant(QStringLiteral("12.5")) << "12.5"
                           << "12.5";
}

// Each row: set one field of a new listing's record, reload the form and compare what the row
// shows and what the field then holds.
void tst_CarInfoEditViewController::rowDisplay()
{
    QFETCH(int, editType);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    CarMoreDeatilBean &r = *editor->carInfo();
    const QJsonArray services = Session::business().toArray();
    if (field == QLatin1String("BasicSet")) {
        // BasicSet takes the parsed JSON and the object list is emptied with it, so no earlier
        // list sits beside the new text.
        r.setBasicSet(EntityHelper::JSONValue(value.toString()));
        r.setBasicSetOBJList({});
    } else {
        r.setValue(field, value.isValid() ? value : QVariant());
    }
    // The form only reflects the changed field after this reload.
    editor->dataTableViewReload();
    if (field == QLatin1String("DealerBusiness")) {
        // Padded to the dealership's services; the first one is offered.
        QVERIFY(services.size() >= 2);
        // Padded with zeros to one digit per service: with three services "1" becomes "100".
        QCOMPARE(r.DealerBusiness(), QStringLiteral("1") + QString(services.size() - 1, QLatin1Char('0')));
        // Only the first digit is "1", so the row shows the first service's name.
        shown = services.at(0).toObject().value(QStringLiteral("BName")).toString();
        stored = r.DealerBusiness();
    }
    QCOMPARE(editor->shownValue(editType), shown);
    if (field != QLatin1String("BasicSet"))
        QCOMPARE(r.value(field).toString(), stored);
    // The cell on screen shows the same (a detail row shows "请选择" for no value).
    CarInfoEditCell *cell = cellOf(editor, editType);
    QVERIFY(cell);
    // An empty value on a selectable detail row shows "请选择"; a switch row is on exactly when the
    // shown value is "1".
    if (cell->carInfoEditCellStyle() == CarInfoEditCell::DetailStyle && cell->EnableSelect())
        QCOMPARE(cell->detailTextLabel()->text(), shown.isEmpty() ? QStringLiteral("请选择") : shown);
    if (cell->carInfoEditCellStyle() == CarInfoEditCell::SwitchStyle)
        QCOMPARE(cell->Button_switch()->isOn(), shown == QLatin1String("1"));
}

void tst_CarInfoEditViewController::choiceStored_data()
{
    QTest::addColumn<int>("editType");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Gear box (3) only exists in the dealer-named form, which choiceStored switches on for it.
    QTest::newRow("gear box") << 3 << "手自一体"
                              << "GearBoxType"
                              << "手自一体"
                              << "手自一体";
    QTest::newRow("inner colour") << 14 << "深"
                                  << "InnerColor"
                                  << "深"
                                  << "深";
    // Labels are stored as codes: "4s店定期保养" as "2", "无定期保养" as "0", "租赁" as "3", "营运" as "1".
    QTest::newRow("maintenance 4s") << 15 << "4s店定期保养"
                                    << "MaintainRecord"
                                    << "2"
                                    << "4s店定期保养";
    QTest::newRow("maintenance none") << 15 << "无定期保养"
                                      << "MaintainRecord"
                                      << "0"
                                      << "无定期保养";
    QTest::newRow("purpose rent") << 16 << "租赁"
                                  << "CarPurpose"
                                  << "3"
                                  << "租赁";
    QTest::newRow("purpose operated") << 16 << "营运"
                                      << "CarPurpose"
                                      << "1"
                                      << "营运";
    QTest::newRow("colour") << 13 << "银灰色"
                            << "Color"
                            << "银灰色"
                            << "银灰色";
    // The services row stores the digits as given; its shown text is worked out from them in
    // choiceStored.
    QTest::newRow("services") << 203 << "011"
                              << "DealerBusiness"
                              << "011"
                              << "";
    QTest::newRow("mileage typed") << 4 << "6.5"
                                   << "DrivingMileage"
                                   << "6.5"
                                   << "6.5";
    QTest::newRow("transfer fee") << 6 << "1"
                                  << "IsIncTransFee"
                                  << "1"
                                  << "1";
}

void tst_CarInfoEditViewController::choiceStored()
{
    QFETCH(int, editType);
    QFETCH(QString, chosen);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    // Row 3 is absent from the fifteen-row catalogue form, so the dealer-named form is switched on
    // first.
    if (editType == 3)
        editor->setDIYCheXing(true);
    editor->dataTableViewReload();
    CarInfoEditCell *cell = cellOf(editor, editType);
    QVERIFY(cell);
    // A chosen value reaches the record through the row's cell, the same road as typing.
    if (editType == 3 || editType == 14 || editType == 15 || editType == 16) {
        // Through the real bottom picker: select the option's row and press "完成".
        EditorFixture::tapRow(editor->DataTableview(), editor->indexPathOfEditType(editType));
        QTRY_VERIFY_WITH_TIMEOUT(editor->pickerview() && !editor->pickerview()->isSheetHidden(), LongWaitMs);
        KXPickerView *picker = editor->pickerview();
        // The option's index in the row's option list is the picker row to select; "完成" is then
        // pressed as a finger would.
        picker->setSelectedRow(int(ListingForm::options(editType).indexOf(chosen)));
        QVERIFY(PhoneFixture::tap(picker->doneButton()));
    } else {
        // Other rows take the value through the cell, the same call typing ends in.
        cell->changeData(chosen);
    }
    // Waited for, because the picker's choice reaches the record after the press is handled.
    QTRY_COMPARE_WITH_TIMEOUT(editor->carInfo()->value(field).toString(), stored, LongWaitMs);
    if (editType == 203) {
        const QJsonArray services = Session::business().toArray();
        // The expected text is whatever servicesSummary makes of the stored digits and the
        // session's services.
        shown = ListingForm::servicesSummary(stored, services);
    }
    QCOMPARE(editor->shownValue(editType), shown);
}

void tst_CarInfoEditViewController::modelChoices()
{
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    CarMoreDeatilBean &r = *editor->carInfo();
    // "新建车型": the 18-row form, the name cleared.
    r.setCarName(QStringLiteral("旧名"));
    editor->chooseCheXing(CheXingChoice::dealerNamed());
    QVERIFY(editor->DIYCheXing());
    QCOMPARE(editor->DataTableview()->numberOfRows(CarInfoEditViewController::MainSection), 18);
    QCOMPARE(r.CarName(), QStringLiteral(""));
    // A model the dealer names has CarId "0".
    QCOMPARE(r.CarId(), QStringLiteral("0"));
    // Displacement and gear box are filled so their clearing by a catalogue choice can be checked.
    r.setExhaust(QStringLiteral("2.0"));
    r.setGearBoxType(QStringLiteral("手动"));
    // A catalogue model again: back to 15 rows, displacement and gear box cleared.
    const auto brand = CatalogueBrand::fromMap(
        {{QStringLiteral("bs_Id"), 1}, {QStringLiteral("bs_Name"), QStringLiteral("奥迪")}});
    const auto series = CatalogueSeries::fromMap(
        {{QStringLiteral("SerialID"), 11}, {QStringLiteral("SerialName"), QStringLiteral("A4L")}});
    const auto model =
        CatalogueModel::fromMap({{QStringLiteral("car_Id"), 1001},
                                 {QStringLiteral("car_Name"), QStringLiteral("2013款 2.0 TFSI 舒适型")}});
    editor->chooseCheXing(CheXingChoice::full(brand, series, model));
    QVERIFY(!editor->DIYCheXing());
    QCOMPARE(editor->DataTableview()->numberOfRows(CarInfoEditViewController::MainSection), 15);
    QCOMPARE(r.Exhaust(), QStringLiteral(""));
    QCOMPARE(r.GearBoxType(), QStringLiteral(""));
    // The integer ids from the maps are stored as strings: 1, 11 and 1001.
    QCOMPARE(r.MasterBrandId(), QStringLiteral("1"));
    QCOMPARE(r.CarSerialId(), QStringLiteral("11"));
    QCOMPARE(r.CarId(), QStringLiteral("1001"));
    QCOMPARE(r.CarName(), QStringLiteral("2013款 2.0 TFSI 舒适型"));
    // A model alone (the series' model list) keeps brand and series.
    editor->chooseCheXing(CheXingChoice::modelOnly(
        CatalogueModel::fromMap({{QStringLiteral("car_Id"), 1002},
                                 {QStringLiteral("car_Name"), QStringLiteral("2013款 1.8 TFSI 标准型")}})));
    QCOMPARE(r.CarId(), QStringLiteral("1002"));
    // A model alone replaces only the model; the brand stays "1".
    QCOMPARE(r.MasterBrandId(), QStringLiteral("1"));
    // The model row decides its picker when a record loads, not after a choice.
    QVERIFY(editor->CanChangeCarPinPai());
}

void tst_CarInfoEditViewController::licenceSwitchClearsAndGreys()
{
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    CarMoreDeatilBean &r = *editor->carInfo();
    const QString ownCity = r.LicenseCityName();
    QVERIFY(!ownCity.isEmpty());
    // Rows 8 to 12 stay greyed while the listing is not licensed, which a new listing is not by
    // default.
    for (int code : {8, 9, 10, 11, 12})
        QVERIFY2(!editor->isRowSelectable(code), qPrintable(QString::number(code)));
    CarInfoEditCell *plate = cellOf(editor, CarInfoEditViewController::PlateCityRow);
    QCOMPARE(plate->detailTextLabel()->text(), QStringLiteral("不可选"));

    // On through the real switch: the rows open, the plate city is the dealership's again.
    r.setLicenseCityName(QStringLiteral("某地"));
    r.setLicensedTime(QStringLiteral("2012-3"));
    CarInfoEditCell *licensed = cellOf(editor, CarInfoEditViewController::LicensedRow);
    // A tap on the real switch, waited on since the record changes after the tap is handled.
    QVERIFY(PhoneFixture::tap(licensed->Button_switch()));
    QTRY_COMPARE_WITH_TIMEOUT(r.Islicensed(), QStringLiteral("1"), LongWaitMs);
    // Switching on also sets IsFullCards to "1", clears the time and restores the dealership's
    // city.
    QCOMPARE(r.IsFullCards(), QStringLiteral("1"));
    QCOMPARE(r.LicensedTime(), QString());
    QCOMPARE(r.LicenseCityName(), ownCity);
    for (int code : {8, 9, 10, 11, 12})
        QVERIFY(editor->isRowSelectable(code));
    // And off: the fields go again, "证件是否齐全" follows.
    r.setExamineExpireDate(QStringLiteral("2016-1"));
    cellOf(editor, CarInfoEditViewController::LicensedRow)->changeData(QStringLiteral("0"));
    QCOMPARE(r.IsFullCards(), QStringLiteral("0"));
    QCOMPARE(r.ExamineExpireDate(), QString());
}

void tst_CarInfoEditViewController::greyedByRights()
{
    EditorFixture f;
    // Signed in as demo2, whose rights leave rows 17, 200 and 203 greyed, both in isRowSelectable
    // and in the drawn cell.
    QVERIFY(f.harness->signIn(QStringLiteral("demo2")));
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    for (int code : {17, 200, 203}) {
        QVERIFY2(!editor->isRowSelectable(code), qPrintable(QString::number(code)));
        CarInfoEditCell *cell = cellOf(editor, code);
        QVERIFY(cell);
        QVERIFY(!cell->EnableSelect());
    }
    // The configuration needs a model name first.
    QVERIFY(!editor->isRowSelectable(202));
    editor->carInfo()->setCarName(QStringLiteral("某车型"));
    QVERIFY(editor->isRowSelectable(202));
    // A tap on a greyed row opens nothing.
    EditorFixture::tapRow(editor->DataTableview(), editor->indexPathOfEditType(203));
    QVERIFY(SimHarness::waitUntilAnswered()); // what a tap asks for would have come by now
    // Still depth 2: the tap on the greyed row pushed nothing.
    QCOMPARE(f.nav->viewControllers().size(), 2);
    // Back to the default user; the new editor sits above the first one, hence depth 3, and has
    // all three rows open.
    QVERIFY(f.harness->signIn());
    auto *full = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(3));
    for (int code : {17, 200, 203})
        QVERIFY(full->isRowSelectable(code));
}

void tst_CarInfoEditViewController::rememberedContacts()
{
    EditorFixture f;
    QVERIFY(f.harness->signIn());
    // The key for the default sign-in; demo2 below sees none of these contacts, so each user keeps
    // their own list.
    QCOMPARE(CarInfoEditViewController::defaultLinkManKey(), QStringLiteral("demoDefaultLinkManArray"));
    UserDefaults::standardUserDefaults().removeObjectForKey(CarInfoEditViewController::defaultLinkManKey());

    // Chosen contacts are remembered for the signed-in user...
    auto *first = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    auto a = AdressListBeanPtr::create();
    a->setDVLId(QStringLiteral("31"));
    a->setLinkmanName(QStringLiteral("王经理"));
    auto b = AdressListBeanPtr::create();
    b->setDVLId(QStringLiteral("32"));
    b->setLinkmanName(QStringLiteral("李顾问"));
    // Two chosen contacts are shown joined by a comma and remembered as objects of linkmanid and
    // linkmanname, in the order chosen.
    first->writeBack(CarInfoEditViewController::LinkManRow,
                     QVariant::fromValue(QList<AdressListBeanPtr>{a, b}));
    QCOMPARE(first->shownValue(CarInfoEditViewController::LinkManRow), QStringLiteral("王经理,李顾问"));
    const QJsonArray remembered = CarInfoEditViewController::defaultLinkManArray();
    QCOMPARE(remembered.size(), 2);
    QCOMPARE(remembered.at(0).toObject().value(QStringLiteral("linkmanid")).toString(), QStringLiteral("31"));
    QCOMPARE(remembered.at(1).toObject().value(QStringLiteral("linkmanname")).toString(),
             QStringLiteral("李顾问"));
    // ... a list of another length changes nothing.
    first->writeBack(CarInfoEditViewController::LinkManRow, QVariant::fromValue(QList<AdressListBeanPtr>{}));
    QCOMPARE(first->carInfo()->LinkManId(), QStringLiteral("31"));

    // A new listing shows them at once.
    auto *second = open(f, ListingRef(), ListingState::None, true);
    // Depth 3 because the first editor stays below; the new listing takes both remembered ids at
    // once.
    QVERIFY(f.settle(3));
    QCOMPARE(second->carInfo()->LinkManId(), QStringLiteral("31"));
    QCOMPARE(second->carInfo()->LinkManId2(), QStringLiteral("32"));
    QCOMPARE(second->shownValue(CarInfoEditViewController::LinkManRow), QStringLiteral("王经理,李顾问"));

    // One contact: the second slot is cleared.
    second->writeBack(CarInfoEditViewController::LinkManRow,
                      QVariant::fromValue(QList<AdressListBeanPtr>{b}));
    QCOMPARE(second->carInfo()->LinkManId2(), QStringLiteral(""));
    QCOMPARE(second->shownValue(CarInfoEditViewController::LinkManRow), QStringLiteral("李顾问"));

    // Another user does not see them.
    QVERIFY(f.harness->signIn(QStringLiteral("demo2")));
    auto *other = open(f, ListingRef(), ListingState::None, true);
    // Depth 4: both earlier editors remain on the stack.
    QVERIFY(f.settle(4));
    QVERIFY(other->carInfo()->LinkManId().isEmpty());
    QVERIFY(f.harness->signIn());
    // Back to the default user and no remembered contacts, so later checks start clean.
    UserDefaults::standardUserDefaults().removeObjectForKey(CarInfoEditViewController::defaultLinkManKey());
}

// The two remembered contacts were removed on the service: the chooser frees their slots, so a
// listed contact can be ticked and chosen in their place.
void tst_CarInfoEditViewController::goneRememberedContactsFreeTheirSlots()
{
    EditorFixture f;
    QVERIFY(f.harness->signIn());
    QJsonArray contacts;
    {
        sim::SimContactBook book(f.harness->sim().store());
        std::lock_guard lock(f.harness->sim().store().mutex());
        contacts = book.contactsOf(DemoDvaId);
        QVERIFY(contacts.size() >= 3);
        book.setContactsOf(DemoDvaId, QJsonArray{contacts.at(2)});
    }
    // Whatever happens, the full contact list goes back and the remembered contacts are cleared.
    auto restore = qScopeGuard([&] {
        sim::SimContactBook book(f.harness->sim().store());
        std::lock_guard lock(f.harness->sim().store().mutex());
        book.setContactsOf(DemoDvaId, contacts);
        UserDefaults::standardUserDefaults().removeObjectForKey(
            CarInfoEditViewController::defaultLinkManKey());
    });
    // A contact's field from the saved list, as a string.
    const auto field = [&](int i, const char *name) {
        return contacts.at(i).toObject().value(QLatin1String(name)).toVariant().toString();
    };
    // The first two contacts, now gone from the service, are remembered for the new listing.
    CarInfoEditViewController::setDefaultLinkManArray(
        {QJsonObject{{QStringLiteral("linkmanid"), field(0, "DVLId")},
                     {QStringLiteral("linkmanname"), field(0, "LinkmanName")}},
         QJsonObject{{QStringLiteral("linkmanid"), field(1, "DVLId")},
                     {QStringLiteral("linkmanname"), field(1, "LinkmanName")}}});

    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    // The editor still fills both slots from the remembered list, before the chooser checks the
    // service.
    QCOMPARE(editor->carInfo()->LinkManId(), field(0, "DVLId"));
    QCOMPARE(editor->carInfo()->LinkManId2(), field(1, "DVLId"));
    EditorFixture::tapRow(editor->DataTableview(),
                          editor->indexPathOfEditType(CarInfoEditViewController::LinkManRow));
    QVERIFY(f.settle(3));
    auto *chooser = qobject_cast<ChooseLinkManViewController *>(f.nav->topViewController());
    QVERIFY(chooser);
    // The chooser lists only the contact the service still has.
    QTRY_COMPARE_WITH_TIMEOUT(chooser->dataArray().size(), 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(chooser->ListTableView()->cellForRow({0, 0}), LongWaitMs);

    // The listed contact takes a freed slot.
    ToastRecord::clear();
    EditorFixture::tapRow(chooser->ListTableView(), {0, 0});
    // The gone contacts do not count against the limit, so no "添加联系人数量过多" toast appears.
    QVERIFY(!ToastRecord::texts().contains(QStringLiteral("添加联系人数量过多")));
    // The listed contact takes the first slot and the second stays empty.
    QCOMPARE(chooser->id_1(), field(2, "DVLId"));
    QVERIFY(chooser->id_2().isEmpty());
    QVERIFY(PhoneFixture::tap(chooser->confirmBar()));
    QVERIFY(f.settle(2));
    // After confirming, the record and the drawn row hold only that contact.
    QCOMPARE(editor->carInfo()->LinkManId(), field(2, "DVLId"));
    QCOMPARE(editor->carInfo()->LinkManId2(), QString());
    QCOMPARE(editor->shownValue(CarInfoEditViewController::LinkManRow), field(2, "LinkmanName"));
    CarInfoEditCell *row = cellOf(editor, CarInfoEditViewController::LinkManRow);
    QVERIFY(row);
    QCOMPARE(row->detailTextLabel()->text(), field(2, "LinkmanName"));
}

void tst_CarInfoEditViewController::localPriceFollowsTheModel()
{
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    // No model yet, so no local price, and the price row shows "--".
    QVERIFY(editor->priceRange().isEmpty());
    const int before = f.harness->sim().requestCount(QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api"));
    CarInfoEditCell *price = cellOf(editor, CarInfoEditViewController::PriceRow);
    QCOMPARE(price->detailTextLabel()->text(), QStringLiteral("本地同款价:--"));
    // A configuration item switched on, which choosing a model must clear.
    editor->carInfo()->setBasicSet(
        QJsonArray{QJsonObject{{QStringLiteral("CCName"), QStringLiteral("天窗")},
                               {QStringLiteral("CCStatus"), QStringLiteral("1")}}});
    // The model picker's answer: the configuration is cleared and the model's price asked for.
    EditorFixture::tapRow(editor->DataTableview(),
                          editor->indexPathOfEditType(CarInfoEditViewController::ModelRow));
    QVERIFY(f.settle(3));
    QVERIFY(qobject_cast<PinPaiController *>(f.nav->topViewController()));
    // Brand, series and model: the first of each, through the real screens.
    for (int depth = 3; depth <= 5; ++depth) {
        auto *picker = qobject_cast<CataloguePicker *>(f.nav->topViewController());
        QVERIFY(picker);
        QTRY_VERIFY_WITH_TIMEOUT(picker->ListTableView()->isVisible() &&
                                     picker->ListTableView()->numberOfSections() > 0 &&
                                     picker->ListTableView()->numberOfRows(0) > 0,
                                 LongWaitMs);
        EditorFixture::tapRow(picker->ListTableView(), ui::IndexPath(0, 0));
        if (depth < 5)
            QVERIFY(f.settle(depth + 1));
    }
    QVERIFY(f.settle(2));
    QVERIFY(!editor->carInfo()->CarId().isEmpty());
    QVERIFY(!editor->carInfo()->CarName().isEmpty());
    // A new price request was sent and its answer reached priceRange.
    QTRY_VERIFY_WITH_TIMEOUT(!editor->priceRange().isEmpty(), LongWaitMs);
    QVERIFY(f.harness->sim().requestCount(QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api")) > before);
    QCOMPARE(editor->shownValue(CarInfoEditViewController::ConfigurationRow), QStringLiteral(""));
}

void tst_CarInfoEditViewController::earlierModelsPriceDropped_data()
{
    QTest::addColumn<bool>("dealerNamed");
    QTest::newRow("another catalogue model") << false;
    QTest::newRow("a model the dealer names") << true;
}

void tst_CarInfoEditViewController::earlierModelsPriceDropped()
{
    QFETCH(bool, dealerNamed);
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    const QStringList models = catalogueModels(f.harness);
    // Two distinct catalogue models are needed for the earlier and the newer choice.
    QVERIFY(models.size() >= 2);
    // The first model's price answers late.
    f.harness->sim().failNext(PriceRoute, sim::SimFault::holdThenAnswer());
    editor->chooseCheXing(modelChoice(models.at(0)));
    editor->loadPriceRange();
    // One held request: the first model's price is asked and waiting.
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), 1, LongWaitMs);
    // The dealer chooses again meanwhile; the new model's answer comes first.
    editor->chooseCheXing(dealerNamed ? CheXingChoice::dealerNamed() : modelChoice(models.at(1)));
    editor->loadPriceRange();
    // Only the held request is still in flight; the newer choice has had its answer, or, for a
    // model the dealer names, an empty range.
    QTRY_COMPARE_WITH_TIMEOUT(editor->priceRequestsInFlight(), 1, LongWaitMs);
    const QString newer = editor->priceRange();
    QCOMPARE(newer.isEmpty(), dealerNamed); // no local price for a model the dealer names

    // The earlier model's answer comes now and is dropped: the range stays the newer one.
    f.harness->sim().releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(editor->priceRequestsInFlight(), 0, LongWaitMs);
    QCOMPARE(editor->priceRange(), newer);
    CarInfoEditCell *price = cellOf(editor, CarInfoEditViewController::PriceRow);
    QVERIFY(price);
    // The price row shows the newer range, or "--" when it is empty.
    QCOMPARE(price->detailTextLabel()->text(),
             QStringLiteral("本地同款价:%1").arg(newer.isEmpty() ? QStringLiteral("--") : newer));
}

void tst_CarInfoEditViewController::typingSurvivesReloads_data()
{
    QTest::addColumn<int>("editType");
    // The reload column says what redraws the form: a photo's upload ending or the local price
    // answering.
    QTest::addColumn<QString>("stored"); // the row's value before the dealer types on
    QTest::addColumn<QString>("reload");
    QTest::newRow("price, a photo's upload ends")
        << int(CarInfoEditViewController::PriceRow) << QString() << "upload";
    QTest::newRow("description, a photo's upload ends")
        << int(CarInfoEditViewController::DescriptionRow) << QStringLiteral("一手车") << "upload";
    QTest::newRow("price, the local price answers")
        << int(CarInfoEditViewController::PriceRow) << QString() << "price";
}

void tst_CarInfoEditViewController::typingSurvivesReloads()
{
    QFETCH(int, editType);
    QFETCH(QString, stored);
    QFETCH(QString, reload);
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    const QStringList models = catalogueModels(f.harness);
    QVERIFY(!models.isEmpty());
    // The row's starting value goes into the record before the cell is edited.
    editor->writeBack(editType, stored);
    editor->chooseCheXing(modelChoice(models.first()));
    // A model is chosen and its price request awaited, so the only request held later is the one
    // this check makes.
    QTRY_COMPARE_WITH_TIMEOUT(editor->priceRequestsInFlight(), 0, LongWaitMs);
    CarInfoEditCell *cell = cellOf(editor, editType);
    QVERIFY(cell);
    QWidget *input = nullptr;
    std::function<QString()> shown;
    std::function<bool()> editing;
    // A text field is entered by a tap at its centre in the window; the description's text view by
    // becoming first responder.
    if (ui::TextField *field = cell->textField()) {
        PhoneFixture::tapAt(f.phone.window, field->mapTo(f.phone.window, field->rect().center()));
        input = field;
        shown = [field] { return field->text(); };
        editing = [field] { return field->isEditing(); };
    } else {
        ui::TextView *view = cell->textView();
        view->becomeFirstResponder();
        input = view;
        shown = [view] { return view->text(); };
        editing = [view] { return view->isEditing(); };
    }
    QTRY_VERIFY_WITH_TIMEOUT(editing(), LongWaitMs);
    QCOMPARE(shown(), stored);
    // The cursor goes to the end, so the typed text is appended to the stored value.
    QTest::keyClick(input, Qt::Key_End);
    QTest::keyClicks(input, QStringLiteral("12"));

    // A reload comes while the dealer types: held, then let go.
    QSignalSpy reloaded(editor->DataTableview(), &ui::TableView::reloaded);
    if (reload == QLatin1String("upload")) {
        // hold, not holdThenAnswer: the upload ends as failed once released, and that end still
        // reloads the form.
        f.harness->sim().failNext(QStringLiteral("dadibasic/uploadpic.api"), sim::SimFault::hold());
        editor->addImages({photo(1)});
    } else {
        f.harness->sim().failNext(PriceRoute, sim::SimFault::holdThenAnswer());
        editor->loadPriceRange();
    }
    // One held request means the reload is pending while the dealer types "8".
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), 1, LongWaitMs);
    QTest::keyClicks(input, QStringLiteral("8"));
    // Cleared just before the release, so only reloads caused by it are counted.
    reloaded.clear();
    f.harness->sim().releaseHeld();
    if (reload == QLatin1String("upload")) {
        QTRY_VERIFY_WITH_TIMEOUT(!editor->anyUploading() && !reloaded.isEmpty(), LongWaitMs);
        QCOMPARE(editor->imageEditArray().first()->canUpdate, int(PicEditItem::UploadFailed));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(editor->priceRequestsInFlight(), 0, LongWaitMs);
        QVERIFY(!editor->priceRange().isEmpty());
        // The price answer redraws the same cell's detail text with the new range.
        QCOMPARE(cell->detailTextLabel()->text(), QStringLiteral("本地同款价:") + editor->priceRange());
    }
    // Lets queued work after the reload run before the checks.
    QCoreApplication::processEvents();

    // The typed text is still there and goes on; when the dealer is done it is the record's.
    CarInfoEditCell *now = cellOf(editor, editType);
    // The same cell object, still editing: the reload did not replace it or end the typing.
    QCOMPARE(now, cell);
    QVERIFY(editing());
    // Example: the description "一手车" becomes "一手车128"; an empty price becomes "128".
    QCOMPARE(shown(), stored + QStringLiteral("128"));
    // Ending the editing hands the typed text to the record.
    editor->hideKeyBoard();
    QVERIFY(!editing());
    QCOMPARE(editor->shownValue(editType), stored + QStringLiteral("128"));
}

void tst_CarInfoEditViewController::plateCityPicker()
{
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    // Licensed, so the plate city row is no longer greyed.
    editor->writeBack(CarInfoEditViewController::LicensedRow, QStringLiteral("1"));
    // No stored city list: it is fetched first.
    Session::setCityArray(QJsonArray());
    EditorFixture::tapRow(editor->DataTableview(),
                          editor->indexPathOfEditType(CarInfoEditViewController::PlateCityRow));
    QTRY_VERIFY_WITH_TIMEOUT(editor->pickerview() && !editor->pickerview()->isSheetHidden(), LongWaitMs);
    auto *cities = qobject_cast<CityPickerView *>(editor->pickerview());
    QVERIFY(cities);
    QCOMPARE(cities->title(), QStringLiteral("车牌所在地"));
    QVERIFY(!cities->PArray().isEmpty());
    // Selects row 1 of the first column, as a spin of the wheel would; the selected city is read
    // back from the picker.
    cities->didSelectRow(cities->pickerView(), 1, 0);
    const QVariantMap city = cities->selectedCity();
    QVERIFY(PhoneFixture::tap(cities->doneButton()));
    // Both the city's id and name reach the record.
    QTRY_COMPARE_WITH_TIMEOUT(editor->carInfo()->LicenseCityId(),
                              city.value(QStringLiteral("city_Id")).toString(), LongWaitMs);
    QCOMPARE(editor->carInfo()->LicenseCityName(), city.value(QStringLiteral("city_Name")).toString());
    // Dragging the form hides an open picker.
    EditorFixture::tapRow(editor->DataTableview(),
                          editor->indexPathOfEditType(CarInfoEditViewController::LicensedTimeRow));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<DatePickerView *>(editor->pickerview()), LongWaitMs);
    // The drag signal the table sends is emitted directly, and any open picker must then hide or
    // go.
    Q_EMIT editor->DataTableview()->willBeginDragging();
    QTRY_VERIFY_WITH_TIMEOUT(!editor->pickerview() || editor->pickerview()->isSheetHidden(), LongWaitMs);
}

void tst_CarInfoEditViewController::leaving_data()
{
    // Only a new listing with a model chosen asks about a draft; a new one without a model and an
    // existing one leave at once.
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("modelChosen");
    QTest::addColumn<bool>("asks");
    QTest::newRow("new without model") << true << false << false;
    QTest::newRow("new with model") << true << true << true;
    QTest::newRow("existing, changed") << false << true << false;
}

void tst_CarInfoEditViewController::leaving()
{
    QFETCH(bool, isNew);
    QFETCH(bool, modelChosen);
    QFETCH(bool, asks);
    EditorFixture f;
    auto *editor = open(f, ListingRef(), isNew ? ListingState::None : ListingState::OnSale, isNew);
    QVERIFY(f.settle(2));
    if (modelChosen) {
        // A model id and a price, which a new listing needs for the draft question.
        editor->carInfo()->setCarId(QStringLiteral("1001"));
        editor->carInfo()->setSalePrice(QStringLiteral("9.9"));
    }
    EditorFixture::tapBack(editor);
    if (!asks) {
        // Without a question the editor leaves at once and no alert is left up.
        QVERIFY(f.settle(1));
        QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    QCOMPARE(alert->message(), QStringLiteral("您已选择车型，是否保存草稿？"));
    QCOMPARE(alert->tag(), CarInfoEditViewController::LeaveAlertTag);
    // The first button's title carries a trailing space.
    QCOMPARE(alert->buttonTitle(0), QStringLiteral("取消 "));
    // The editor stays on the stack while the question is up.
    QCOMPARE(f.nav->viewControllers().size(), 2);
    // The first button leaves without a draft.
    QVERIFY(PhoneFixture::tap(alert->button(0)));
    QVERIFY(f.settle(1));
}

void tst_CarInfoEditViewController::refusedDraftKeepsTheWayBack()
{
    EditorFixture f;
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    QVERIFY(f.settle(2));
    // Even CarId "0" counts as a chosen model, so the question still comes.
    editor->chooseCheXing(CheXingChoice::dealerNamed()); // CarId "0", no name yet
    EditorFixture::tapBack(editor);
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    QVERIFY(PhoneFixture::tap(ui::AlertView::visibleAlerts().first()->button(1))); // 确定
    // Saving is refused until the dealer-named model has a name, and the editor stays.
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("填写新建车型名称后才可保存草稿")),
                             LongWaitMs);
    QCOMPARE(f.nav->viewControllers().size(), 2);
    // The back control is still there and still works.
    ui::BarButtonItem *back = editor->navigationItem()->leftBarButtonItem();
    QVERIFY(back && back->customView() && back->customView()->isVisible());
    EditorFixture::tapBack(editor);
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    // The first button then leaves, bringing the stack back to depth 1.
    QVERIFY(PhoneFixture::tap(ui::AlertView::visibleAlerts().first()->button(0)));
    QVERIFY(f.settle(1));
}

void tst_CarInfoEditViewController::popBackSkipsTheDetail()
{
    EditorFixture f;
    // A CarInfoViewController below the editor, as after opening the editor from a listing's
    // detail.
    auto *detail = new CarInfoViewController;
    f.push(detail);
    auto *editor = open(f, ListingRef(), ListingState::None, true);
    // Depth 3: the fixture's opener, the detail and the editor.
    QVERIFY(f.settle(3));
    editor->popBack();
    QVERIFY(f.settle(1));
    // popBack skips the detail and lands on the opener.
    QCOMPARE(f.nav->topViewController(), static_cast<ui::ViewController *>(f.opener));

    // Opened from any other screen, it goes back one.
    auto *search = new UIBaseViewController;
    f.push(search);
    auto *again = open(f, ListingRef(), ListingState::OnSale);
    QVERIFY(f.settle(3));
    again->popBack();
    QVERIFY(f.settle(2));
    QCOMPARE(f.nav->topViewController(), static_cast<ui::ViewController *>(search));
}

// Creates the application object and runs every private slot of the class, in declaration order.
QTEST_MAIN(tst_CarInfoEditViewController)
#include "tst_CarInfoEditViewController.moc"
