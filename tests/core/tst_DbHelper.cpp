// Names that go into SQL text as identifiers (tables, columns): only plain ones pass, so no stored
// or received name can change what a statement does.
#include "core/DbHelper.h"

#include <QTest>

class tst_DbHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // By these rows, a plain name starts with an ASCII letter or underscore, followed only by
    // ASCII letters, digits or underscores. An empty name is not plain.
    void plainIdentifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("letters") << QStringLiteral("CarInfo") << true;
        QTest::newRow("underscore first, digits after") << QStringLiteral("_car_2") << true;
        QTest::newRow("one letter") << QStringLiteral("a") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("digit first") << QStringLiteral("2cars") << false;
        QTest::newRow("space") << QStringLiteral("car info") << false;
        QTest::newRow("quote") << QStringLiteral("car\"; DROP TABLE x; --") << false;
        // A trailing line break is refused, so the whole name is checked and not just a leading
        // part of it.
        QTest::newRow("trailing line break") << QStringLiteral("car\n") << false;
        QTest::newRow("hyphen") << QStringLiteral("car-info") << false;
        QTest::newRow("letter outside ASCII") << QStringLiteral("carö") << false;
        QTest::newRow("Chinese") << QStringLiteral("车源") << false;
        // A Unicode digit that is not ASCII is refused, even after a valid first letter.
        QTest::newRow("full-width digit after a letter") << QStringLiteral("car１") << false;
    }
    void plainIdentifiers()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(DbHelper::isPlainIdentifier(name), plain);
    }
};

QTEST_GUILESS_MAIN(tst_DbHelper)
#include "tst_DbHelper.moc"
