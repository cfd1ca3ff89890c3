/*
 * Checks VersionGate's decision from the MinVer and MaxVer fields of an app version map, each row
 * built into a record by AppVersionRecord::fromMap. The rows show both versions read as decimal
 * numbers against 1.3, with text and JSON numbers alike, padding trimmed, and anything that is no
 * number ignored. canonicalNumber, the update note and the update address are checked directly.
 */
#include "shell/VersionGate.h"

#include <QTest>

class tst_VersionGate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decide_data()
    {
        QTest::addColumn<QVariant>("minVer");
        QTest::addColumn<QVariant>("maxVer");
        QTest::addColumn<int>("decision");

        // The decisions are kept as int because the column type is int, and decide() is cast to
        // int at comparison.
        const int proceed = VersionGate::Proceed, blocked = VersionGate::Blocked,
                  offer = VersionGate::OfferUpdate;
        QTest::newRow("both 1.3 as text") << QVariant("1.3") << QVariant("1.3") << proceed;
        QTest::newRow("both 1.3 as JSON numbers") << QVariant(1.3) << QVariant(1.3) << proceed;
        QTest::newRow("1.30 equals 1.3") << QVariant("1.30") << QVariant("1.30") << proceed;
        QTest::newRow("older min, same max") << QVariant("1.2") << QVariant("1.3") << proceed;
        QTest::newRow("max 1.4 offers") << QVariant("1.2") << QVariant("1.4") << offer;
        QTest::newRow("max 1.5 offers") << QVariant("1.2") << QVariant(1.5) << offer;
        QTest::newRow("min 1.4 blocks") << QVariant("1.4") << QVariant("1.4") << blocked;
        QTest::newRow("min 1.4 blocks whatever max") << QVariant(1.4) << QVariant("1.3") << blocked;
        // As numbers 1.10 is below 1.3: decimal, not dotted-part comparison.
        QTest::newRow("1.10 is below 1.3") << QVariant("1.10") << QVariant("1.10") << proceed;
        QTest::newRow("1.31 is above 1.3") << QVariant("1.2") << QVariant("1.31") << offer;
        QTest::newRow("1.3000001 is above 1.3") << QVariant("1.3") << QVariant("1.3000001") << offer;
        QTest::newRow("2 is above 1.3") << QVariant("1.0") << QVariant(2) << offer;
        // "1.4.1" is read by its leading number 1.4, a minimum above 1.3, so the update is
        // blocked.
        QTest::newRow("leading number of 1.4.1") << QVariant("1.4.1") << QVariant("1.4.1") << blocked;
        QTest::newRow("blank around") << QVariant(" 1.3 ") << QVariant(" 1.3 ") << proceed;
        // Invalid variants are left out of the map, so both keys are missing and the gate lets the
        // app proceed.
        QTest::newRow("missing values") << QVariant() << QVariant() << proceed;
        QTest::newRow("not numbers") << QVariant("abc") << QVariant("") << proceed;
        QTest::newRow("a list is not a version")
            << QVariant(QVariantList{2}) << QVariant(QVariantMap()) << proceed;
    }
    void decide()
    {
        QFETCH(QVariant, minVer);
        QFETCH(QVariant, maxVer);
        QFETCH(int, decision);
        QVariantMap ios;
        // Only valid values are inserted, so a missing key differs from a key holding an empty
        // value.
        if (minVer.isValid())
            ios.insert(QStringLiteral("MinVer"), minVer);
        if (maxVer.isValid())
            ios.insert(QStringLiteral("MaxVer"), maxVer);
        QCOMPARE(int(VersionGate::decide(AppVersionRecord::fromMap(ios))), decision);
    }

    void canonicalNumber_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("text") << QVariant("01.30") << "1.3";
        QTest::newRow("double") << QVariant(1.3) << "1.3";
        QTest::newRow("float") << QVariant(1.3f) << "1.3";
        QTest::newRow("integer") << QVariant(2) << "2";
        QTest::newRow("exponent") << QVariant("13e-1") << "1.3";
        // "-0.0" gives "0", with no sign kept.
        QTest::newRow("zero") << QVariant("-0.0") << "0";
        // A value with no number gives an empty string.
        QTest::newRow("none") << QVariant("v1") << "";
    }
    void canonicalNumber()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, canonical);
        QCOMPARE(VersionGate::canonicalNumber(value), canonical);
    }

    void updateNoteBreaksLinesAtBars()
    {
        const QVariantMap ios{{QStringLiteral("Description"), QStringLiteral("修复问题|新增功能")},
                              {QStringLiteral("Url"), QStringLiteral(" http://127.0.0.1/app ")}};
        QCOMPARE(VersionGate::updateNote(AppVersionRecord::fromMap(ios)),
                 QStringLiteral("修复问题\n新增功能"));
        QCOMPARE(VersionGate::updateUrl(AppVersionRecord::fromMap(ios)),
                 QStringLiteral("http://127.0.0.1/app"));
    }
};

QTEST_GUILESS_MAIN(tst_VersionGate)
#include "tst_VersionGate.moc"
