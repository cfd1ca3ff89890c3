#pragma once

#include "screens/UIBaseViewController.h"
#include "ui/Button.h"
#include "ui/View.h"

#include "core/ApiResult.h"
#include "core/StateListBean.h"
#include "ui/Scheduler.h"

#include <QPointer>

class HomePageButton;
class PQLabel;
namespace ui {
class Button;
class ImageView;
class PageControl;
class ScrollView;
class View;
} // namespace ui

// The dealer's dashboard after sign-in, the root of the signed-in stack: the dealership header
// (with the marker of an advertisement not yet opened), the tool bar (publish, photo
// assistant, micro shop), six tiles with the per-state counts, the time of the last count
// update with a refresh icon, two lead buttons, and the scan and settings bar buttons. Every
// appearance asks the dealer service for the statistics.
//
// The entries open the screens registered in HomeEntries; an entry nobody registered opens
// nothing (what a press does besides, the dots, the scan event, the publish-right check, still
// happens).
class HomePageViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    // Button tags.
    enum Tag {
        PublishTag = 1000,
        PhotoAssistantTag = 1001,
        MicroShopTag = 1002,
        FirstTileTag = 2000, // 2000..2005, the tag minus 2000 is the pager's tab
        MyLeadsTag = 3000,
        PublicLeadsTag = 3001
    };
    static constexpr int TileCount = 6;
    // Tile titles, in pager order.
    static QStringList tileTitles();

    explicit HomePageViewController(QObject *parent = nullptr);
    ~HomePageViewController() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Requests the statistics and applies the reply.
    void loadCarInfoListCount();
    void refreshButtonPressed();
    void rotateButton();
    void homePageButtonPressed(int tag);
    void shangjiButtonPressed(int tag);
    void toolbarButtonPressed(int tag);
    void accountInfoButtonPressed();
    void leftButtonPressed();
    void rightButtonPressed();
    void dismissImage();
    void scrollViewDidScroll();
    // Lays the six tiles out in the strip; returns nothing.
    void businessDataButtonInit();
    // Builds the lead buttons below y0 and returns the bottom edge of the last one.
    qreal shangjiButtonInitWithSideY(qreal y0);

    // The last successful statistics reply; null until one arrived.
    StateListBeanPtr state() const { return m_state; }
    // The state pager built by the last tile press.
    ui::ViewController *tabbar() const { return m_tabbar; }
    // Also published in AppHolder, where the lists reach it.
    void setTabbar(ui::ViewController *tabbar);

    HomePageButton *buttonWithTag(int tag) const;
    ui::ScrollView *bgScrollView() const { return m_bgScrollView; }
    ui::ScrollView *cheyuanScrollView() const { return m_cheyuanScrollView; }
    ui::PageControl *cheyuanPageControl() const { return m_cheyuanPageControl; }
    PQLabel *Label_Name() const { return m_labelName; }
    PQLabel *Label_VIPId() const { return m_labelVIPId; }
    PQLabel *Label_Version() const { return m_labelVersion; }
    ui::ImageView *ImageView_Version() const { return m_imageViewVersion; }
    ui::ImageView *ImageView_Point() const { return m_imageViewPoint; }
    PQLabel *Label_RefreshTime() const { return m_labelRefreshTime; }
    ui::Button *Button_refresh() const { return m_buttonRefresh; }
    float rotateJiaoDu() const { return m_rotateJiaoDu; }
    bool isSpinning() const { return m_rotateTimer != 0; }
    ui::View *firstBaseView() const { return m_firstBaseView; }
    ui::View *toolBarView() const { return m_toolBarView; }

    // The advertisement marker's rule: a page not opened since the start of a stored
    // advertisement that has not ended (to the minute) and has a page address.
    static bool showsAdvertisementMarker(const QJsonValue &picUrl, const QString &startDate,
                                         const QString &lastDate, const QString &endDate, const QString &now);

Q_SIGNALS:
    // A statistics reply was applied (ok) or reported as failed.
    void statisticsApplied(bool ok);
    // The dealer service allowed a new listing after a press of "发布车源" (the editor, when
    // one is registered, is being pushed).
    void newListingAllowed();

protected:
    void viewDidLoad() override;
    void setBackButton() override;

private:
    void headerViewInit();
    void toolBarViewInit();
    void stateViewInit();
    void shangjiBarInit();
    void firstVisitInit();
    void updateAdvertisementMarker();
    void pushOnHomeStack(ui::ViewController *screen);
    void pushOnSignedInStack(ui::ViewController *screen);
    void applyStatistics(const Result<StateListBeanPtr> &result);
    void stopSpinning();

    ui::ScrollView *m_bgScrollView = nullptr;
    ui::ImageView *m_imageViewHeader = nullptr;
    PQLabel *m_labelName = nullptr;
    PQLabel *m_labelVIPId = nullptr;
    ui::ImageView *m_imageViewPoint = nullptr;
    ui::ImageView *m_imageViewPortrait = nullptr;
    ui::ImageView *m_imageViewVersion = nullptr;
    PQLabel *m_labelVersion = nullptr;
    ui::View *m_toolBarView = nullptr;
    ui::View *m_stateView = nullptr;
    ui::ScrollView *m_cheyuanScrollView = nullptr;
    ui::PageControl *m_cheyuanPageControl = nullptr;
    PQLabel *m_labelRefreshTime = nullptr;
    ui::Button *m_buttonRefresh = nullptr;
    ui::Scheduler::Id m_rotateTimer = 0;
    float m_rotateJiaoDu = 0;
    ui::View *m_shangJiBarView = nullptr;
    StateListBeanPtr m_state;
    QPointer<ui::View> m_firstBaseView;
    ui::ImageView *m_firstImage = nullptr;
    QPointer<ui::ViewController> m_tabbar;
};
