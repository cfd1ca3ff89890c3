#include "SJTableViewController.h"

#include "LeadCells.h"
#include "SJOptionView.h"

#include "core/BusinessChangeBean.h"
#include "core/BusinessTypeBean.h"
#include "core/LeadOperations.h"
#include "core/RecordKinds.h"
#include "screens/Toast.h"
#include "ui/TableView.h"
#include "ui/ViewTree.h"

const QString SJTableViewController::LoadingText = QStringLiteral("加载商机列表中");
const QString SJTableViewController::ChangingText = QStringLiteral("处理中");
const QString SJTableViewController::IgnoreText = QStringLiteral("忽略");

SJTableViewController::SJTableViewController(QObject *parent) : PagedListController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

SJTableViewController::~SJTableViewController() = default;

void SJTableViewController::viewDidLoad()
{
    PagedListController::viewDidLoad(); // the view is already 64 points shorter
    ui::View *v = view();

    m_optionView = new SJOptionView(QRectF(0, 0, 320, SJOptionView::BarHeight), this);
    m_optionView->OptionInfoChange([this] {
        setPageIndex(1);
        loadShangJiData(1);
    });
    m_optionView->setSJType(m_shangjiType);
    ui::addSubview(v, m_optionView);

    setPageIndex(1);
    ui::TableView *table = ListTableView();
    table->setFrame(QRectF(0, SJOptionView::BarHeight, v->width(), v->height() - SJOptionView::BarHeight));
    table->setSeparatorInsetLeft(0);
    ui::sendToBack(table);
    table->hide();

    loadShangJiData(pageIndex());
    addPullToRefresh();
}

int SJTableViewController::btype() const
{
    const BusinessTypeBeanPtr type = m_optionView ? m_optionView->typeBean() : BusinessTypeBeanPtr();
    return type ? type->btypeValue() : 0;
}

SJTableViewCell *SJTableViewController::cellAt(int row) const
{
    ui::TableView *table = ListTableView();
    return table ? qobject_cast<SJTableViewCell *>(table->cellForRow(ui::IndexPath(0, row))) : nullptr;
}

void SJTableViewController::loadShangJiData(int page)
{
    if (!m_optionView)
        return;
    if (!m_optionView->hasQuery()) {
        // No lead type to ask for: nothing to request, nothing to show.
        dropRepliesOnTheWay();
        m_pageState = PageState::NoLeadType;
        m_leads.clear();
        // The table goes; the placeholder lies behind everything.
        setPlaceholderPlacement(PlaceholderPlacement::BehindTable);
        ListTableViewReloadData();
        return;
    }
    BusinessRepBean &query = m_optionView->repBean();
    query.setPageIndex(page);
    query.setSjtype(QString::number(m_shangjiType));
    const quint64 serial = pageRequestStarted(LoadingText);
    m_pageState = PageState::Loading;
    const BusinessRepBean asked = query;
    LeadOperations::GetBusinessList(
        query, [this, serial, asked](const Result<LeadPage> &result) { pageArrived(serial, asked, result); },
        this);
}

void SJTableViewController::pageArrived(quint64 serial, const BusinessRepBean &query,
                                        const Result<LeadPage> &result)
{
    // A reply the dealer asked for something else since is dropped, and nothing of it is kept
    // (the last-seen time included); nor is anything of an emptied page's reply, which loads the
    // last page left (PagedListController).
    PageReply reply;
    if (result) {
        const LeadPage &leads = result.value();
        reply.succeeded = true;
        reply.serviceRowsEmpty = leads.rows.isEmpty();
        reply.rowsEmpty = leads.rows.isEmpty();
        reply.pageCount = leads.pageCount;
        reply.keepRows = [this, &query, &leads] {
            m_leads = leads.rows;
            if (m_shangjiType == 0) {
                // Page 1 with leads: the first lead's time; any other page: the time it came.
                if (query.PageIndex() == 1 && !m_leads.isEmpty())
                    LeadOperations::noteFirstLeadSeen(query, leads);
                else
                    BusinessTypeBean::noteSeenNow(recordIntValue(query.type()));
            }
            m_pageState = m_leads.isEmpty() ? PageState::Empty : PageState::Shown;
        };
    }
    showPageReply(serial, query.PageIndex(), reply);
}

void SJTableViewController::pageReplyDropped(quint64 serial)
{
    Q_EMIT staleReplyDropped(serial);
}

void SJTableViewController::pageFailed()
{
    m_pageState = PageState::Failed;
    m_leads.clear();
}

void SJTableViewController::pageShown(int, bool succ)
{
    if (succ && m_optionView)
        m_optionView->hasNewShangJi();
    Q_EMIT pageLoaded(succ);
}

void SJTableViewController::showRowsWithPlaceholder(int kind)
{
    // The table stays shown, empty, under a placeholder: its pull-to-refresh and paging footer
    // remain the way to load again after a failed or empty page. Drags and taps go through the
    // placeholder to the table; it lies over the table and under the filter bar and its
    // drop-down.
    setPlaceholderPlacement(PlaceholderPlacement::OverTable);
    PagedListController::showRowsWithPlaceholder(kind);
    if (ui::View *shown = noInfoView(); shown && m_optionView)
        shown->stackUnder(m_optionView);
}

void SJTableViewController::chuliShangJi(const BusinessShowBeanPtr &lead)
{
    if (!lead || !m_optionView)
        return;
    BusinessChangeBean change;
    change.setOperateType(QString::fromLatin1(BusinessChangeBean::MarkHandled));
    change.setBid(lead->Bid());
    change.setSjtype(QString::number(m_shangjiType));
    change.setType(m_optionView->repBean().type());
    const LoadingWait wait = showLoadingView(ChangingText, true);
    LeadOperations::UpdateBusinessState(
        change,
        [this, wait](const Result<void> &done) {
            const QString message = done.message();
            const bool succ = done.isSuccess();
            Toast::makeToast(view(), message);
            // After a change whose answer was lost the service may hold it: the page shows what
            // the service has, so the dealer does not handle the lead twice.
            if (succ || done.failure().is(FailureKind::ResultUnknown))
                loadShangJiData(pageIndex());
            dismissLoadingView(wait);
            if (ListTableView()->isVisible())
                ListTableView()->reloadData();
            Q_EMIT leadChangeFinished(succ, message);
        },
        this);
}

int SJTableViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_leads.size());
}

ui::TableViewCell *SJTableViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const int layout = btype();
    auto *cell =
        qobject_cast<SJTableViewCell *>(table->dequeueReusableCell(LeadCells::reuseIdentifier(layout)));
    if (!cell)
        cell = LeadCells::create(layout);
    const BusinessShowBeanPtr lead = m_leads.value(indexPath.row);
    cell->setBean(lead);
    QPointer<SJTableViewController> self(this);
    cell->CallPhone([self, lead] {
        if (self)
            self->chuliShangJi(lead);
    });
    return cell;
}

qreal SJTableViewController::heightForRow(ui::TableView *, const ui::IndexPath &)
{
    return LeadCells::rowHeight(btype());
}

bool SJTableViewController::canEditRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (btype() == 1 || m_shangjiType != 0)
        return false;
    const BusinessShowBeanPtr lead = m_leads.value(indexPath.row);
    return lead && lead->DealStatus() == QLatin1String("1");
}

void SJTableViewController::commitDelete(ui::TableView *, const ui::IndexPath &indexPath)
{
    chuliShangJi(m_leads.value(indexPath.row));
}

void SJPersonalTVController::viewDidLoad()
{
    SJTableViewController::viewDidLoad();
    setTitle(QStringLiteral("我的商机"));
}

void SJPublicTVController::viewDidLoad()
{
    SJTableViewController::viewDidLoad();
    setTitle(QStringLiteral("公共商机"));
}
