// The service's truth flags, read one way wherever they appear: the answer to whether the dealer
// may publish, the rights in the stored `Resource` dictionary, and the operation check over it.

#include "core/DefaultsKeys.h"
#include "core/EntityHelper.h"
#include "core/ServiceFlag.h"

#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// Runs every form a flag may take through each reader: ServiceFlag::isTrue on the JSON value, on
// its variant and on its text, then EntityHelper::OperationJudgment on the same value stored as a
// right, so all of them must give one answer.
class tst_ServiceFlag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flags_data();
    void flags();

private:
    // Lives as long as the test object, so it stays in place for every row's write to
    // UserDefaults.
    TempHome m_home;
};

// Booleans count as they are, and numbers count as true when nonzero, fractions included. Text
// skips leading spaces and takes one optional sign and then digits. With digits, it is true only
// when they are nonzero, so "9abc" is true while "0.5" and "+0" are false. Without digits, it is
// true when its first letter is y or t in either case, so "True" is true while "no", "N", "-" and
// "+-1" are false. Empty or blank text, null, absent, objects and lists are false.
void tst_ServiceFlag::flags_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("truth");

    QTest::newRow("true") << QJsonValue(true) << true;
    QTest::newRow("false") << QJsonValue(false) << false;
    QTest::newRow("1") << QJsonValue(1) << true;
    QTest::newRow("0") << QJsonValue(0) << false;
    QTest::newRow("-3") << QJsonValue(-3) << true;
    QTest::newRow("0.5") << QJsonValue(0.5) << true;
    QTest::newRow("\"1\"") << QJsonValue("1") << true;
    QTest::newRow("\"0\"") << QJsonValue("0") << false;
    QTest::newRow("\"  007\"") << QJsonValue("  007") << true;
    QTest::newRow("\"000\"") << QJsonValue("000") << false;
    QTest::newRow("\"+1\"") << QJsonValue("+1") << true;
    QTest::newRow("\"-1\"") << QJsonValue("-1") << true;
    QTest::newRow("\" -0002\"") << QJsonValue(" -0002") << true;
    QTest::newRow("\"+0\"") << QJsonValue("+0") << false;
    QTest::newRow("\"-\"") << QJsonValue("-") << false;
    QTest::newRow("\"+-1\"") << QJsonValue("+-1") << false;
    QTest::newRow("\"0.5\"") << QJsonValue("0.5") << false;
    QTest::newRow("\"10\"") << QJsonValue("10") << true;
    QTest::newRow("\"9abc\"") << QJsonValue("9abc") << true;
    QTest::newRow("\"Y\"") << QJsonValue("Y") << true;
    QTest::newRow("\"yes\"") << QJsonValue("yes") << true;
    QTest::newRow("\"True\"") << QJsonValue("True") << true;
    QTest::newRow("\"t\"") << QJsonValue("t") << true;
    QTest::newRow("\"  y\"") << QJsonValue("  y") << true;
    QTest::newRow("\"no\"") << QJsonValue("no") << false;
    QTest::newRow("\"false\"") << QJsonValue("false") << false;
    QTest::newRow("\"N\"") << QJsonValue("N") << false;
    QTest::newRow("\"\"") << QJsonValue("") << false;
    QTest::newRow("\"   \"") << QJsonValue("   ") << false;
    QTest::newRow("null") << QJsonValue() << false;
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << false;
    QTest::newRow("list") << QJsonValue(QJsonArray{1}) << false;
}

void tst_ServiceFlag::flags()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, truth);

    QCOMPARE(ServiceFlag::isTrue(value), truth);
    // An absent value is read only as a JSON value; every other row must also agree through the
    // variant reading.
    if (!value.isUndefined())
        QCOMPARE(ServiceFlag::isTrue(value.toVariant()), truth);
    if (value.isString())
        QCOMPARE(ServiceFlag::isTrue(value.toString()), truth);

    // The same flag as a right of the signed-in dealer.
    const QString right = QStringLiteral("e450209e-63d5-421b-a73f-a884c7804778");
    QJsonObject rights{{QStringLiteral("ddf04848-6a11-48cb-95f2-db5555f6c3ca"), 1}};
    // An absent value leaves this right out of the dictionary, so a missing right must judge
    // false. The other key stays granted, so a dictionary holding only an unrelated right must not
    // grant this one.
    if (!value.isUndefined())
        rights.insert(right, value);
    UserDefaults::standardUserDefaults().setObject(rights, DefaultsKeys::Resource);
    QCOMPARE(EntityHelper::OperationJudgment(right), truth);
}

QTEST_GUILESS_MAIN(tst_ServiceFlag)
#include "tst_ServiceFlag.moc"
