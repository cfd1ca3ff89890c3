#pragma once

#include "CarListTypeCell.h"
#include "ListingEntries.h"
#include "core/ListingState.h"

#include "core/CarListBean.h"
#include "core/ListingOperations.h"
#include "core/PublishOperations.h"
#include "screens/PagedListController.h"
#include "screens/StateListScreen.h"

#include <QList>
#include <QString>

#include <functional>

namespace ui {
class BarButtonItem;
}

// The base of the six listing-state lists: one page (20 listings) of the dealership's listings
// of one state as the dealer service returns them, with the state's outbox rows in front of
// page 1 (each hides the published listing it edits), pull-to-refresh, the paging footer and a
// placeholder over the table for an empty or failed page (PagedListController). A reply older
// than the page shown last is dropped. After each load it offers the state's waiting rows, with
// the dealer they were read for, to the state's outbox sender (OutboxSender), and shows the
// toast of each send of the dealer signed in.
//
// A list learns that it must load again from its state's reload version only
// (ListReloadVersion: a listing saved, published or sent, another dealer signed in, or an action
// that moved a listing into or out of this state, such as a sale into the sold list). It loads
// page 1 on its first appearance and when it appears after that version moved on; the list its
// pager shows (also under a screen pushed over the pager) reloads the page it shows as soon as
// the news comes, unless it loaded since. Each list keeps the version its last load started on.
// Request completions are guarded by the list, so a list that is gone is never called.
//
// The row actions dispatch on the pressed button's tag through the list's rule table: a tag
// the list does not know does nothing; a guarded action asks the dealer's right first.
class KXTableViewController : public PagedListController,
                              public StateListScreen,
                              public CarListTypeCellDelegate
{
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("cellname");

    explicit KXTableViewController(ListingState carStatus, QObject *parent = nullptr);
    ~KXTableViewController() override;

    // ---- what the pager, the detail and the rows use -------------------------------------
    int pageIndex() const override { return PagedListController::pageIndex(); }
    // Loads the page and shows it (nothing before the view is built).
    void LoadDataList(int page, bool refresh) override;
    // Reloads the page shown; refreshTableView(page) loads that page (the pull: page 1).
    void refreshTableView() override;
    using PagedListController::refreshTableView;
    // Asks, then deletes the listing on the service. The listing is the one the dealer pressed
    // on, whatever the list shows when the answer comes.
    void DeleteCar(const CarListBeanPtr &row);

    ListingState carStatus() const { return m_carStatus; }
    QList<CarListBeanPtr> carListArray() const { return m_carListArray; }
    QList<CarListBeanPtr> ArraySubmitingDBcarList() const { return m_submiting; }
    QList<CarListBeanPtr> ArraySubmitDBcarList() const { return m_submit; }
    QList<CarListBeanPtr> ArraySubmitFailDBcarList() const { return m_submitFail; }
    QList<CarListBeanPtr> ArrayIntnetcarList() const { return m_intnet; }
    // The page count of the last successful load.
    int pageCount() const { return m_pageCount; }
    int loadsInFlight() const { return pageRequestsInFlight(); }

    // ---- table -----------------------------------------------------------------------------
    int numberOfRows(ui::TableView *, int) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override { return rowHeight(); }
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void viewWillAppear(bool animated) override;

Q_SIGNALS:
    // A page load ended (the rows are shown, or the failure placeholder).
    void pageLoaded(int page, bool succ);

protected:
    // One guarded row action: the tag, and the right it needs (empty: none).
    struct RowRule
    {
        int tag;
        QString right;
    };

    void viewDidLoad() override;
    void loadPage(int page) override;
    void pageFailed() override;
    void pageShown(int page, bool succ) override;

    virtual qreal rowHeight() const { return CarListTypeCell::ToolBarRowHeight; }
    virtual KXTableViewCell *makeCell() = 0;
    // Gives the row its record (and, for tool-bar rows, the list as delegate and the handler).
    virtual void configureCell(KXTableViewCell *cell, const CarListBeanPtr &row);
    // The actions this list answers, with their rights.
    virtual QList<RowRule> rowRules() const { return {}; }
    // The toast of a refused or failed sale.
    virtual QString sellFailureText() const { return QStringLiteral("修改失败"); }
    // The right-hand bar items the list shows on its pager while it is in front.
    virtual QList<ui::BarButtonItem *> makeRightBarItems() { return {}; }

    // A row's button: checks the rule and the right, then acts on the row's record as it is now.
    void rowButtonPressed(CarListTypeCell *cell, int tag);

    // ---- the actions -------------------------------------------------------------------------
    void openEditor(const ListingEntries::EditorRequest &request);
    void openDetail(const CarListBeanPtr &row, const QImage &image, ListingState statusType);
    void sellCar(const CarListBeanPtr &row);
    void relistCar(const CarListBeanPtr &row);
    void refreshCar(const CarListBeanPtr &row);
    void shareCar(const CarListBeanPtr &row, const QImage &image);
    void sendDraftAgain(const CarListBeanPtr &row);
    // Loads the page shown again: after a change, or after one whose answer was lost.
    std::function<void()> reloadShownPage();
    // Pushes a screen on the signed-in stack.
    void push(ui::ViewController *screen);
    void toast(const QString &text);

private:
    void loadFinished(quint64 serial, int page, const Result<ListingPage> &result);
    void updateBarItems();
    void sendFinished(const OutboxRow &row, const Result<PublishOutcome> &result);
    // Its state's reload version moved on (ListReloadVersion::changed).
    void newsArrived();
    // Whether its pager shows it (true for a list outside a pager).
    bool showsItsTab() const;

    ListingState m_carStatus;
    int m_pageCount = 0;
    bool m_VCLoadFinish = false;
    bool m_isFirstAppear = false;
    bool m_showingPlaceholder = false;
    quint64 m_seenVersion = 0;
    // The last version whose news the list answered: by a load, or by showing the change in place.
    quint64 m_answeredVersion = 0;
    QList<CarListBeanPtr> m_carListArray;
    QList<CarListBeanPtr> m_submiting;
    QList<CarListBeanPtr> m_submit;
    QList<CarListBeanPtr> m_submitFail;
    QList<CarListBeanPtr> m_intnet;
};
