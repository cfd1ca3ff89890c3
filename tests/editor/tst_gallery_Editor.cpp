// The editor's gallery: the car pickers over the local service's catalogue (and with a failed
// and an empty one), the option lists, the date and city sheets, the template screen and the
// photo views, written to build/gallery/editor_*.png.
#include "EditorFixture.h"

#include "core/AccountOperations.h"
#include "core/BasicSetBean.h"
#include "editor/CarBasicSetViewController.h"
#include "editor/CarColorViewController.h"
#include "editor/CarServeViewController.h"
#include "editor/ChooseLinkManViewController.h"
#include "editor/CityPickerView.h"
#include "editor/DatePickerView.h"
#include "editor/TemplateController.h"
#include "platform/UserDefaults.h"
#include "screens/CheXiController.h"
#include "screens/CheXingController.h"
#include "screens/DLImageView.h"
#include "screens/PinPaiController.h"
#include "tests/support/HitTargets.h"
#include "tests/support/Stillness.h"
#include "tests/support/Waits.h"
#include "ui/Snapshot.h"
#include "ui/ViewTree.h"

#include <QFileInfo>
#include <QJsonDocument>

class tst_gallery_Editor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The local service is started once for the whole case; if it fails to start, initTestCase
    // fails and Qt Test runs none of the test slots.
    void initTestCase() { QVERIFY(EditorFixture::startService()); }
    void cleanupTestCase() { EditorFixture::stopService(); }
    void brands();
    void brandsIndexed();
    void brandsFailed();
    void brandsEmpty();
    void series();
    void models();
    void leadFilterBrands();
    void colours();
    void contacts();
    void configuration();
    void services();
    void registrationDate();
    void expiryDate();
    void city();
    void cityEmptyProvince();
    void templateWithText();
    void templateEmpty();
    void photoViews();

private:
    // Every file name gets the prefix editor_; the stillness wait, size check and coverage check
    // run on every shot.
    void shoot(EditorFixture &f, const QString &name)
    {
        QVERIFY(waitUntilStill(f.phone.window)); // pushes, fades and slides have finished
        const QString path = ui::Snapshot::save(f.phone.window, QStringLiteral("editor_") + name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QVERIFY(QFileInfo(path).size() > 1000);
        QVERIFY_NOTHING_COVERED(f.phone.window);
    }
    // The picker is pushed with animation, and then the test waits until it leaves Loading,
    // whether it ends loaded, failed or empty.
    void openPicker(EditorFixture &f, CataloguePicker *picker)
    {
        f.nav->pushViewController(picker, true);
        QVERIFY(QTest::qWaitFor(
            [picker] { return picker->loadState() != CataloguePicker::LoadState::Loading; }, LongWaitMs));
    }
    // The sheet is titled, added into the opener's view and unhidden, in that order, so it appears
    // over the opener already titled.
    void showSheet(EditorFixture &f, KXPickerView *sheet, const QString &title)
    {
        sheet->setTitle(title);
        ui::addSubview(f.opener->view(), sheet);
        sheet->hidden(false);
    }
};

void tst_gallery_Editor::brands()
{
    EditorFixture f;
    openPicker(f, new PinPaiController);
    shoot(f, QStringLiteral("brands"));
}

void tst_gallery_Editor::brandsIndexed()
{
    EditorFixture f;
    auto *picker = new PinPaiController;
    openPicker(f, picker);
    // Section index entry 2 is tapped before the shot, which is saved as brands_index_C.
    picker->ListTableView()->tapSectionIndex(2);
    shoot(f, QStringLiteral("brands_index_C"));
}

void tst_gallery_Editor::brandsFailed()
{
    EditorFixture f;
    // Only the next request to the brand catalogue endpoint fails with an HTML 500; requests after
    // it are answered normally.
    f.harness->sim().failNext(QStringLiteral("pinggu/cartype.ashx"), sim::SimFault::html500());
    openPicker(f, new PinPaiController);
    QVERIFY(waitUntilStill(f.phone.window)); // the loading popup has faded out
    // The snapshot is saved here without the size check that shoot makes, and the stillness wait
    // above lets the loading popup finish first.
    const QString path = ui::Snapshot::save(f.phone.window, QStringLiteral("editor_brands_failed"));
    QVERIFY(!path.isEmpty());
    QVERIFY_NOTHING_COVERED(f.phone.window);
}

void tst_gallery_Editor::brandsEmpty()
{
    EditorFixture f;
    // A 200 reply with Result 1 and an empty Data array gives the picker a successful load with no
    // brands in it.
    f.harness->sim().failNext(QStringLiteral("pinggu/cartype.ashx"),
                              sim::SimFault::reply(200, R"({"Result":1,"Data":[]})"));
    openPicker(f, new PinPaiController);
    shoot(f, QStringLiteral("brands_empty"));
}

void tst_gallery_Editor::series()
{
    EditorFixture f;
    openPicker(f, new CheXiController(QStringLiteral("9")));
    shoot(f, QStringLiteral("series"));
}

void tst_gallery_Editor::models()
{
    EditorFixture f;
    openPicker(f, new CheXingController(QStringLiteral("901")));
    shoot(f, QStringLiteral("models"));
}

void tst_gallery_Editor::leadFilterBrands()
{
    EditorFixture f;
    openPicker(f, new PinPaiController(CataloguePickerOptions::leadFilter(QStringLiteral("3"))));
    shoot(f, QStringLiteral("brands_lead_filter"));
}

void tst_gallery_Editor::colours()
{
    EditorFixture f;
    f.push(new CarColorViewController);
    shoot(f, QStringLiteral("colours"));
}

void tst_gallery_Editor::contacts()
{
    EditorFixture f;
    auto *list = new ChooseLinkManViewController(QString(), QString());
    f.push(list);
    // Row 1 of section 0 is tapped only after the list has data, so the tap lands on a real
    // contact.
    QVERIFY(QTest::qWaitFor([list] { return !list->dataArray().isEmpty(); }, LongWaitMs));
    EditorFixture::tapRow(list->ListTableView(), {0, 1});
    shoot(f, QStringLiteral("contacts"));
}

void tst_gallery_Editor::configuration()
{
    EditorFixture f;
    QList<BasicSetBeanPtr> items;
    const QStringList names{QStringLiteral("天窗"),       QStringLiteral("倒车雷达"),
                            QStringLiteral("真皮座椅"),   QStringLiteral("导航"),
                            QStringLiteral("定速巡航"),   QStringLiteral("氙气大灯"),
                            QStringLiteral("无钥匙启动"), QStringLiteral("座椅加热")};
    for (int i = 0; i < names.size(); ++i) {
        auto item = BasicSetBean::create();
        item->setCCName(names.at(i));
        // Every third item starts at status "1": indices 0, 3 and 6 are on and the other five are
        // off.
        item->setCCStatus(i % 3 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        items << item;
    }
    f.push(new CarBasicSetViewController(QStringLiteral("9011"), items));
    shoot(f, QStringLiteral("configuration"));
}

void tst_gallery_Editor::services()
{
    EditorFixture f;
    // The demo dealership's services as stored at sign-in.
    QVERIFY(!UserDefaults::standardUserDefaults().arrayForKey(QStringLiteral("Business")).isEmpty());
    f.push(new CarServeViewController(QStringLiteral("10")));
    shoot(f, QStringLiteral("services"));
}

void tst_gallery_Editor::registrationDate()
{
    EditorFixture f;
    showSheet(f, new DatePickerView(QStringLiteral("2012-3"), 1994, 0, QDate(2015, 6, 14)),
              QStringLiteral("上牌时间"));
    shoot(f, QStringLiteral("date_registration"));
}

void tst_gallery_Editor::expiryDate()
{
    EditorFixture f;
    showSheet(f, new DatePickerView(QStringLiteral("2015-08"), 0, 6, QDate(2015, 6, 14)),
              QStringLiteral("年检到期"));
    shoot(f, QStringLiteral("date_expiry"));
}

void tst_gallery_Editor::city()
{
    EditorFixture f;
    bool done = false;
    // The shared flag is set by the callback whatever its result; the wait only ensures the
    // request has finished before the stored city list is read.
    AccountOperations::getTall([&done](const Result<void> &) { done = true; });
    QVERIFY(QTest::qWaitFor([&done] { return done; }, LongWaitMs));
    auto *sheet = new CityPickerView;
    sheet->setCityArray(CityPickerView::storedCityArray());
    // The wheels are turned before the sheet is shown, so the shot opens on the chosen province
    // and city.
    sheet->pickerView()->turn(0, 2);
    sheet->pickerView()->turn(1, 1);
    showSheet(f, sheet, QStringLiteral("车牌所在地"));
    shoot(f, QStringLiteral("city"));
}

void tst_gallery_Editor::cityEmptyProvince()
{
    EditorFixture f;
    auto *sheet = new CityPickerView;
    // The second of the three provinces has an empty citys list; turning column 0 to entry 1
    // selects it, to show the city column with nothing in it.
    sheet->setCityArray(QJsonDocument::fromJson(R"([
        {"pid":"1","pname":"北京","citys":[{"city_Id":"101","city_Name":"北京"}]},
        {"pid":"3","pname":"海外","citys":[]},
        {"pid":"5","pname":"山西","citys":[{"city_Id":"501","city_Name":"太原"}]}])")
                            .toVariant()
                            .toList());
    sheet->pickerView()->turn(0, 1);
    showSheet(f, sheet, QStringLiteral("车牌所在地"));
    shoot(f, QStringLiteral("city_empty_province"));
}

void tst_gallery_Editor::templateWithText()
{
    EditorFixture f;
    auto *screen = new TemplateController;
    screen->setCurrentText(QStringLiteral("本店所售车辆均经过专业检测，无重大事故，无泡水火烧，手续齐全，"
                                          "支持第三方检测，可按揭，欢迎到店看车。"));
    f.push(screen);
    shoot(f, QStringLiteral("template"));
}

void tst_gallery_Editor::templateEmpty()
{
    EditorFixture f;
    f.push(new TemplateController);
    shoot(f, QStringLiteral("template_empty"));
}

void tst_gallery_Editor::photoViews()
{
    EditorFixture f;
    ui::View *root = f.opener->view();
    // Image URLs point at the harness host, so the views download from the local service.
    const QString base = QStringLiteral("http://") + f.harness->hostText();
    QImage placeholder(52, 52, QImage::Format_RGB32);
    placeholder.fill(QColor(0xDD, 0xDD, 0xDD));
    QList<DLImageView *> views;
    for (int i = 0; i < 8; ++i) {
        // Views sit on a grid of 4 columns with a 76-point pitch and a 68-point size; for example,
        // i = 5 gives column 1, row 1 at (88, 96).
        auto *v = new DLImageView(QRectF(12 + (i % 4) * 76, 20 + (i / 4) * 76, 68, 68), root);
        v->show();
        views << v;
    }
    views[0]->setImageWithURL(QUrl(base + QStringLiteral("/images/ad_640x480.bmp")), placeholder);
    views[1]->setImageWithURL(QUrl(base + QStringLiteral("/images/ad_320x480.bmp")), placeholder);
    views[1]->HeadImage()->show();
    views[2]->setImageWithURL(QUrl(base + QStringLiteral("/images/none.jpg")), placeholder);
    views[3]->setImage(placeholder);
    views[3]->setImageWithURL(QUrl(base + QStringLiteral("/images/ad_640x480.bmp")));
    views[3]->setProgressState(1);
    views[4]->setImageWithURL(QUrl(base + QStringLiteral("/images/ad_640x480.bmp")), placeholder);
    views[4]->setProgressState(3);
    views[5]->setImageWithURL(QUrl(base + QStringLiteral("/images/ad_320x480.bmp")), placeholder);
    views[5]->chooseImage()->show();
    // The wait covers views 0, 2 and 5 only; the other views are shot in whatever state they are
    // in at that moment.
    QVERIFY(QTest::qWaitFor(
        [&] { return !views[0]->isLoading() && !views[2]->isLoading() && !views[5]->isLoading(); },
        LongWaitMs));
    // Views 6 and 7 are set from the placeholder after the wait, with no URL, and 6 also gets
    // progress state 1.
    views[6]->setImage(placeholder);
    views[6]->setProgressState(1);
    views[7]->setImage(placeholder);
    shoot(f, QStringLiteral("photo_views"));
}

QTEST_MAIN(tst_gallery_Editor)
#include "tst_gallery_Editor.moc"
