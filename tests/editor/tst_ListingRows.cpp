// The listing form's row table: one row per row code in the form's order, each able to show its
// value and take an answer, every row with options able to open them, and the checks in the
// order the dealer fixes the form in. A tap opens what it opens through the form the rows are given,
// never through the editor's own parts.
#include "editor/CarInfoEditViewController.h"
#include "editor/ListingRows.h"
#include "screens/KXPickerView.h"

#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A form that only notes what the rows open.
class NotingHost : public ListingRowHost
{
public:
    CarMoreDeatilBeanPtr record = CarMoreDeatilBeanPtr::create();
    int pickerCode = -1;
    QString pickerTitle;
    QVariantList pickerRows;
    int cityCode = -1;

    CarMoreDeatilBeanPtr carInfo() const override { return record; }
    bool DIYCheXing() const override { return false; }
    bool CanChangeCarPinPai() const override { return true; }
    QString contactText() const override { return QString(); }
    void loadPriceRange() override { }
    void chooseCheXing(const CheXingChoice &) override { }
    void handChoice(int, const QVariant &) override { }
    void showPicker(KXPickerView *picker, int editType) override
    {
        std::unique_ptr<KXPickerView> taken(picker);
        pickerCode = editType;
        pickerTitle = picker->title();
        pickerRows = picker->dataArray();
    }
    void openCityPicker(int editType) override { cityCode = editType; }
    void pushScreen(ui::ViewController *) override { }
    void showToast(const QString &) override { }
};

} // namespace

class tst_ListingRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRowCodeOnceInFormOrder();
    void everyRowShowsAndTakesAnswers();
    void tapOpensItsOwnPicker_data();
    void tapOpensItsOwnPicker();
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

void tst_ListingRows::tapOpensItsOwnPicker_data()
{
    QTest::addColumn<int>("code");
    for (const ListingRow &row : ListingRows::all()) {
        if (!row.options.isEmpty())
            QTest::addRow("%d", row.code) << row.code;
    }
    QTest::addRow("plate city") << int(CarInfoEditViewController::PlateCityRow);
}

// The answer goes to the row the dealer tapped: the picker opens under that row's code, with
// that row's title and options.
void tst_ListingRows::tapOpensItsOwnPicker()
{
    QFETCH(int, code);
    const ListingRow *row = ListingRows::find(code);
    QVERIFY(row && row->picker);
    NotingHost host;
    row->picker(host, *host.record);
    if (row->options.isEmpty()) {
        QCOMPARE(host.cityCode, code);
        QCOMPARE(host.pickerCode, -1);
        return;
    }
    QCOMPARE(host.pickerCode, code);
    QCOMPARE(host.pickerTitle, row->title);
    QVariantList options;
    for (const QString &option : row->options)
        options.append(option);
    QCOMPARE(host.pickerRows, options);
}

QTEST_MAIN(tst_ListingRows)
#include "tst_ListingRows.moc"
