// The session store writes the same keys and value shapes the stored file has always held, and
// reads files earlier runs wrote. The keys are spelled here on purpose: they are the file format.

#include "core/Session.h"

#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

using Write = std::function<void()>;
// Registering the std::function type lets QTest data columns hold one write action per row;
// QTest::addColumn<Write> and QFETCH both need the type known to the meta-type system.
Q_DECLARE_METATYPE(Write)

class tst_Session : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void writesTheStoredKeys_data();
    void writesTheStoredKeys();
    void signInPartsReplacedWhole();
    void readsWhatEarlierRunsStored();
    void advertisementStoredAndRemovedTogether();
    void seenTimesAreEachDealersOwn();
    void signingValuesFollowTheStore_data();
    void signingValuesFollowTheStore();

private:
    // Every access goes through the process-wide standard store, which the Session functions read
    // and write as well, so what a test puts here is exactly what Session sees and the reverse.
    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    // Owns the temporary home for the current test function; init replaces it before each one.
    std::unique_ptr<TempHome> m_home;
};

// Runs before every test function, so each starts with an empty store in a fresh temporary home.
void tst_Session::init()
{
    // Resetting first destroys the previous temporary home before the next one is constructed, so
    // the two never exist at the same time.
    m_home.reset();
    m_home = std::make_unique<TempHome>();
}

// Each row pairs one Session setter with the store key it must land under and the JSON value
// expected there after a save and reload; the key column is spelled out because it is the file
// format.
void tst_Session::writesTheStoredKeys_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");

    QTest::newRow("token") << Write([] { Session::setToken(QStringLiteral("T1")); }) << "Token"
                           << QJsonValue("T1");
    QTest::newRow("device") << Write([] { Session::setEquipmentNumber(QStringLiteral("ABC")); })
                            << "equipmentNumber" << QJsonValue("ABC");
    // A negative, fractional offset checks that the value is stored as a JSON number and keeps its
    // fraction, not as text or an integer.
    QTest::newRow("clock offset") << Write([] { Session::setServerTimeOffset(-12.5); }) << "servertime"
                                  << QJsonValue(-12.5);
    QTest::newRow("cities") << Write([] {
        Session::setCityArray(QJsonArray{QJsonObject{{"ProvinceId", 1}}});
    }) << "cityArray" << QJsonValue(QJsonArray{QJsonObject{{"ProvinceId", 1}}});
    QTest::newRow("lead types") << Write([] {
        Session::setBusinessTypes(QJsonArray{QJsonObject{{"BId", 2}}});
    }) << "BusinessTypes" << QJsonValue(QJsonArray{QJsonObject{{"BId", 2}}});
    QTest::newRow("draft seen") << Write([] {
        Session::setListSeenTime(ListingState::Draft, QStringLiteral("2026-01-02 03:04"));
    }) << "oldDraftTime" << QJsonValue("2026-01-02 03:04");
    QTest::newRow("problem seen") << Write([] {
        Session::setListSeenTime(ListingState::Problem, QStringLiteral("2026-01-02 03:05"));
    }) << "oldProblemTime" << QJsonValue("2026-01-02 03:05");
    // Lead seen times are keyed by the numeric lead type: type 1 and type 102 each have a fixed
    // key of their own.
    QTest::newRow("buying leads seen")
        << Write([] { Session::setLeadSeenTime(1, QStringLiteral("2026-01-02 03:06")); }) << "BUYCARTime"
        << QJsonValue("2026-01-02 03:06");
    QTest::newRow("renewal leads seen")
        << Write([] { Session::setLeadSeenTime(102, QStringLiteral("2026-01-02 03:07")); })
        << "huanxincheTime" << QJsonValue("2026-01-02 03:07");
    QTest::newRow("ad page opened") << Write([] {
        Session::setAdLastDate(QStringLiteral("2026-01-02 03:08"));
    }) << "lastDate" << QJsonValue("2026-01-02 03:08");
    QTest::newRow("ad presented") << Write([] { Session::setAdPresented(true); }) << "presentBool"
                                  << QJsonValue(true);
    // setFirstZhuye takes no argument and stores the string "1", not a boolean;
    // readsWhatEarlierRunsStored shows that same string reading back as true.
    QTest::newRow("home guide seen") << Write([] { Session::setFirstZhuye(); }) << "firstZhuye"
                                     << QJsonValue("1");
}

// Saving with Session::synchronize and reloading the store proves the value went through the file,
// not just the in-memory store. Comparing QJsonValues also checks the JSON type, so a number
// written as text would fail.
void tst_Session::writesTheStoredKeys()
{
    QFETCH(Write, write);
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);

    write();
    QVERIFY(Session::synchronize());
    defaults().reload();
    QCOMPARE(defaults().objectForKey(key), stored);
}

// storeSignIn stores each top-level part of a sign-in reply under its own key and replaces the
// earlier value whole rather than merging into it.
void tst_Session::signInPartsReplacedWhole()
{
    // An earlier Business dictionary is seeded so the null Business part in the reply has
    // something to remove.
    defaults().setObject(QJsonObject{{"old", 1}}, QStringLiteral("Business"));
    const QJsonObject account{{"DVAId", "42"}, {"CityId", "201"}};
    const QJsonObject rights{{"e450209e-63d5-421b-a73f-a884c7804778", "1"}};
    Session::storeSignIn(QJsonObject{{"Token", "tok"},
                                     {"AccountContent", account},
                                     {"UserContent", QJsonObject{{"UserId", "7"}}},
                                     {"Business", QJsonValue::Null},
                                     {"Resource", rights}});
    QCOMPARE(defaults().stringForKey(QStringLiteral("Token")), QStringLiteral("tok"));
    QCOMPARE(defaults().dictionaryForKey(QStringLiteral("AccountContent")), account);
    QCOMPARE(defaults().dictionaryForKey(QStringLiteral("Resource")), rights);
    QVERIFY(!defaults().contains(QStringLiteral("Business"))); // a null part is removed
    // accountContentObject reads the stored AccountContent back as the same dictionary that was
    // written.
    QCOMPARE(Session::accountContentObject(), account);
    QCOMPARE(Session::storedRecord(QStringLiteral("AccountContent")), QJsonValue(account));
    // storedRecord gives back AccountContent but answers undefined for Resource, although Resource
    // is in the store.
    QVERIFY(Session::storedRecord(QStringLiteral("Resource")).isUndefined());
}

// Each pair of lines writes a value in one shape and checks how the Session getter reads it.
void tst_Session::readsWhatEarlierRunsStored()
{
    // Values as earlier runs wrote them, some in other shapes than this build writes.
    QVERIFY(!Session::serverTimeOffset().has_value());
    // An empty string under servertime reads as no offset, while the text "30" is parsed to the
    // number 30.0.
    defaults().setString(QString(), QStringLiteral("servertime"));
    QVERIFY(!Session::serverTimeOffset().has_value());
    defaults().setString(QStringLiteral("30"), QStringLiteral("servertime"));
    QCOMPARE(Session::serverTimeOffset().value_or(0), 30.0);
    // A stored 0 is a real offset: value_or(-1) yields 0.0, which tells it apart from a missing
    // value.
    defaults().setDouble(0, QStringLiteral("servertime"));
    QCOMPARE(Session::serverTimeOffset().value_or(-1), 0.0);

    defaults().setString(QStringLiteral("1"), QStringLiteral("firstZhuye"));
    QVERIFY(Session::firstZhuye());
    // hasLegacyCredentials needs both loginUserName and loginPassword; with only the name it is
    // still false.
    defaults().setString(QStringLiteral("u"), QStringLiteral("loginUserName"));
    QVERIFY(!Session::hasLegacyCredentials());
    defaults().setString(QStringLiteral("p"), QStringLiteral("loginPassword"));
    QVERIFY(Session::hasLegacyCredentials());
    // A Resource that holds a string instead of a dictionary reads as an empty resource rather
    // than failing.
    defaults().setString(QStringLiteral("not a dictionary"), QStringLiteral("Resource"));
    QVERIFY(Session::resource().isEmpty());
    QCOMPARE(Session::leadSeenKey(5), QString()); // a type without a last-seen time
    // Exactly nine lead types have a last-seen key, and type 5 is not among them.
    QCOMPARE(Session::leadSeenKeys().size(), 9);
}

// The last-seen times of the lists and lead types: a phone's stored times stay those of the dealer
// signed in when they are first read, under the keys they always had; another dealer signed in
// on the same phone reads and writes its own.
void tst_Session::seenTimesAreEachDealersOwn()
{
    // Storing only a token and a user id is enough to switch whose seen times Session reads and
    // writes.
    const auto signIn = [](const QJsonValue &userId) {
        Session::storeSignIn(QJsonObject{{"Token", "tok"}, {"UserContent", QJsonObject{{"UserId", userId}}}});
    };
    // As an earlier run stored them: one set for the whole phone.
    defaults().setString(QStringLiteral("2026-01-02 03:04"), QStringLiteral("oldDraftTime"));
    defaults().setString(QStringLiteral("2026-01-02 03:05"), QStringLiteral("oldProblemTime"));
    defaults().setString(QStringLiteral("2026-01-02 03:06"), QStringLiteral("BUYCARTime"));
    defaults().setString(QStringLiteral("2026-01-02 03:07"), QStringLiteral("huanxincheTime"));

    // The dealer signed in now reads them as they were.
    signIn("30017");
    // The first dealer to read after the bare keys exist takes them over, so its reads come
    // straight from those keys.
    QCOMPARE(Session::oldDraftTime(), QJsonValue("2026-01-02 03:04"));
    QCOMPARE(Session::oldProblemTime(), QJsonValue("2026-01-02 03:05"));
    QCOMPARE(Session::leadSeenTime(1), QStringLiteral("2026-01-02 03:06"));
    QCOMPARE(Session::leadSeenTime(102), QStringLiteral("2026-01-02 03:07"));

    // Another dealer has looked at nothing yet, and its looks are its own.
    signIn(30042); // the service may send the id as a number
    // The id comes in as the number 30042, yet the file check below finds its times under a suffix
    // written as text, and a later sign-in with the string "30042" reaches the same keys.
    QVERIFY(Session::oldDraftTime().isUndefined());
    QVERIFY(Session::oldProblemTime().isUndefined());
    QVERIFY(Session::leadSeenTime(1).isEmpty());
    // These writes go under this dealer's suffixed keys and leave the bare keys alone.
    Session::setListSeenTime(ListingState::Draft, QStringLiteral("2026-02-01 00:00"));
    Session::setLeadSeenTime(1, QStringLiteral("2026-02-01 00:01"));
    QCOMPARE(Session::oldDraftTime(), QJsonValue("2026-02-01 00:00"));
    QCOMPARE(Session::leadSeenTime(1), QStringLiteral("2026-02-01 00:01"));

    // The first dealer's times are untouched and it goes on under the stored keys.
    signIn("30017");
    QCOMPARE(Session::oldDraftTime(), QJsonValue("2026-01-02 03:04"));
    QCOMPARE(Session::leadSeenTime(1), QStringLiteral("2026-01-02 03:06"));
    Session::setLeadSeenTime(1, QStringLiteral("2026-03-01 00:00"));
    // Clearing removes the first dealer's bare key outright; the file check shows the key absent,
    // not empty.
    Session::clearListSeenTime(ListingState::Problem);
    QVERIFY(Session::oldProblemTime().isUndefined());

    // In the file: the first dealer's under the keys it always had, the other's under its own.
    QVERIFY(Session::synchronize());
    defaults().reload();
    // seenTimesUserId records whose times the bare keys hold, here the first dealer's.
    QCOMPARE(defaults().stringForKey(QStringLiteral("seenTimesUserId")), QStringLiteral("30017"));
    QCOMPARE(defaults().stringForKey(QStringLiteral("BUYCARTime")), QStringLiteral("2026-03-01 00:00"));
    QCOMPARE(defaults().stringForKey(QStringLiteral("oldDraftTime")), QStringLiteral("2026-01-02 03:04"));
    QVERIFY(!defaults().contains(QStringLiteral("oldProblemTime")));
    // The second dealer's key is the bare key followed by "@" and its id.
    QCOMPARE(defaults().stringForKey(QStringLiteral("BUYCARTime@30042")), QStringLiteral("2026-02-01 00:01"));
    QCOMPARE(defaults().stringForKey(QStringLiteral("oldDraftTime@30042")),
             QStringLiteral("2026-02-01 00:00"));
    signIn("30042");
    QCOMPARE(Session::leadSeenTime(1), QStringLiteral("2026-02-01 00:01"));
    // The second dealer never set type 102, and the bare key for type 102 belongs to the first
    // dealer, so the read is empty.
    QCOMPARE(Session::leadSeenTime(102), QString());
}

void tst_Session::advertisementStoredAndRemovedTogether()
{
    const QJsonObject ad{{"PicUrl", "http://127.0.0.1/a.jpg"},
                         {"startDate", "2026-01-01 00:00"},
                         {"endDate", "2026-02-01 00:00"}};
    // storeAdinfo stores the whole dictionary under adinfo and also copies its startDate and
    // endDate into keys of their own.
    Session::storeAdinfo(ad);
    QCOMPARE(defaults().dictionaryForKey(QStringLiteral("adinfo")), ad);
    QCOMPARE(defaults().stringForKey(QStringLiteral("startDate")), QStringLiteral("2026-01-01 00:00"));
    QCOMPARE(defaults().stringForKey(QStringLiteral("endDate")), QStringLiteral("2026-02-01 00:00"));
    // An empty object removes all three keys together rather than storing an empty dictionary.
    Session::storeAdinfo(QJsonObject());
    for (const char *key : {"adinfo", "startDate", "endDate"})
        QVERIFY2(!defaults().contains(QLatin1String(key)), key);
}

// Each row changes one of the three signing values by a different route and gives the token,
// equipment number and offset that signingValues must report afterwards.
void tst_Session::signingValuesFollowTheStore_data()
{
    QTest::addColumn<Write>("change");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("equipment");
    QTest::addColumn<double>("offset"); // -1: none
    QTest::newRow("through the session") << Write([] { Session::setToken(QStringLiteral("t2")); }) << "t2"
                                         << "E1" << 30.0;
    // Writing straight into the store, past Session, checks that signingValues keeps no stale copy
    // of the equipment number.
    QTest::newRow("through the store") << Write([] {
        UserDefaults::standardUserDefaults().setString(QStringLiteral("E2"),
                                                       QStringLiteral("equipmentNumber"));
    }) << "t1"
                                       << "E2" << 30.0;
    // Removing servertime leaves no offset, which the test reads as -1 through value_or.
    QTest::newRow("a removal") << Write([] {
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("servertime"));
    }) << "t1"
                               << "E1" << -1.0;
    // Saves the file, swaps the token text in the raw bytes and reloads, so the only change comes
    // from the file itself.
    QTest::newRow("a reload of the file") << Write([] {
        UserDefaults &d = UserDefaults::standardUserDefaults();
        d.synchronize();
        QFile file(d.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // The quotes are part of the pattern, so only a whole JSON string equal to t1 is replaced
        // and not text that merely contains it.
        bytes.replace("\"t1\"", "\"t3\"");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        d.reload();
    }) << "t3"
                                          << "E1" << 30.0;
}

// The signer's values are kept between calls, yet every change of the store shows at once.
void tst_Session::signingValuesFollowTheStore()
{
    QFETCH(Write, change);
    QFETCH(QString, token);
    QFETCH(QString, equipment);
    QFETCH(double, offset);
    Session::setToken(QStringLiteral("t1"));
    Session::setEquipmentNumber(QStringLiteral("E1"));
    Session::setServerTimeOffset(30);
    Session::SigningValues v = Session::signingValues();
    QCOMPARE(v.token, QStringLiteral("t1"));
    QCOMPARE(v.equipmentNumber, QStringLiteral("E1"));
    QCOMPARE(v.serverTimeOffset.value_or(-1), 30.0);
    // A second call straight away still returns t1, the values kept between calls.
    QCOMPARE(Session::signingValues().token, QStringLiteral("t1"));

    change();
    // The fresh snapshot must show the row's change whichever route made it.
    v = Session::signingValues();
    QCOMPARE(v.token, token);
    QCOMPARE(v.equipmentNumber, equipment);
    QCOMPARE(v.serverTimeOffset.value_or(-1), offset);
    // The snapshot must also agree with the plain getters, so signingValues and Session::token
    // cannot drift apart.
    QCOMPARE(v.token, Session::token());
    QCOMPARE(v.equipmentNumber, Session::equipmentNumber());
}

QTEST_GUILESS_MAIN(tst_Session)
#include "tst_Session.moc"
