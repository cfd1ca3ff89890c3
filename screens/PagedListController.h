#pragma once

#include "FooterPageView.h"
#include "MTableViewController.h"

#include "ui/RefreshControl.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>

// A list shown a page at a time: the page number (from 1), numbered page requests of which a
// reply that is out of date is dropped, the way back to the last page left when the page shown
// has emptied, the paging footer made anew for each page that arrives, the table left shown under its placeholder (so pull-to-refresh and the footer stay
// the way to load again after an empty or failed page), and pull-to-refresh for page 1.
//
// A list loads in loadPage: it calls pageRequestStarted() for the request's number, and hands
// the reply to showPageReply(number, ...), which runs what every list does with a page: an out
// of date reply is dropped, a failure shows its placeholder, an emptied page falls back to the
// last page left, and a page that came shows its rows (the list keeps them), the footer, the
// placeholder of an empty page and the first row at the top. The list supplies its rows and
// hears the outcome through the page hooks. Each page request holds a wait of the list's loading
// popup until its reply comes, so a page that arrives takes away neither the popup of another
// page still on its way nor that of a row action still waiting for its answer.
class PagedListController : public MTableViewController, public FooterPageViewDelegate
{
    Q_OBJECT
public:
    // Which replies are out of date: every reply but the latest request's, or only those older
    // than the reply shown last (a newer one shows as it comes, an older one late is dropped).
    enum class StaleReplies { AllButLatest, OlderThanShown };

    explicit PagedListController(QObject *parent = nullptr);
    ~PagedListController() override;

    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int page) { m_pageIndex = page; }
    FooterPageView *footerPageView() const { return m_footer; }
    ui::RefreshControl *refreshControl() const { return m_refresh; }
    // The number of the latest page request, and how many requests still wait for a reply.
    quint64 latestPageRequest() const { return m_latestRequest; }
    int pageRequestsInFlight() const { return m_inFlight; }

    // The footer's page: shown from now on and loaded.
    void pageChangeTo(int page) override;
    // The pull (and any reload from the top): the page is loaded, the pull's spinner stops (the
    // list's own loading popup stands for the wait).
    void refreshTableView(int page);
    // Hides the footer's page picker (a drag of the table does too).
    void pageTableViewHidden();

protected:
    void viewDidLoad() override;

    // Requests page `page` of the list and shows it when it comes.
    virtual void loadPage(int page) = 0;

    void setStaleReplies(StaleReplies stale) { m_stale = stale; }
    // How soon a page request's popup shows: after a frame (a quick answer shows none), or at once.
    enum class PopupShows { AfterAFrame, AtOnce };
    // A page request starts: its number. The loading popup (with the touch mask) shows `text`
    // for it until its reply comes.
    quint64 pageRequestStarted(const QString &loadingText, PopupShows shows = PopupShows::AfterAFrame);
    // Makes every reply still on its way out of date, without a request of its own.
    void dropRepliesOnTheWay() { ++m_latestRequest; }

    // A reply to a page request, as the list hands it over.
    struct PageReply
    {
        bool succeeded = false;
        // The page held no rows of the service's (rows the list adds of its own do not count):
        // an emptied page, after an action, when the service now has fewer pages.
        bool serviceRowsEmpty = true;
        // The list shows no rows for the page: the placeholder of an empty page shows.
        bool rowsEmpty = true;
        int pageCount = 0;
        // Takes the page's rows into the list (run only for a page that is shown).
        std::function<void()> keepRows;
    };
    // The reply to request `serial` for page `page` came: shown, or dropped when out of date.
    void showPageReply(quint64 serial, int page, const PageReply &reply);
    // The page hooks showPageReply calls. An out-of-date reply was dropped:
    virtual void pageReplyDropped(quint64 serial) { Q_UNUSED(serial) }
    // A failed page: the list lets its rows go (or hides them) before the failure placeholder shows.
    virtual void pageFailed() { }
    // A reply was shown: the rows with their placeholder, or the failure placeholder.
    virtual void pageShown(int page, bool succ)
    {
        Q_UNUSED(page)
        Q_UNUSED(succ)
    }

    // Shows the table with its rows, the placeholder of `kind` (NoInfoViewType) over or behind it.
    virtual void showRowsWithPlaceholder(int kind);
    // Pull-to-refresh over the table; a pull reloads page 1.
    void addPullToRefresh();

private:
    // The reply to request `serial` came (its popup's wait ends): false when it is out of date
    // and is to be dropped.
    bool pageReplyArrived(quint64 serial);
    // A page of `pageCount` pages came: a new footer for it at the current page.
    void installFooter(int pageCount);
    bool isLatestPageRequest(quint64 serial) const { return serial == m_latestRequest; }
    // The reply to the latest request, for page `page`, came empty and says there are only
    // `pageCount` pages (the last rows of the last page went, after an action): the last page
    // left is loaded instead, and the reply is not to be shown (true).
    bool fallBackFromEmptiedPage(quint64 serial, int page, bool empty, int pageCount);

    int m_pageIndex = 1;
    StaleReplies m_stale = StaleReplies::AllButLatest;
    quint64 m_latestRequest = 0;
    quint64 m_shownRequest = 0;
    int m_inFlight = 0;
    QHash<quint64, LoadingWait> m_pageWaits; // request number -> its popup's wait
    QPointer<FooterPageView> m_footer;
    QPointer<ui::RefreshControl> m_refresh;
};
