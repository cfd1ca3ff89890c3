/*
 * Exercises the record system that field-list macros build for bean classes: stored fields and
 * their storage names, generated accessors, lookup by name, table names and copies. It also checks
 * that UserContentBean and AccountContentBean build their getDate snapshots from dictionaries kept
 * in UserDefaults. Each test runs inside a fresh TempHome, created in init and deleted in cleanup,
 * so values stored by one test never reach the next.
 */
#include "core/AccountContentBean.h"
#include "core/EntityHelper.h"
#include "core/UserContentBean.h"
#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"

#include <QTest>

// Each entry gives kind, getter and setter; MORVALINE_RECORD expands the list inside the class and
// MORVALINE_RECORD_IMPL outside it. An optional fourth argument sets the storage name, as
// "_piclist" shows below.
#define STOCKBEAN_FIELDS(F) \
    F(Text, CarName, setCarName) \
    F(List, PicList, setPicList) \
    F(Number, Price, setPrice)

class StockBean : public BaseBean
{
    MORVALINE_RECORD(StockBean, BaseBean, STOCKBEAN_FIELDS)
};
MORVALINE_RECORD_IMPL(StockBean, BaseBean, STOCKBEAN_FIELDS)

#define STOCKMOREBEAN_FIELDS(F) \
    F(Text, CarName, setCarName) \
    F(Text, submitType, setSubmitType) \
    F(Flag, IsLocalData, setIsLocalData) \
    F(RecordsCustom, PicOBJList, setPicOBJList) \
    F(Text, piclist, setPiclist, "_piclist")

class StockMoreBean : public StockBean
{
    // CarName is declared again here, yet storedFieldsOfASubclass shows it stored once, under the
    // base class. The RecordsCustom kind leaves the getter to the class and supplies
    // PicOBJListStored for the stored value.
    MORVALINE_RECORD(StockMoreBean, StockBean, STOCKMOREBEAN_FIELDS)
public:
    // A getter the class writes itself over the stored list.
    BeanList PicOBJList() const
    {
        // When nothing is stored, the list is built from the PicList JSON as StockBean records;
        // customRecordsGetter checks both paths.
        const BeanList stored = PicOBJListStored();
        return stored.isEmpty() ? EntityHelper::getPropDict(PicList(), StockBean::staticRecordClass())
                                : stored;
    }
};
MORVALINE_RECORD_IMPL(StockMoreBean, StockBean, STOCKMOREBEAN_FIELDS)

class tst_BaseBean : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so each one starts with a new, empty home.
    void init() { m_home = new TempHome; }
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
    }
    void tableName_data();
    void tableName();
    void isDr_data();
    void isDr();
    void storedFieldsOfASubclass();
    void slotsAreSharedWithBaseAccessors();
    void absentIsNotEmpty();
    void registryFindsClassesByName();
    void copyIsIndependent();
    void customRecordsGetter();
    void getDateBeforeSignIn();
    void getDateReadsStoredDictionary();
    void getDateIsASnapshot();

private:
    TempHome *m_home = nullptr;
};

void tst_BaseBean::tableName_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("table");
    // Rows show the rule: "bean" is removed wherever it appears, in any case, and the rest is
    // upper-cased behind "TB_". For example, "MyBeanListBean" loses both "Bean"s and becomes
    // TB_MYLIST; a name without "bean" is only prefixed.
    QTest::newRow("outbox record") << "CarMoreDeatilBean"
                                   << "TB_CARMOREDEATIL";
    QTest::newRow("user") << "UserContentBean"
                          << "TB_USERCONTENT";
    QTest::newRow("bean in the middle") << "MyBeanListBean"
                                        << "TB_MYLIST";
    QTest::newRow("any case") << "StockbeanBEAN"
                              << "TB_STOCK";
    QTest::newRow("no bean") << "Stock"
                             << "TB_STOCK";
}

void tst_BaseBean::tableName()
{
    QFETCH(QString, className);
    QFETCH(QString, table);
    QCOMPARE(BaseBean::tableNameForClass(className), table);
}

void tst_BaseBean::isDr_data()
{
    // The mark is read as a whole number, so 0.5 truncates to 0 and non-numeric text counts as not
    // deleted, while "1", 1 and 1.0 all count.
    QTest::addColumn<QVariant>("dr");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("\"0\"") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("\"1\"") << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("1.0") << QVariant(1.0) << true;
    QTest::newRow("0.5 truncates") << QVariant(0.5) << false;
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << false;
}

void tst_BaseBean::isDr()
{
    QFETCH(QVariant, dr);
    QFETCH(bool, deleted);
    auto bean = StockBean::create();
    bean->setDr(dr);
    QCOMPARE(bean->isDr(), deleted);
}

void tst_BaseBean::storedFieldsOfASubclass()
{
    // Stored fields come base first, with BaseBean's own fields ahead of StockBean's.
    const RecordClass &cls = StockMoreBean::staticRecordClass();
    QStringList storage;
    for (const FieldInfo &f : cls.storedFields())
        storage << f.storage;
    // Base fields first, one per storage name (CarName declared twice counts once), the base
    // record's deletion mark stored twice.
    QCOMPARE(storage, (QStringList{"id", "user_id", "dr", "_dr", "CarName", "PicList", "Price", "submitType",
                                   "IsLocalData", "PicOBJList", "_piclist"}));
    // Index 2 is storage without an accessor; index 3 is the one the "dr" property reads, as a
    // number.
    QCOMPARE(cls.storedFields().at(2).name, QString()); // "dr": no accessor reaches it
    QCOMPARE(cls.storedFields().at(3).name, QStringLiteral("dr"));
    QCOMPARE(cls.storedFields().at(3).kind, FieldKind::Number);
    // The slot of the redeclared CarName stays with the class that declared it first.
    QCOMPARE(cls.storedFields().at(4).declaringClass, &StockBean::staticRecordClass());
    QCOMPARE(cls.storedFields().at(9).kind, FieldKind::Records);

    QStringList declared;
    for (const FieldInfo &f : cls.declaredProperties())
        declared << f.name;
    QCOMPARE(declared, (QStringList{"CarName", "submitType", "IsLocalData", "PicOBJList", "piclist"}));
    // Unlike storedFields, propertyNames keeps duplicates and lists the class's own properties
    // first, then each base's in turn.
    QCOMPARE(cls.propertyNames(),
             (QStringList{"CarName", "submitType", "IsLocalData", "PicOBJList", "piclist", "CarName",
                          "PicList", "Price", "id", "user_id", "dr"}));
    QVERIFY(cls.inheritsFrom(StockBean::staticRecordClass()));
    QVERIFY(!StockBean::staticRecordClass().inheritsFrom(cls));
}

void tst_BaseBean::slotsAreSharedWithBaseAccessors()
{
    // A subclass setter and a base getter reach the same slot, and value() finds it by property
    // name.
    auto more = StockMoreBean::create();
    more->setCarName(QStringLiteral("A4L"));
    StockBean *asBase = more.data();
    QCOMPARE(asBase->CarName(), QStringLiteral("A4L"));
    asBase->setPrice(12.5);
    QCOMPARE(more->Price().toDouble(), 12.5);
    QCOMPARE(more->value(QStringLiteral("Price")).toDouble(), 12.5);
    QVERIFY(more->setValue(QStringLiteral("submitType"), QStringLiteral("3")));
    QCOMPARE(more->submitType(), QStringLiteral("3"));
    // setValue reports false for a name that no class in the chain declares.
    QVERIFY(!more->setValue(QStringLiteral("NoSuchField"), 1));
    more->setIsLocalData(true);
    QVERIFY(more->IsLocalData());
    // valueForKey goes by storage name, not property name; an unset field reads as an invalid
    // QVariant.
    QCOMPARE(more->valueForKey(QStringLiteral("_piclist")), QVariant());
    more->setPiclist(QStringLiteral("x"));
    QCOMPARE(more->valueForKey(QStringLiteral("_piclist")).toString(), QStringLiteral("x"));
    QCOMPARE(more->tableName(), QStringLiteral("TB_STOCKMORE"));
}

void tst_BaseBean::absentIsNotEmpty()
{
    // A null QString means absent: setting it clears isSet, while an empty but non-null string
    // counts as set. An unset list reads as an undefined JSON value.
    auto bean = StockBean::create();
    QVERIFY(bean->CarName().isNull());
    QVERIFY(!bean->isSet(QStringLiteral("CarName")));
    bean->setCarName(QString(QLatin1String("")));
    QVERIFY(bean->isSet(QStringLiteral("CarName")));
    QVERIFY(!bean->CarName().isNull());
    bean->setCarName(QString());
    QVERIFY(!bean->isSet(QStringLiteral("CarName")));
    QVERIFY(bean->PicList().isUndefined());
}

void tst_BaseBean::registryFindsClassesByName()
{
    // The registry holds every class by name and gives null for an unknown one; creating through
    // it yields the subclass with a null id.
    QCOMPARE(RecordClass::find(QStringLiteral("StockMoreBean")), &StockMoreBean::staticRecordClass());
    QCOMPARE(RecordClass::find(QStringLiteral("UserContentBean")), &UserContentBean::staticRecordClass());
    QCOMPARE(RecordClass::find(QStringLiteral("BaseBean")), &BaseBean::staticRecordClass());
    QVERIFY(!RecordClass::find(QStringLiteral("Nothing")));
    const BeanPtr made = RecordClass::find(QStringLiteral("StockMoreBean"))->create();
    QVERIFY(made->isA<StockBean>());
    QCOMPARE(made->className(), StockMoreBean::getName());
    QVERIFY(made->id().isNull());
}

void tst_BaseBean::copyIsIndependent()
{
    auto bean = StockBean::create();
    bean->setCarName(QStringLiteral("A"));
    // The copy keeps the class name but not the storage, so a write to the copy leaves the
    // original unchanged.
    const BeanPtr copy = bean->copy();
    QCOMPARE(copy->className(), QStringLiteral("StockBean"));
    copy->setValue(QStringLiteral("CarName"), QStringLiteral("B"));
    QCOMPARE(bean->CarName(), QStringLiteral("A"));
}

void tst_BaseBean::customRecordsGetter()
{
    auto more = StockMoreBean::create();
    more->setPicList(QJsonArray{QJsonObject{{"CarName", "x"}}, QJsonObject{{"CarName", "y"}}});
    QCOMPARE(more->PicOBJList().size(), 2);
    more->setPicOBJList(BeanList{StockBean::create()});
    QCOMPARE(more->PicOBJList().size(), 1);
}

void tst_BaseBean::getDateBeforeSignIn()
{
    QVERIFY(!UserContentBean::getDate());
    QVERIFY(!AccountContentBean::getDate());
}

void tst_BaseBean::getDateReadsStoredDictionary()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Value types are coerced into text fields: the number 1024 reads back as "1024" and a JSON
    // null as an empty string. A key that is never stored reads as null, and keys the class does
    // not declare are dropped from the bean.
    defaults.setObject(QJsonObject{{"UserId", 1024}, {"UserName", "demo"}, {"Email", QJsonValue()}},
                       QStringLiteral("UserContent"));
    defaults.setObject(QJsonObject{{"DVAId", "88"},
                                   {"CompanyFullName", "示例二手车行"},
                                   {"MemberType", "VIP"},
                                   {"StoreUrl", "http://127.0.0.1:8808/shop/88"}},
                       QStringLiteral("AccountContent"));

    const UserContentBeanPtr user = UserContentBean::getDate();
    QVERIFY(user);
    QCOMPARE(user->UserId(), QStringLiteral("1024"));
    QCOMPARE(user->UserName(), QStringLiteral("demo"));
    QCOMPARE(user->Email(), QString(QLatin1String(""))); // null stored: empty text
    QVERIFY(user->MobilePhone().isNull());

    const AccountContentBeanPtr account = AccountContentBean::getDate();
    QVERIFY(account);
    QCOMPARE(account->DVAId(), QStringLiteral("88"));
    QCOMPARE(account->CompanyFullName(), QStringLiteral("示例二手车行"));
    QVERIFY(!account->hasProperty(QStringLiteral("MemberType")));
    // The extra keys stay readable in the stored dictionary.
    QCOMPARE(defaults.dictionaryForKey(QStringLiteral("AccountContent")).value("MemberType").toString(),
             QStringLiteral("VIP"));
}

void tst_BaseBean::getDateIsASnapshot()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QJsonObject{{"UserId", "1"}}, QStringLiteral("UserContent"));
    // Each call builds a new bean from the dictionary as stored at that moment. Writing to an
    // earlier bean neither touches the store nor shows up in a later snapshot.
    const UserContentBeanPtr first = UserContentBean::getDate();
    defaults.setObject(QJsonObject{{"UserId", "2"}}, QStringLiteral("UserContent"));
    first->setUserName(QStringLiteral("changed"));
    QCOMPARE(first->UserId(), QStringLiteral("1"));
    const UserContentBeanPtr second = UserContentBean::getDate();
    QCOMPARE(second->UserId(), QStringLiteral("2"));
    QVERIFY(second->UserName().isNull());
    QVERIFY(first != second);
}

QTEST_GUILESS_MAIN(tst_BaseBean)
#include "tst_BaseBean.moc"
