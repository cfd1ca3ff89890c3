// The contact list, the contact screen and the new-contact form against the local service:
// loading, the form's checks (nothing is sent when one breaks), saving, refusals with and
// without a message and a dead service (the list keeps what the service holds), the "无"
// placeholder that is never saved, the limit of ten, and the editor's remembered contacts.
#include "AccountFixture.h"

#include "shell/account/ContactInfoCell.h"
#include "shell/account/ContactInfoViewController.h"
#include "shell/account/ContactsViewController.h"
#include "shell/account/NewContactViewController.h"

#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "sim/SimContactBook.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/TextField.h"
#include "ui/ViewTree.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>

namespace {
// The dealership id under which seedContacts writes and storedContact reads the service's
// contacts.
const QString DemoDvaId = QStringLiteral("20481");
const QString EditRoute = QStringLiteral("linkman/edit.api");
const QString ListRoute = QStringLiteral("linkman/getlist.api");
// Texts shown when a save's answer is lost; tests compare both the saveFinished message and the
// toast against them.
const QString EditUnknownText = QStringLiteral("结果未知,请在联系人列表中查看是否已修改");
const QString NewContactUnknownText = QStringLiteral("结果未知,正在按服务器重新加载联系人列表");

sim::DealerSim &service()
{
    // Only valid between initTestCase and cleanupTestCase, while the shared harness exists.
    return accountHarness()->sim();
}

// The service stores the next contact change, then its answer is lost: held (and released by
// releaseIfHeld as a 503) or replaced by a gateway's 502.
void loseNextEditAnswer(bool held)
{
    // In both cases the change is applied on the service first, so only what reaches the app
    // differs: a held request or an HTML 502.
    service().failNext(EditRoute,
                       held ? sim::SimFault::actThenHold()
                            : sim::SimFault::actThenReply(502, QByteArrayLiteral("<html>502</html>"),
                                                          QByteArrayLiteral("text/html")));
}

// Lets a held answer go once the service holds it; true when there was nothing to wait for.
bool releaseIfHeld(bool held)
{
    // Without a hold there is nothing to release, so the caller goes on at once.
    if (!held)
        return true;
    // Waits for exactly one held request. Returning false makes the caller fail here instead of
    // waiting for a saveFinished that a forever-held request would never bring.
    if (!QTest::qWaitFor([] { return service().heldCount() == 1; }, LongWaitMs))
        return false;
    service().releaseHeld();
    return true;
}

// Builds a contact with the keys the service stores; an empty QString stands for a missing mobile
// or WeChat.
QJsonObject contact(const QString &id, const QString &name, const QString &mobile, const QString &weChat)
{
    return QJsonObject{{QStringLiteral("DVLId"), id},
                       {QStringLiteral("LinkmanName"), name},
                       {QStringLiteral("LinkmanMobile"), mobile},
                       {QStringLiteral("WebChatCode"), weChat}};
}

// The demo dealership's contacts on the service, as each test starts.
QJsonArray seedContacts(int count = 3)
{
    // Three fixed contacts; the third has no WeChat, which the placeholder test depends on.
    QJsonArray contacts{
        contact(QStringLiteral("9001"), QStringLiteral("王磊"), QStringLiteral("13801012345"),
                QStringLiteral("wanglei_hxd")),
        contact(QStringLiteral("9002"), QStringLiteral("李娜"), QStringLiteral("13911223344"),
                QStringLiteral("lina8866")),
        contact(QStringLiteral("9003"), QStringLiteral("张伟"), QStringLiteral("13699887766"), QString())};
    // Pads up to count with generated contacts. For count 10, i runs 3 to 9, giving ids 9103 to
    // 9109 and mobiles such as "1380000" plus "0003", eleven digits, so every padded mobile passes
    // the form's check.
    for (int i = int(contacts.size()); i < count; ++i)
        contacts.append(contact(QString::number(9100 + i), QStringLiteral("销售%1").arg(i),
                                QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')), QString()));
    // Trims when count is below three; count 1 leaves only 9001.
    while (contacts.size() > count)
        contacts.removeLast();
    // Replaces what the service holds for DemoDvaId, so each test starts from exactly this array.
    sim::SimContactBook(service().store()).setContactsOf(DemoDvaId, contacts);
    return contacts;
}

QJsonObject storedContact(const QString &id)
{
    // Linear search by DVLId; an absent id returns an empty object, whose values read as empty
    // strings.
    for (const QJsonValue &v : sim::SimContactBook(service().store()).contactsOf(DemoDvaId))
        if (v.toObject().value(QStringLiteral("DVLId")).toString() == id)
            return v.toObject();
    return {};
}

QStringList listedNames(ContactsViewController *list)
{
    QStringList names;
    // Reads the list's model rather than its table cells, so it shows what the controller holds
    // after a load.
    for (const AdressListBeanPtr &c : list->contactsArray())
        names.append(c->LinkmanName());
    return names;
}

ContactsViewController *openList(AccountStack &stack)
{
    auto *list = new ContactsViewController;
    // The spy is made before the push, since the load can finish while the screen is pushed.
    // contactsLoaded also fires for failed loads, which is why the failed-load tests still get a
    // list back.
    QSignalSpy loaded(list, &ContactsViewController::contactsLoaded);
    stack.push(list);
    // nullptr only when no load finished within LongWaitMs.
    if (!loaded.wait(LongWaitMs))
        return nullptr;
    return list;
}

// Opens the contact of a row in edit mode.
ContactInfoViewController *editRow(AccountStack &stack, ContactsViewController *list, int row)
{
    list->infoTableView()->tapRow(ui::IndexPath(0, row));
    // The cast yields nullptr when the tap pushed no contact screen; edit mode is requested only
    // on a real screen.
    auto *screen = qobject_cast<ContactInfoViewController *>(stack.top());
    if (screen)
        screen->editContactInfo();
    return screen;
}

// Opens the new-contact form over the list; nullptr when it did not come.
NewContactViewController *openNewContactForm(AccountStack &stack, ContactsViewController *list)
{
    list->addNewContact();
    // The form is presented asynchronously, so the wait polls until something is presented.
    if (!QTest::qWaitFor([&] { return stack.nav->presentedViewController() != nullptr; }, LongWaitMs))
        return nullptr;
    auto *presented = qobject_cast<ui::NavigationController *>(stack.nav->presentedViewController());
    // The form sits on top of a presented navigation controller; any other presented controller
    // gives nullptr.
    return presented ? qobject_cast<NewContactViewController *>(presented->topViewController()) : nullptr;
}

void type(ui::TextField *field, const QString &text)
{
    field->clear();
    field->setText(text);
}

// Cells 0, 1 and 2 hold name, mobile and WeChat on both the contact screen and the new-contact
// form.
template<typename Screen>
void fill(Screen *screen, const QString &name, const QString &mobile, const QString &weChat)
{
    type(screen->cellAt(0)->textField(), name);
    type(screen->cellAt(1)->textField(), mobile);
    type(screen->cellAt(2)->textField(), weChat);
}

template<typename Screen>
bool saveAndWait(Screen *screen, QString *message = nullptr)
{
    // saveFinished carries a success flag and the shown message; only the first emission is read.
    QSignalSpy finished(screen, &Screen::saveFinished);
    screen->doneButtonPressed();
    // A timeout also returns false, before any message is written.
    if (!finished.wait(LongWaitMs))
        return false;
    if (message)
        *message = finished.first().at(1).toString();
    return finished.first().at(0).toBool();
}
} // namespace

class tst_ContactScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The harness pointer lives in AccountFixture so its helpers and service() reach the same
        // simulator.
        accountHarness() = new SimHarness;
        QVERIFY2(accountHarness()->start(), qPrintable(accountHarness()->errorString()));
    }
    void cleanupTestCase() { delete accountHarness(); }
    void init()
    {
        // Runs before every row: an unused fault or a change stored by an earlier test would
        // otherwise leak into the next.
        service().clearFaults();
        seedContacts();
    }

    void theListShowsTheServicesContacts()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        QCOMPARE(list->title(), QStringLiteral("联系人"));
        QCOMPARE(listedNames(list), QStringList({"王磊", "李娜", "张伟"}));
        // A successful load makes the table visible, the opposite of the failed-load cases below.
        QVERIFY(!ui::isHidden(list->infoTableView()));
        QCOMPARE(list->infoTableView()->cellForRow(ui::IndexPath(0, 1))->textLabel()->text(),
                 QStringLiteral("李娜"));
    }

    void aFailedFirstLoadKeepsTheTableHidden_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with Msg") << int(sim::SimFault::Refusal) << "账户已停用";
        // An empty message means no toast text is checked for this row.
        QTest::newRow("refused without Msg") << int(sim::SimFault::RefusalWithoutMsg) << "";
        QTest::newRow("server error") << int(sim::SimFault::Empty500) << "获取联系人失败,请检查网络";
    }
    void aFailedFirstLoadKeepsTheTableHidden()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // The row's message replaces the fault's text.
        sim::SimFault f = sim::SimFault::of(sim::SimFault::Kind(fault));
        f.message = message;
        service().failNext(ListRoute, f);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        QVERIFY(list->contactsArray().isEmpty());
        QVERIFY(ui::isHidden(list->infoTableView()));
        if (!message.isEmpty())
            QVERIFY2(ToastRecord::texts().contains(message),
                     qPrintable(ToastRecord::texts().join(QLatin1Char('|'))));
    }

    void aDeadServiceLeavesTheListHidden()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // Listening on a free local port and closing it gives an address where connections are
        // refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        Settings::setOverride(Settings::DealerApiHost, QStringLiteral("127.0.0.1:%1").arg(port));
        ContactsViewController *list = openList(stack);
        // The host is restored before any check, so a failing QVERIFY cannot leave later tests
        // pointed at the closed port.
        Settings::setOverride(Settings::DealerApiHost, accountHarness()->hostText());
        QVERIFY(list);
        QVERIFY(ui::isHidden(list->infoTableView()));
        // A dead service gets the same text as the server-error row.
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("获取联系人失败,请检查网络")));
    }

    void theFormsChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("weChat");
        QTest::addColumn<QString>("message"); // empty: passes and is saved
        // Rows fix the limits. The name allows five characters and fails at six. The mobile needs
        // eleven characters starting with 1, with digits not checked. WeChat allows thirty. An
        // empty name passes; an empty mobile fails.
        QTest::newRow("name of 5") << "欧阳小明a"
                                   << "13800000000"
                                   << ""
                                   << "";
        QTest::newRow("name of 6") << "欧阳小明ab"
                                   << "13800000000"
                                   << ""
                                   << "联系人名称过长";
        QTest::newRow("empty name") << ""
                                    << "13800000000"
                                    << ""
                                    << "";
        QTest::newRow("11 from 1, not digits") << "王"
                                               << "1abcdefghij"
                                               << ""
                                               << "";
        QTest::newRow("10 characters") << "王"
                                       << "1380000000"
                                       << ""
                                       << "联系人电话格式不正确";
        QTest::newRow("12 characters") << "王"
                                       << "138000000000"
                                       << ""
                                       << "联系人电话格式不正确";
        QTest::newRow("not from 1") << "王"
                                    << "23800000000"
                                    << ""
                                    << "联系人电话格式不正确";
        QTest::newRow("empty mobile") << "王"
                                      << ""
                                      << ""
                                      << "联系人电话格式不正确";
        QTest::newRow("WeChat of 30") << "王"
                                      << "13800000000" << QString(30, QLatin1Char('w')) << "";
        QTest::newRow("WeChat of 31") << "王"
                                      << "13800000000" << QString(31, QLatin1Char('w')) << "微信号格式不正确";
        // The last two rows break several checks at once; only the first check's toast appears,
        // fixing the order name, mobile, WeChat.
        QTest::newRow("name before mobile") << "欧阳小明ab"
                                            << "" << QString(31, QLatin1Char('w')) << "联系人名称过长";
        QTest::newRow("mobile before WeChat")
            << "王"
            << "" << QString(31, QLatin1Char('w')) << "联系人电话格式不正确";
    }
    void theFormsChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, mobile);
        QFETCH(QString, weChat);
        QFETCH(QString, message);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        ContactInfoViewController *screen = editRow(stack, list, 0);
        QVERIFY(screen && screen->isEditing());
        fill(screen, name, mobile, weChat);
        // The request count is taken before pressing done; an unchanged count proves a failed
        // check sent nothing.
        const int sent = service().requestCount(EditRoute);
        if (!message.isEmpty()) {
            ToastRecord::clear();
            screen->doneButtonPressed();
            QCOMPARE(ToastRecord::texts(), QStringList{message});
            QCOMPARE(service().requestCount(EditRoute), sent);
            // A failed check leaves the screen in edit mode with the typing in place.
            QVERIFY(screen->isEditing());
            return;
        }
        QString shown;
        QVERIFY(saveAndWait(screen, &shown));
        QCOMPARE(shown, QStringLiteral("修改联系人成功"));
        // Row 0 is contact 9001, so the stored record must carry exactly the typed values.
        const QJsonObject stored = storedContact(QStringLiteral("9001"));
        QCOMPARE(stored.value(QStringLiteral("LinkmanName")).toString(), name);
        QCOMPARE(stored.value(QStringLiteral("LinkmanMobile")).toString(), mobile);
        QCOMPARE(stored.value(QStringLiteral("WebChatCode")).toString(), weChat);
    }

    // A saved change reaches the service, the screen leaves and the list reloads with it.
    void savingAChangeReloadsTheList()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        ContactInfoViewController *screen = editRow(stack, list, 1);
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("李娜"));
        // "&" and "=" would split a query-string field if sent unencoded; finding them whole in
        // the stored record shows they arrive intact.
        fill(screen, QStringLiteral("李 & 娜"), QStringLiteral("13911223355"), QStringLiteral("a&b=c"));
        // The spy is made before saving, since the reload follows the save.
        QSignalSpy reloaded(list, &ContactsViewController::contactsLoaded);
        QVERIFY(saveAndWait(screen));
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("修改联系人成功")));
        QVERIFY(reloaded.wait(LongWaitMs));
        // The contact screen leaves the stack, so the list ends on top.
        QTRY_COMPARE_WITH_TIMEOUT(stack.top(), list, LongWaitMs);
        QCOMPARE(storedContact(QStringLiteral("9002")).value(QStringLiteral("LinkmanName")).toString(),
                 QStringLiteral("李 & 娜"));
        QCOMPARE(storedContact(QStringLiteral("9002")).value(QStringLiteral("WebChatCode")).toString(),
                 QStringLiteral("a&b=c"));
        QCOMPARE(listedNames(list), QStringList({"王磊", "李 & 娜", "张伟"}));
    }

    // A save answered while another screen lies over the contact screen: the contact screen
    // leaves with it, and the list is on top.
    void aSaveAnsweredUnderAnotherScreenLeavesWithIt()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        ContactInfoViewController *screen = editRow(stack, list, 1);
        QVERIFY(screen);
        fill(screen, QStringLiteral("李娜"), QStringLiteral("13911223355"), QStringLiteral("lina8866"));
        // If a check returns early, the guard releases the held request so the next test does not
        // start with one pending. It is dismissed just before the planned release.
        auto release = qScopeGuard([] { service().releaseHeld(); });
        service().failNext(EditRoute, sim::SimFault::holdThenAnswer());
        QSignalSpy finished(screen, &ContactInfoViewController::saveFinished);
        screen->doneButtonPressed();
        QTRY_COMPARE_WITH_TIMEOUT(service().heldCount(), 1, LongWaitMs);
        // The cover is pushed while the service still holds the save, so the answer arrives with
        // another screen on top.
        auto *cover = stack.push(new ui::ViewController);
        QTRY_VERIFY_WITH_TIMEOUT(cover->isVisible(), LongWaitMs);
        release.dismiss();
        service().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
        QVERIFY(finished.first().at(0).toBool());
        QTRY_COMPARE_WITH_TIMEOUT(stack.top(), list, LongWaitMs);
        // Both the cover and the contact screen left, leaving two controllers on the stack.
        QCOMPARE(stack.nav->viewControllers().size(), 2);
    }

    // A refused or failed save keeps the dealer's typing on screen, and the list and the shown
    // record as the service holds them; "取消" then shows the stored values.
    void aFailedSaveChangesNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with Msg") << int(sim::SimFault::Refusal) << "联系人已被删除";
        QTest::newRow("refused without Msg")
            << int(sim::SimFault::RefusalWithoutMsg) << "编辑联系人失败,请重试";
        // The change may have been stored: the result is unknown.
        QTest::newRow("server error with text") << int(sim::SimFault::Html500) << EditUnknownText;
        // -1 means no fault: the save goes to a closed port instead.
        QTest::newRow("no answer") << -1 << "编辑联系人失败,请重试";
    }
    void aFailedSaveChangesNothing()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        ContactInfoViewController *screen = editRow(stack, list, 0);
        QVERIFY(screen);
        fill(screen, QStringLiteral("王小磊"), QStringLiteral("13800001111"), QStringLiteral("wxl"));
        if (fault >= 0) {
            sim::SimFault f = sim::SimFault::of(sim::SimFault::Kind(fault));
            // Only Refusal gets the row's text. For the other rows the message is the one the app
            // chooses itself, such as its fallback when the refusal carries none.
            if (fault == int(sim::SimFault::Refusal))
                f.message = message;
            service().failNext(EditRoute, f);
        } else {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            Settings::setOverride(Settings::DealerApiHost, QStringLiteral("127.0.0.1:%1").arg(port));
        }
        QString shown;
        const bool ok = saveAndWait(screen, &shown);
        // The host is restored before the checks, as in aDeadServiceLeavesTheListHidden.
        Settings::setOverride(Settings::DealerApiHost, accountHarness()->hostText());
        QVERIFY(!ok);
        QCOMPARE(shown, message);
        QCOMPARE(stack.top(), screen);
        QVERIFY(screen->isEditing());
        QCOMPARE(screen->cellAt(0)->textField()->text(), QStringLiteral("王小磊"));
        // Nothing the service did not store shows anywhere.
        QCOMPARE(listedNames(list), QStringList({"王磊", "李娜", "张伟"}));
        // The screen's record still holds the stored values, not the typing.
        QCOMPARE(screen->contactInfo()->LinkmanName(), QStringLiteral("王磊"));
        QCOMPARE(screen->contactInfo()->DVLId(), QStringLiteral("9001"));
        // Cancel leaves edit mode and the labels show the stored record again.
        screen->cancelButtonPressed();
        QVERIFY(!screen->isEditing());
        QCOMPARE(screen->cellAt(0)->detailTextLabel()->text(), QStringLiteral("王磊"));
        QCOMPARE(screen->cellAt(2)->detailTextLabel()->text(), QStringLiteral("wanglei_hxd"));
    }

    // The service stores the change, then its answer is lost (a gateway's 502, or held and then
    // 503): the screen says the result is unknown and keeps the typing in edit mode, and the list
    // behind it loads what the service holds, where the dealer finds the change.
    void aChangeWhoseAnswerWasLostReloadsTheList_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("502") << false;
        QTest::newRow("held then 503") << true;
    }
    void aChangeWhoseAnswerWasLostReloadsTheList()
    {
        QFETCH(bool, held);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        ContactInfoViewController *screen = editRow(stack, list, 0);
        QVERIFY(screen);
        fill(screen, QStringLiteral("王小磊"), QStringLiteral("13800001111"), QStringLiteral("wxl"));
        // Set before pressing done, so this very save is the one whose answer is lost.
        loseNextEditAnswer(held);
        QSignalSpy reloaded(list, &ContactsViewController::contactsLoaded);
        QSignalSpy finished(screen, &ContactInfoViewController::saveFinished);
        screen->doneButtonPressed();
        QVERIFY(releaseIfHeld(held));
        // QTRY on the size rather than wait(), because the signal may already have come while
        // releaseIfHeld ran.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
        QVERIFY(!finished.first().at(0).toBool());
        QCOMPARE(finished.first().at(1).toString(), EditUnknownText);
        QVERIFY(ToastRecord::texts().contains(EditUnknownText));
        QCOMPARE(stack.top(), screen);
        QVERIFY(screen->isEditing());
        QCOMPARE(screen->cellAt(0)->textField()->text(), QStringLiteral("王小磊"));
        // The reload after the unknown result succeeds and shows the changed name, which the
        // service stored although its answer was lost.
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.size(), 1, LongWaitMs);
        QVERIFY(reloaded.first().at(0).toBool());
        QCOMPARE(listedNames(list), QStringList({"王小磊", "李娜", "张伟"}));
    }

    // "无" stands for a missing value on screen; saving the contact unchanged stores nothing for it.
    void thePlaceholderIsNeverSaved()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        // Row 2 is contact 9003, seeded without a WeChat.
        list->infoTableView()->tapRow(ui::IndexPath(0, 2));
        auto *screen = qobject_cast<ContactInfoViewController *>(stack.top());
        QVERIFY(screen);
        QVERIFY(screen->cellAt(2));
        QCOMPARE(screen->cellAt(2)->detailTextLabel()->text(), QStringLiteral("无"));
        // In view mode the text field is hidden and the label shows the placeholder.
        QVERIFY(ui::isHidden(screen->cellAt(2)->textField()));
        screen->editContactInfo();
        ui::TextField *weChat = screen->cellAt(2)->textField();
        QVERIFY(!ui::isHidden(weChat));
        // Edit mode leaves the field empty with the placeholder as hint, so an unchanged save
        // sends an empty value.
        QVERIFY(weChat->text().isEmpty());
        QCOMPARE(weChat->placeholderText(), QStringLiteral("无"));
        // The mobile field asks for a number pad.
        QCOMPARE(screen->cellAt(1)->textField()->keyboardType(), ui::TextField::KeyboardType::NumberPad);
        QVERIFY(saveAndWait(screen));
        QCOMPARE(storedContact(QStringLiteral("9003")).value(QStringLiteral("WebChatCode")).toString(),
                 QString());
    }

    void aContactWithoutMobileCannotBeSavedUnchanged()
    {
        // Reseeds, then blanks 9003's mobile directly in the service store.
        seedContacts();
        QJsonArray contacts = sim::SimContactBook(service().store()).contactsOf(DemoDvaId);
        contacts[2] = contact(QStringLiteral("9003"), QStringLiteral("张伟"), QString(), QString());
        sim::SimContactBook(service().store()).setContactsOf(DemoDvaId, contacts);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        ContactInfoViewController *screen = editRow(stack, list, 2);
        QVERIFY(screen);
        ToastRecord::clear();
        // An unchanged contact is still checked; the empty stored mobile fails like the "empty
        // mobile" row.
        screen->doneButtonPressed();
        QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("联系人电话格式不正确")});
    }

    void cancelDropsTheTyping()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        ContactInfoViewController *screen = editRow(stack, list, 0);
        QVERIFY(screen);
        fill(screen, QStringLiteral("别人"), QStringLiteral("13000000000"), QStringLiteral("x"));
        screen->cancelButtonPressed();
        screen->editContactInfo();
        QCOMPARE(screen->cellAt(0)->textField()->text(), QStringLiteral("王磊"));
        QCOMPARE(screen->cellAt(1)->textField()->text(), QStringLiteral("13801012345"));
    }

    void editingNeedsTheRight()
    {
        // Signed in as "demo2", the account this test expects to lack the editing right.
        AccountStack stack(QStringLiteral("demo2"));
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        list->infoTableView()->tapRow(ui::IndexPath(0, 0));
        auto *screen = qobject_cast<ContactInfoViewController *>(stack.top());
        QVERIFY(screen);
        ToastRecord::clear();
        screen->editContactInfo();
        QVERIFY(!screen->isEditing());
        // Neither refusal shows a toast, and no form is presented.
        QVERIFY(ToastRecord::texts().isEmpty()); // says nothing
        list->addNewContact();
        QVERIFY(!stack.nav->presentedViewController());
    }

    void atMostTenContacts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("opens");
        // Nine contacts still allow a new one; at ten the form does not open and a toast appears.
        QTest::newRow("9") << 9 << true;
        QTest::newRow("10") << 10 << false;
    }
    void atMostTenContacts()
    {
        QFETCH(int, count);
        QFETCH(bool, opens);
        seedContacts(count);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        QCOMPARE(list->contactsArray().size(), count);
        list->addNewContact();
        // Waits only when the form should open; a refusal is expected at once.
        if (opens)
            QTRY_VERIFY_WITH_TIMEOUT(stack.nav->presentedViewController(), LongWaitMs);
        QCOMPARE(bool(stack.nav->presentedViewController()), opens);
        QCOMPARE(ToastRecord::texts().contains(QStringLiteral("联系人不得多于10个")), !opens);
    }

    void aNewContactIsCreated()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        NewContactViewController *form = openNewContactForm(stack, list);
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("新建联系人"));
        QVERIFY(!form->backButton());
        QTRY_VERIFY_WITH_TIMEOUT(form->cellAt(0)->textField()->hasFocus(), LongWaitMs);
        fill(form, QStringLiteral("陈晨"), QStringLiteral("13722223333"), QString());
        QSignalSpy reloaded(list, &ContactsViewController::contactsLoaded);
        QVERIFY(saveAndWait(form));
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("新建联系人成功")));
        QVERIFY(reloaded.wait(LongWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!stack.nav->presentedViewController(), LongWaitMs);
        QCOMPARE(listedNames(list), QStringList({"王磊", "李娜", "张伟", "陈晨"}));
        // A new contact is sent with DVLId=0 in the request's query string.
        QVERIFY(service().lastRequest(EditRoute).target.contains(QByteArrayLiteral("DVLId=0&")));
    }

    void aRefusedNewContactSaysItFailed()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        NewContactViewController *form = openNewContactForm(stack, list);
        QVERIFY(form);
        fill(form, QStringLiteral("陈晨"), QStringLiteral("13722223333"), QString());
        // The refusal carries its own text, yet the form shows its fixed failure message instead.
        service().failNext(EditRoute, sim::SimFault::refusal(QStringLiteral("联系人不得多于10个")));
        QString shown;
        QVERIFY(!saveAndWait(form, &shown));
        QCOMPARE(shown, QStringLiteral("新建联系人失败"));
        // After a refusal the form stays presented, and only cancel closes it.
        QVERIFY(stack.nav->presentedViewController());
        QCOMPARE(listedNames(list), QStringList({"王磊", "李娜", "张伟"}));
        form->cancelButtonPressed();
        QTRY_VERIFY_WITH_TIMEOUT(!stack.nav->presentedViewController(), LongWaitMs);
    }

    // The service stores the new contact, then its answer is lost (a gateway's 502, or held and
    // then 503): the form says the result is unknown, leaves, and the list loads what the
    // service holds, so the dealer sees the contact instead of adding it a second time.
    void aNewContactWhoseAnswerWasLostShowsInTheList_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("502") << false;
        QTest::newRow("held then 503") << true;
    }
    void aNewContactWhoseAnswerWasLostShowsInTheList()
    {
        QFETCH(bool, held);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        NewContactViewController *form = openNewContactForm(stack, list);
        QVERIFY(form);
        fill(form, QStringLiteral("陈晨"), QStringLiteral("13722223333"), QString());
        loseNextEditAnswer(held);
        // Exactly one more edit request afterwards shows that the app reloads the list rather than
        // sending the contact again.
        const int edits = service().requestCount(EditRoute);
        QSignalSpy reloaded(list, &ContactsViewController::contactsLoaded);
        QSignalSpy finished(form, &NewContactViewController::saveFinished);
        form->doneButtonPressed();
        QVERIFY(releaseIfHeld(held));
        QVERIFY(finished.wait(LongWaitMs));
        QVERIFY(!finished.first().at(0).toBool());
        QCOMPARE(finished.first().at(1).toString(), NewContactUnknownText);
        QVERIFY(ToastRecord::texts().contains(NewContactUnknownText));
        QVERIFY(reloaded.wait(LongWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!stack.nav->presentedViewController(), LongWaitMs);
        QCOMPARE(listedNames(list), QStringList({"王磊", "李娜", "张伟", "陈晨"}));
        QCOMPARE(service().requestCount(EditRoute), edits + 1);
    }

    // A saved contact leaves the listing editor's remembered contacts; the other one stays.
    void aSavedContactIsForgottenByTheEditor_data()
    {
        QTest::addColumn<QJsonValue>("remembered");
        QTest::addColumn<QJsonValue>("after");
        const QJsonObject wang{{QStringLiteral("linkmanid"), QStringLiteral("9001")},
                               {QStringLiteral("linkmanname"), QStringLiteral("王磊")}};
        const QJsonObject li{{QStringLiteral("linkmanid"), QStringLiteral("9002")},
                             {QStringLiteral("linkmanname"), QStringLiteral("李娜")}};
        QTest::newRow("one of two") << QJsonValue(QJsonArray{li, wang}) << QJsonValue(QJsonArray{li});
        // Every copy of the saved contact's entry is removed, leaving an empty array.
        QTest::newRow("with a copy") << QJsonValue(QJsonArray{wang, wang}) << QJsonValue(QJsonArray{});
        QTest::newRow("not remembered") << QJsonValue(QJsonArray{li}) << QJsonValue(QJsonArray{li});
        // With nothing stored under the key, nothing is written either, and it stays undefined.
        QTest::newRow("nothing remembered")
            << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined);
    }
    void aSavedContactIsForgottenByTheEditor()
    {
        QFETCH(QJsonValue, remembered);
        QFETCH(QJsonValue, after);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        const QString key = QStringLiteral("demoDefaultLinkManArray");
        UserDefaults::standardUserDefaults().setObject(remembered, key);
        ContactsViewController *list = openList(stack);
        QVERIFY(list);
        ContactInfoViewController *screen = editRow(stack, list, 0);
        QVERIFY(screen);
        // Saving row 0 is contact 9001, the entry expected to leave the remembered array.
        QVERIFY(saveAndWait(screen));
        QCOMPARE(UserDefaults::standardUserDefaults().objectForKey(key), after);
    }
};

QTEST_MAIN(tst_ContactScreens)
#include "tst_ContactScreens.moc"
