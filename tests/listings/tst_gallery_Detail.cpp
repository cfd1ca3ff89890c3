// Pictures of the listing detail as the dealer sees it, against the local service:
// build/gallery/detail_*.png (each state's detail at its top, the on-sale detail scrolled to
// its sections and to its contacts, its photos moved on one page).

#include "ListsFixture.h"

#include "listings/CarInfoViewController.h"
#include "listings/QMBCarImageView.h"
#include "screens/DLImageView.h"
#include "screens/MyLoadingView.h"
#include "screens/Toast.h"
#include "tests/support/HitTargets.h"
#include "tests/support/Waits.h"
#include "ui/ScrollView.h"
#include "ui/Snapshot.h"

using namespace liststest;

namespace {

CarInfoViewController *openDetail(ListsFixture &f, int tab)
{
    ListingEntries::instance().detail = [](const CarListBeanPtr &row, const QImage &image,
                                           ListingState state) {
        auto *detail = new CarInfoViewController(row, image);
        detail->setStatusType(state);
        return detail;
    };
    if (!f.openPager(tab))
        return nullptr;
    f.list(tab)->ListTableView()->tapRow(ui::IndexPath(0, 0));
    auto *detail = qobject_cast<CarInfoViewController *>(f.nav->topViewController());
    if (!detail)
        return nullptr;
    QSignalSpy loaded(detail, &CarInfoViewController::carInfoLoaded);
    if (!detail->isLoaded() && !loaded.wait(LongWaitMs))
        return nullptr;
    return detail;
}

// Waits until the popup has faded and the shown photo has arrived (a picture without them is
// still taken), then saves the window.
void save(ListsFixture &f, CarInfoViewController *detail, const QString &name)
{
    const auto settled = [&f, detail] {
        if (detail->loadingView() && detail->loadingView()->isVisible())
            return false;
        // The list's popup too, when its load took long enough to show one: it fades over the
        // detail.
        for (MyLoadingView *popup : f.phone->window->overlaysOf<MyLoadingView>())
            if (popup->isVisible())
                return false;
        if (!Toast::visibleToasts().isEmpty())
            return false;
        QMBCarImageView *photos = detail->carImage();
        if (photos && !photos->photoViews().isEmpty())
            return !photos->photoViews().at(photos->currentPage())->isLoading();
        return true;
    };
    if (!QTest::qWaitFor(settled, LongWaitMs))
        qWarning("%s: the photo or the popup still on its way", qPrintable(name));
    QVERIFY(!ui::Snapshot::save(f.phone->window, name).isEmpty());
    QVERIFY_NOTHING_COVERED(f.phone->window);
}

} // namespace

class tst_gallery_Detail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachState_data();
    void eachState();
    void sectionsAndPhotos();
};

void tst_gallery_Detail::eachState_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("onsale") << 0;
    QTest::newRow("problem") << 2;
    QTest::newRow("offshelf") << 3;
    QTest::newRow("sold") << 5;
}

void tst_gallery_Detail::eachState()
{
    QFETCH(int, tab);
    ListsFixture f;
    QVERIFY(f.start());
    CarInfoViewController *detail = openDetail(f, tab);
    QVERIFY(detail);
    save(f, detail, QStringLiteral("detail_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

void tst_gallery_Detail::sectionsAndPhotos()
{
    ListsFixture f;
    QVERIFY(f.start());
    CarInfoViewController *detail = openDetail(f, 0);
    QVERIFY(detail);
    ui::ScrollView *body = detail->bgScrollView();
    body->setContentOffset(QPointF(0, detail->sectionBar(QStringLiteral("车辆基本信息"))->y() - 10));
    save(f, detail, QStringLiteral("detail_onsale_sections"));
    body->setContentOffset(body->maximumOffset());
    save(f, detail, QStringLiteral("detail_onsale_contacts"));
    body->setContentOffset(QPointF(0, 0));
    ui::ScrollView *photos = detail->carImage()->imageScroll();
    photos->setContentOffset(QPointF(photos->width(), 0));
    save(f, detail, QStringLiteral("detail_photo_page2"));
}

QTEST_MAIN(tst_gallery_Detail)
#include "tst_gallery_Detail.moc"
