// The service's car catalogue: large enough for the pickers' index and scrolling, every id
// unique and answered, and the long-standing brands the other seeds and tests rely on kept.
#include "sim/SimConfig.h"
#include "sim/SimStore.h"

#include <QJsonArray>
#include <QSet>
#include <QtTest>

// Qt Test runs each private slot as one test, and the slot ending in _data supplies the rows that
// the slot of the same name runs once per row.
class tst_SimCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizeAndOrder();
    void idsAreUniqueAndAnswered();
    void longStandingBrandsKept_data();
    void longStandingBrandsKept();
};

// Walks every letter group and brand, adds up the brands and keeps the largest number of series
// any single brand has, then checks the totals against the minimum sizes and checks the letter
// order.
void tst_SimCatalogue::sizeAndOrder()
{
    sim::SimStore store{sim::SimConfig()};
    const QJsonArray groups = store.brandGroups();
    QStringList letters;
    int brands = 0;
    int largest = 0;
    for (const QJsonValue group : groups) {
        letters << group[QStringLiteral("GroupName")].toString();
        const QJsonArray value = group[QStringLiteral("Value")].toArray();
        QVERIFY(!value.isEmpty());
        brands += int(value.size());
        for (const QJsonValue brand : value) {
            int series = 0;
            // A brand with no answer counts as zero series here, and idsAreUniqueAndAnswered is
            // the test that fails on it.
            for (const QJsonValue g :
                 store.seriesGroups(QString::number(brand[QStringLiteral("bs_Id")].toInt()))
                     .value_or(QJsonArray()))
                series += int(g[QStringLiteral("SerialDetail")].toArray().size());
            largest = qMax(largest, series);
        }
    }
    QVERIFY2(brands >= 150, qPrintable(QString::number(brands)));
    QVERIFY2(letters.size() >= 20, qPrintable(letters.join(QLatin1Char(' '))));
    QStringList sorted = letters;
    sorted.sort();
    QCOMPARE(letters, sorted);
    // Sorting alone would still pass a repeated letter, so a set no smaller than the list is what
    // shows each letter appears only once.
    QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
    QVERIFY2(largest >= 30, qPrintable(QString::number(largest)));
}

// Walks brand, then series, then model, and asks the store for each id in turn, so every id the
// catalogue lists must also be answered by the next lookup.
void tst_SimCatalogue::idsAreUniqueAndAnswered()
{
    sim::SimStore store{sim::SimConfig()};
    // The sets span the whole catalogue, so a series or model id reused under another brand fails
    // just as a repeat within one brand would.
    QSet<int> brandIds, seriesIds, modelIds;
    for (const QJsonValue group : store.brandGroups()) {
        for (const QJsonValue brand : group[QStringLiteral("Value")].toArray()) {
            const int brandId = brand[QStringLiteral("bs_Id")].toInt();
            QVERIFY2(!brandIds.contains(brandId), qPrintable(QString::number(brandId)));
            brandIds.insert(brandId);
            const auto seriesGroups = store.seriesGroups(QString::number(brandId));
            QVERIFY(seriesGroups && !seriesGroups->isEmpty());
            for (const QJsonValue g : *seriesGroups) {
                for (const QJsonValue series : g[QStringLiteral("SerialDetail")].toArray()) {
                    const int seriesId = series[QStringLiteral("SerialID")].toInt();
                    QVERIFY2(!seriesIds.contains(seriesId), qPrintable(QString::number(seriesId)));
                    seriesIds.insert(seriesId);
                    const auto models = store.models(QString::number(seriesId));
                    QVERIFY(models && !models->isEmpty());
                    for (const QJsonValue model : *models) {
                        const int modelId = model[QStringLiteral("car_Id")].toInt();
                        QVERIFY2(!modelIds.contains(modelId), qPrintable(QString::number(modelId)));
                        modelIds.insert(modelId);
                        const auto full = store.modelById(QString::number(modelId));
                        QVERIFY(full);
                        // The full model record must point back to the brand and series it was
                        // reached through.
                        QCOMPARE((*full)[QStringLiteral("bs_Id")].toInt(), brandId);
                        QCOMPARE((*full)[QStringLiteral("SerialID")].toInt(), seriesId);
                    }
                }
            }
        }
    }
}

// Each row fixes a brand's id, its name, the letter group it sits under and the name of its first
// series.
void tst_SimCatalogue::longStandingBrandsKept_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("firstSeries");
    QTest::newRow("奥迪") << 1 << "奥迪"
                          << "A"
                          << "奥迪A4L";
    QTest::newRow("宝马") << 2 << "宝马"
                          << "B"
                          << "宝马3系";
    QTest::newRow("大众") << 9 << "大众"
                          << "D"
                          << "速腾";
    QTest::newRow("日产") << 10 << "日产"
                          << "R"
                          << "轩逸";
    QTest::newRow("雪佛兰") << 12 << "雪佛兰"
                            << "X"
                            << "科鲁兹";
}

void tst_SimCatalogue::longStandingBrandsKept()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, letter);
    QFETCH(QString, firstSeries);
    sim::SimStore store{sim::SimConfig()};
    bool found = false;
    // The loop doesn't stop at the first match, so a brand id listed twice has every copy checked
    // against the same name and letter.
    for (const QJsonValue group : store.brandGroups()) {
        for (const QJsonValue brand : group[QStringLiteral("Value")].toArray()) {
            if (brand[QStringLiteral("bs_Id")].toInt() != id)
                continue;
            found = true;
            QCOMPARE(brand[QStringLiteral("bs_Name")].toString(), name);
            QCOMPARE(group[QStringLiteral("GroupName")].toString(), letter);
        }
    }
    QVERIFY(found);
    // Takes the brand's first series group and that group's list of series.
    const QJsonArray series =
        store.seriesGroups(QString::number(id))->first()[QStringLiteral("SerialDetail")].toArray();
    QCOMPARE(series.first()[QStringLiteral("SerialName")].toString(), firstSeries);
    // The first series id is derived from the brand id, for example brand 9 gives 9 * 100 + 1 =
    // 901 and brand 12 gives 1201.
    QCOMPARE(series.first()[QStringLiteral("SerialID")].toInt(), id * 100 + 1);
}

// QTEST_MAIN builds main() for this class, and the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(tst_SimCatalogue)
#include "tst_SimCatalogue.moc"
