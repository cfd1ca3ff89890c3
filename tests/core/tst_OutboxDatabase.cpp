// The outbox database file and its record store: the schema made and extended from the listing
// record, values bound and read back, the signed-in user's filter, and reported failures.

#include "OutboxFixture.h"

#include "core/BeanDao.h"
#include "core/CarListBean.h"
#include "core/DbHelper.h"
#include "core/OutboxStore.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace outboxtest;

namespace {

// The 57 columns of the outbox table and their types.
const QList<QPair<QString, QString>> kColumns = {
    {"ID", "TEXT"},
    {"USER_ID", "TEXT"},
    {"DR", "TEXT"},
    {"_DR", "FLOAT"},
    {"BASICSET", "TEXT"},
    {"CARID", "TEXT"},
    {"CARINTRODUCTION", "TEXT"},
    {"CARMSG", "TEXT"},
    {"CARPURPOSE", "TEXT"},
    {"CARSERIALID", "TEXT"},
    {"CARTITLE", "TEXT"},
    {"COLOR", "TEXT"},
    {"DRIVINGMILEAGE", "TEXT"},
    {"EXAMINEEXPIREDATE", "TEXT"},
    {"INNERCOLOR", "TEXT"},
    {"INSURANCEEXPIREDATE", "TEXT"},
    {"ISFULLCARDS", "TEXT"},
    {"ISLICENSED", "TEXT"},
    {"ISVENDORCERTIFICATION", "TEXT"},
    {"LICENSECITYID", "TEXT"},
    {"LICENSECITYNAME", "TEXT"},
    {"LICENSEDTIME", "TEXT"},
    {"MAINTAINRECORD", "TEXT"},
    {"MASTERBRANDID", "TEXT"},
    {"MOBILEPHONE", "TEXT"},
    {"PICLIST", "TEXT"},
    {"PICTUREURLLIST", "TEXT"},
    {"PUBLICTIME", "TEXT"},
    {"SALEPRICE", "TEXT"},
    {"WEBCHATCODE", "TEXT"},
    {"LINKMANID", "TEXT"},
    {"LINKMANID2", "TEXT"},
    {"LINKMANNAME", "TEXT"},
    {"LINKMANNAME2", "TEXT"},
    {"DEALERBUSINESS", "TEXT"},
    {"CARNAME", "TEXT"},
    {"LOWESTPRICE", "TEXT"},
    {"EXHAUST", "TEXT"},
    {"GEARBOXTYPE", "TEXT"},
    {"PAGEVIEWCOUNT", "TEXT"},
    {"ISINCTRANSFEE", "TEXT"},
    {"PICTUREEDITTYPESTR", "TEXT"},
    {"PICTUREFILEPATHSTR", "TEXT"},
    {"PICTUREUPPIDSTR", "TEXT"},
    {"DADIID", "TEXT"},
    {"OPERATIONTYPE", "TEXT"},
    {"CARTYPECONFIG", "TEXT"},
    {"SUBMITTYPE", "TEXT"},
    {"STATUSTYPE", "TEXT"},
    {"CARPICNAME", "TEXT"},
    {"PICLISTSTR", "TEXT"},
    {"BASICSETSTR", "TEXT"},
    {"PICOBJLIST", "TEXT"},
    {"BASICSETOBJLIST", "TEXT"},
    {"ISNEWCARINFO", "TEXT"},
    {"_PICLIST", "TEXT"},
    {"MAYHAVEBEENSENT", "TEXT"},
};

// Reads the outbox table's columns on a separate raw connection, mapping each name (result column
// 1) to its declared type (column 2). Names keep the case they were declared with and QMap keys
// are case-sensitive, so "user_id" and "USER_ID" count as different keys. A missing table gives no
// rows and an empty map.
QMap<QString, QString> tableInfo(RawDb &raw)
{
    QMap<QString, QString> out;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(raw.handle(), "PRAGMA table_info(TB_CARMOREDEATIL)", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
        out.insert(name, type);
    }
    sqlite3_finalize(st);
    return out;
}

// The first call creates the database file and makes or extends the table;
// newDatabaseHasEveryColumn sees no file before it and a file after. A null result is the tests'
// sign that opening, creating or extending failed.
BeanDao *dao()
{
    return BeanDao::getDao<CarMoreDeatilBean>();
}

} // namespace

class tst_OutboxDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDatabaseHasEveryColumn();
    void oldTableGainsMissingColumns();
    void failedOpenIsReported();
    void lockedAlterIsReportedAndRetried();
    void readsAfterAnotherConnectionAddsAColumn();

    void savedListingReadsBackField_data();
    void savedListingReadsBackField();
    void absentFieldsStayNull();
    void listRowsReadAsTheRecordDoes_data();
    void listRowsReadAsTheRecordDoes();
    void saveWithUnknownIdFails();
    void saveWithoutUserFails();

    void userFilter_data();
    void userFilter();
    void callerConditionStaysInsideUserFilter();
    void hostileIds_data();
    void hostileIds();
};

void tst_OutboxDatabase::newDatabaseHasEveryColumn()
{
    OutboxHome home;
    // OutboxHome starts from a location where no database file exists yet.
    QVERIFY(!QFile::exists(DbHelper::databasePath()));
    QVERIFY2(dao(), qPrintable(DbHelper::instance().lastError()));
    QVERIFY(QFile::exists(DbHelper::databasePath()));
    QCOMPARE(QFileInfo(DbHelper::databasePath()).fileName(), QStringLiteral("Morvaline.sqlite"));
    QCOMPARE(QFileInfo(DbHelper::databasePath()).dir().dirName(), QStringLiteral("Documents"));

    RawDb raw;
    const QMap<QString, QString> info = tableInfo(raw);
    // One entry per kColumns pair; the loop then checks each exact type, and _DR is the only FLOAT
    // column.
    QCOMPARE(info.size(), 57);
    for (const auto &[name, type] : kColumns)
        QVERIFY2(info.value(name) == type, qPrintable(name + " is " + info.value(name, "missing")));
    // pk is 1 only for the column that forms the primary key, so ID is that key.
    QCOMPARE(raw.scalar("SELECT pk FROM pragma_table_info('TB_CARMOREDEATIL') WHERE name = 'ID'"),
             QStringLiteral("1"));

    // A killed process must lose no committed row: WAL journal, every commit synced.
    QCOMPARE(raw.scalar("PRAGMA journal_mode"), QStringLiteral("wal"));
    sqlite3_stmt *st = nullptr;
    // synchronous is a per-connection setting, so it is read on the store's own handle;
    // journal_mode WAL is kept in the file, so the raw connection above already sees it.
    sqlite3_prepare_v2(DbHelper::instance().db(), "PRAGMA synchronous", -1, &st, nullptr);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(st, 0), 2); // FULL
    sqlite3_finalize(st);
}

void tst_OutboxDatabase::oldTableGainsMissingColumns()
{
    OutboxHome home;
    {
        // Built before the store opens it: the store must find six columns, with a lower-case
        // user_id, a mixed-case CarTitle and OLDNOTE, which the record does not declare.
        RawDb raw(Folders::documentsPath() + "/Morvaline.sqlite");
        QVERIFY(raw.exec("CREATE TABLE TB_CARMOREDEATIL (ID TEXT PRIMARY KEY NOT NULL, user_id TEXT, "
                         "CarTitle TEXT, SUBMITTYPE TEXT, STATUSTYPE TEXT, OLDNOTE TEXT)"));
        // A row written before the table is extended, to show that existing data survives ALTER.
        QVERIFY(raw.exec("INSERT INTO TB_CARMOREDEATIL VALUES ('A1', 'u1', '旧车', '4', '3', 'kept')"));
    }
    // Reads are filtered to the signed-in user, so signing in as u1, the owner of A1, is what lets
    // getCarBeanFromDb find the row.
    signInAs("u1");
    QVERIFY2(dao(), qPrintable(DbHelper::instance().lastError()));

    RawDb raw;
    const QMap<QString, QString> info = tableInfo(raw);
    QCOMPARE(info.size(), 58); // the 57 plus the column the record no longer declares
    QCOMPARE(info.value("OLDNOTE"), QStringLiteral("TEXT"));
    QCOMPARE(info.value("user_id"), QStringLiteral("TEXT")); // matched without regard to case
    // The existing user_id column counts as the record's USER_ID, so no second user column is
    // added.
    QVERIFY(!info.contains("USER_ID"));
    QCOMPARE(info.value("_DR"), QStringLiteral("FLOAT"));
    QCOMPARE(info.value("PICTUREFILEPATHSTR"), QStringLiteral("TEXT"));
    QCOMPARE(info.value("MAYHAVEBEENSENT"), QStringLiteral("TEXT")); // the send mark, added later
    QCOMPARE(raw.scalar("SELECT OLDNOTE FROM TB_CARMOREDEATIL WHERE ID = 'A1'"), QStringLiteral("kept"));

    // The old row reads back through the record, its old columns included.
    const auto row = CarDBControl::getCarBeanFromDb("A1");
    QVERIFY(row);
    QCOMPARE(row->CarTitle(), QStringLiteral("旧车"));
    QCOMPARE(row->submitType(), QStringLiteral("4"));
    QCOMPARE(row->user_id(), QStringLiteral("u1"));

    // And the new columns take values.
    row->setPictureFilePathStr("a.jpg");
    // A1 already exists, so this save updates the row instead of inserting one.
    QVERIFY(CarDBControl::SaveCarBeanToDb(row));
    QCOMPARE(raw.scalar("SELECT PICTUREFILEPATHSTR FROM TB_CARMOREDEATIL WHERE ID = 'A1'"),
             QStringLiteral("a.jpg"));
}

void tst_OutboxDatabase::failedOpenIsReported()
{
    OutboxHome home;
    // The documents folder is a file: the database cannot be made.
    const QString root = Folders::dataRoot();
    // The data root is wiped and a plain file named Documents is made where the database folder
    // must go.
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    QFile blocker(root + "/Documents");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    signInAs("u1");
    // The store reports itself closed, and lastError says it could not open the file.
    QVERIFY(!DbHelper::instance().isOpen());
    QVERIFY(DbHelper::instance().lastError().contains("cannot open"));
    QVERIFY(!dao());
    QVERIFY(!DbHelper::instance().lastError().isEmpty());
    auto listing = makeListing("无处可存", "3", "2");
    QVERIFY(!CarDBControl::SaveCarBeanToDb(listing));
    // A save that fails assigns no id; ids are given only on a successful insert.
    QVERIFY(listing->id().isEmpty());
    QVERIFY(!CarDBControl::getCarBeanFromDb("A1"));
    // The list query on a closed store gives an empty list instead of failing.
    QVERIFY(CarDBControl::sharedCarDBControl()->getWaitingCarListWithType(3).isEmpty());
}

void tst_OutboxDatabase::lockedAlterIsReportedAndRetried()
{
    OutboxHome home;
    RawDb raw(Folders::documentsPath() + "/Morvaline.sqlite");
    QVERIFY(raw.exec("PRAGMA journal_mode=WAL"));
    // Made on a separate connection with only two columns, so the store has 55 columns to add.
    QVERIFY(raw.exec("CREATE TABLE TB_CARMOREDEATIL (ID TEXT PRIMARY KEY NOT NULL, USER_ID TEXT)"));
    // Another connection holds the write lock: the table cannot be extended.
    QVERIFY(raw.exec("BEGIN EXCLUSIVE"));
    // With no busy wait, the ALTER meets the held lock and fails at once with a "locked" error
    // instead of waiting.
    DbHelper::instance().setBusyTimeoutMs(0);
    QVERIFY(!dao());
    QVERIFY2(DbHelper::instance().lastError().contains("locked"),
             qPrintable(DbHelper::instance().lastError()));
    QCOMPARE(tableInfo(raw).size(), 2); // nothing half-added
    // Releasing the lock is what lets the next dao() call succeed.
    QVERIFY(raw.exec("COMMIT"));

    // Not cached as made: the next use extends the table.
    QVERIFY2(dao(), qPrintable(DbHelper::instance().lastError()));
    // Two existing columns plus the 55 added give the full 57.
    QCOMPARE(tableInfo(raw).size(), 57);
}

// Statements are kept for reuse; a column added meanwhile must not shift what a row reads.
void tst_OutboxDatabase::readsAfterAnotherConnectionAddsAColumn()
{
    OutboxHome home;
    signInAs("u1");
    const QString id = storedListing("前", "3", "2");
    // The first read prepares the statement the store keeps for reuse.
    QVERIFY(CarDBControl::getCarBeanFromDb(id));
    {
        RawDb raw;
        // AAA_FIRST sorts before every real column name, so a read that mapped values by position
        // would shift.
        QVERIFY(raw.exec("ALTER TABLE TB_CARMOREDEATIL ADD COLUMN AAA_FIRST TEXT"));
        QVERIFY(raw.exec("UPDATE TB_CARMOREDEATIL SET AAA_FIRST = 'x'"));
    }
    const auto back = CarDBControl::getCarBeanFromDb(id);
    QVERIFY(back);
    QCOMPARE(back->CarTitle(), QStringLiteral("前"));
    QCOMPARE(back->submitType(), QStringLiteral("2"));
    // select("*") returns the column the store did not create, with its value.
    QCOMPARE(dao()->select("*", "ID = ?", {}, {id}).first().value("AAA_FIRST").toString(),
             QStringLiteral("x"));
}

void tst_OutboxDatabase::savedListingReadsBackField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("title, Chinese") << "CarTitle"
                                    << "宝马 3系 2019款 320Li";
    // Quotes, a semicolon and a DROP statement are stored as plain text because values are bound,
    // not spliced into the SQL.
    QTest::newRow("quote and semicolon") << "CarIntroduction"
                                         << "it's \"fine\"; DROP TABLE TB_CARMOREDEATIL; --";
    QTest::newRow("photo list") << "PictureFilePathStr"
                                << "A.jpg|B.jpg|C.jpg";
    QTest::newRow("edit types") << "PictureEditTypeStr"
                                << "0|2|1";
    // Empty text must come back as empty text, not as an absent value.
    QTest::newRow("empty text") << "Color"
                                << "";
    QTest::newRow("state") << "statusType"
                           << "6";
    QTest::newRow("stored under another name") << "piclist"
                                               << "p1,m1|p2,m2";
    QTest::newRow("shared name") << "CarName"
                                 << "奥迪 A4L";
    // Twenty thousand copies of one CJK character, to check a long value round-trips whole.
    QTest::newRow("long text") << "CarIntroduction" << QString(20000, QChar(0x8f66));
}

void tst_OutboxDatabase::savedListingReadsBackField()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    OutboxHome home;
    signInAs("u1");
    auto listing = makeListing("x", "3", "2");
    // setValue takes the field by its name and must accept every name in the table above.
    QVERIFY(listing->setValue(field, value));
    QVERIFY(CarDBControl::SaveCarBeanToDb(listing));
    // An insert gives the listing a new id of 32 upper-case hex characters.
    QVERIFY(listing->id().contains(QRegularExpression("^[0-9A-F]{32}$")));
    // user_id is filled in from the signed-in user during the save.
    QCOMPARE(listing->user_id(), QStringLiteral("u1"));

    OutboxStore::shutdown(); // read back from the file, not from anything kept in memory
    const auto back = CarDBControl::getCarBeanFromDb(listing->id());
    QVERIFY(back);
    QCOMPARE(back->value(field).toString(), value);
    // isValid tells the read-back empty text of the "empty text" row apart from a value that was
    // never read.
    QVERIFY(back->value(field).isValid());
    QCOMPARE(back->user_id(), QStringLiteral("u1"));
    QCOMPARE(back->id(), listing->id());
}

void tst_OutboxDatabase::absentFieldsStayNull()
{
    OutboxHome home;
    signInAs("u1");
    auto listing = makeListing("x", "3", "2");
    // Only PicList is set; it is stored as JSON text in the PICLIST column, yet never read back
    // into the record.
    listing->setPicList(QJsonArray{QJsonObject{{"PictureName", "p"}}});
    QVERIFY(CarDBControl::SaveCarBeanToDb(listing));
    RawDb raw;
    // In these helpers SQL NULL comes back as the text "<NULL>", which tells it apart from empty
    // text.
    QCOMPARE(raw.scalar("SELECT COLOR FROM TB_CARMOREDEATIL"), QStringLiteral("<NULL>"));
    QCOMPARE(raw.scalar("SELECT DR FROM TB_CARMOREDEATIL"), QStringLiteral("<NULL>"));
    QCOMPARE(raw.scalar("SELECT _DR FROM TB_CARMOREDEATIL"), QStringLiteral("<NULL>"));
    QVERIFY(raw.scalar("SELECT PICLIST FROM TB_CARMOREDEATIL").contains("PictureName"));

    const auto back = CarDBControl::getCarBeanFromDb(listing->id());
    QVERIFY(back);
    QVERIFY(!back->value("Color").isValid());
    QVERIFY(!back->dr().isValid());
    QVERIFY(back->PicList().isUndefined()); // lists are never read back
    QVERIFY(back->PicOBJList().isEmpty());

    // An update writes absent fields back as NULL.
    back->setCarTitle(QString());
    QVERIFY(CarDBControl::SaveCarBeanToDb(back));
    QCOMPARE(raw.scalar("SELECT CARTITLE FROM TB_CARMOREDEATIL"), QStringLiteral("<NULL>"));
    // The save with an existing id updated the row instead of adding a second one.
    QCOMPARE(raw.rowCount(), 1);
}

void tst_OutboxDatabase::listRowsReadAsTheRecordDoes_data()
{
    // A list column as another connection (or an older version) may have stored it.
    QTest::addColumn<QString>("column");
    // The value is spliced into the SQL as a literal, so its form decides what is stored. Under
    // SQLite's affinity rules a TEXT column turns numeric literals into text, while the X''
    // literal stays a blob.
    QTest::addColumn<QString>("sqlValue");
    QTest::newRow("text") << "CARTITLE"
                          << "'宝马 3系'";
    QTest::newRow("empty text") << "CARTITLE"
                                << "''";
    QTest::newRow("integer") << "SALEPRICE"
                             << "12";
    QTest::newRow("real") << "DRIVINGMILEAGE"
                          << "3.25";
    QTest::newRow("NULL") << "CARPICNAME"
                          << "NULL";
    QTest::newRow("blob") << "LICENSEDTIME"
                          << "X'323031392D35'";
    QTest::newRow("NULL id of the service") << "DADIID"
                                            << "NULL";
}

void tst_OutboxDatabase::listRowsReadAsTheRecordDoes()
{
    QFETCH(QString, column);
    QFETCH(QString, sqlValue);
    OutboxHome home;
    signInAs("u1");
    const QString id = storedListing("x", "3", "2");
    QVERIFY(!id.isEmpty());
    {
        RawDb raw;
        // CARPICNAME is given a value first so that CarPicUrl has one; the NULL row for that
        // column then clears it again.
        QVERIFY(raw.exec(QStringLiteral("UPDATE TB_CARMOREDEATIL SET CARPICNAME = 'a.jpg'")));
        QVERIFY2(raw.exec(QStringLiteral("UPDATE TB_CARMOREDEATIL SET %1 = %2").arg(column, sqlValue)),
                 qPrintable(raw.error()));
    }
    // The list row read from its ten columns alone, and the one made from the whole record.
    const QList<CarListBeanPtr> rows = CarDBControl::sharedCarDBControl()->getWaitingCarListWithType(3);
    QCOMPARE(rows.size(), 1);
    const auto record = CarDBControl::getCarBeanFromDb(id);
    QVERIFY(record);
    // The record read whole and then turned into a list row is the reference that the ten-column
    // read must match.
    const CarListBeanPtr whole = CarListBean::initWithNewCarBean(*record);
    for (const char *field : {"id", "DadiID", "CarTitle", "DisplayPrice", "BuyCarDate", "DrivingMileage",
                              "CarPicUrl", "DadiStatus", "submitType", "IsLocalData"}) {
        const QString name = QString::fromLatin1(field);
        // Each field must hold a value unless the row under test stored NULL.
        QVERIFY2(whole->value(name).isValid() || sqlValue == QLatin1String("NULL"), field);
        QCOMPARE(rows.first()->value(name), whole->value(name));
    }
}

void tst_OutboxDatabase::saveWithUnknownIdFails()
{
    OutboxHome home;
    signInAs("u1");
    auto listing = makeListing("x", "3", "2");
    // A well-formed id that is not in the table: the save fails instead of inserting, because an
    // id means an update.
    listing->setId("0123456789ABCDEF0123456789ABCDEF");
    QVERIFY(!CarDBControl::SaveCarBeanToDb(listing));
    QVERIFY(!CarDBControl::SaveCarBeanToDb(CarMoreDeatilBeanPtr()));
    // Neither failed save left a row.
    QCOMPARE(RawDb().rowCount(), 0);
}

void tst_OutboxDatabase::saveWithoutUserFails()
{
    OutboxHome home;
    // With no user signed in the save is refused before any id is given.
    signInAs(QString());
    auto listing = makeListing("x", "3", "2");
    QVERIFY(!CarDBControl::SaveCarBeanToDb(listing));
    QVERIFY(listing->id().isEmpty());
    QCOMPARE(RawDb().rowCount(), 0);
}

void tst_OutboxDatabase::userFilter_data()
{
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("visible");
    QTest::newRow("own row") << "u1"
                             << "u1" << true;
    QTest::newRow("another user's row") << "u2"
                                        << "u1" << false;
    QTest::newRow("no user signed in") << ""
                                       << "u1" << false;
    // "u" is the start of "u1": the filter must compare ids exactly, not by prefix.
    QTest::newRow("user id that is a prefix") << "u"
                                              << "u1" << false;
}

// Finding, loading, listing, changing and deleting: only the signed-in user's rows.
void tst_OutboxDatabase::userFilter()
{
    QFETCH(QString, signedIn);
    QFETCH(QString, owner);
    QFETCH(bool, visible);
    OutboxHome home;
    // The row is stored under its owner, then the test switches to the user being checked.
    signInAs(owner);
    const QString id = storedListing("车", "3", "2");
    QVERIFY(!id.isEmpty());

    signInAs(signedIn);
    QCOMPARE(bool(CarDBControl::getCarBeanFromDb(id)), visible);
    QCOMPARE(dao()->findAll().size(), visible ? 1 : 0);
    QCOMPARE(dao()->count(QString()), visible ? 1 : 0);
    QCOMPARE(CarDBControl::sharedCarDBControl()->getWaitingCarListWithType(3).size(), visible ? 1 : 0);

    RawDb raw;
    // An update with no condition reports success even when it touches nothing; only a visible row
    // changes.
    QVERIFY(dao()->update({{"CARTITLE", "changed"}}, QString()));
    QCOMPARE(raw.scalar("SELECT CARTITLE FROM TB_CARMOREDEATIL") == "changed", visible);
    QCOMPARE(bool(CarDBControl::takeForSending(id)), visible);
    // Succeeds either way, but only a visible row, just taken for sending, is marked failed with
    // "4".
    QVERIFY(CarDBControl::markRowsFailedAtStartUp());
    QCOMPARE(raw.scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL") == "4", visible);

    // Deleting reports success even when the filter hides the row, so only the row count tells the
    // cases apart.
    QVERIFY(CarDBControl::deleteCarFromDb(id));
    QCOMPARE(raw.rowCount(), visible ? 0 : 1);
}

void tst_OutboxDatabase::callerConditionStaysInsideUserFilter()
{
    OutboxHome home;
    signInAs("u2");
    // Stored by u2, so u1's queries below must never see it.
    QVERIFY(!storedListing("别人的车", "3", "2").isEmpty());
    signInAs("u1");
    QVERIFY(!storedListing("我的车", "3", "4").isEmpty());

    // An OR in the caller's condition must not reach past the user's rows.
    const BeanList found = dao()->find("SUBMITTYPE = ? OR 1 = 1", QVariantList{QStringLiteral("4")});
    // The OR 1 = 1 would match both rows if it were not kept inside the user filter; only u1's row
    // is found.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->value("CarTitle").toString(), QStringLiteral("我的车"));
    // "9" matches nothing, but the 1 = 1 matches u1's own row, so that row goes and u2's row
    // stays.
    QVERIFY(dao()->deleteByWhere("SUBMITTYPE = ? OR 1 = 1", {QStringLiteral("9")}));
    QCOMPARE(RawDb().rowCount(), 1);
}

void tst_OutboxDatabase::hostileIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("quote or") << "x' OR 1=1";
    QTest::newRow("quote or comment") << "x' OR '1'='1' --";
    QTest::newRow("statement") << "1; DROP TABLE TB_CARMOREDEATIL; --";
    QTest::newRow("wildcard") << "%";
    QTest::newRow("empty") << "";
}

// Ids reach the database as values only: nothing but the row with exactly that id is touched.
void tst_OutboxDatabase::hostileIds()
{
    QFETCH(QString, id);
    OutboxHome home;
    signInAs("u1");
    const QString a = storedListing("甲", "3", "2");
    const QString b = storedListing("乙", "3", "2");
    QVERIFY(!a.isEmpty() && !b.isEmpty());

    // Each id is bound as a value, so no hostile text matches a stored row and the three lookups
    // find nothing.
    QVERIFY(!CarDBControl::getCarBeanFromDb(id));
    QVERIFY(!CarDBControl::takeForSending(id));
    QVERIFY(!CarDBControl::markFailed(id));
    // Deleting an id that matches no row still reports success.
    QVERIFY(CarDBControl::deleteCarFromDb(id));
    QVERIFY(dao()->deleteById(id));

    RawDb raw;
    QCOMPARE(raw.rowCount(), 2);
    // Both rows keep SUBMITTYPE "2": markFailed touched neither.
    QCOMPARE(raw.column("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL"), QStringList({"2", "2"}));
    QVERIFY(DbHelper::instance().isExistsTable("TB_CARMOREDEATIL"));
    // The id, looked up as a table name, names no table, so the check reports false.
    QVERIFY(!DbHelper::instance().isExistsTable(id));
}

QTEST_GUILESS_MAIN(tst_OutboxDatabase)
#include "tst_OutboxDatabase.moc"
