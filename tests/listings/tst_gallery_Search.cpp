// Pictures of the listing search as the dealer sees it, against the local service:
// build/gallery/search_*.png — the history open under the bar, the results of a keyword with
// their photos, and a keyword nothing matches.

#include "ListsFixture.h"

#include "listings/KXTableViewCell.h"
#include "listings/SearchBar.h"
#include "listings/SearchController.h"
#include "tests/support/HitTargets.h"
#include "tests/support/Waits.h"
#include "ui/Snapshot.h"
#include "ui/TextField.h"

#include <QJsonArray>

using namespace liststest;

// Each test opens a fresh SearchController on the fixture's navigation, drives it through its
// search bar, and saves the window through save.
class tst_gallery_Search : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test, so a history stored by one test never shows in the next.
    void init() { UserDefaults::standardUserDefaults().removeObjectForKey(SearchController::HistoryKey); }
    void history();
    void results();
    void nothingFound();

private:
    // Pushed without animation, so the controller is on screen as soon as this returns.
    static SearchController *open(ListsFixture &f)
    {
        auto *search = new SearchController;
        f.nav->pushViewController(search, false);
        return search;
    }
    // Types the keyword as a user would: focus, clear, insert, then Return, which starts the
    // search.
    static bool searchFor(SearchController *search, const QString &keyword)
    {
        QSignalSpy done(search, &SearchController::searchFinished);
        ui::TextField *field = search->mSearchBar()->textField();
        field->setFocus();
        field->clear();
        field->insert(keyword);
        QTest::keyClick(field, Qt::Key_Return);
        // The spy exists before the keystroke, so a searchFinished emitted during keyClick is
        // counted; wait would then time out, and the count check still reports it.
        return done.wait(LongWaitMs) || done.count() > 0;
    }
    // Waits until the loading popup has faded and the shown results have their photos (a
    // picture without them is still taken), then saves the window.
    static void save(ListsFixture &f, SearchController *search, const QString &name)
    {
        // A visible row whose car has a photo address but no image yet is still loading; rows
        // without an address are never waited on.
        const auto settled = [search] {
            if (search->loadingView() && search->loadingView()->isVisible())
                return false;
            for (auto *cell : search->ListTableView()->findChildren<KXTableViewCell *>()) {
                if (cell->isVisible() && cell->carInfo() && !cell->carInfo()->CarPicUrl().isEmpty() &&
                    cell->shownImage().isNull())
                    return false;
            }
            return true;
        };
        if (!QTest::qWaitFor(settled, LongWaitMs))
            qWarning("%s: photos or the popup still on their way", qPrintable(name));
        QVERIFY(!ui::Snapshot::save(f.phone->window, name).isEmpty());
        QVERIFY_NOTHING_COVERED(f.phone->window);
    }
};

void tst_gallery_Search::history()
{
    ListsFixture f;
    QVERIFY(f.start());
    // Four earlier keywords are stored before the controller opens, so it can read them when the
    // field takes focus.
    UserDefaults::standardUserDefaults().setObject(
        QJsonArray{QStringLiteral("宝马5系"), QStringLiteral("奥迪"), QStringLiteral("宝马3系"),
                   QStringLiteral("京A")},
        SearchController::HistoryKey);
    SearchController *search = open(f);
    search->mSearchBar()->textField()->setFocus();
    // Focus on the empty field is what shows the history table.
    QTRY_VERIFY_WITH_TIMEOUT(search->strTableView()->isVisible(), LongWaitMs);
    save(f, search, QStringLiteral("search_history"));
    search->mSearchBar()->textField()->insert(QStringLiteral("宝马"));
    // Typing 宝马 leaves the two history entries that contain it, 宝马5系 and 宝马3系, hence 2 rows.
    QTRY_COMPARE_WITH_TIMEOUT(search->strTableView()->numberOfRows(0), 2, LongWaitMs);
    save(f, search, QStringLiteral("search_history_filtered"));
}

void tst_gallery_Search::results()
{
    ListsFixture f;
    QVERIFY(f.start());
    SearchController *search = open(f);
    QVERIFY(searchFor(search, QStringLiteral("奥迪")));
    QVERIFY(!search->results().isEmpty());
    save(f, search, QStringLiteral("search_results"));
    // An empty keyword searches again with no filter; its results span three pages in the paging
    // footer.
    QVERIFY(searchFor(search, QString()));
    QCOMPARE(search->footerPageView()->allPageCount(), 3);
    // The last rows and the paging footer under them.
    ui::TableView *table = search->ListTableView();
    // Scrolls to the end: content height minus view height, e.g. 2400 − 800 = 1600, clamped to 0
    // when the content is shorter than the view.
    table->setContentOffset(QPointF(0, qMax<qreal>(0, table->contentSize().height() - table->height())));
    save(f, search, QStringLiteral("search_results_footer"));
}

void tst_gallery_Search::nothingFound()
{
    ListsFixture f;
    QVERIFY(f.start());
    SearchController *search = open(f);
    // A keyword matching no car, so the results stay empty.
    QVERIFY(searchFor(search, QStringLiteral("没有这种车")));
    QVERIFY(search->results().isEmpty());
    save(f, search, QStringLiteral("search_nothing_found"));
}

QTEST_MAIN(tst_gallery_Search)
#include "tst_gallery_Search.moc"
