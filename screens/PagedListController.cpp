/*
 * Drives a list loaded a page at a time. Each request gets a rising serial number, and a
 * loading-popup wait is stored under that number. showPageReply ends the request's wait, drops
 * replies the StaleReplies mode judges out of date, and otherwise shows the rows, a new footer and
 * the placeholder, or falls back to the last page left. A list calls pageRequestStarted before
 * sending its request and showPageReply with the same number when the reply comes.
 */
#include "PagedListController.h"

#include "ui/RefreshControl.h"
#include "ui/TableView.h"

PagedListController::PagedListController(QObject *parent) : MTableViewController(parent) { }

PagedListController::~PagedListController() = default;

void PagedListController::viewDidLoad()
{
    MTableViewController::viewDidLoad();
    // Any drag of the table hides the footer's page picker.
    connect(ListTableView(), &ui::ScrollView::willBeginDragging, this, [this] { pageTableViewHidden(); });
}

void PagedListController::pageChangeTo(int page)
{
    m_pageIndex = page;
    loadPage(page);
}

void PagedListController::refreshTableView(int page)
{
    // The pull's spinner and subtitle are cleared as soon as the request starts, not when its
    // reply comes.
    m_pageIndex = page;
    loadPage(page);
    if (m_refresh) {
        m_refresh->setSubtitleForAllStates(QString());
        m_refresh->stopAnimating();
    }
}

void PagedListController::pageTableViewHidden()
{
    if (m_footer && m_footer->pagePickerView())
        m_footer->pagePickerView()->hidden(true);
}

quint64 PagedListController::pageRequestStarted(const QString &loadingText, PopupShows shows)
{
    ++m_inFlight;
    // The counter starts at 0, so the first request is numbered 1.
    const quint64 serial = ++m_latestRequest;
    m_pageWaits.insert(serial, shows == PopupShows::AtOnce ? showLoadingView(loadingText, true)
                                                           : showLoadingViewAfterAFrame(loadingText));
    return serial;
}

bool PagedListController::pageReplyArrived(quint64 serial)
{
    // The count never drops below zero.
    if (m_inFlight > 0)
        --m_inFlight;
    // The wait is taken out of the table whether the reply is then shown or dropped.
    dismissLoadingView(m_pageWaits.take(serial));
    if (m_stale == StaleReplies::AllButLatest)
        return serial == m_latestRequest;
    // Example: reply 5 is shown; a late reply 4 is dropped, while reply 6 shows and becomes the
    // one last shown.
    if (serial < m_shownRequest)
        return false;
    m_shownRequest = serial;
    return true;
}

bool PagedListController::fallBackFromEmptiedPage(quint64 serial, int page, bool empty, int pageCount)
{
    // Page 1 never falls back, and only the latest request can trigger a reload. Example: page 3
    // comes back empty with pageCount 2, so page 2 loads; with pageCount 0, qMax makes it page 1.
    if (page <= 1 || !empty || pageCount >= page || !isLatestPageRequest(serial))
        return false;
    m_pageIndex = qMax(1, pageCount);
    loadPage(m_pageIndex);
    return true;
}

void PagedListController::showPageReply(quint64 serial, int page, const PageReply &reply)
{
    if (!pageReplyArrived(serial)) {
        // A dropped reply never reaches keepRows, so the list's rows stay as they were.
        pageReplyDropped(serial);
        return;
    }
    if (!reply.succeeded) {
        pageFailed();
        showRowsWithPlaceholder(NoInfoNetworkFailure);
        pageShown(page, false);
        return;
    }
    // The last rows of the last page went (after an action): the last page left shows instead.
    if (fallBackFromEmptiedPage(serial, page, reply.serviceRowsEmpty, reply.pageCount))
        return;
    if (reply.keepRows)
        reply.keepRows();
    // The footer shows m_pageIndex, which pageChangeTo and refreshTableView set before loading,
    // not the page argument.
    installFooter(reply.pageCount);
    // An empty page keeps its table (with pull-to-refresh and the paging footer) under the
    // placeholder, so the dealer can always try again.
    showRowsWithPlaceholder(reply.rowsEmpty ? NoInfoNothingFound : NoInfoNone);
    if (!reply.rowsEmpty)
        ListTableView()->scrollToRow(ui::IndexPath(0, 0), ui::TableView::PositionTop, false);
    pageShown(page, true);
}

void PagedListController::installFooter(int pageCount)
{
    // The old footer's picker is hidden before that footer is replaced.
    pageTableViewHidden();
    auto *footer = new FooterPageView;
    footer->setPageNumber(m_pageIndex, pageCount);
    footer->setDelegate(this);
    m_footer = footer;
    ListTableView()->setTableFooterView(footer);
}

void PagedListController::showRowsWithPlaceholder(int kind)
{
    ui::TableView *table = ListTableView();
    // The placeholder kind is set before the table is shown and reloaded, so the reload sees it.
    noInfoViewInit(kind);
    table->show();
    table->reloadData();
}

void PagedListController::addPullToRefresh()
{
    m_refresh = new ui::RefreshControl(ListTableView());
    m_refresh->setTitle(QStringLiteral("下拉刷新"), ui::RefreshControl::Idle);
    m_refresh->setTitle(QStringLiteral("释放立即刷新"), ui::RefreshControl::Armed);
    m_refresh->setTitle(QStringLiteral("正在加载..."), ui::RefreshControl::Loading);
    // A pull always reloads page 1.
    connect(m_refresh, &ui::RefreshControl::refreshRequested, this, [this] { refreshTableView(1); });
}
