/*
 * Runs the on-sale search screen with two tables: a keyword history that covers the results while
 * the bar is edited, and the paged results from the service. A search, typed or picked from the
 * history, stores the keyword, goes back to page 1 and asks ListingOperations for that page. The
 * answer passes through PagedListController's serial, so an overtaken answer is dropped. The
 * history lives in user defaults, newest first. The row buttons edit, sell, share or refresh a
 * listing through ListingEntries and ListingActions.
 */
#include "SearchController.h"

#include "ListingActions.h"
#include "ListingEntries.h"
#include "SearchBar.h"
#include "ZaiShouTableViewCell.h"

#include "core/ListReloadVersion.h"
#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "platform/UserDefaults.h"
#include "screens/Color16.h"
#include "screens/KXPickerView.h"
#include "screens/ResourceId.h"
#include "screens/Toast.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <QJsonArray>

SearchController::SearchController(QObject *parent) : PagedListController(parent) { }

SearchController::~SearchController() = default;

QStringList SearchController::storedHistory()
{
    QStringList history;
    // Only non-empty strings are kept; any other value stored under the key is skipped.
    for (const QJsonValue &value : UserDefaults::standardUserDefaults().arrayForKey(HistoryKey)) {
        if (value.isString() && !value.toString().isEmpty())
            history.append(value.toString());
    }
    return history;
}

QStringList SearchController::historyAfter(const QStringList &history, const QString &keyword)
{
    QStringList next = history;
    // A blank or whitespace-only keyword leaves the history as it is.
    if (keyword.trimmed().isEmpty())
        return next;
    // A keyword already present keeps its place and is not moved to the front.
    if (!next.contains(keyword))
        next.insert(0, keyword);
    // With ten stored and a new keyword, the list reaches 11 and is cut to its first 9, the new
    // keyword first. Nine plus a new keyword stays at 10, so the list never grows past 10.
    if (next.size() >= 11)
        next = next.mid(0, 9);
    return next;
}

void SearchController::viewDidLoad()
{
    PagedListController::viewDidLoad();
    setTitle(QStringLiteral("搜索"));
    ui::TableView *table = ListTableView();
    table->setObjectName(QStringLiteral("ResultsTable"));

    m_searchBar = new SearchBar;
    connect(m_searchBar, &SearchBar::textDidBeginEditing, this,
            &SearchController::searchBarTextDidBeginEditing);
    connect(m_searchBar, &SearchBar::textDidEndEditing, this, &SearchController::searchBarTextDidEndEditing);
    connect(m_searchBar, &SearchBar::cancelButtonClicked, this,
            &SearchController::searchBarCancelButtonClicked);
    connect(m_searchBar, &SearchBar::textDidChange, this, &SearchController::searchBarTextDidChange);
    connect(m_searchBar, &SearchBar::searchButtonClicked, this,
            &SearchController::searchBarSearchButtonClicked);
    // As the header, the bar scrolls with the results.
    table->setTableHeaderView(m_searchBar);
    setBaseSearchBar(m_searchBar);

    setPageIndex(1);
    // Both history lists start from the stored keywords; the shown one is then filtered as the
    // dealer types.
    m_defaultTextArray = storedHistory();
    m_currentTextArray = m_defaultTextArray;

    const QRect bounds = view()->rect();
    // The history table starts just under the 44-point bar and covers the results with a
    // half-transparent grey, so they show through.
    m_strTableView =
        new ui::TableView(QRectF(0, SearchBar::Height, bounds.width(), bounds.height() - SearchBar::Height),
                          ui::TableView::Plain);
    m_strTableView->setObjectName(QStringLiteral("HistoryTable"));
    m_strTableView->setDataSource(this);
    m_strTableView->setDelegate(this);
    QColor dim = QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0.5f);
    m_strTableView->setBackgroundColor(dim);
    m_strTableView->setSeparatorStyle(ui::TableView::SeparatorNone);
    ui::addSubview(view(), m_strTableView);
    m_strTableView->hide();
}

void SearchController::viewWillAppear(bool animated)
{
    PagedListController::viewWillAppear(animated);
    // Back from a detail (or an editor) that changed an on-sale listing: the results follow it.
    if (m_seenVersion != 0 && ListReloadVersion::current(ListingState::OnSale) != m_seenVersion)
        loadZaiShouCarWithKeyword(m_searchText);
}

// ---- search bar ------------------------------------------------------------------------------

void SearchController::searchBarTextDidBeginEditing()
{
    // Editing shows the history above the results, reloaded so that it shows the current filter.
    m_searchBar->setShowsCancelButton(true);
    m_strTableView->show();
    m_strTableView->raise();
    m_strTableView->reloadData();
}

void SearchController::searchBarTextDidEndEditing()
{
    m_searchBar->setShowsCancelButton(false);
    m_strTableView->hide();
}

void SearchController::searchBarCancelButtonClicked()
{
    // setText empties the field, and the field's textChanged refilters the history to every entry.
    // m_searchText and the results shown stay as they were.
    m_searchBar->setText(QString());
    m_searchBar->resignFirstResponder();
    searchBarTextDidEndEditing();
}

void SearchController::searchBarTextDidChange(const QString &text)
{
    // An empty history is read from storage again, so keywords saved since the screen loaded
    // appear.
    if (m_defaultTextArray.isEmpty())
        m_defaultTextArray = storedHistory();
    m_currentTextArray.clear();
    for (const QString &entry : std::as_const(m_defaultTextArray)) {
        // This is a case-sensitive substring match: typing "ab" keeps "cab" and "abc" but not
        // "AB", and an empty text keeps every entry.
        if (text.isEmpty() || entry.contains(text, Qt::CaseSensitive))
            m_currentTextArray.append(entry);
    }
    m_strTableView->reloadData();
}

void SearchController::searchBarSearchButtonClicked()
{
    const QString keyword = m_searchBar->text();
    // The history is rebuilt from storage rather than from the filtered list and is written back
    // at once. A blank keyword is still searched but leaves the history unchanged.
    m_defaultTextArray = historyAfter(storedHistory(), keyword);
    UserDefaults::standardUserDefaults().setObject(QJsonArray::fromStringList(m_defaultTextArray),
                                                   HistoryKey);
    m_searchBar->resignFirstResponder();
    searchBarTextDidEndEditing();
    m_searchText = keyword;
    // A new keyword starts at its first page.
    setPageIndex(1);
    loadZaiShouCarWithKeyword(m_searchText);
}

// ---- search --------------------------------------------------------------------------------

void SearchController::loadZaiShouCarWithKeyword(const QString &keyword)
{
    // What the results show comes after every change of the on-sale listings so far.
    m_seenVersion = ListReloadVersion::current(ListingState::OnSale);
    // searchFinishedWith uses the serial to drop an answer that a later request has overtaken.
    const quint64 serial = pageRequestStarted(QStringLiteral("搜索中..."), PopupShows::AtOnce);
    QPointer<SearchController> self(this);
    // The page is fixed now, so the answer is shown as the page it asked for even if pageIndex
    // changes meanwhile.
    const int page = pageIndex();
    ListingOperations::searchCarList(
        ListingState::OnSale, page, keyword,
        [self, serial, page](const Result<ListingPage> &result) {
            // A screen closed before the answer hears nothing.
            if (self)
                self->searchFinishedWith(serial, page, result);
        },
        this);
}

void SearchController::loadPage(int)
{
    // The page argument is not used; the request reads pageIndex() and the keyword of the last
    // search.
    loadZaiShouCarWithKeyword(m_searchText);
}

void SearchController::searchFinishedWith(quint64 serial, int page, const Result<ListingPage> &result)
{
    // A later search has been asked for: an older answer is dropped (PagedListController). Nothing
    // found: the placeholder shows through the clear table under the search bar, which stays
    // usable.
    PageReply reply;
    // Only a successful result fills the reply; a failure is passed on as a default PageReply.
    if (result) {
        reply.succeeded = true;
        reply.serviceRowsEmpty = result->rows.isEmpty();
        reply.rowsEmpty = result->rows.isEmpty();
        reply.pageCount = result->pageCount;
        // keepRows holds result by reference, so it may run only during showPageReply. The rows
        // replace the results rather than adding to them.
        reply.keepRows = [this, &result] { m_results = result->rows; };
    }
    showPageReply(serial, page, reply);
}

void SearchController::pageFailed()
{
    // A failed page leaves the results table empty.
    m_results.clear();
}

void SearchController::pageShown(int, bool succ)
{
    Q_EMIT searchFinished(succ);
}

// ---- tables --------------------------------------------------------------------------------

int SearchController::numberOfRows(ui::TableView *table, int)
{
    // One data source serves both tables, and the table pointer picks the history or the results.
    if (table == m_strTableView)
        return int(m_currentTextArray.size());
    return int(m_results.size());
}

qreal SearchController::heightForRow(ui::TableView *table, const ui::IndexPath &)
{
    return table == m_strTableView ? 44 : CarListTypeCell::ToolBarRowHeight;
}

ui::TableViewCell *SearchController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    if (table == m_strTableView) {
        ui::TableViewCell *cell = table->dequeueReusableCell(HistoryCellId);
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Default, HistoryCellId);
            // The history table draws no separators, so each history cell carries its own
            // half-point line at its bottom edge.
            auto *line = new ui::View(QRectF(0, 43.5, 320, 0.5), cell);
            line->setBackgroundColor(colorWithInt(0xffdddddd));
        }
        // value() gives an empty string for a row beyond the filtered list.
        cell->textLabel()->setText(m_currentTextArray.value(indexPath.row));
        return cell;
    }
    auto *cell = qobject_cast<ZaiShouTableViewCell *>(table->dequeueReusableCell(CellId));
    if (!cell)
        cell = new ZaiShouTableViewCell(CellId);
    // Cells are reused, so the car, the delegate and the button handler are set again on every
    // call.
    cell->setCarInfo(m_results.value(indexPath.row));
    cell->setDelegate(this);
    QPointer<SearchController> self(this);
    // The row comes from the pressed cell, not from an index path that may have moved.
    cell->buttonPressed([self](CarListTypeCell *pressed, ui::Button *button) {
        if (self && button)
            self->rowButtonPressed(pressed, button->tag());
    });
    return cell;
}

void SearchController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    if (table == m_strTableView) {
        // A keyword of the history: searched as it is, the history unchanged.
        m_searchBar->setText(m_currentTextArray.value(indexPath.row));
        m_searchBar->resignFirstResponder();
        searchBarTextDidEndEditing();
        m_searchText = m_searchBar->text();
        setPageIndex(1);
        loadZaiShouCarWithKeyword(m_searchText);
        return;
    }
    const CarListBeanPtr row = m_results.value(indexPath.row);
    // Only listings held on the service open a detail; outbox rows and missing rows do nothing.
    if (!row || row->outboxState() != OutboxState::Service)
        return;
    const auto &factory = ListingEntries::instance().detail;
    if (!factory)
        return;
    // The picture the cell shows goes to the detail. A null cell or one of another type gives an
    // empty image.
    auto *cell = qobject_cast<KXTableViewCell *>(table->cellForRow(indexPath));
    ui::ViewController *detail = factory(row, cell ? cell->shownImage() : QImage(), ListingState::OnSale);
    // Nothing is pushed without a navigation stack or without a detail.
    if (ui::NavigationController *nav = navigationController(); nav && detail)
        nav->pushViewController(detail, true);
}

// ---- row actions ---------------------------------------------------------------------------

void SearchController::rowButtonPressed(CarListTypeCell *cell, int tag)
{
    // The listing is fixed now, whatever the results show when the dealer confirms.
    const CarListBeanPtr row = cell ? cell->carInfo() : CarListBeanPtr();
    if (!row)
        return;
    switch (tag) {
    case CarListTypeCell::Edit: {
        // Every action except share must first pass QuanXianLeiXing with its resource id; a false
        // result stops it.
        if (!QuanXianLeiXing(ResourceId::EditOnSale, true))
            return;
        const auto &factory = ListingEntries::instance().editor;
        if (!factory)
            return;
        ListingEntries::EditorRequest request;
        // The editor opens the service's listing by its id, as opened from the on-sale list.
        request.listing = ListingRef::onService(row->DadiID());
        request.carInfoListType = ListingState::OnSale;
        ui::ViewController *editor = factory(request);
        if (ui::NavigationController *nav = navigationController(); nav && editor)
            nav->pushViewController(editor, true);
        break;
    }
    case CarListTypeCell::Sell:
        if (QuanXianLeiXing(ResourceId::SellOnSale, true))
            sellCar(row);
        break;
    case CarListTypeCell::Share:
        // Share runs without a check and with withPlatformTexts false, so only the WeChat page and
        // the share title are set.
        ListingActions::share(this, *row, cell->shownImage(), false);
        break;
    case CarListTypeCell::Refresh:
        if (QuanXianLeiXing(ResourceId::RefreshListing, true))
            refreshCar(row);
        break;
    default:
        break;
    }
}

void SearchController::sellCar(const CarListBeanPtr &row)
{
    // The on-sale list behind is marked by the sale itself; the results load again.
    const auto searchAgain = [this] { loadZaiShouCarWithKeyword(m_searchText); };
    // The sell button's tag serves as the alert tag. A failure shows "修改失败" instead of the
    // service's own message.
    ListingActions::changeState(this,
                                ListingActions::sale(row->DadiID(), ListingState::OnSale,
                                                     CarListTypeCell::Sell, QStringLiteral("修改失败")),
                                searchAgain, searchAgain);
}

void SearchController::refreshCar(const CarListBeanPtr &row)
{
    // The on-sale list behind is marked by the refresh itself, and shows the new order when it
    // next appears; after a lost answer the results load again.
    ListingActions::refresh(this, row->DadiID(), ListingState::OnSale, false, {},
                            [this] { loadZaiShouCarWithKeyword(m_searchText); });
}

void SearchController::toast(const QString &text)
{
    // The toast is laid over this screen's root view.
    Toast::makeToast(view(), text);
}
