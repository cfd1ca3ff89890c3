// The account and company screens on a signed-in dealer's data: the latest-activity icon by
// the stored advertisement's dates, the rows guarded by rights, the header that grows with a
// long name, sign-out (which clears nothing), and the company values with their row sizes.
#include "AccountFixture.h"

#include "screens/PQLabel.h"
#include "shell/AdWebViewController.h"
#include "shell/account/AccountInfoViewController.h"
#include "shell/account/CompanyInfoCell.h"
#include "shell/account/CompanyInfoViewController.h"
#include "shell/account/ContactsViewController.h"

#include "platform/AnalyticsClient.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {
// Shifts the local time by the given minutes and formats it to the minute, so the seconds are
// dropped: at 10:00:30, minutesFromNow(-5) gives the 09:55 text. The multiplication is done in 64
// bits.
QString minutesFromNow(int minutes)
{
    return QDateTime::currentDateTime()
        .addSecs(qint64(minutes) * 60)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Writes the advertisement the screens read. "adinfo" always gets the fixed title. PicUrl is added
// only when picUrl is not Undefined, so Null, empty and numeric values are stored as given. Each
// of the three dates goes under its own top-level key.
void storeAdvertisement(const QJsonValue &picUrl, const QString &startDate, const QString &endDate,
                        const QString &lastDate)
{
    UserDefaults &d = UserDefaults::standardUserDefaults();
    QJsonObject ad{{QStringLiteral("adTitle"), QStringLiteral("五一车源推广季")}};
    if (!picUrl.isUndefined())
        ad.insert(QStringLiteral("PicUrl"), picUrl);
    d.setObject(ad, QStringLiteral("adinfo"));
    // The braced list deduces std::pair<QString, QString> entries, so the loop walks the three
    // keys with their values.
    for (const auto &[key, value] :
         {std::pair{QStringLiteral("startDate"), startDate}, std::pair{QStringLiteral("endDate"), endDate},
          std::pair{QStringLiteral("lastDate"), lastDate}}) {
        // A null QString means "absent", as with QString() in the data rows. The key is then
        // removed, so a date stored by an earlier case cannot decide this one. An empty but
        // non-null string would still be stored.
        if (value.isNull())
            d.removeObjectForKey(key);
        else
            d.setString(value, key);
    }
}

// Returns the cell at section 0, row r. The tests use row 0 for contacts, row 1 for the company
// and row 2 for the latest activity.
ui::TableViewCell *row(AccountInfoViewController *screen, int r)
{
    return screen->infoTableView()->cellForRow(ui::IndexPath(0, r));
}

// Reads, changes and writes back the whole AccountContent record, so the signed-in account's other
// fields stay. Inserting an empty QString stores an empty value rather than removing the key.
void setCompanyField(const QString &key, const QJsonValue &value)
{
    UserDefaults &d = UserDefaults::standardUserDefaults();
    QJsonObject account = d.dictionaryForKey(QStringLiteral("AccountContent"));
    account.insert(key, value);
    d.setObject(account, QStringLiteral("AccountContent"));
}

// Gathers every stored default and both stored secrets into one compact JSON text. Two snapshots
// are equal only if nothing stored changed. QJsonObject keeps its keys sorted, so the result does
// not depend on the order allKeys returns.
QByteArray signInSnapshot()
{
    QJsonObject all;
    UserDefaults &d = UserDefaults::standardUserDefaults();
    for (const QString &key : d.allKeys())
        all.insert(key, d.objectForKey(key));
    all.insert(QStringLiteral("<user>"), FreshHome::readSecret(SecretStore::LoginUserName));
    all.insert(QStringLiteral("<password>"), FreshHome::readSecret(SecretStore::LoginPassword));
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}
} // namespace

// Each case builds its own AccountStack and checks signedIn before it pushes any screen.
class tst_AccountInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One SimHarness serves all cases through the accountHarness() reference. A failed start stops
    // the run and reports the harness's error text.
    void initTestCase()
    {
        accountHarness() = new SimHarness;
        QVERIFY2(accountHarness()->start(), qPrintable(accountHarness()->errorString()));
    }
    // Runs once, after the last case.
    void cleanupTestCase() { delete accountHarness(); }

    // Row 2 gets "new_act1" only when all of these hold: PicUrl is present and not empty or null,
    // startDate has passed, endDate is still ahead, and lastDate is absent or earlier than the
    // start. Every other combination gives "new_act".
    void latestActivityIcon_data()
    {
        QTest::addColumn<QJsonValue>("picUrl");
        QTest::addColumn<QString>("startDate");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("lastDate");
        QTest::addColumn<QString>("image");
        const QJsonValue page(QStringLiteral("http://127.0.0.1:1/pages/ad"));
        // Both bounds lie a whole day from now, so the minute precision of the format cannot move
        // them across the present.
        const QString started = minutesFromNow(-60 * 24);
        const QString ahead = minutesFromNow(60 * 24);
        // lastDate is 48 h ago and the start 24 h ago, so the last opening came before this
        // advertisement began and the mark is still shown.
        QTest::newRow("new and current")
            << page << started << ahead << minutesFromNow(-60 * 48) << "new_act1";
        QTest::newRow("never opened") << page << started << ahead << QString() << "new_act1";
        // lastDate is 10 minutes ago, which is after the start 24 h ago, so the mark is gone.
        QTest::newRow("opened since it started")
            << page << started << ahead << minutesFromNow(-10) << "new_act";
        QTest::newRow("ended") << page << started << minutesFromNow(-5) << QString() << "new_act";
        QTest::newRow("no start date") << page << QString() << ahead << QString() << "new_act";
        QTest::newRow("no end date") << page << started << QString() << QString() << "new_act";
        // An endDate that does not parse in the stored format counts like a missing one.
        QTest::newRow("unreadable end date")
            << page << started << QStringLiteral("soon") << QString() << "new_act";
        QTest::newRow("no page") << QJsonValue(QJsonValue::Undefined) << started << ahead << QString()
                                 << "new_act";
        QTest::newRow("empty page") << QJsonValue(QString()) << started << ahead << QString() << "new_act";
        QTest::newRow("null page") << QJsonValue(QJsonValue::Null) << started << ahead << QString()
                                   << "new_act";
        // PicUrl is only checked for presence, emptiness and null, so a non-string value still
        // marks the row.
        QTest::newRow("a number counts as a page")
            << QJsonValue(7) << started << ahead << QString() << "new_act1";
    }
    // The advertisement is stored before the screen is pushed, so what is checked is what the
    // screen reads when it first appears. The icons of rows 0 and 1 stay fixed whatever the
    // advertisement holds.
    void latestActivityIcon()
    {
        QFETCH(QJsonValue, picUrl);
        QFETCH(QString, startDate);
        QFETCH(QString, endDate);
        QFETCH(QString, lastDate);
        QFETCH(QString, image);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        storeAdvertisement(picUrl, startDate, endDate, lastDate);
        auto *screen = stack.push(new AccountInfoViewController);
        QCOMPARE(row(screen, 2)->imageView()->imageName(), image);
        QCOMPARE(row(screen, 0)->imageView()->imageName(), QStringLiteral("img_lianxiren"));
        QCOMPARE(row(screen, 1)->imageView()->imageName(), QStringLiteral("img_gongsi"));
    }

    // Opening the page moves lastDate, and the icon turns at the next appearance; the event is
    // sent at every appearance, tapped or not.
    void openingTheActivityClearsItsMark()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // A start 60 minutes ago, an end 600 minutes ahead and no lastDate: the row starts marked.
        storeAdvertisement(QJsonValue(QStringLiteral("http://127.0.0.1:1/pages/ad")), minutesFromNow(-60),
                           minutesFromNow(600), QString());
        // Taken as a baseline because earlier cases may already have recorded this event.
        const qsizetype events =
            AnalyticsClient::instance()->events().count(QStringLiteral("clickNewActivity"));
        auto *screen = stack.push(new AccountInfoViewController);
        QCOMPARE(row(screen, 2)->imageView()->imageName(), QStringLiteral("new_act1"));
        screen->infoTableView()->tapRow(ui::IndexPath(0, 2));
        // The page pushed on tap takes its address and title from the stored advertisement.
        // backLoginView is false when the page is opened from this screen.
        auto *page = qobject_cast<AdWebViewController *>(stack.top());
        QVERIFY(page);
        QCOMPARE(page->webUrl(), QStringLiteral("http://127.0.0.1:1/pages/ad"));
        QCOMPARE(page->ADTitle(), QStringLiteral("五一车源推广季"));
        QVERIFY(!page->backLoginView());
        // Popping without animation makes the account screen appear again at once. That is when it
        // reads the moved lastDate and swaps the icon.
        stack.nav->popViewController(false);
        QCOMPARE(row(screen, 2)->imageView()->imageName(), QStringLiteral("new_act"));
        // Plus two: one for the first appearance and one for the return after the pop.
        QCOMPARE(AnalyticsClient::instance()->events().count(QStringLiteral("clickNewActivity")), events + 2);
    }

    void latestActivityWithoutAPage_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("nothing stored") << false;
        QTest::newRow("stored without PicUrl") << true;
    }
    // The dates are current in the stored case, so only the missing page can make the tap stay put
    // and show the "无最新活动" toast. In the other case only "adinfo" is removed; date keys left by
    // earlier cases stay in place.
    void latestActivityWithoutAPage()
    {
        QFETCH(bool, stored);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        if (stored)
            storeAdvertisement(QJsonValue(QJsonValue::Undefined), minutesFromNow(-60), minutesFromNow(60),
                               QString());
        else
            UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("adinfo"));
        auto *screen = stack.push(new AccountInfoViewController);
        screen->infoTableView()->tapRow(ui::IndexPath(0, 2));
        QCOMPARE(stack.top(), screen);
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("无最新活动")));
    }

    // A past advertisement still opens: the dates are not consulted on a tap.
    void anEndedActivityStillOpens()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // Both dates lie in the past (600 and 60 minutes ago), yet the pushed page is still
        // expected.
        storeAdvertisement(QJsonValue(QStringLiteral("http://127.0.0.1:1/pages/ad")), minutesFromNow(-600),
                           minutesFromNow(-60), QString());
        auto *screen = stack.push(new AccountInfoViewController);
        screen->infoTableView()->tapRow(ui::IndexPath(0, 2));
        QVERIFY(qobject_cast<AdWebViewController *>(stack.top()));
    }

    // "demo" may open both rows and "demo2" neither. An empty "opens" means the tap must leave the
    // screen on top and show the no-rights toast.
    void rowsAskForTheirRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("opens");
        QTest::newRow("contacts granted") << "demo" << 0 << "ContactsViewController";
        QTest::newRow("company granted") << "demo" << 1 << "CompanyInfoViewController";
        QTest::newRow("contacts refused") << "demo2" << 0 << "";
        QTest::newRow("company refused") << "demo2" << 1 << "";
    }
    void rowsAskForTheirRight()
    {
        QFETCH(QString, user);
        QFETCH(int, row);
        QFETCH(QString, opens);
        AccountStack stack(user);
        QVERIFY(stack.signedIn);
        auto *screen = stack.push(new AccountInfoViewController);
        screen->infoTableView()->tapRow(ui::IndexPath(0, row));
        if (opens.isEmpty()) {
            QCOMPARE(stack.top(), screen);
            QVERIFY(ToastRecord::texts().contains(QStringLiteral("您没有相应权限")));
        } else {
            // Compares the class name from the meta-object of the new top controller.
            QCOMPARE(QString::fromLatin1(stack.top()->metaObject()->className()), opens);
        }
    }

    // The header height with the stored name is measured first. The label inside the header is 36
    // smaller than it: a 100-high header gives a label of 10, 20, 300, 64.
    void theHeaderGrowsWithTheName()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        auto *screen = stack.push(new AccountInfoViewController);
        const qreal oneLine = screen->heightForHeader(screen->infoTableView(), 0);
        QVERIFY(screen->infoTableView()->headerView(0));
        auto *label = screen->infoTableView()->headerView(0)->findChild<PQLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("北京恒信达二手车经纪有限公司"));
        QCOMPARE(label->frame(), QRect(10, 20, 300, int(oneLine - 41 + 5)));

        setCompanyField(
            QStringLiteral("CompanyFullName"),
            QStringLiteral("北京恒信达二手车经纪有限公司朝阳区第一分公司暨华北区域二手车置换服务中心"));
        // A second screen is pushed after the change instead of measuring the first again. Its
        // header must be more than 15 taller, which shows the long name takes at least one more
        // line.
        auto *longer = stack.push(new AccountInfoViewController);
        QVERIFY(longer->heightForHeader(longer->infoTableView(), 0) > oneLine + 15);
        // The button stays where the screen puts it.
        QCOMPARE(longer->logOutButton()->frame(), QRect(15, 290, 290, 40));
        QCOMPARE(longer->logOutButton()->title(), QStringLiteral("退出登录"));
    }

    // Sign-out takes the presented stack away and leaves every stored value as it was.
    void signOutClearsNothing()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // Credentials are stored first, so a sign-out that cleared them would change the secret
        // entries of the snapshot.
        QVERIFY(FreshHome::storeCredentials(QStringLiteral("demo"), QStringLiteral("demo1234")));
        // The screen sits inside its own presented stack, so the test can check that sign-out
        // dismisses that stack from the root.
        auto *signedInStack = new ui::NavigationController(new ui::ViewController);
        stack.root->presentViewController(signedInStack, false);
        auto *screen = new AccountInfoViewController;
        signedInStack->pushViewController(screen, false);
        // The snapshot is taken after all setup, so only the sign-out itself could make the later
        // one differ.
        const QByteArray before = signInSnapshot();

        QSignalSpy signedOut(screen, &AccountInfoViewController::signedOut);
        QVERIFY(PhoneFixture::tap(screen->logOutButton()));
        QVERIFY(signedOut.wait(LongWaitMs));
        QVERIFY(!stack.root->presentedViewController());
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("成功退出登录")));
        QCOMPARE(signInSnapshot(), before);
    }

    void companyValuesAndIntroduction()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // An empty introduction must show the placeholder "无" in section 1.
        setCompanyField(QStringLiteral("CompanyIntroduction"), QString());
        UserDefaults &d = UserDefaults::standardUserDefaults();
        // Read back after setCompanyField, so the expected values below include the emptied
        // introduction.
        QJsonObject account = d.dictionaryForKey(QStringLiteral("AccountContent"));
        account.remove(QStringLiteral("FaxNum")); // a field the record lacks shows empty
        d.setObject(account, QStringLiteral("AccountContent"));

        auto *screen = stack.push(new CompanyInfoViewController);
        QCOMPARE(screen->title(), QStringLiteral("公司信息"));
        QCOMPARE(screen->titleArray(), QStringList({"名称", "简称", "所在城市", "所在地址", "邮编", "传真",
                                                    "联系方式", "主营品牌"}));
        // Index 5 is the fax, removed above, so it is expected as an empty string. The other seven
        // come straight from the record.
        const QStringList expected = {account.value(QStringLiteral("CompanyFullName")).toString(),
                                      account.value(QStringLiteral("CompanyShortName")).toString(),
                                      account.value(QStringLiteral("CityName")).toString(),
                                      account.value(QStringLiteral("CompanyAddress")).toString(),
                                      account.value(QStringLiteral("PostalCode")).toString(),
                                      QString(),
                                      account.value(QStringLiteral("Phone")).toString(),
                                      account.value(QStringLiteral("MajorBrand")).toString()};
        QCOMPARE(screen->dataArray(), expected);
        ui::TableView *table = screen->infoTableView();
        QCOMPARE(table->numberOfSections(), 2);
        QCOMPARE(screen->titleForHeader(table, 0), QStringLiteral("基本信息"));
        QCOMPARE(screen->titleForHeader(table, 1), QStringLiteral("公司简介"));
        auto *name = qobject_cast<CompanyInfoCell *>(table->cellForRow(ui::IndexPath(0, 0)));
        QVERIFY(name);
        QCOMPARE(name->textLabel()->text(), QStringLiteral("名称"));
        QCOMPARE(name->DataLabel()->text(), expected.first());

        // The introduction row is scrolled into view before its cell is fetched.
        table->scrollToRow(ui::IndexPath(1, 0), ui::TableView::PositionBottom, false);
        auto *intro = qobject_cast<CompanyInfoCell *>(table->cellForRow(ui::IndexPath(1, 0)));
        QVERIFY(intro);
        QCOMPARE(intro->DataLabel()->text(), QStringLiteral("无"));
        // The placeholder row keeps the single-line height of 44.
        QCOMPARE(screen->heightForRow(table, ui::IndexPath(1, 0)), 44.0);
    }

    void companyRowSizes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << "010-85201234" << false;
        QTest::newRow("long address")
            << "北京市朝阳区东四环中路旺角汽车文化广场B座二层201至216号展厅" << true;
    }
    // Row 3 of section 0 holds the address. A short value keeps height 44 with a right-aligned
    // label of 30 high. A value that wraps makes the row taller, and its left-aligned label fills
    // the row minus 7 above and below: a height of 74 gives 130, 7, 180, 60.
    void companyRowSizes()
    {
        QFETCH(QString, value);
        QFETCH(bool, wraps);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        setCompanyField(QStringLiteral("CompanyAddress"), value);
        auto *screen = stack.push(new CompanyInfoViewController);
        ui::TableView *table = screen->infoTableView();
        const qreal height = screen->heightForRow(table, ui::IndexPath(0, 3));
        auto *cell = qobject_cast<CompanyInfoCell *>(table->cellForRow(ui::IndexPath(0, 3)));
        QVERIFY(cell);
        QCOMPARE(cell->DataLabel()->text(), value);
        if (wraps) {
            QVERIFY(height > 44);
            QCOMPARE(cell->DataLabel()->frame(), QRect(130, 7, 180, int(height - 14)));
            QVERIFY(cell->DataLabel()->textAlignment() & Qt::AlignLeft);
            QCOMPARE(cell->height(), int(height));
        } else {
            QCOMPARE(height, 44.0);
            QCOMPARE(cell->DataLabel()->frame(), QRect(130, 7, 180, 30));
            QVERIFY(cell->DataLabel()->textAlignment() & Qt::AlignRight);
        }
    }
};

// Builds the application object and runs every private slot in order. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_AccountInfo)
#include "tst_AccountInfo.moc"
