// The account side's gallery: each screen as the dealer sees it, with the local service's demo
// data, empty and failed, saved to build/gallery/account_*.png.
#include "AccountFixture.h"

#include "shell/account/AccountInfoViewController.h"
#include "shell/account/CompanyInfoViewController.h"
#include "shell/account/ContactInfoCell.h"
#include "shell/account/ContactInfoViewController.h"
#include "shell/account/ContactsViewController.h"
#include "shell/account/CustomIOS7AlertView.h"
#include "shell/account/SetViewController.h"
#include "shell/account/WeidianViewController.h"

#include "platform/Folders.h"
#include "platform/UserDefaults.h"
#include "sim/SimContactBook.h"
#include "tests/support/HitTargets.h"
#include "tests/support/Stillness.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/FakeWebView.h"
#include "ui/Snapshot.h"
#include "ui/TextField.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

namespace {
// Waits until the window is still, saves it as "account_<name>", then checks three things: the
// file was written, it is larger than 1000 bytes, and no hit target is covered. A failed check
// returns only from this helper, so the calling test function goes on to its later steps.
void shoot(AccountStack &stack, const QString &name)
{
    QVERIFY(waitUntilStill(stack.window.get())); // fades and slides have finished
    const QString path = ui::Snapshot::save(stack.window.get(), QStringLiteral("account_") + name);
    QVERIFY2(!path.isEmpty(), qPrintable(name));
    QVERIFY(QFileInfo(path).size() > 1000);
    QVERIFY_NOTHING_COVERED(stack.window.get());
}

// The spy is attached before the push, so a load that completes during the push is still seen. The
// wait's result is not checked, so a list whose load fails (as in contactsFailed) is still
// returned, after at most LongWaitMs.
ContactsViewController *openList(AccountStack &stack)
{
    auto *list = new ContactsViewController;
    QSignalSpy loaded(list, &ContactsViewController::contactsLoaded);
    stack.push(list);
    loaded.wait(LongWaitMs);
    return list;
}
} // namespace

// Each slot builds its own AccountStack and signs in before pushing a screen, so no screen state
// carries over between slots. Only the harness's service is shared across slots.
class tst_gallery_Account : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // accountHarness() hands out a reference to one pointer. The harness started here serves
        // every slot until cleanupTestCase deletes it.
        accountHarness() = new SimHarness;
        QVERIFY2(accountHarness()->start(), qPrintable(accountHarness()->errorString()));
    }
    void cleanupTestCase() { delete accountHarness(); }
    // Clears any failNext left unconsumed by a previous slot, so it cannot hit this slot's first
    // request.
    void init() { accountHarness()->sim().clearFaults(); }

    void accountPage()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        UserDefaults &d = UserDefaults::standardUserDefaults();
        // The stored start is one day ago and the end three days ahead, so the current time lies
        // inside the advertisement's window when the screen reads them.
        d.setObject(QJsonObject{{QStringLiteral("PicUrl"), QStringLiteral("http://127.0.0.1:1/pages/ad")}},
                    QStringLiteral("adinfo"));
        d.setString(QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                    QStringLiteral("startDate"));
        d.setString(QDateTime::currentDateTime().addDays(3).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                    QStringLiteral("endDate"));
        stack.push(new AccountInfoViewController);
        shoot(stack, QStringLiteral("info_new_activity"));
    }

    void accountPageLongNameNoActivity()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        UserDefaults &d = UserDefaults::standardUserDefaults();
        // Read, change and write back: only CompanyFullName is replaced, and every other field of
        // the signed-in account stays as sign-in stored it.
        QJsonObject account = d.dictionaryForKey(QStringLiteral("AccountContent"));
        account.insert(
            QStringLiteral("CompanyFullName"),
            QStringLiteral("北京恒信达二手车经纪有限公司朝阳区第一分公司暨华北区域二手车置换服务中心"));
        d.setObject(account, QStringLiteral("AccountContent"));
        // Without "adinfo" the screen has no advertisement to show.
        d.removeObjectForKey(QStringLiteral("adinfo"));
        auto *screen = stack.push(new AccountInfoViewController);
        // The tap comes before the shot, so the picture shows the screen after the cell at
        // IndexPath(0, 2) is tapped.
        screen->infoTableView()->tapRow(ui::IndexPath(0, 2));
        shoot(stack, QStringLiteral("info_long_name_no_activity"));
    }

    void accountPageWithoutRights()
    {
        // Signs in as demo2, whose Resource rights include one set to 0 in the service's data (see
        // secondDealership in tst_DealerSim).
        AccountStack stack(QStringLiteral("demo2"));
        QVERIFY(stack.signedIn);
        auto *screen = stack.push(new AccountInfoViewController);
        screen->infoTableView()->tapRow(ui::IndexPath(0, 1));
        shoot(stack, QStringLiteral("info_no_right"));
    }

    void companyPage()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        UserDefaults &d = UserDefaults::standardUserDefaults();
        QJsonObject account = d.dictionaryForKey(QStringLiteral("AccountContent"));
        account.insert(QStringLiteral("CompanyAddress"),
                       QStringLiteral("北京市朝阳区东四环中路旺角汽车文化广场B座二层201至216号展厅"));
        d.setObject(account, QStringLiteral("AccountContent"));
        stack.push(new CompanyInfoViewController);
        shoot(stack, QStringLiteral("company_filled"));
    }

    void companyPageEmpty()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // Replaces the whole account with an object holding only DVAId, so every other company
        // field the screen reads is absent.
        UserDefaults::standardUserDefaults().setObject(
            QJsonObject{{QStringLiteral("DVAId"), QStringLiteral("20481")}},
            QStringLiteral("AccountContent"));
        stack.push(new CompanyInfoViewController);
        shoot(stack, QStringLiteral("company_empty"));
    }

    void contacts()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        shoot(stack, QStringLiteral("contacts_filled"));

        list->infoTableView()->tapRow(ui::IndexPath(0, 2));
        shoot(stack, QStringLiteral("contact_view"));
        // The tapped row is expected to push a ContactInfoViewController. The cast yields null for
        // any other top screen, and the check then fails.
        auto *contact = qobject_cast<ContactInfoViewController *>(stack.top());
        QVERIFY(contact);
        contact->editContactInfo();
        shoot(stack, QStringLiteral("contact_edit"));
        // Puts the four-character "1380" into the field of cell 1 and presses done. The next shot
        // records how the screen answers that value.
        contact->cellAt(1)->textField()->setText(QStringLiteral("1380"));
        contact->doneButtonPressed();
        shoot(stack, QStringLiteral("contact_edit_refused_check"));
        // Popped without animation, so the list is on top again at once for addNewContact.
        stack.nav->popViewController(false);

        list->addNewContact();
        // The new-contact screen is presented rather than pushed. The shot waits until
        // presentedViewController is set.
        QTRY_VERIFY_WITH_TIMEOUT(stack.nav->presentedViewController(), LongWaitMs);
        shoot(stack, QStringLiteral("contact_new"));
    }

    void contactsFailed()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // The next linkman/getlist.api call answers HTTP 500 with an empty body. init clears it if
        // it is not consumed.
        accountHarness()->sim().failNext(QStringLiteral("linkman/getlist.api"), sim::SimFault::empty500());
        openList(stack);
        shoot(stack, QStringLiteral("contacts_failed"));
    }

    void contactsEmpty()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // Dealer 20481's contacts are kept, emptied in the store for this one load, then written
        // back at the end so later slots see the demo contacts.
        sim::SimContactBook book(accountHarness()->sim().store());
        const QJsonArray kept = book.contactsOf(QStringLiteral("20481"));
        book.setContactsOf(QStringLiteral("20481"), QJsonArray());
        openList(stack);
        shoot(stack, QStringLiteral("contacts_empty"));
        book.setContactsOf(QStringLiteral("20481"), kept);
    }

    void settings()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // 3 << 20 is 3,145,728 bytes. That is 3,145,728 / 1,048,576 = 3.00 MiB, which the screen
        // is expected to show as "3.00M".
        QDir().mkpath(Folders::cachesPath() + QStringLiteral("/ImageCache"));
        QFile f(Folders::cachesPath() + QStringLiteral("/ImageCache/a"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 << 20, 'x'));
        f.close();
        auto *screen = stack.push(new SetViewController);
        // Polled rather than read once, since the size text may be filled in only after the push.
        QTRY_COMPARE_WITH_TIMEOUT(screen->cacheSizeText(), QStringLiteral("3.00M"), LongWaitMs);
        shoot(stack, QStringLiteral("settings"));
        // The spy is attached before the tap, so a clear that finishes during tapRow is still
        // counted.
        QSignalSpy cleared(screen, &SetViewController::cacheCleared);
        screen->tableview()->tapRow(ui::IndexPath(0, 1));
        QVERIFY(cleared.wait(LongWaitMs));
        shoot(stack, QStringLiteral("settings_cleared"));
        screen->tableview()->tapRow(ui::IndexPath(0, 0));
        shoot(stack, QStringLiteral("settings_feedback"));
        // The feedback row opens one or more alert overlays. Button 0 of the last one is pressed
        // before the share row is tapped.
        const QList<CustomIOS7AlertView *> dialogs = stack.window->overlaysOf<CustomIOS7AlertView>();
        QVERIFY(!dialogs.isEmpty());
        dialogs.last()->customIOS7dialogButtonTouchUpInside(0);
        screen->tableview()->tapRow(ui::IndexPath(0, 2));
        shoot(stack, QStringLiteral("share_app"));
    }

    void microShop()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        auto *page = new WeidianViewController;
        // The address uses the harness's host, so it names the local service's /shop/20481 page.
        page->setWebUrl(QStringLiteral("http://%1/shop/20481").arg(accountHarness()->hostText()));
        page->setCompanyName(QStringLiteral("北京恒信达二手车经纪有限公司"));
        stack.push(page);
        // Shot before finishLoad, so it shows the page while the fake web view is still loading.
        shoot(stack, QStringLiteral("shop_loading"));
        qobject_cast<FakeWebView *>(page->webView())->finishLoad(true);
        shoot(stack, QStringLiteral("shop_guide"));
        page->dismissImage();
        page->clickMoreBtn();
        shoot(stack, QStringLiteral("shop_more"));
        // Clicks button 2 of the sheet that clickMoreBtn opened, then pops the page without
        // animation before the failed-load case.
        stack.window->overlaysOf<ui::ActionSheet>().last()->clickButton(2);
        stack.nav->popViewController(false);

        auto *failed = new WeidianViewController;
        failed->setWebUrl(QStringLiteral("http://127.0.0.1:1/shop/20481"));
        stack.push(failed);
        // finishLoad(false) ends the load as failed, whatever the address was.
        qobject_cast<FakeWebView *>(failed->webView())->finishLoad(false);
        shoot(stack, QStringLiteral("shop_failed"));
    }
};

QTEST_MAIN(tst_gallery_Account)
#include "tst_gallery_Account.moc"
