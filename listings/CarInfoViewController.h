#pragma once

#include "ListingActions.h"
#include "core/ListingState.h"

#include "core/CarListBean.h"
#include "core/CarMoreDeatilBean.h"
#include "screens/UIBaseViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class CarBasicInfoView;
class CarBasicSetView;
class PaomaLabel;
class PQIconLabel;
class PQLabel;
class QMBCarImageView;
namespace ui {
class Button;
class ImageView;
class ScrollView;
class TableView;
class View;
} // namespace ui

// The detail of one listing of the dealership as the dealer service holds it: title, price
// with the transfer-fee note, view count, photos, publication time, facts, configuration, the
// dealer's services, the description and the contacts, with the actions the listing's state
// allows (delete and edit in the bar; refresh, sell and share for a listing on sale, sell for
// one off shelf). Opened by the lists (states 1, 2, 4, 5) and the search (state 1).
//
// Every action first needs the detail (a record with a name); before it arrives, or after it
// failed, the buttons do nothing. The listing acted on is the one the screen was opened for.
class CarInfoViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    // Tags of the confirm alerts.
    enum { DeleteAlertTag = 50000, SellAlertTag = 20001 };

    CarInfoViewController(const CarListBeanPtr &listBean, const QImage &shareImage,
                          QObject *parent = nullptr);
    ~CarInfoViewController() override;

    ListingState statusType() const { return m_statusType; }
    void setStatusType(ListingState statusType) { m_statusType = statusType; }

    CarListBeanPtr listBean() const { return m_listBean; }
    QImage shareImage() const { return m_shareImage; }
    QString carID() const { return m_carID; }
    CarMoreDeatilBeanPtr carInfo() const { return m_carInfo; }
    // Whether the detail arrived with a name (the actions need it).
    bool isLoaded() const;

    ui::ScrollView *bgScrollView() const { return m_bgScrollView; }
    PQLabel *Label_carName() const { return m_labelCarName; }
    PQLabel *Label_price() const { return m_labelPrice; }
    PQIconLabel *Label_refreshTime() const { return m_labelRefreshTime; }
    PQIconLabel *Label_PersonCount() const { return m_labelPersonCount; }
    QMBCarImageView *carImage() const { return m_carImage; }
    CarBasicInfoView *view_basicInfo() const { return m_basicInfo; }
    // The sections below the first screen (configuration, services, description, contacts) are
    // made as they scroll into sight; these make them at once when they are not yet.
    CarBasicSetView *view_basicSet();
    ui::View *view_TeSeFuWu();
    PQLabel *label_miaoshu();
    ui::TableView *tableView_lianxi();
    // Whether every section of the body is made (the body's lower part came into sight, was
    // asked for, or an assistive technology reads the screen).
    bool isBodyComplete() const { return m_carInfo && m_laterSections.isEmpty(); }
    QList<QVariantMap> linkManArray() const { return m_linkManArray; }
    ui::View *view_toolBar() const { return m_toolBar; }
    PaomaLabel *problemReasonLabel() const { return m_problemReason; }
    // The bar buttons (nullptr when the state shows none) and the action bar's buttons by title.
    ui::Button *deleteButton() const { return m_deleteButton; }
    ui::Button *editButton() const { return m_editButton; }
    ui::Button *toolBarButton(const QString &title) const;
    // The section bars, by title (the whole body made first).
    ui::View *sectionBar(const QString &title);

    // The price text: "<price>万(含过户费)" or "(无过户费)".
    static QString priceText(const QString &salePrice, const QString &isIncTransFee);
    // Pads the services flags to n entries with "0".
    static QString paddedBusiness(const QString &dealerBusiness, int n);

    void delebuttonPressed();
    void EditbuttonPressed();
    void selloutButtonPressed();
    void refreshButtonPressed();
    void fenxiangButtonPressed();

    // ---- the contacts table ----
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override { return 44; }

Q_SIGNALS:
    // The detail request ended (shown, or failed with its toast).
    void carInfoLoaded(bool succ);

protected:
    void viewDidLoad() override;

private:
    void loadCarInfo();
    // Makes the first screen of the body and lays out the sections below it.
    void ScrollViewSubViewsInit();
    void placeInBody(QWidget *w, qreal x, qreal top);
    // Makes the sections whose top has come into sight; all of them.
    void makeSectionsInSight();
    void makeWholeBody();
    void viewPriceInit(ui::View *priceBox);
    ui::View *teSeFuwuBarViewInit(qreal top);
    void toolbarSubviewsInit();
    ui::View *barInitWithTitle(const QString &title);
    // Asks, changes the listing's state, then tells the lists and goes back.
    void changeState(const ListingActions::StateChange &change);
    void toast(const QString &text);

    CarListBeanPtr m_listBean;
    QImage m_shareImage;
    QString m_carID;
    CarMoreDeatilBeanPtr m_carInfo;
    ListingState m_statusType = ListingState::OnSale;
    QPointer<ui::ScrollView> m_bgScrollView;
    PQLabel *m_labelCarName = nullptr;
    ui::ImageView *m_viewPrice = nullptr;
    PQLabel *m_labelPrice = nullptr;
    PQIconLabel *m_labelRefreshTime = nullptr;
    PQIconLabel *m_labelPersonCount = nullptr;
    QMBCarImageView *m_carImage = nullptr;
    CarBasicInfoView *m_basicInfo = nullptr;
    CarBasicSetView *m_basicSet = nullptr;
    ui::View *m_teSeFuWu = nullptr;
    PQLabel *m_labelMiaoshu = nullptr;
    ui::TableView *m_tableLianxi = nullptr;
    QList<QVariantMap> m_linkManArray;
    ui::View *m_toolBar = nullptr;
    PaomaLabel *m_problemReason = nullptr;
    QPointer<ui::Button> m_deleteButton;
    QPointer<ui::Button> m_editButton;
    QList<ui::View *> m_sectionBars;
    // The sections below the first screen not made yet, top down: where each begins, and what
    // makes it there.
    struct LaterSection
    {
        qreal top = 0;
        std::function<void()> make;
    };
    QList<LaterSection> m_laterSections;
};
