/*
 * Tests how the new-listing form picks its province from a licence city id and how it is built
 * from a stored listing. Every test starts from init, which empties the shared user defaults and
 * stores the sample city list under "cityArray". The form's city setter looks provinces up in that
 * stored list, so the tests depend on that order. provinceOfCity is checked twice: once as a
 * static lookup on a list passed in, and once through setLicenseCityId. The other tests cover a
 * city the list lacks, absent or malformed lists, the signed-in identity copied into the form, and
 * which listing fields become form fields.
 */
#include "core/CarMoreDeatilBean.h"
#include "core/EntityHelper.h"
#include "core/NewCarBean.h"
#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Three provinces whose pids do not follow their positions, as a real city list has them.
const char *kCityArray = R"([
  {"pid":"1","pname":"北京","citys":[{"city_Id":"201","city_Name":"北京"}]},
  {"pid":"2","pname":"天津","citys":[{"city_Id":"301","city_Name":"天津"}]},
  {"pid":"15","pname":"河北","citys":[{"city_Id":"1503","city_Name":"石家庄"},{"city_Id":"1509","city_Name":"唐山"}]},
  {"pid":31,"pname":"广东","citys":[{"city_Id":3201,"city_Name":"广州"},{"city_Id":"51","city_Name":"深圳"}]}
])";

// Gives the array when the text is a JSON array, and otherwise the document's object. Text that
// does not parse yields an empty object rather than an error.
QJsonValue parse(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Stores the account and user records that initWithCarDeatilBean reads.
// formCarriesSignedInIdentity expects DVAID from the account's DVAId, and UserId and UserName from
// the user record.
void signIn()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(parse(R"({"DVAId":"20481","CityId":"201","MemberType":"金牌"})"), "AccountContent");
    defaults.setObject(parse(R"({"UserId":"u-77","UserName":"demo"})"), "UserContent");
}
} // namespace

class tst_NewCarBean : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void provinceOfCity_data();
    void provinceOfCity();
    void unknownCityKeepsProvince();
    void noCityListKeepsProvince();
    void formCarriesSignedInIdentity();
    void formCopiesListingFields();
    void formOfUnsignedInstallation();

private:
    // Lives as long as the test object, so it is shared by every test function; isolation between
    // tests comes from init clearing every key.
    TempHome m_home;
};

void tst_NewCarBean::init()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Removes every key, the signed-in records included, so formOfUnsignedInstallation sees no
    // identity even when it runs after a test that called signIn.
    for (const QString &key : defaults.allKeys())
        defaults.removeObjectForKey(key);
    // Put back after the clearing because the form's city setter resolves provinces from this
    // list. noCityListKeepsProvince replaces or removes it and relies on this step to restore it
    // for the next test.
    defaults.setObject(parse(kCityArray), QStringLiteral("cityArray"));
}

void tst_NewCarBean::provinceOfCity_data()
{
    QTest::addColumn<QString>("cityId");
    QTest::addColumn<QString>("province");

    // A position cut from the id would give the second province for 201 and the fifteenth
    // (past the end here) for 1503: the province that holds the city is the answer.
    QTest::newRow("first province") << "201"
                                    << "1";
    QTest::newRow("second province") << "301"
                                     << "2";
    QTest::newRow("later city of a province") << "1509"
                                              << "15";
    // Here pid and city id are JSON numbers, not strings: the lookup must still match 3201 and
    // give the pid back as the text "31".
    QTest::newRow("last province, numeric ids") << "3201"
                                                << "31";
    // "51" is the second city of pid 31, so the answer comes from the province that lists it, not
    // from the id's digits.
    QTest::newRow("two-character id") << "51"
                                      << "31";
    // No province lists 9999, so a null QString is expected; the empty id on the next row matches
    // nothing either.
    QTest::newRow("unknown city") << "9999" << QString();
    QTest::newRow("empty") << "" << QString();
}

void tst_NewCarBean::provinceOfCity()
{
    QFETCH(QString, cityId);
    QFETCH(QString, province);

    // The static lookup is given the list directly; the form below must reach the same answer from
    // the list stored by init.
    QCOMPARE(NewCarBean::provinceOfCity(parse(kCityArray), cityId), province);

    NewCarBean form;
    form.setLicenseCityId(cityId);
    QCOMPARE(form.LicenseCityId(), cityId);
    // For the unknown and empty rows the fresh form never had a province, so keeping it still
    // compares equal to the null expected value.
    QCOMPARE(form.LicenseProviceId(), province);
}

void tst_NewCarBean::unknownCityKeepsProvince()
{
    NewCarBean form;
    form.setLicenseCityId(QStringLiteral("1503"));
    QCOMPARE(form.LicenseProviceId(), QStringLiteral("15"));
    // 8888 is in no province: the city id is taken anyway, but the province set by the previous
    // call for 1503 is not cleared.
    form.setLicenseCityId(QStringLiteral("8888"));
    QCOMPARE(form.LicenseCityId(), QStringLiteral("8888"));
    QCOMPARE(form.LicenseProviceId(), QStringLiteral("15"));
}

void tst_NewCarBean::noCityListKeepsProvince()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Three cases: no stored list; an object instead of an array; and an array whose entries are a
    // number, a province whose citys is text, and a province with no citys. City 201 would resolve
    // to "1" with the real list, so a province still at "4" shows that the lookup changed nothing.
    for (const char *list : {"", R"({"pid":"1"})", R"([7,{"pid":"2","citys":"none"},{"pid":"3"}])"}) {
        // The empty first entry selects removing the key instead of storing a list.
        if (*list)
            defaults.setObject(parse(list), QStringLiteral("cityArray"));
        else
            defaults.removeObjectForKey(QStringLiteral("cityArray"));
        NewCarBean form;
        form.setLicenseProviceId(QStringLiteral("4"));
        form.setLicenseCityId(QStringLiteral("201"));
        QCOMPARE(form.LicenseProviceId(), QStringLiteral("4"));
    }
}

void tst_NewCarBean::formCarriesSignedInIdentity()
{
    signIn();
    CarMoreDeatilBean listing;
    listing.setCarName(QStringLiteral("朗逸"));
    const NewCarBeanPtr form = NewCarBean::initWithCarDeatilBean(listing);
    QCOMPARE(form->DVAID(), QStringLiteral("20481"));
    QCOMPARE(form->UserId(), QStringLiteral("u-77"));
    QCOMPARE(form->UserName(), QStringLiteral("demo"));
    // "22" comes from the form builder whatever the listing holds; formOfUnsignedInstallation gets
    // it without a sign-in too.
    QCOMPARE(form->Android(), QStringLiteral("22"));
    QCOMPARE(form->CarName(), QStringLiteral("朗逸"));
}

void tst_NewCarBean::formCopiesListingFields()
{
    signIn();
    const CarMoreDeatilBeanPtr listing = CarMoreDeatilBean::create();
    listing->setId(QStringLiteral("ROW1"));
    listing->setDadiId(QStringLiteral("0"));
    listing->setOperationType(QStringLiteral("5"));
    listing->setStatusType(QStringLiteral("3"));
    listing->setLicenseCityId(QStringLiteral("1509"));
    listing->setPictureFilePathStr(QStringLiteral("a.jpg|b.jpg"));
    listing->setPictureEditTypeStr(QStringLiteral("1|1"));
    // Set on the listing, yet the form leaves piclist unset.
    listing->setPiclist(QStringLiteral("old,md5"));
    // Empty text rather than no value: it must reach the dictionary as "" and not as null.
    listing->setColor(QStringLiteral(""));
    // CarTitle is a listing field with no form counterpart, so it must be missing from the
    // dictionary.
    listing->setCarTitle(QStringLiteral("不在表单里"));
    listing->setPicList(parse(R"([{"PictureName":"a.jpg"}])"));

    const NewCarBeanPtr form = NewCarBean::initWithCarDeatilBean(*listing);
    QCOMPARE(form->id(), QStringLiteral("ROW1"));
    QCOMPARE(form->DadiId(), QStringLiteral("0"));
    QCOMPARE(form->OperationType(), QStringLiteral("5"));
    QCOMPARE(form->statusType(), QStringLiteral("3"));
    QCOMPARE(form->PictureFilePathStr(), QStringLiteral("a.jpg|b.jpg"));
    // The copy goes through the city writer: the province follows.
    QCOMPARE(form->LicenseCityId(), QStringLiteral("1509"));
    QCOMPARE(form->LicenseProviceId(), QStringLiteral("15"));
    // piclist is the editor's to set.
    QVERIFY(!form->isSet(QStringLiteral("piclist")));

    // Every declared field is a form field, the empty and absent ones included, nothing else.
    const QJsonObject fields = EntityHelper::entityToDictionary(*form);
    // entityToDictionary gives a key for every declared form property, set or not: 45 keys, with
    // LowestPrice null and piclist present though unset.
    QCOMPARE(fields.size(), 45);
    QCOMPARE(fields.value("Color"), QJsonValue(QStringLiteral("")));
    QVERIFY(fields.value("LowestPrice").isNull());
    QVERIFY(fields.contains("piclist"));
    // id is readable through form->id() yet is not among the dictionary keys; the rest are listing
    // names the form does not declare.
    for (const char *absent : {"CarTitle", "PicList", "id", "user_id", "dr", "LicenseCityName"})
        QVERIFY2(!fields.contains(absent), absent);
}

void tst_NewCarBean::formOfUnsignedInstallation()
{
    CarMoreDeatilBean listing;
    const NewCarBeanPtr form = NewCarBean::initWithCarDeatilBean(listing);
    // With no account stored, DVAID and UserId are left unset rather than set to empty text.
    QVERIFY(!form->isSet(QStringLiteral("DVAID")));
    QVERIFY(!form->isSet(QStringLiteral("UserId")));
    QCOMPARE(form->Android(), QStringLiteral("22"));
}

QTEST_GUILESS_MAIN(tst_NewCarBean)
#include "tst_NewCarBean.moc"
