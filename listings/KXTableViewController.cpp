/*
 * Implements the listing-state list. Pages are loaded through ListingOperations::getCarList, and
 * each reply goes to PagedListController::showPageReply with the serial of its request. Row
 * buttons are dispatched through the rule table to ListingActions, OutboxStore or the editor and
 * detail factories. Freshness uses two ListReloadVersion values: m_seenVersion is taken when a
 * load starts and compared at each appearance; m_answeredVersion also moves when a refresh is
 * shown in place and keeps newsArrived from reloading for it. LoadDataList does nothing until
 * viewDidLoad has set m_VCLoadFinish.
 */
#include "KXTableViewController.h"

#include "DravikTabBarController.h"
#include "ListingActions.h"

#include "core/CarDBControl.h"
#include "core/ListReloadVersion.h"
#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "core/OutboxSender.h"
#include "core/OutboxStore.h"
#include "screens/Toast.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

#include <algorithm>

KXTableViewController::KXTableViewController(ListingState carStatus, QObject *parent)
    : PagedListController(parent), m_carStatus(carStatus)
{
    // Works with the serial from pageRequestStarted, which loadFinished hands back to
    // showPageReply.
    setStaleReplies(StaleReplies::OlderThanShown);
    // Each list listens only to the sender of its own state; sendFinished then filters by the
    // dealer who is signed in.
    connect(
        OutboxSender::forState(carStatus), &OutboxSender::sendFinished, this,
        [this](const OutboxRow &row, const Result<PublishOutcome> &result) { sendFinished(row, result); });
    // Queued: the news is looked at once the completion that brought it has run, so a list that
    // loaded in that completion (after its own action) does not load twice.
    connect(
        ListReloadVersion::instance(), &ListReloadVersion::changed, this,
        [this](ListingState state) {
            // An invalid state counts as news for every list; any other state wakes only the list
            // of that state.
            if (!state.isValid() || state == m_carStatus)
                newsArrived();
        },
        Qt::QueuedConnection);
}

KXTableViewController::~KXTableViewController() = default;

void KXTableViewController::viewDidLoad()
{
    // The list starts from page 1 with no rows. m_VCLoadFinish stays false until the table is set
    // up, so no load runs against a half-built view.
    m_VCLoadFinish = false;
    m_isFirstAppear = true;
    setPageIndex(1);
    m_carListArray.clear();
    PagedListController::viewDidLoad();

    ui::TableView *table = ListTableView();
    table->setObjectName(QStringLiteral("ListTableView"));
    table->setBackgroundColor(Qt::white);
    // The placeholder lies over the white table, which stays under it with its pull-to-refresh.
    setPlaceholderPlacement(PlaceholderPlacement::OverTable);
    setPlaceholderPictureBand(118);

    m_VCLoadFinish = true;
    addPullToRefresh();
}

void KXTableViewController::viewWillAppear(bool animated)
{
    PagedListController::viewWillAppear(animated);
    // The sold list, for example, loaded at version 3; a sale bumps its state to 4. At its next
    // appearance 4 != 3, so it reloads page 1 even if it showed page 2.
    if (m_isFirstAppear || ListReloadVersion::current(m_carStatus) != m_seenVersion) {
        setPageIndex(1);
        LoadDataList(1, true);
        m_isFirstAppear = false;
    }
    // The items live on the pager's navigation item, so the list that appears sets them each time.
    updateBarItems();
}

void KXTableViewController::updateBarItems()
{
    ui::ViewController *pager = parentViewController();
    // Outside a pager there is no navigation item to take the items.
    if (!pager)
        return;
    pager->navigationItem()->setRightBarButtonItems(makeRightBarItems());
}

// ---- loading -------------------------------------------------------------------------------

void KXTableViewController::LoadDataList(int page, bool refresh)
{
    Q_UNUSED(refresh) // every caller asks for the scroll to the top
    if (!m_VCLoadFinish)
        return;
    // Pages count from 1, so 0 or a negative page asks for page 1.
    page = qMax(1, page);
    // A list that loaded before it first appears (the on-sale list behind the pager's tab) loads
    // at its appearance only when its state changed since.
    m_isFirstAppear = false;
    // What the page shows comes after every change so far.
    m_seenVersion = ListReloadVersion::loadStarted(m_carStatus);
    // Starting a load answers all news so far, so newsArrived ignores the changes that this load
    // already covers.
    m_answeredVersion = m_seenVersion;
    const quint64 serial = pageRequestStarted(QStringLiteral("获取车源信息中"));
    QPointer<KXTableViewController> self(this);
    ListingOperations::getCarList(
        m_carStatus, page,
        [self, serial, page](const Result<ListingPage> &result) {
            // A reply that arrives after the list is gone is dropped here.
            if (self)
                self->loadFinished(serial, page, result);
        },
        this);
}

void KXTableViewController::loadFinished(quint64 serial, int page, const Result<ListingPage> &result)
{
    // A reply older than the page shown last is dropped (PagedListController).
    PageReply reply;
    // A failed result sends the reply without setting succeeded or keepRows.
    if (result) {
        const ListingPage &listing = result.value();
        reply.succeeded = true;
        reply.serviceRowsEmpty = listing.serviceRows.isEmpty();
        // Page 1 comes with the outbox rows merged ahead of the service's.
        reply.rowsEmpty = listing.rows.isEmpty();
        reply.pageCount = listing.pageCount;
        // The rows and outbox lists change only inside keepRows, and showPageReply decides whether
        // it runs. It captures listing by reference, so it must not outlive this call.
        reply.keepRows = [this, &listing] {
            m_submiting = listing.outbox.sending;
            m_submit = listing.outbox.waiting;
            m_submitFail = listing.outbox.unsent.value_or(QList<CarListBeanPtr>());
            m_intnet = listing.serviceRows;
            m_pageCount = listing.pageCount;
            // Waiting rows go to the sender only when no row of this state is being sent.
            if (m_submiting.isEmpty())
                OutboxSender::forState(m_carStatus)->offer(listing.outbox.waitingRows());
            m_carListArray = listing.rows;
            // An empty page is marked as placeholder, so numberOfRows reports 0.
            m_showingPlaceholder = m_carListArray.isEmpty();
        };
    }
    showPageReply(serial, page, reply);
}

void KXTableViewController::pageFailed()
{
    // The rows of the page before stay, hidden under the failure placeholder.
    m_showingPlaceholder = true;
}

void KXTableViewController::pageShown(int page, bool succ)
{
    // Relays the base class's end of a page as the pageLoaded signal.
    Q_EMIT pageLoaded(page, succ);
}

void KXTableViewController::loadPage(int page)
{
    // The base class's page requests take the same path as every other load, including the version
    // bookkeeping.
    LoadDataList(page, true);
}

void KXTableViewController::refreshTableView()
{
    // Reloads the page currently shown, not page 1.
    refreshTableView(pageIndex());
}

void KXTableViewController::sendFinished(const OutboxRow &row, const Result<PublishOutcome> &result)
{
    // A send's result is its own dealer's: another dealer signed in since hears nothing of it.
    if (!isViewLoaded() || !row.owner.isSignedIn())
        return;
    const QString text = OutboxSender::toastForResult(result);
    // An empty text means the result has nothing to show.
    if (!text.isEmpty())
        toast(text);
}

bool KXTableViewController::showsItsTab() const
{
    const auto *pager = qobject_cast<const DravikTabBarController *>(parentViewController());
    // A list outside a DravikTabBarController, or with no parent, counts as showing.
    return !pager || pager->selectedViewController() == this;
}

void KXTableViewController::newsArrived()
{
    // Only the list its pager shows follows the news now, also under a screen pushed over the
    // pager; the others reload page 1 when they next appear.
    if (!isViewLoaded() || !m_VCLoadFinish || !showsItsTab())
        return;
    // A version already answered does not reload. For example, refreshCar sets m_answeredVersion
    // to 7; the queued bump to 7 that the same refresh caused then arrives and is ignored.
    if (ListReloadVersion::current(m_carStatus) == m_answeredVersion)
        return;
    // Reloads the page shown, so a dealer on page 3 stays there.
    LoadDataList(pageIndex(), true);
}

// ---- table ---------------------------------------------------------------------------------

int KXTableViewController::numberOfRows(ui::TableView *, int)
{
    // While the placeholder shows, the previous rows stay in m_carListArray but the table sees
    // none.
    return m_showingPlaceholder ? 0 : int(m_carListArray.size());
}

ui::TableViewCell *KXTableViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // Cells are reused by CellIdentifier; makeCell, from the subclass, decides the kind of cell.
    auto *cell = qobject_cast<KXTableViewCell *>(table->dequeueReusableCell(CellIdentifier));
    if (!cell)
        cell = makeCell();
    // QList::value gives a null pointer for a row out of range, and setCarInfo shows that as an
    // empty record.
    configureCell(cell, m_carListArray.value(indexPath.row));
    return cell;
}

void KXTableViewController::configureCell(KXTableViewCell *cell, const CarListBeanPtr &row)
{
    cell->setCarInfo(row);
    // Only tool-bar cells get the delegate and the handler; plain cells only show the record.
    if (auto *toolBarCell = qobject_cast<CarListTypeCell *>(cell)) {
        toolBarCell->setDelegate(this);
        QPointer<KXTableViewController> self(this);
        // Set at each configuration. The handler gets the pressed cell, so rowButtonPressed reads
        // the record that cell holds at the press.
        toolBarCell->buttonPressed([self](CarListTypeCell *pressed, ui::Button *button) {
            if (self && button)
                self->rowButtonPressed(pressed, button->tag());
        });
    }
}

void KXTableViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const CarListBeanPtr row = m_carListArray.value(indexPath.row);
    // Only rows published on the service open the detail; outbox rows do not.
    if (!row || row->outboxState() != OutboxState::Service)
        return;
    auto *cell = qobject_cast<KXTableViewCell *>(table->cellForRow(indexPath));
    // Passes the picture the row's cell shows, or an empty image when the row has no cell.
    openDetail(row, cell ? cell->shownImage() : QImage(), m_carStatus);
}

// ---- row actions ---------------------------------------------------------------------------

void KXTableViewController::rowButtonPressed(CarListTypeCell *cell, int tag)
{
    // The listing is fixed now: a reload before the dealer confirms must not change it.
    const CarListBeanPtr row = cell ? cell->carInfo() : CarListBeanPtr();
    if (!row)
        return;
    const QList<RowRule> rules = rowRules();
    const auto rule =
        std::find_if(rules.begin(), rules.end(), [tag](const RowRule &r) { return r.tag == tag; });
    if (rule == rules.end())
        return;
    if (!rule->right.isEmpty() && !QuanXianLeiXing(rule->right, true))
        return;

    ListingEntries::EditorRequest editor;
    editor.carInfoListType = m_carStatus;
    switch (tag) {
    case CarListTypeCell::Edit:
    case CarListTypeCell::Publish:
        // Edit and Publish open the published listing by its service id; only Publish sets
        // setUpDataWhenLoadFinish.
        editor.listing = ListingRef::onService(row->DadiID());
        editor.setUpDataWhenLoadFinish = tag == CarListTypeCell::Publish;
        openEditor(editor);
        break;
    case CarListTypeCell::EditOutbox:
        // An outbox row is opened by its local id, not by a service id.
        editor.listing = ListingRef::outboxRow(row->id());
        openEditor(editor);
        break;
    case CarListTypeCell::Sell:
        sellCar(row);
        break;
    case CarListTypeCell::Share:
        // Share uses the picture the pressed cell shows, which is empty while its photo loads.
        shareCar(row, cell->shownImage());
        break;
    case CarListTypeCell::Refresh:
        refreshCar(row);
        break;
    case CarListTypeCell::Relist:
        relistCar(row);
        break;
    case CarListTypeCell::Delete:
        DeleteCar(row);
        break;
    case CarListTypeCell::SendAgain:
        sendDraftAgain(row);
        break;
    default:
        break;
    }
}

void KXTableViewController::DeleteCar(const CarListBeanPtr &row)
{
    if (!row)
        return;
    // The on-sale and expired lists pass 0 as the operate type and the others pass 5. A confirmed
    // delete and an unknown result both reload the shown page.
    const int code = (m_carStatus == ListingState::OnSale || m_carStatus == ListingState::Expired) ? 0 : 5;
    ListingActions::changeState(
        this,
        ListingActions::removal(row->DadiID(), m_carStatus, code, CarListTypeCell::Delete,
                                QStringLiteral("车辆删除成功"), QStringLiteral("删除失败")),
        reloadShownPage(), reloadShownPage());
}

void KXTableViewController::sellCar(const CarListBeanPtr &row)
{
    // A confirmed sale loads page 1; an unknown result reloads the page shown.
    ListingActions::changeState(
        this, ListingActions::sale(row->DadiID(), m_carStatus, CarListTypeCell::Sell, sellFailureText()),
        [this] {
            setPageIndex(1);
            LoadDataList(1, true);
        },
        reloadShownPage());
}

void KXTableViewController::relistCar(const CarListBeanPtr &row)
{
    ListingActions::changeState(
        this, ListingActions::relisting(row->DadiID(), m_carStatus, CarListTypeCell::Relist),
        reloadShownPage(), reloadShownPage());
}

void KXTableViewController::refreshCar(const CarListBeanPtr &row)
{
    // true asks ListingActions to show the loading view while the refresh runs.
    ListingActions::refresh(
        this, row->DadiID(), m_carStatus, true,
        [this, row] {
            // The row shows the change itself: nothing to load.
            row->setLastModifyTime(KXTableViewCell::JustRefreshed);
            // The news of this change is answered here; the list still reloads when it next
            // appears.
            m_answeredVersion = ListReloadVersion::current(m_carStatus);
            if (ui::TableView *table = ListTableView())
                table->reloadData();
        },
        reloadShownPage());
}

std::function<void()> KXTableViewController::reloadShownPage()
{
    // The page index is read when the action ends, not when the callback is made. this is captured
    // raw, and ListingActions calls the callback only while the screen still exists.
    return [this] { LoadDataList(pageIndex(), true); };
}

void KXTableViewController::shareCar(const CarListBeanPtr &row, const QImage &image)
{
    ListingActions::share(this, *row, image);
}

void KXTableViewController::sendDraftAgain(const CarListBeanPtr &row)
{
    // Only a row that is not submitted or that failed moves to waiting. The list reloads only when
    // the store reports the move.
    OutboxStore::moveSubmitType(row->id(), {OutboxState::NotSubmitted, OutboxState::Failed},
                                OutboxState::Waiting, this, [this](const Result<bool> &moved) {
                                    if (moved && moved.value())
                                        LoadDataList(pageIndex(), true);
                                });
}

void KXTableViewController::openEditor(const ListingEntries::EditorRequest &request)
{
    const auto &factory = ListingEntries::instance().editor;
    // With no factory registered, the press does nothing.
    if (factory)
        push(factory(request));
}

void KXTableViewController::openDetail(const CarListBeanPtr &row, const QImage &image,
                                       ListingState statusType)
{
    const auto &factory = ListingEntries::instance().detail;
    if (factory)
        push(factory(row, image, statusType));
}

void KXTableViewController::push(ui::ViewController *screen)
{
    if (!screen)
        return;
    // With no navigation controller, the screen is deleted so that it does not linger.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        screen->deleteLater();
}

void KXTableViewController::toast(const QString &text)
{
    Toast::makeToast(view(), text);
}
