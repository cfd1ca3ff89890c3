#pragma once

#include "CarListTypeCell.h"

#include "core/CarListBean.h"
#include "core/DefaultsKeys.h"
#include "shell/common/FooterPageView.h"
#include "shell/common/MTableViewController.h"

#include <QPointer>
#include <QStringList>

class SearchBar;

// The search of the dealership's listings on sale by a keyword: a search bar over the results
// with a history of recent keywords (user defaults "searchTextArray", newest first, at most
// ten), the results 20 to a page in on-sale rows with their actions (edit, sell, share,
// refresh, with the on-sale rights) and the paging footer; a tap opens the listing's detail.
//
// A new keyword starts at page 1; only the answer to the latest search is shown (an older
// search answering late is dropped). An empty keyword searches everything but is not kept.
class SearchController : public MTableViewController,
                         public FooterPageViewDelegate,
                         public CarListTypeCellDelegate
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
    int pageIndex() const { return m_pageIndex; }
    QString searchText() const { return m_searchText; }
    QStringList DefaultTextArray() const { return m_defaultTextArray; }
    QStringList currentTextArray() const { return m_currentTextArray; }
    QList<CarListBeanPtr> results() const { return m_results; }
    FooterPageView *footerPageView() const { return m_footer; }
    int searchesInFlight() const { return m_inFlight; }

    // The stored history (an unreadable store counts as none).
    static QStringList storedHistory();
    // The history after searching `keyword`: added at the front when new; eleven entries fall
    // back to nine; an empty keyword changes nothing.
    static QStringList historyAfter(const QStringList &history, const QString &keyword);

    // Searches page `pageIndex` for the keyword.
    void loadZaiShouCarWithKeyword(const QString &keyword);
    void pageChangeTo(int page) override;
    void pageTableViewHidden();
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

Q_SIGNALS:
    // A search answered (and was shown: answers of older searches are dropped).
    void searchFinished(bool succ);

protected:
    void viewDidLoad() override;

private:
    void ListTableViewReloadData();
    void searchFinishedWith(int serial, const QVariant &result, bool succ);
    void rowButtonPressed(CarListTypeCell *cell, int tag);
    void sellCar(const CarListBeanPtr &row);
    void refreshCar(const CarListBeanPtr &row);
    void toast(const QString &text);

    SearchBar *m_searchBar = nullptr;
    ui::TableView *m_strTableView = nullptr;
    QPointer<FooterPageView> m_footer;
    int m_pageIndex = 1;
    QString m_searchText;
    QStringList m_defaultTextArray;
    QStringList m_currentTextArray;
    QList<CarListBeanPtr> m_results;
    int m_serial = 0;
    int m_inFlight = 0;
};
