// The listing form's row table: one row per row code in the form's order, each able to show its
// value and take an answer, every row with options able to open them, and the checks in the
// order the dealer fixes the form in.
#include "editor/CarInfoEditViewController.h"
#include "editor/ListingRows.h"

#include <QTest>

#include <algorithm>

class tst_ListingRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRowCodeOnceInFormOrder();
    void everyRowShowsAndTakesAnswers();
};

void tst_ListingRows::everyRowCodeOnceInFormOrder()
{
    using E = CarInfoEditViewController;
    QList<int> codes;
    QList<int> sections;
    for (const ListingRow &row : ListingRows::all()) {
        codes.append(row.code);
        sections.append(row.section);
    }
    QList<int> expected;
    for (int code = E::ModelRow; code <= E::LinkManRow; ++code)
        expected.append(code);
    expected << E::CertificationRow << E::LowestPriceRow << E::ConfigurationRow << E::ServicesRow
             << E::DescriptionRow;
    QCOMPARE(codes, expected);
    // Sections follow one another: main, optional, description.
    QVERIFY(std::is_sorted(sections.cbegin(), sections.cend()));
    QCOMPARE(ListingRows::codesIn(E::OptionalSection),
             (QList<int>{E::CertificationRow, E::LowestPriceRow, E::ConfigurationRow, E::ServicesRow}));
    QCOMPARE(ListingRows::codesIn(E::DescriptionSection), QList<int>{E::DescriptionRow});
    QVERIFY(!ListingRows::find(18));
    QVERIFY(!ListingRows::find(-1));
}

void tst_ListingRows::everyRowShowsAndTakesAnswers()
{
    for (const ListingRow &row : ListingRows::all()) {
        const QByteArray what = QByteArray::number(row.code);
        // The form calls both for every row it draws and every answer it gets.
        QVERIFY2(row.shown, what.constData());
        QVERIFY2(row.writeBack, what.constData());
        // A row with options is a bottom picker: a tap must open it.
        if (!row.options.isEmpty())
            QVERIFY2(row.picker, what.constData());
        // Only the description goes without a title.
        QCOMPARE(row.title.isEmpty(), row.code == CarInfoEditViewController::DescriptionRow);
    }
}

QTEST_MAIN(tst_ListingRows)
#include "tst_ListingRows.moc"
