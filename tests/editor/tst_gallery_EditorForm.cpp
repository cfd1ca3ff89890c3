// The listing form's cells as the dealer sees them: every style with sample values, a hint bubble
// beside a price, greyed rows and photo grids, written to build/gallery/editorform_*.png.
#include "CellTable.h"

#include "tests/support/HitTargets.h"
#include "tests/support/Stillness.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"

#include <QFileInfo>

namespace {

// Each sample is a 104×104 solid tile whose hue steps by 37 degrees; for example, i = 10 gives 370
// % 360 = 10.
QList<PicEditItemPtr> samplePhotos(int count)
{
    QList<PicEditItemPtr> list;
    for (int i = 0; i < count; ++i) {
        QImage image(104, 104, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
        list.append(PicEditItem::added(image));
    }
    return list;
}

} // namespace

class tst_gallery_EditorForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cells();
    void fullGrid();

private:
    // Shots are prefixed editorform_ and wait for stillness before saving, then get the same size
    // and coverage checks as the other galleries.
    void shoot(CellTable &t, const QString &name)
    {
        QVERIFY(waitUntilStill(t.phone.window)); // fades have finished
        const QString path = ui::Snapshot::save(t.phone.window, QStringLiteral("editorform_") + name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QVERIFY(QFileInfo(path).size() > 1000);
        QVERIFY_NOTHING_COVERED(t.phone.window);
    }
};

void tst_gallery_EditorForm::cells()
{
    CellTable t;
    QList<PicEditItemPtr> photos = samplePhotos(6);
    // Photos 3 and 5 are marked as uploading and as failed, so the grid shows both upload states
    // next to finished photos.
    photos[3]->canUpdate = PicEditItem::Uploading;
    photos[5]->canUpdate = PicEditItem::UploadFailed;
    // The grid row's height is computed from the photo list it will show, so it must be the same
    // list that setData gets later.
    CarInfoEditCell *grid = t.add(CarInfoEditCell::PhotoGridStyle, CarInfoEditCell::photoRowHeight(photos));
    CarInfoEditCell *brand = t.add(CarInfoEditCell::DetailStyle);
    CarInfoEditCell *colour = t.add(CarInfoEditCell::DetailStyle);
    CarInfoEditCell *locked = t.add(CarInfoEditCell::DetailStyle);
    CarInfoEditCell *price = t.add(CarInfoEditCell::TextStyle);
    CarInfoEditCell *mileage = t.add(CarInfoEditCell::TextStyle);
    CarInfoEditCell *transfer = t.add(CarInfoEditCell::SwitchStyle);
    CarInfoEditCell *greyed = t.add(CarInfoEditCell::SwitchStyle);
    CarInfoEditCell *description = t.add(CarInfoEditCell::DescriptionStyle, 170);
    // The table is reloaded before any content is set, and the data is then put on the cells that
    // add() returned.
    t.reload();

    grid->setData(photos);
    brand->textLabel()->setText(QStringLiteral("品牌车型"));
    brand->setData(QStringLiteral("奥迪 A4L 2015款 35 TFSI"));
    colour->textLabel()->setText(QStringLiteral("车身颜色"));
    colour->setData(QString());
    locked->textLabel()->setText(QStringLiteral("车源所在地"));
    // Turning off selection on the location row and on the "quasi-new" switch row gives the greyed
    // rows in the shot.
    locked->setEnableSelect(false);
    price->textLabel()->setText(QStringLiteral("价格(万元)"));
    price->setEditType(3);
    price->setData(QStringLiteral("18.5"));
    // The detail title on the price row is what raises the hint bubble beside the price.
    price->setDetailTitle(QStringLiteral("本地同款价：17.80-19.60万"));
    mileage->textLabel()->setText(QStringLiteral("表显里程(万公里)"));
    mileage->setData(QString());
    transfer->textLabel()->setText(QStringLiteral("是否可过户"));
    transfer->setData(QStringLiteral("1"));
    greyed->textLabel()->setText(QStringLiteral("是否准新车"));
    greyed->setEnableSelect(false);
    description->setData(QString());
    shoot(t, QStringLiteral("cells"));
}

void tst_gallery_EditorForm::fullGrid()
{
    CellTable t;
    // An empty list is measured for the first grid, so the shot shows an empty grid above a full
    // one of fourteen photos.
    CarInfoEditCell *empty = t.add(CarInfoEditCell::PhotoGridStyle, CarInfoEditCell::photoRowHeight({}));
    const QList<PicEditItemPtr> fourteen = samplePhotos(14);
    CarInfoEditCell *grid = t.add(CarInfoEditCell::PhotoGridStyle, CarInfoEditCell::photoRowHeight(fourteen));
    CarInfoEditCell *description = t.add(CarInfoEditCell::DescriptionStyle, 170);
    t.reload();
    empty->setData(QList<PicEditItemPtr>());
    grid->setData(fourteen);
    description->setData(QStringLiteral("一手车，4S店保养，无事故无泡水，手续齐全，随时可以看车。"));
    shoot(t, QStringLiteral("photos"));
}

QTEST_MAIN(tst_gallery_EditorForm)
#include "tst_gallery_EditorForm.moc"
