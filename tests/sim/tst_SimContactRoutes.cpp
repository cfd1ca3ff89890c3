// The service's contacts (at most ten, added and changed by one operation, checked as the
// contact form checks them) and the description template.

#include "DealerFixture.h"

#include <QtTest>

using namespace simtest;

namespace {

// The list route takes only DVAID. The edit route takes the five fields that contact() builds.
const QString kList = QStringLiteral("linkman/getlist.api");
const QString kEdit = QStringLiteral("linkman/edit.api");

// Builds an edit query in a fixed field order. An id of "0" creates a contact and any other id
// names one to change, as the tests below show; dvaId defaults to the demo dealership.
Pairs contact(const QString &id, const QString &mobile, const QString &name, const QString &weChat,
              const QString &dvaId = kDemoDva)
{
    return {{QStringLiteral("DVLId"), id},
            {QStringLiteral("LinkmanMobile"), mobile},
            {QStringLiteral("LinkmanName"), name},
            {QStringLiteral("WebChatCode"), weChat},
            {QStringLiteral("DVAID"), dvaId}};
}

} // namespace

class tst_SimContactRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsTheDealershipsOwnContacts();
    void addsUpToTenContacts();
    void checks_data();
    void checks();
    void changesAContactKeepingEveryCharacter();
    void refusesOtherContactsAndDealerships();
    void descriptionTemplate_data();
    void descriptionTemplate();

private:
    QJsonArray contacts(const QString &token = QString(), const QString &dvaId = kDemoDva);

    std::unique_ptr<DealerFixture> f;
};

void tst_SimContactRoutes::init()
{
    // Each slot gets a new fixture, so contacts added or changed in one slot never carry over to
    // the next, and every count below starts from the seed data.
    f = std::make_unique<DealerFixture>();
    QVERIFY(f->start());
}

void tst_SimContactRoutes::cleanup()
{
    f.reset();
}

// Lists a dealership's contacts, using the demo token when none is given. A failed reply, or one
// whose total count disagrees with its rows, becomes a one-element array holding a marker string,
// so size checks and row comparisons fail instead of passing on an empty list.
QJsonArray tst_SimContactRoutes::contacts(const QString &token, const QString &dvaId)
{
    const Reply reply =
        f->get(kList, {{QStringLiteral("DVAID"), dvaId}}, token.isEmpty() ? f->demoToken : token);
    if (reply.statusText() != QLatin1String("100") || totalCount(reply) != resultRows(reply).size())
        return QJsonArray{QStringLiteral("bad reply")};
    return resultRows(reply);
}

void tst_SimContactRoutes::listsTheDealershipsOwnContacts()
{
    const QJsonArray mine = contacts();
    // The seed gives the demo dealership three contacts, and checks() and addsUpToTenContacts rely
    // on that count.
    QCOMPARE(mine.size(), 3);
    for (const QJsonValue value : mine) {
        const QJsonObject row = value.toObject();
        // QJsonObject::keys returns the keys sorted, so each row must have exactly these four, and
        // the DVAID sent in edits is not echoed back.
        QCOMPARE(row.keys(), (QStringList{QStringLiteral("DVLId"), QStringLiteral("LinkmanMobile"),
                                          QStringLiteral("LinkmanName"), QStringLiteral("WebChatCode")}));
    }
    const QJsonArray theirs = contacts(f->demo2Token, kDemo2Dva);
    QCOMPARE(theirs.size(), 1);
    // The other dealership's only contact must not appear in the demo list, so listing is limited
    // to the caller's own dealership.
    QVERIFY(!mine.contains(theirs.first()));
}

void tst_SimContactRoutes::addsUpToTenContacts()
{
    QStringList ids;
    // The loop starts from the current count of three, so it adds exactly seven contacts to reach
    // the limit of ten.
    for (int i = contacts().size(); i < 10; ++i) {
        const Reply added =
            f->demoGet(kEdit, contact(QStringLiteral("0"), QStringLiteral("1390000000%1").arg(i),
                                      QStringLiteral("销售%1").arg(i), QString()));
        QCOMPARE(added.statusText(), QStringLiteral("100"));
        // A new contact's id comes back in Result. It must be a real id, neither empty nor the "0"
        // that asked for creation, and different from every id before it.
        const QString id = added.json().value(QStringLiteral("Result")).toString();
        QVERIFY(!id.isEmpty() && id != QLatin1String("0"));
        QVERIFY(!ids.contains(id));
        ids.append(id);
    }
    QCOMPARE(contacts().size(), 10);

    // An eleventh creation is refused with the limit message, and the count stays at ten.
    const Reply eleventh = f->demoGet(kEdit, contact(QStringLiteral("0"), QStringLiteral("13911112222"),
                                                     QStringLiteral("多余"), QString()));
    QVERIFY(eleventh.statusText() != QLatin1String("100"));
    QCOMPARE(eleventh.msg(), QStringLiteral("联系人不得多于10个"));
    QCOMPARE(contacts().size(), 10);

    // At ten, a change is still allowed.
    const Reply changed = f->demoGet(kEdit, contact(ids.first(), QStringLiteral("13911112222"),
                                                    QStringLiteral("改名"), QStringLiteral("wx1")));
    QCOMPARE(changed.statusText(), QStringLiteral("100"));
    QCOMPARE(contacts().size(), 10);
    // The other dealership still has room of its own.
    QCOMPARE(f->get(kEdit,
                    contact(QStringLiteral("0"), QStringLiteral("13911112222"), QStringLiteral("新人"),
                            QString(), kDemo2Dva),
                    f->demo2Token)
                 .statusText(),
             QStringLiteral("100"));
}

void tst_SimContactRoutes::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("weChat");
    QTest::addColumn<QString>("message"); // empty: accepted

    const QString mobile = QStringLiteral("13812345678");
    // Names may have at most five characters, counted as characters: five Chinese characters pass
    // and six fail.
    QTest::newRow("five characters") << QStringLiteral("欧阳小明子") << mobile << QString() << QString();
    QTest::newRow("six characters") << QStringLiteral("欧阳小明子呀") << mobile << QString()
                                    << QStringLiteral("联系人名称过长");
    // An empty name is accepted, unlike an empty mobile.
    QTest::newRow("empty name") << QString() << mobile << QString() << QString();
    QTest::newRow("ten digits") << QStringLiteral("王") << QStringLiteral("1381234567") << QString()
                                << QStringLiteral("联系人电话格式不正确");
    QTest::newRow("twelve digits") << QStringLiteral("王") << QStringLiteral("138123456789") << QString()
                                   << QStringLiteral("联系人电话格式不正确");
    QTest::newRow("not starting with 1") << QStringLiteral("王") << QStringLiteral("23812345678") << QString()
                                         << QStringLiteral("联系人电话格式不正确");
    QTest::newRow("no mobile") << QStringLiteral("王") << QString() << QString()
                               << QStringLiteral("联系人电话格式不正确");
    // The mobile check looks only at an eleven-character length and a leading '1', so letters
    // after the '1' still pass.
    QTest::newRow("only length and first digit count")
        << QStringLiteral("王") << QStringLiteral("1abcdefghij") << QString() << QString();
    // WeChat ids may be up to 30 characters long; 31 is refused.
    QTest::newRow("WeChat of 30") << QStringLiteral("王") << mobile << QString(30, QLatin1Char('w'))
                                  << QString();
    QTest::newRow("WeChat of 31") << QStringLiteral("王") << mobile << QString(31, QLatin1Char('w'))
                                  << QStringLiteral("微信号格式不正确");
}

void tst_SimContactRoutes::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, mobile);
    QFETCH(QString, weChat);
    QFETCH(QString, message);

    // Each row tries to add one contact to the new fixture's three. Accepted rows leave four and
    // refused rows leave three, so a refusal also stores nothing.
    const Reply reply = f->demoGet(kEdit, contact(QStringLiteral("0"), mobile, name, weChat));
    if (message.isEmpty()) {
        QCOMPARE(reply.statusText(), QStringLiteral("100"));
        QCOMPARE(contacts().size(), 4);
    } else {
        QCOMPARE(reply.msg(), message);
        QCOMPARE(contacts().size(), 3);
    }
}

void tst_SimContactRoutes::changesAContactKeepingEveryCharacter()
{
    // The second listed contact is used, and at(1) is read again after the edit, so the listing
    // order must stay the same across a change.
    const QString id = contacts().at(1).toObject().value(QStringLiteral("DVLId")).toString();
    // Space, '&', '=', '+', '/', '?' and '%' all have meaning in a query string, and they must
    // come back unchanged after the request and the store.
    const QString name = QStringLiteral("张 三&");
    const QString weChat = QStringLiteral("a&b=c+d/e?%");
    const Reply reply = f->demoGet(kEdit, contact(id, QStringLiteral("13700001111"), name, weChat));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    // A change returns the existing id in Result rather than a new one.
    QCOMPARE(reply.json().value(QStringLiteral("Result")).toString(), id);
    const QJsonObject changed = contacts().at(1).toObject();
    QCOMPARE(changed.value(QStringLiteral("DVLId")).toString(), id);
    QCOMPARE(changed.value(QStringLiteral("LinkmanName")).toString(), name);
    QCOMPARE(changed.value(QStringLiteral("WebChatCode")).toString(), weChat);
    QCOMPARE(changed.value(QStringLiteral("LinkmanMobile")).toString(), QStringLiteral("13700001111"));

    // A listing naming that contact shows the new name.
    for (const QJsonObject &listing : f->hooks().listings(kDemoDva, 1)) {
        if (listing.value(QStringLiteral("Fields"))
                .toObject()
                .value(QStringLiteral("LinkManId"))
                .toString() != id)
            continue;
        const Reply detail =
            f->demoGet(QStringLiteral("dadibasic/GetCarDetail.api"),
                       {{QStringLiteral("dadiId"), listing.value(QStringLiteral("DadiID")).toString()}});
        QCOMPARE(resultObject(detail).value(QStringLiteral("LinkManName")).toString(), name);
        return;
    }
    // Getting here means no seeded listing names that contact, which would leave the check above
    // untested, so the test fails.
    QFAIL("no listing names the changed contact");
}

void tst_SimContactRoutes::refusesOtherContactsAndDealerships()
{
    // demo2's only contact, which the demo token then tries to change.
    const QString theirs =
        contacts(f->demo2Token, kDemo2Dva).first().toObject().value(QStringLiteral("DVLId")).toString();
    const QJsonArray before = contacts();
    // Changing another dealership's contact is reported as a missing contact, the same as for an
    // id that does not exist at all.
    const Reply foreign =
        f->demoGet(kEdit, contact(theirs, QStringLiteral("13700001111"), QStringLiteral("冒名"), QString()));
    QVERIFY(foreign.msg().contains(QStringLiteral("联系人不存在")));
    const Reply unknown = f->demoGet(kEdit, contact(QStringLiteral("77"), QStringLiteral("13700001111"),
                                                    QStringLiteral("冒名"), QString()));
    QVERIFY(unknown.msg().contains(QStringLiteral("联系人不存在")));
    // Creating a contact under demo2's DVAID with the demo token is refused with the dealership-id
    // message.
    const Reply otherDealership =
        f->demoGet(kEdit, contact(QStringLiteral("0"), QStringLiteral("13700001111"), QStringLiteral("冒名"),
                                  QString(), kDemo2Dva));
    QVERIFY(otherDealership.msg().contains(QStringLiteral("车商编号")));
    // Any parameter beyond the five that contact() builds is refused as unknown.
    Pairs extra =
        contact(QStringLiteral("0"), QStringLiteral("13700001111"), QStringLiteral("冒名"), QString());
    extra.append({QStringLiteral("id"), QStringLiteral("1")});
    QVERIFY(f->demoGet(kEdit, extra).msg().contains(QStringLiteral("未知参数")));
    // None of the refused edits changed the contacts of either dealership.
    QCOMPARE(contacts(), before);
    QCOMPARE(contacts(f->demo2Token, kDemo2Dva).size(), 1);
}

void tst_SimContactRoutes::descriptionTemplate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dvaId");
    QTest::addColumn<bool>("accepted");

    // The text goes through postSigned, and reserved characters, Chinese characters and newlines
    // must come back unchanged.
    QTest::newRow("reserved characters and Chinese")
        << QStringLiteral("车况精品 & 价格=面议 + 可按揭 100%") << kDemoDva << true;
    QTest::newRow("several lines") << QStringLiteral("第一行\n第二行") << kDemoDva << true;
    QTest::newRow("empty") << QString() << kDemoDva << true;
    // The limit is 1,000 characters: 1,000 copies of one BMP character pass and 1,001 are refused.
    QTest::newRow("1000 characters") << QString(1000, QChar(0x8F66)) << kDemoDva << true;
    QTest::newRow("1001 characters") << QString(1001, QChar(0x8F66)) << kDemoDva << false;
    // Saving under demo2's id with the demo token is refused.
    QTest::newRow("another dealership") << QStringLiteral("抢注") << kDemo2Dva << false;
}

void tst_SimContactRoutes::descriptionTemplate()
{
    QFETCH(QString, text);
    QFETCH(QString, dvaId);
    QFETCH(bool, accepted);

    // Reads the demo template through the service, always with the demo id, whatever dvaId the row
    // uses for the save.
    auto read = [&] {
        return f->demoGet(QStringLiteral("dadibasic/getdestpl.api"), {{QStringLiteral("DVAID"), kDemoDva}})
            .json()
            .value(QStringLiteral("Result"))
            .toString();
    };
    const QString before = read();
    // The seeded template is not empty, so a refused save can be told apart from one that cleared
    // it, and the accepted empty row really clears it.
    QVERIFY(!before.isEmpty());
    // demo2's template is read directly through the hooks to check that no save touched it.
    const QString theirs = f->hooks().descriptionTemplate(kDemo2Dva);

    const Reply reply =
        f->postSigned(QStringLiteral("dadibasic/savedestpl.api"),
                      {{QStringLiteral("dvaid"), dvaId}, {QStringLiteral("destpl"), text}}, f->demoToken);
    // Only status "100" counts as accepted. After a refusal the demo template must still equal the
    // value read before.
    QCOMPARE(reply.statusText() == QLatin1String("100"), accepted);
    QCOMPARE(read(), accepted ? text : before);
    QCOMPARE(f->hooks().descriptionTemplate(kDemo2Dva), theirs);
}

QTEST_GUILESS_MAIN(tst_SimContactRoutes)
#include "tst_SimContactRoutes.moc"
