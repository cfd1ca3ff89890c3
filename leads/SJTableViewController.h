#pragma once

#include "core/BusinessRepBean.h"
#include "core/BusinessShowBean.h"
#include "core/LeadOperations.h"
#include "screens/PagedListController.h"

#include <QPointer>

#include "SJOptionView.h"
#include "SJTableViewCell.h"

// A list of business leads: the filter bar at the top, one page of leads below it with one row
// kind per lead type layout, the paging footer under the last row and pull-to-refresh above the
// first. shangjiType 0 lists the dealership's own leads, 1 the public leads; the creator sets it
// before the view loads.
//
// Calling a lead's customer from its row, or swiping a pending lead of the personal list and
// pressing "忽略", marks the lead handled and reloads the page (the last page left when that
// page has emptied). Every page request carries a
// number: a reply to any but the latest request (an older filter, page or kind) is dropped.
// After a successful page of the personal list the lead type's last-seen time moves on (the
// first lead's time on page 1, else the time of the reply), which the home screen and the
// filter bar compare with the newest lead to mark new leads; a dropped reply moves nothing.
// A failed or empty page shows its placeholder over the table, which stays with its
// pull-to-refresh and footer so the dealer can load again.
class SJTableViewController : public PagedListController
{
    Q_OBJECT
public:
    static const QString LoadingText; // "加载商机列表中"
    static const QString ChangingText; // "处理中"
    static const QString IgnoreText; // "忽略"

    // What the list shows now.
    enum class PageState { NotLoaded, Loading, Shown, Empty, Failed, NoLeadType };

    explicit SJTableViewController(QObject *parent = nullptr);
    ~SJTableViewController() override;

    int shangjiType() const { return m_shangjiType; }
    void setShangjiType(int kind) { m_shangjiType = kind; }
    PageState pageState() const { return m_pageState; }
    SJOptionView *optionView() const { return m_optionView; }
    QList<BusinessShowBeanPtr> leads() const { return m_leads; }
    // The chosen lead type's layout (0 when there is no lead type).
    int btype() const;
    FooterPageView *footer() const { return footerPageView(); }
    // The number of the latest page request.
    quint64 requestSerial() const { return latestPageRequest(); }
    // The row shown for a lead (nullptr when not in sight).
    SJTableViewCell *cellAt(int row) const;

    // Requests one page with the bar's query.
    void loadShangJiData(int page);
    // Marks one lead handled.
    void chuliShangJi(const BusinessShowBeanPtr &lead);

    // Table.
    int numberOfRows(ui::TableView *, int) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override;
    bool canEditRow(ui::TableView *, const ui::IndexPath &indexPath) override;
    void commitDelete(ui::TableView *, const ui::IndexPath &indexPath) override;
    QString titleForDeleteConfirmation(ui::TableView *, const ui::IndexPath &) override { return IgnoreText; }

Q_SIGNALS:
    // A page reply was applied (succ false: the failure placeholder shows).
    void pageLoaded(bool succ);
    // A reply to an older request arrived and was dropped.
    void staleReplyDropped(quint64 serial);
    // A lead state change ended.
    void leadChangeFinished(bool succ, const QString &message);

protected:
    void viewDidLoad() override;
    void loadPage(int page) override { loadShangJiData(page); }
    void pageReplyDropped(quint64 serial) override;
    void pageFailed() override;
    void pageShown(int page, bool succ) override;
    // Shows the table with the leads and the placeholder of the kind (NoInfoViewType) over it,
    // under the filter bar.
    void showRowsWithPlaceholder(int kind) override;

private:
    void pageArrived(quint64 serial, const BusinessRepBean &query, const Result<LeadPage> &result);

    int m_shangjiType = 0;
    PageState m_pageState = PageState::NotLoaded;
    QList<BusinessShowBeanPtr> m_leads; // the page shown
    QPointer<SJOptionView> m_optionView;
};

// "我的商机": the dealership's own leads.
class SJPersonalTVController : public SJTableViewController
{
    Q_OBJECT
public:
    explicit SJPersonalTVController(QObject *parent = nullptr) : SJTableViewController(parent) { }

protected:
    void viewDidLoad() override;
};

// "公共商机": the public leads.
class SJPublicTVController : public SJTableViewController
{
    Q_OBJECT
public:
    explicit SJPublicTVController(QObject *parent = nullptr) : SJTableViewController(parent) { }

protected:
    void viewDidLoad() override;
};
