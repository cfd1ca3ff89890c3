// The listing editor as the dealer sees it against the local service: a new listing, a listing
// of the service with its photos and local price (top and further down), a model the dealer
// named, and the rows greyed by missing rights and by an unlicensed car; written to
// build/gallery/listingeditor_*.png.
#include "ListingEditorFixture.h"

#include "tests/support/HitTargets.h"
#include "tests/support/Stillness.h"
#include "tests/support/Waits.h"
#include "ui/Snapshot.h"

#include <QFileInfo>
#include <QSignalSpy>

using namespace listingeditor;

class tst_gallery_ListingEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(EditorFixture::startService()); }
    void cleanupTestCase() { EditorFixture::stopService(); }

    // A new listing is shot three times: at the top, at the contact row and at the description
    // row.
    void newListing()
    {
        EditorFixture f;
        // A default ListingRef with state None gives an editor that loads nothing from the
        // service.
        auto *editor = new CarInfoEditViewController(ListingRef(), ListingState::None);
        editor->setIsNewCar(true);
        f.push(editor);
        QVERIFY(f.settle(2));
        shoot(f, QStringLiteral("new"));
        scrollTo(editor, CarInfoEditViewController::LinkManRow);
        shoot(f, QStringLiteral("new_lower"));
        scrollTo(editor, CarInfoEditViewController::DescriptionRow);
        shoot(f, QStringLiteral("new_bottom"));
    }

    void serviceListing()
    {
        EditorFixture f;
        const QJsonObject listing = seededListing(f.harness, 1, false);
        auto *editor =
            new CarInfoEditViewController(ListingRef::onService(idOf(listing)), ListingState::OnSale);
        // The spy is armed before the push so a loadFinished emitted during the push is not
        // missed.
        QSignalSpy finished(editor, &CarInfoEditViewController::loadFinished);
        f.push(editor);
        QVERIFY(f.settle(2));
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
        // The shot waits for a non-empty price range as well as for the load, so the local price
        // is shown.
        QTRY_VERIFY_WITH_TIMEOUT(!editor->priceRange().isEmpty(), LongWaitMs);
        shoot(f, QStringLiteral("loaded"));
        scrollTo(editor, CarInfoEditViewController::ColorRow);
        shoot(f, QStringLiteral("loaded_lower"));
    }

    void dealerNamedModel()
    {
        EditorFixture f;
        const QJsonObject listing = seededListing(f.harness, 3, true);
        auto *editor =
            new CarInfoEditViewController(ListingRef::onService(idOf(listing)), ListingState::Draft);
        f.push(editor);
        QVERIFY(f.settle(2));
        QTRY_VERIFY_WITH_TIMEOUT(editor->isLoaded() && editor->DataTableview()->isVisible(), LongWaitMs);
        scrollTo(editor, CarInfoEditViewController::MileageRow);
        shoot(f, QStringLiteral("dealer_named"));
    }

    void greyedRows()
    {
        EditorFixture f;
        // Signing in as demo2 gives the account with missing rights used for the greyed rows.
        QVERIFY(f.harness->signIn(QStringLiteral("demo2")));
        auto *editor = new CarInfoEditViewController(ListingRef(), ListingState::None);
        editor->setIsNewCar(true);
        f.push(editor);
        QVERIFY(f.settle(2));
        scrollTo(editor, CarInfoEditViewController::PlateCityRow);
        shoot(f, QStringLiteral("greyed_licence"));
        scrollTo(editor, CarInfoEditViewController::ServicesRow);
        shoot(f, QStringLiteral("greyed_rights"));
        // The closing sign-in runs after the shots, so the rest of the case does not start signed
        // in as demo2.
        QVERIFY(f.harness->signIn());
    }

private:
    // The row is found by its edit type, centred without animation, and pending events are
    // processed so the scroll is applied before the next shot.
    static void scrollTo(CarInfoEditViewController *editor, int editType)
    {
        editor->DataTableview()->scrollToRow(editor->indexPathOfEditType(editType),
                                             ui::TableView::PositionMiddle, false);
        QCoreApplication::processEvents();
    }

    static void shoot(EditorFixture &f, const QString &name)
    {
        QVERIFY(waitUntilStill(f.phone.window)); // scrolls and fades have finished
        const QString path = ui::Snapshot::save(f.phone.window, QStringLiteral("listingeditor_") + name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QVERIFY(QFileInfo(path).size() > 1000);
        QVERIFY_NOTHING_COVERED(f.phone.window);
    }
};

QTEST_MAIN(tst_gallery_ListingEditor)
#include "tst_gallery_ListingEditor.moc"
