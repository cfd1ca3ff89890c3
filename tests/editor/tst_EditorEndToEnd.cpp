// The listing editor end to end: the application signs a dealer in against the local service,
// the home screen's publish entry asks the right and opens a new listing, and the dealer fills
// the form through its real widgets: the brand, series and model screens, typed numbers, the
// colour list, the bottom pickers and the contact chooser.
#include "editor/CarColorViewController.h"
#include "editor/CarInfoEditCell.h"
#include "editor/CarInfoEditViewController.h"
#include "editor/CataloguePicker.h"
#include "editor/ChooseLinkManViewController.h"
#include "platform/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/AppDelegate.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"
#include "shell/common/KXPickerView.h"
#include "tests/support/AppFixture.h"
#include "tests/support/SimHarness.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_EditorEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_harness = std::make_unique<SimHarness>();
        QVERIFY2(m_harness->start(), qPrintable(m_harness->errorString()));
        HomeEntries::registerAreas(); // as main() does
    }
    void cleanupTestCase()
    {
        HomeEntries::reset();
        m_harness.reset();
    }

    void theHomeScreensPublishEntryOpensANewListingThatTheDealerFills()
    {
        FreshHome home;
        auto app = std::make_unique<AppDelegate>();
        CarInfoEditViewController *editor = openEditor(app.get());
        QVERIFY(editor);
        fillForm(editor);
        if (QTest::currentTestFailed())
            return;
        const CarMoreDeatilBean &r = *editor->carInfo();
        QVERIFY(!r.CarId().isEmpty());
        QVERIFY(!r.CarName().isEmpty());
        QCOMPARE(r.DrivingMileage(), QStringLiteral("3.5"));
        QCOMPARE(r.SalePrice(), QStringLiteral("12.8"));
        QVERIFY(!r.Color().isEmpty());
        QCOMPARE(r.CarPurpose(), QStringLiteral("1"));
        QVERIFY(!r.LinkManId().isEmpty());
        // Only the photos are missing for a publish.
        QCOMPARE(editor->checkMessage(), QStringLiteral("请添加4-15张图片"));
        // What the rows show.
        QCOMPARE(cellText(editor, CarInfoEditViewController::ModelRow), r.CarName());
        QCOMPARE(cellText(editor, CarInfoEditViewController::PurposeRow), QStringLiteral("营运"));
        QTRY_VERIFY(!editor->priceRange().isEmpty());
    }

private:
    // Types the dealer's name and password, signs in, presses the publish entry.
    CarInfoEditViewController *openEditor(AppDelegate *app)
    {
        app->didFinishLaunching(QVariantMap());
        LoginViewController *login = nullptr;
        if (!QTest::qWaitFor([&] { return (login = app->login()) && login->credentialsLoaded(); }, 10000))
            return nullptr;
        QTest::mouseClick(login->userIDTextField(), Qt::LeftButton);
        QTest::keyClicks(login->userIDTextField(), QStringLiteral("demo"));
        QTest::mouseClick(login->passwordTextField(), Qt::LeftButton);
        QTest::keyClicks(login->passwordTextField(), QStringLiteral("demo1234"));
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        if (!QTest::qWaitFor(
                [&] { return app->homePage() && app->window()->topViewController() == login->nav(); }, 10000))
            return nullptr;
        HomePageViewController *homePage = app->homePage();
        HomePageButton *publish = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (publish = homePage->buttonWithTag(HomePageViewController::PublishTag)); },
                5000))
            return nullptr;
        QSignalSpy allowed(homePage, &HomePageViewController::newListingAllowed);
        QTest::mouseClick(publish, Qt::LeftButton);
        CarInfoEditViewController *editor = nullptr;
        QTest::qWaitFor(
            [&] {
                return (editor =
                            qobject_cast<CarInfoEditViewController *>(login->nav()->topViewController()));
            },
            10000);
        if (!editor || allowed.isEmpty())
            return nullptr;
        m_nav = login->nav();
        QTest::qWaitFor([&] { return editor->DataTableview() && editor->DataTableview()->isVisible(); },
                        5000);
        return editor;
    }

    bool settle(CarInfoEditViewController *screenOnTop)
    {
        return QTest::qWaitFor(
            [&] { return m_nav->topViewController() == screenOnTop && screenOnTop->view()->isVisible(); },
            10000);
    }

    static void tapRow(ui::TableView *table, const ui::IndexPath &ip)
    {
        table->scrollToRow(ip, ui::TableView::PositionMiddle, false);
        QCoreApplication::processEvents();
        ui::TableViewCell *cell = table->cellForRow(ip);
        QVERIFY2(cell, "row not in sight");
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    }

    static CarInfoEditCell *cell(CarInfoEditViewController *editor, int editType)
    {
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
        QTest::mouseClick(c->textField(), Qt::LeftButton);
        QTRY_VERIFY(c->textField()->hasFocus());
        QTest::keyClicks(c->textField(), text);
        c->textField()->resignFirstResponder();
    }

    // Brand, series, model (the first of each), mileage, price, colour, purpose, contact.
    void fillForm(CarInfoEditViewController *editor)
    {
        tapRow(editor->DataTableview(), editor->indexPathOfEditType(CarInfoEditViewController::ModelRow));
        for (int level = 0; level < 3; ++level) {
            CataloguePicker *picker = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((picker = qobject_cast<CataloguePicker *>(m_nav->topViewController())) &&
                                         picker->view()->isVisible() &&
                                         picker->ListTableView()->isVisible() &&
                                         picker->ListTableView()->numberOfSections() > 0 &&
                                         picker->ListTableView()->numberOfRows(0) > 0,
                                     10000);
            tapRow(picker->ListTableView(), ui::IndexPath(0, 0));
            if (level < 2)
                QTRY_VERIFY(m_nav->topViewController() != picker);
        }
        QVERIFY(settle(editor));

        typeInto(editor, CarInfoEditViewController::MileageRow, QStringLiteral("3.5"));
        typeInto(editor, CarInfoEditViewController::PriceRow, QStringLiteral("12.8"));

        tapRow(editor->DataTableview(), editor->indexPathOfEditType(CarInfoEditViewController::ColorRow));
        CarColorViewController *colours = nullptr;
        QTRY_VERIFY((colours = qobject_cast<CarColorViewController *>(m_nav->topViewController())) &&
                    colours->view()->isVisible());
        tapRow(colours->ListTableView(), ui::IndexPath(0, 1));
        QVERIFY(settle(editor));

        tapRow(editor->DataTableview(), editor->indexPathOfEditType(CarInfoEditViewController::PurposeRow));
        QTRY_VERIFY(editor->pickerview() && !editor->pickerview()->isSheetHidden());
        editor->pickerview()->pickerView()->selectRow(1, 0, false);
        QTest::mouseClick(editor->pickerview()->doneButton(), Qt::LeftButton);

        tapRow(editor->DataTableview(), editor->indexPathOfEditType(CarInfoEditViewController::LinkManRow));
        ChooseLinkManViewController *contacts = nullptr;
        QTRY_VERIFY((contacts = qobject_cast<ChooseLinkManViewController *>(m_nav->topViewController())) &&
                    contacts->view()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(
            contacts->ListTableView()->isVisible() && contacts->ListTableView()->numberOfRows(0) > 0, 10000);
        if (contacts->id_1().isEmpty() && contacts->id_2().isEmpty())
            tapRow(contacts->ListTableView(), ui::IndexPath(0, 0));
        QTest::mouseClick(contacts->confirmBar(), Qt::LeftButton);
        QVERIFY(settle(editor));
    }

    std::unique_ptr<SimHarness> m_harness;
    ui::NavigationController *m_nav = nullptr;
};

QTEST_MAIN(tst_EditorEndToEnd)
#include "tst_EditorEndToEnd.moc"
