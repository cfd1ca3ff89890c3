// The listing editor end to end: the application signs a dealer in against the local service,
// the home screen's publish entry asks the right and opens a new listing, and the dealer fills
// the form through its real widgets: the brand, series and model screens, typed numbers, the
// colour list, the bottom pickers and the contact chooser.
#include "AlbumFixture.h"
#include "editor/CarColorViewController.h"
#include "editor/CarInfoEditCell.h"
#include "editor/CarInfoEditViewController.h"
#include "editor/ChooseLinkManViewController.h"
#include "editor/ImageHelperPickerController.h"
#include "editor/ImagePickerCell.h"
#include "editor/ImageThumbView.h"
#include "platform/Jpeg.h"
#include "platform/Reachability.h"
#include "screens/CataloguePicker.h"
#include "screens/KXPickerView.h"
#include "shell/AppDelegate.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"
#include "sim/SimListingBook.h"
#include "sim/SimStore.h"
#include "tests/support/AppFixture.h"
#include "tests/support/HomeTip.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Waits.h"
#include "tests/support/WiredService.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"
#include "ui/PhoneWindow.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Two end-to-end tests share one service harness that is started once. Each test builds its own
// application and home folder, and m_nav is set by openEditor.
class tst_EditorEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString())); // as main() does
    }
    void cleanupTestCase() { m_harness.stop(); }

    void theHomeScreensPublishEntryOpensANewListingThatTheDealerFills()
    {
        FreshHome home;
        // The application is owned by a unique_ptr, so it is destroyed when the test returns,
        // including an early return from a failed QVERIFY.
        auto app = std::make_unique<AppDelegate>();
        CarInfoEditViewController *editor = openEditor(app.get());
        QVERIFY(editor);
        fillForm(editor);
        // A QVERIFY inside fillForm returns only from that helper, so the caller has to check for
        // failure itself before reading the form.
        if (QTest::currentTestFailed())
            return;
        const CarMoreDeatilBean &r = *editor->carInfo();
        QVERIFY(!r.CarId().isEmpty());
        QVERIFY(!r.CarName().isEmpty());
        // Mileage and price come back as the exact strings that were typed into the rows.
        QCOMPARE(r.DrivingMileage(), QStringLiteral("3.5"));
        QCOMPARE(r.SalePrice(), QStringLiteral("12.8"));
        QVERIFY(!r.Color().isEmpty());
        QCOMPARE(r.CarPurpose(), QStringLiteral("1"));
        QVERIFY(!r.LinkManId().isEmpty());
        // Only the photos are missing for a publish.
        QCOMPARE(editor->checkMessage(), QStringLiteral("请添加4-15张图片"));
        // What the rows show.
        QCOMPARE(cellText(editor, CarInfoEditViewController::ModelRow), r.CarName());
        // fillForm selects picker row 1 for the purpose, which stores CarPurpose "1" and shows
        // this text in the row.
        QCOMPARE(cellText(editor, CarInfoEditViewController::PurposeRow), QStringLiteral("营运"));
        // The price range fills in after the price is typed, so it is awaited.
        QTRY_VERIFY_WITH_TIMEOUT(!editor->priceRange().isEmpty(), LongWaitMs);
    }

    void aNewListingWithFivePhotosIsPublished()
    {
        FreshHome home;
        // Five photos are written to the album before the application starts, so the picker finds
        // them on its first listing.
        QCOMPARE(albumfixture::writePhotos(5, 40).size(), 5);
        auto app = std::make_unique<AppDelegate>();
        CarInfoEditViewController *editor = openEditor(app.get());
        QVERIFY(editor);
        fillForm(editor);
        if (QTest::currentTestFailed())
            return;
        const QString introduction = QStringLiteral("五张照片的车源");
        editor->carInfo()->setCarIntroduction(introduction);

        // The photo row's add button, the sheet, the photo-assistant album.
        editor->DataTableview()->scrollToRow(ui::IndexPath(0, 0), ui::TableView::PositionTop, false);
        auto *grid =
            qobject_cast<CarInfoEditCell *>(editor->DataTableview()->cellForRow(ui::IndexPath(0, 0)));
        QVERIFY(grid && grid->addImageButton()->isVisible());
        QVERIFY(PhoneFixture::tap(grid->addImageButton()));
        QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
        ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
        // The sheet's third button is checked by its title before it is tapped, so a reordered
        // sheet fails here instead of opening another photo source.
        QCOMPARE(sheet->buttonTitle(2), QStringLiteral("从拍照助手相册选择"));
        QVERIFY(PhoneFixture::tap(sheet->button(2)));
        ImageHelperPickerController *picker = nullptr;
        // presentedPicker returns null until the picker is on top, so it can serve as the wait
        // condition.
        QTRY_VERIFY_WITH_TIMEOUT(
            (picker = presentedPicker(app.get())) && picker->ListTableView()->isVisible(), LongWaitMs);
        QCOMPARE(picker->maxImageNumber(), 15);
        auto *day = qobject_cast<ImagePickerCell *>(picker->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
        QVERIFY(day);
        QStringList chosen;
        // Tapping each thumbnail of the first day selects it. The paths are recorded in tap order,
        // and that order is compared with the stored photos at the end.
        for (ImageThumbView *thumb : day->thumbnails()) {
            QVERIFY(PhoneFixture::tap(thumb));
            chosen << thumb->path();
        }
        QCOMPARE(chosen.size(), 5);
        QVERIFY(PhoneFixture::tap(picker->navigationItem()->rightBarButtonItem()->customView()));
        // Uses a 30 s wait because all five photos must be in the list and none may still be
        // uploading.
        QTRY_VERIFY_WITH_TIMEOUT(editor->imageEditArray().size() == 5 && !editor->anyUploading(), 30000);
        for (const PicEditItemPtr &item : editor->imageEditArray())
            QCOMPARE(item->canUpdate, int(PicEditItem::Uploaded));
        // An empty check message means nothing blocks the publish any more.
        QCOMPARE(editor->checkMessage(), QString());

        // Publish, confirm; the editor leaves with the toast of the on-sale list.
        QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
        QVERIFY(PhoneFixture::tap(editor->publishButton()));
        QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
        QCOMPARE(ui::AlertView::visibleAlerts().first()->message(), QStringLiteral("是否确认将该车发布"));
        QVERIFY(PhoneFixture::tap(ui::AlertView::visibleAlerts().first()->button(1)));
        QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
        // The first argument of sendFinished has to be true.
        QVERIFY(sent.first().at(0).toBool());
        // Leaving the editor may land on the home page or bring the navigation stack back to its
        // root, and either one is accepted.
        QTRY_VERIFY_WITH_TIMEOUT(m_nav->topViewController() == app->homePage() ||
                                     m_nav->viewControllers().size() == 1,
                                 LongWaitMs);

        // The service holds the listing and the five files byte for byte as the app sent them.
        sim::SimListingBook book(m_harness->sim().store());
        QJsonObject stored;
        for (const QJsonObject &listing : book.listingsOf(QStringLiteral("20481"), 1)) {
            if (listing.value(QStringLiteral("Fields"))
                    .toObject()
                    .value(QStringLiteral("CarIntroduction"))
                    .toString() == introduction)
                stored = listing;
        }
        QVERIFY(!stored.isEmpty());
        const QJsonArray photos = stored.value(QStringLiteral("Photos")).toArray();
        QCOMPARE(photos.size(), 5);
        QList<QByteArray> expected;
        // The expected bytes are each chosen file passed through getPicData, so the comparison is
        // against the prepared upload bytes, not the raw files.
        for (const QString &path : chosen)
            expected << CarInfoEditViewController::getPicData(Jpeg::readFile(path));
        QList<QByteArray> held;
        for (const QJsonValue photo : photos) {
            const auto bytes = m_harness->sim().store().photo(
                photo.toObject().value(QStringLiteral("PictureName")).toString());
            // A missing entry in the store means the file never arrived.
            QVERIFY(bytes);
            held << *bytes;
        }
        // In the order the dealer chose them.
        QCOMPARE(held, expected);
    }

private:
    // The picker is looked for as the top screen of a navigation controller that is itself the
    // window's top.
    static ImageHelperPickerController *presentedPicker(AppDelegate *app)
    {
        auto *nav = qobject_cast<ui::NavigationController *>(app->window()->topViewController());
        return nav ? qobject_cast<ImageHelperPickerController *>(nav->topViewController()) : nullptr;
    }

    // Types the dealer's name and password, signs in, presses the publish entry.
    CarInfoEditViewController *openEditor(AppDelegate *app)
    {
        // Each step below returns nullptr on failure, and the caller's QVERIFY(editor) reports it.
        app->didFinishLaunching(QVariantMap());
        LoginViewController *login = nullptr;
        // Typing waits until the login screen exists and has finished loading its stored
        // credentials.
        if (!QTest::qWaitFor([&] { return (login = app->login()) && login->credentialsLoaded(); },
                             LongWaitMs))
            return nullptr;
        if (!PhoneFixture::tap(login->userIDTextField()))
            return nullptr;
        QTest::keyClicks(login->userIDTextField(), QStringLiteral("demo"));
        if (!PhoneFixture::tap(login->passwordTextField()))
            return nullptr;
        QTest::keyClicks(login->passwordTextField(), QStringLiteral("demo1234"));
        if (!PhoneFixture::tap(login->loginButton()))
            return nullptr;
        // Sign-in is complete once the home page exists and the window's top is the login's
        // navigation controller, which is the stack the editor is later pushed onto.
        if (!QTest::qWaitFor(
                [&] { return app->homePage() && app->window()->topViewController() == login->nav(); },
                LongWaitMs))
            return nullptr;
        HomePageViewController *homePage = app->homePage();
        HomePageButton *publish = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (publish = homePage->buttonWithTag(HomePageViewController::PublishTag)); },
                LongWaitMs))
            return nullptr;
        // The spy is made before the tap. An empty spy after the editor opens is treated as a
        // failure, so the editor must arrive through the allowed-listing path.
        QSignalSpy allowed(homePage, &HomePageViewController::newListingAllowed);
        // The first-visit tip is tapped away first, and its failure aborts the opening just like a
        // failed tap on the entry.
        if (!tapAwayFirstVisitTip(homePage) || !PhoneFixture::tap(publish))
            return nullptr;
        CarInfoEditViewController *editor = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                return (editor =
                            qobject_cast<CarInfoEditViewController *>(login->nav()->topViewController()));
            },
            LongWaitMs);
        if (!opened || allowed.isEmpty())
            return nullptr;
        // Stored for settle and fillForm, which both read the top of this stack.
        m_nav = login->nav();
        if (!QTest::qWaitFor([&] { return editor->DataTableview() && editor->DataTableview()->isVisible(); },
                             LongWaitMs))
            return nullptr;
        return editor;
    }

    // True once the given screen is back on top and visible, for up to LongWaitMs.
    bool settle(CarInfoEditViewController *screenOnTop)
    {
        return QTest::qWaitFor(
            [&] { return m_nav->topViewController() == screenOnTop && screenOnTop->view()->isVisible(); },
            LongWaitMs);
    }

    static void tapRow(ui::TableView *table, const ui::IndexPath &ip)
    {
        // Processing events after the scroll lets the table lay out the row before cellForRow is
        // asked for it.
        table->scrollToRow(ip, ui::TableView::PositionMiddle, false);
        QCoreApplication::processEvents();
        ui::TableViewCell *cell = table->cellForRow(ip);
        QVERIFY2(cell, "row not in sight");
        QVERIFY(PhoneFixture::tap(cell, cell->rect().center()));
    }

    static CarInfoEditCell *cell(CarInfoEditViewController *editor, int editType)
    {
        // Returns null when the row is not in sight or is not a CarInfoEditCell. cellText then
        // gives an empty string.
        const ui::IndexPath ip = editor->indexPathOfEditType(editType);
        editor->DataTableview()->scrollToRow(ip, ui::TableView::PositionMiddle, false);
        QCoreApplication::processEvents();
        return qobject_cast<CarInfoEditCell *>(editor->DataTableview()->cellForRow(ip));
    }

    static QString cellText(CarInfoEditViewController *editor, int editType)
    {
        CarInfoEditCell *c = cell(editor, editType);
        return c ? c->detailTextLabel()->text() : QString();
    }

    static void typeInto(CarInfoEditViewController *editor, int editType, const QString &text)
    {
        CarInfoEditCell *c = cell(editor, editType);
        QVERIFY(c && c->textField());
        QVERIFY(PhoneFixture::tap(c->textField()));
        // The field must hold focus before the keys are sent. resignFirstResponder ends the
        // editing before the next row is touched.
        QTRY_VERIFY_WITH_TIMEOUT(c->textField()->hasFocus(), LongWaitMs);
        QTest::keyClicks(c->textField(), text);
        c->textField()->resignFirstResponder();
    }

    // Brand, series, model (the first of each), mileage, price, colour, purpose, contact.
    void fillForm(CarInfoEditViewController *editor)
    {
        tapRow(editor->DataTableview(), editor->indexPathOfEditType(CarInfoEditViewController::ModelRow));
        // Brand, series and model each appear as a CataloguePicker. The wait also needs at least
        // one row, since each list is filled from the service.
        for (int level = 0; level < 3; ++level) {
            CataloguePicker *picker = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((picker = qobject_cast<CataloguePicker *>(m_nav->topViewController())) &&
                                         picker->view()->isVisible() &&
                                         picker->ListTableView()->isVisible() &&
                                         picker->ListTableView()->numberOfSections() > 0 &&
                                         picker->ListTableView()->numberOfRows(0) > 0,
                                     LongWaitMs);
            tapRow(picker->ListTableView(), ui::IndexPath(0, 0));
            // Only the first two levels push another picker. After the model, the editor comes
            // back, which settle checks.
            if (level < 2)
                QTRY_VERIFY_WITH_TIMEOUT(m_nav->topViewController() != picker, LongWaitMs);
        }
        QVERIFY(settle(editor));

        typeInto(editor, CarInfoEditViewController::MileageRow, QStringLiteral("3.5"));
        typeInto(editor, CarInfoEditViewController::PriceRow, QStringLiteral("12.8"));

        tapRow(editor->DataTableview(), editor->indexPathOfEditType(CarInfoEditViewController::ColorRow));
        CarColorViewController *colours = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (colours = qobject_cast<CarColorViewController *>(m_nav->topViewController())) &&
                colours->view()->isVisible(),
            LongWaitMs);
        // Taps the second row of the first section of the colour list.
        tapRow(colours->ListTableView(), ui::IndexPath(0, 1));
        QVERIFY(settle(editor));

        tapRow(editor->DataTableview(), editor->indexPathOfEditType(CarInfoEditViewController::PurposeRow));
        QTRY_VERIFY_WITH_TIMEOUT(editor->pickerview() && !editor->pickerview()->isSheetHidden(), LongWaitMs);
        // Selects row 1 of component 0 without animation, and only the done button applies the
        // selection to the form.
        editor->pickerview()->pickerView()->selectRow(1, 0, false);
        QVERIFY(PhoneFixture::tap(editor->pickerview()->doneButton()));

        tapRow(editor->DataTableview(), editor->indexPathOfEditType(CarInfoEditViewController::LinkManRow));
        ChooseLinkManViewController *contacts = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (contacts = qobject_cast<ChooseLinkManViewController *>(m_nav->topViewController())) &&
                contacts->view()->isVisible(),
            LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(contacts->ListTableView()->isVisible() &&
                                     contacts->ListTableView()->numberOfRows(0) > 0,
                                 LongWaitMs);
        // The first contact is tapped only when the chooser has neither id set. Otherwise the
        // existing choice is confirmed.
        if (contacts->id_1().isEmpty() && contacts->id_2().isEmpty())
            tapRow(contacts->ListTableView(), ui::IndexPath(0, 0));
        QVERIFY(PhoneFixture::tap(contacts->confirmBar()));
        QVERIFY(settle(editor));
    }

    // Started in initTestCase and reached through -> for its simulated store.
    WiredService m_harness;
    ui::NavigationController *m_nav = nullptr;
};

QTEST_MAIN(tst_EditorEndToEnd)
#include "tst_EditorEndToEnd.moc"
