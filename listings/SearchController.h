#pragma once

#include "CarListTypeCell.h"

#include "core/CarListBean.h"
#include "core/DefaultsKeys.h"
#include "core/ListingOperations.h"
#include "screens/PagedListController.h"

#include <QStringList>

class SearchBar;

// The search of the dealership's listings on sale by a keyword: a search bar over the results
// with a history of recent keywords (user defaults "searchTextArray", newest first, at most
// ten), the results 20 to a page in on-sale rows with their actions (edit, sell, share,
// refresh, with the on-sale rights) and the paging footer; a tap opens the listing's detail.
//
// A new keyword starts at page 1; only the answer to the latest search is shown (an older
// search answering late is dropped: PagedListController). A sale that empties the last page
// shows the last page left. An empty keyword searches everything but is not kept. Once it has
// searched, the search loads its page again when it appears after a change of the on-sale
// listings made elsewhere (a sale or refresh from the detail it opened: ListReloadVersion).
class SearchController : public PagedListController, public CarListTypeCellDelegate
{
    Q_OBJECT
public:
    static inline const QString &HistoryKey = DefaultsKeys::SearchHistory;
    static inline const QString HistoryCellId = QStringLiteral("searchDisplayCellName");
    static inline const QString CellId = QStringLiteral("cellname");

    explicit SearchController(QObject *parent = nullptr);
    ~SearchController() override;

    SearchBar *mSearchBar() const { return m_searchBar; }
    ui::TableView *strTableView() const { return m_strTableView; }
    QString searchText() const { return m_searchText; }
    QStringList DefaultTextArray() const { return m_defaultTextArray; }
    QStringList currentTextArray() const { return m_currentTextArray; }
    QList<CarListBeanPtr> results() const { return m_results; }
    int searchesInFlight() const { return pageRequestsInFlight(); }

    // The stored history (an unreadable store counts as none).
    static QStringList storedHistory();
    // The history after searching `keyword`: added at the front when new; eleven entries fall
    // back to nine; an empty keyword changes nothing.
    static QStringList historyAfter(const QStringList &history, const QString &keyword);

    // Searches page `pageIndex` for the keyword.
    void loadZaiShouCarWithKeyword(const QString &keyword);
    void refreshTableView() override { }

    // ---- search bar ----
    void searchBarTextDidBeginEditing();
    void searchBarTextDidEndEditing();
    void searchBarCancelButtonClicked();
    void searchBarTextDidChange(const QString &text);
    void searchBarSearchButtonClicked();

    // ---- both tables ----
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void viewWillAppear(bool animated) override;

Q_SIGNALS:
    // A search answered (and was shown: answers of older searches are dropped).
    void searchFinished(bool succ);

protected:
    void viewDidLoad() override;
    // The footer's page: the same keyword.
    void loadPage(int page) override;
    void pageFailed() override;
    void pageShown(int page, bool succ) override;

private:
    void searchFinishedWith(quint64 serial, int page, const Result<ListingPage> &result);
    void rowButtonPressed(CarListTypeCell *cell, int tag);
    void sellCar(const CarListBeanPtr &row);
    void refreshCar(const CarListBeanPtr &row);
    void toast(const QString &text);

    SearchBar *m_searchBar = nullptr;
    ui::TableView *m_strTableView = nullptr;
    QString m_searchText;
    QStringList m_defaultTextArray;
    QStringList m_currentTextArray;
    QList<CarListBeanPtr> m_results;
    // The on-sale lists' reload version the last search started on; 0: nothing searched yet.
    quint64 m_seenVersion = 0;
};
