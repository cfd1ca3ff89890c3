/*
 * Builds the dealer dashboard once in viewDidLoad inside one vertical scroll view, and re-requests
 * its counts on every appearance. Statistics requests go out through loadCarInfoListCount, and
 * their replies land in applyStatistics. That method stops the refresh icon's spin, fills the
 * tiles in tab order and sets the new-item dots. Buttons are found again by tag through
 * buttonWithTag instead of being kept in fields. Presses look up factories in HomeEntries and push
 * what they return onto the navigation controller; a screen is deleted when there is no navigation
 * controller.
 */
#include "HomePageViewController.h"

#include "HomeEntries.h"
#include "HomePageButton.h"
#include "screens/AppHolder.h"
#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "screens/ResourceId.h"
#include "screens/StringAdd.h"
#include "screens/Toast.h"

#include "core/AccountContentBean.h"
#include "core/EntityHelper.h"
#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "core/Session.h"
#include "core/StatisticsOperations.h"
#include "platform/AnalyticsClient.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapRecognizer.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <QDebug>

namespace {
// Serves as both the strip's frame height and its content height, so the strip scrolls only
// sideways.
constexpr int StripHeight = 105;
// While a refresh is pending, the icon turns 5 degrees every 10 ms, or 500 degrees per second if
// the scheduler keeps pace.
constexpr int RotateStepMs = 10;
constexpr float RotateStepDegrees = 5;

// Tile i is paired with ListingState::atTab(i), so the loops over TileCount cover every state
// exactly once only while the two counts match.
static_assert(HomePageViewController::TileCount == ListingState::Count, "one tile per listing state");

// Example: QRect(0, 110, 320, 100) becomes "{{0, 110}, {320, 100}}" for the tool bar log line.
QString rectText(const QRect &r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

// Uses the same tab order as atTab, so title i belongs to the tile tagged FirstTileTag + i.
QStringList HomePageViewController::tileTitles()
{
    QStringList titles;
    for (const ListingState state : ListingState::inTabOrder())
        titles.append(state.name());
    return titles;
}

HomePageViewController::HomePageViewController(QObject *parent) : UIBaseViewController(parent) { }

HomePageViewController::~HomePageViewController()
{
    // Cancels a spin that is still running when the screen goes away, so the scheduler no longer
    // calls rotateButton for it.
    if (m_rotateTimer)
        ui::Scheduler::instance().cancel(m_rotateTimer);
}

void HomePageViewController::setBackButton()
{
    // The root of the signed-in stack has no back button.
}

void HomePageViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("Morvaline"));

    const int w = ui::Screen::width();
    const int h = ui::Screen::height() - 64;

    leftBarButtomItemWithNormalName(QStringLiteral("saoma"), QString(), QString(),
                                    [this] { leftButtonPressed(); });
    rightBarButtomItemWithNormalName(QStringLiteral("Cshezhi"), QString(), QString(),
                                     [this] { rightButtonPressed(); });

    // Everything but the watermark and the first-visit overlay sits in this scroll view, stacked
    // from the top: header 0 to 110, tool bar 110 to 210, state row 215 to 245, tile strip 245 to
    // 350, lead bar 350 to 380, lead buttons from 385.
    m_bgScrollView = new ui::ScrollView(QRectF(0, 0, w, h), view());

    m_imageViewHeader = new ui::ImageView(QRectF(0, 0, w, 110));
    m_imageViewHeader->setImageNamed(QStringLiteral("hometopbg"));
    ui::addSubview(m_bgScrollView, m_imageViewHeader);
    // Runs after the header image exists, because it adds its views into it.
    headerViewInit();

    m_toolBarView = new ui::View(QRectF(0, 110, w, 100));
    m_toolBarView->setBackgroundColor(colorWithInt(0xFFEEEEEE));
    ui::addSubview(m_bgScrollView, m_toolBarView);
    toolBarViewInit();
    qInfo().noquote() << QStringLiteral("toolbar frame ==") + rectText(m_toolBarView->frame());
    // Must follow toolBarViewInit, since the guide image is placed 20 points above the tool bar's
    // y (110 gives 90).
    firstVisitInit();

    m_stateView = new ui::View(QRectF(0, 215, w, 30));
    ui::addSubview(m_bgScrollView, m_stateView);
    stateViewInit();

    m_cheyuanScrollView = new ui::ScrollView(QRectF(0, 245, w, StripHeight));
    m_cheyuanScrollView->setPagingEnabled(true);
    m_cheyuanScrollView->setShowsHorizontalScrollIndicator(false);
    connect(m_cheyuanScrollView, &ui::ScrollView::didScroll, this,
            &HomePageViewController::scrollViewDidScroll);
    ui::addSubview(m_bgScrollView, m_cheyuanScrollView);
    m_cheyuanPageControl = new ui::PageControl(QRectF(0, 335, w, 25));
    ui::addSubview(m_bgScrollView, m_cheyuanPageControl);
    // Needs both the strip and the page control, so it runs after both are created.
    businessDataButtonInit();

    m_shangJiBarView = new ui::View(QRectF(0, 350, w, 30));
    ui::addSubview(m_bgScrollView, m_shangJiBarView);
    shangjiBarInit();
    // With y0 380 both lead buttons sit at 385 and are 85 high, so bottom is 470 and the content
    // height is 485.
    const qreal bottom = shangjiButtonInitWithSideY(380);
    m_bgScrollView->setContentSize(QSizeF(320, bottom + 15));

    // The watermark goes on view() rather than the scroll view, so it stays put while the content
    // scrolls; sending it to the back keeps the scroll view above it.
    auto *watermark = new ui::ImageView(QRectF(4, h - 156, 312, 156));
    watermark->setImageNamed(QStringLiteral("图层-11"));
    ui::addSubview(view(), watermark);
    ui::setAlpha(watermark, 0.1);
    watermark->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::sendToBack(watermark);

    // Keeps the overlay above every subview of view() added after firstVisitInit ran.
    if (m_firstBaseView)
        ui::bringToFront(m_firstBaseView);
}

void HomePageViewController::headerViewInit()
{
    const int s = ui::Screen::width();
    m_imageViewPortrait = new ui::ImageView(QRectF(15, 22, 65, 65));
    m_imageViewPortrait->setImageNamed(QStringLiteral("m_avatar"));
    ui::addSubview(m_imageViewHeader, m_imageViewPortrait);

    m_imageViewPoint = new ui::ImageView(QRectF(50, 3, 11, 11));
    ui::addSubview(m_imageViewPortrait, m_imageViewPoint);

    // A missing account leaves the name empty and the ID prefix with nothing after it.
    const AccountContentBeanPtr account = AccountContentBean::getDate();
    m_labelName = new PQLabel(QRectF(91, 30, s - 122, 30));
    m_labelName->setFont(ui::Fonts::boldSystem(18));
    m_labelName->setTextColor(Qt::white);
    m_labelName->setNumberOfLines(1);
    m_labelName->setText(account ? account->CompanyFullName() : QString());
    ui::addSubview(m_imageViewHeader, m_labelName);

    const QString memberId = QStringLiteral("会员ID：%1").arg(account ? account->DVAId() : QString());
    const QFont idFont = ui::Fonts::boldSystem(13);
    // The ID label is sized to its text, so the level badge can sit right after it.
    const QSizeF idSize = noZero(EntityHelper::sizeWithString(memberId, idFont, QSizeF(s, 16)));
    m_labelVIPId = new PQLabel(QRectF(91, 60, idSize.width(), 16));
    m_labelVIPId->setFont(idFont);
    m_labelVIPId->setTextColor(Qt::white);
    m_labelVIPId->setText(memberId);
    ui::addSubview(m_imageViewHeader, m_labelVIPId);

    // The badge views are built only for a non-empty string MemberType; otherwise
    // m_imageViewVersion and m_labelVersion stay null.
    const QJsonValue memberType = Session::accountContentObject().value(QStringLiteral("MemberType"));
    if (memberType.isString() && !memberType.toString().isEmpty()) {
        const QFont levelFont = ui::Fonts::boldSystem(7);
        const qreal lw =
            noZero(EntityHelper::sizeWithString(memberType.toString(), levelFont, QSizeF(s, 12))).width();
        const QRectF idFrame = m_labelVIPId->frame();
        // The badge starts 5 right of the ID label and 2 below its top. Example: an ID label at x
        // 91 and 100 wide gives a badge at x 196, y 62.
        m_imageViewVersion =
            new ui::ImageView(QRectF(idFrame.x() + idFrame.width() + 5, idFrame.y() + 2, lw + 11, 12));
        m_imageViewVersion->setImageNamed(QStringLiteral("levelbg"));
        ui::addSubview(m_imageViewHeader, m_imageViewVersion);
        m_labelVersion = new PQLabel(QRectF(5, 0, lw + 5, 12));
        m_labelVersion->setTextAlignment(Qt::AlignHCenter);
        m_labelVersion->setFont(levelFont);
        m_labelVersion->setTextColor(Qt::white);
        m_labelVersion->setText(memberType.toString());
        ui::addSubview(m_imageViewVersion, m_labelVersion);
    }

    auto *arrow = new ui::ImageView(QRectF(s - 22, 45, 7, 13));
    arrow->setImageNamed(QStringLiteral("r-arrow"));
    ui::addSubview(m_imageViewHeader, arrow);

    // A transparent button over the whole header makes a tap anywhere on it open the account
    // screen.
    auto *headerButton =
        new ui::Button(QRectF(0, 0, m_imageViewHeader->width(), m_imageViewHeader->height()));
    connect(headerButton, &ui::Button::clicked, this, &HomePageViewController::accountInfoButtonPressed);
    ui::addSubview(m_imageViewHeader, headerButton);
    // Interaction on the header image is switched on explicitly so the covering button can be
    // pressed.
    ui::setUserInteractionEnabled(m_imageViewHeader, true);
}

void HomePageViewController::toolBarViewInit()
{
    const QStringList titles{QStringLiteral("发布车源"), QStringLiteral("拍照助手"),
                             QStringLiteral("我的微店")};
    const QStringList icons{QStringLiteral("fabucheyuan"), QStringLiteral("paizhaozhushou"),
                            QStringLiteral("weidian")};
    for (int i = 0; i < 3; ++i) {
        // Columns sit at x 14, 116 and 218 (14 + 102 i); tags 1000 to 1002 are what
        // toolbarButtonPressed switches on.
        HomePageButton *button = HomePageButton::homePageButtonWithType(5, QRectF(14 + 102 * i, 5, 85, 98));
        button->setTitle(titles.at(i));
        button->setImage(icons.at(i));
        button->setFont(ui::Fonts::system(13));
        button->setTitleColor(Qt::darkGray);
        button->setTag(PublishTag + i);
        // The tag is captured by value, so each button reports its own tag.
        const int tag = PublishTag + i;
        connect(button, &ui::Button::clicked, this, [this, tag] { toolbarButtonPressed(tag); });
        ui::addSubview(m_toolBarView, button);
    }
}

void HomePageViewController::stateViewInit()
{
    const int w = ui::Screen::width();
    auto *icon = new ui::ImageView(QRectF(12, 7, 4, 16));
    icon->setImageNamed(QStringLiteral("img_cheyuan"));
    ui::addSubview(m_stateView, icon);

    auto *title = new PQLabel(QRectF(21, 0, 80, 30));
    title->setText(QStringLiteral("车源状态"));
    title->setTextColor(Qt::black);
    title->setFont(ui::Fonts::system(16));
    ui::addSubview(m_stateView, title);

    // Shows the placeholder until the first successful reply writes the server time.
    m_labelRefreshTime = new PQLabel(QRectF(101, 0, 180, 30));
    m_labelRefreshTime->setFont(ui::Fonts::system(13));
    m_labelRefreshTime->setTextAlignment(Qt::AlignRight);
    m_labelRefreshTime->setTextColor(colorWithInt(0xFF999999));
    m_labelRefreshTime->setText(QStringLiteral("更新时间：--"));
    ui::addSubview(m_stateView, m_labelRefreshTime);

    // Kept in a field because the spin rotates it and stopSpinning re-enables it.
    m_buttonRefresh = new ui::Button(QRectF(w - 35, 0, 30, 30), nullptr, ui::Button::Custom);
    m_buttonRefresh->setImage(QStringLiteral("Shape-2-copy-24"));
    connect(m_buttonRefresh, &ui::Button::clicked, this, &HomePageViewController::refreshButtonPressed);
    ui::addSubview(m_stateView, m_buttonRefresh);
}

void HomePageViewController::businessDataButtonInit()
{
    const int w = m_cheyuanScrollView->width();
    for (int i = 0; i < TileCount; ++i) {
        // Three tiles per page: tile i takes column i % 3 on page i / 3, shifted by the strip
        // width. Example: with w 320, tile 4 lands at x 14 + 102 + 320 = 436.
        HomePageButton *tile =
            HomePageButton::homePageButtonWithType(5, QRectF(14 + 102 * (i % 3) + w * (i / 3), 5, 85, 85));
        tile->setTitle(ListingState::atTab(i).name());
        tile->setData(QStringLiteral("--"));
        tile->setBackgroundImage(QStringLiteral("kuangkuang"));
        // The tag minus FirstTileTag is the tab index that applyStatistics and
        // homePageButtonPressed rely on.
        tile->setTag(FirstTileTag + i);
        const int tag = FirstTileTag + i;
        connect(tile, &ui::Button::clicked, this, [this, tag] { homePageButtonPressed(tag); });
        ui::addSubview(m_cheyuanScrollView, tile);
    }
    // Rounds up: 6 tiles give 2 pages, and a content width of two whole strip widths lets paging
    // stop on each page.
    const int pages = (TileCount + 2) / 3;
    m_cheyuanPageControl->setNumberOfPages(pages);
    m_cheyuanPageControl->setCurrentPage(0);
    m_cheyuanPageControl->setPageIndicatorTintColor(Qt::lightGray);
    m_cheyuanPageControl->setCurrentPageIndicatorTintColor(Qt::darkGray);
    m_cheyuanScrollView->setContentSize(QSizeF(pages * w, StripHeight));
}

void HomePageViewController::shangjiBarInit()
{
    auto *icon = new ui::ImageView(QRectF(12, 7, 4, 16));
    icon->setImageNamed(QStringLiteral("img_shangji"));
    ui::addSubview(m_shangJiBarView, icon);
    auto *title = new PQLabel(QRectF(21, 0, 80, 30));
    title->setText(QStringLiteral("商机线索"));
    title->setTextColor(Qt::black);
    title->setFont(ui::Fonts::system(16));
    ui::addSubview(m_shangJiBarView, title);
}

qreal HomePageViewController::shangjiButtonInitWithSideY(qreal y0)
{
    const QStringList titles{QStringLiteral("我的商机"), QStringLiteral("公共商机")};
    const QStringList icons{QStringLiteral("img_button_shangji_wo"),
                            QStringLiteral("img_button_shangji_gonggong")};
    // Returns y0 unchanged if the loop builds nothing.
    qreal bottom = y0;
    for (int i = 0; i < 2; ++i) {
        // Uses the same three-column grid as the tiles; with two buttons both are in row 0 at y0 +
        // 5.
        const QRectF frame(14 + 102 * (i % 3), y0 + 5 + 100 * (i / 3), 85, 85);
        HomePageButton *button = HomePageButton::homePageButtonWithType(5, frame);
        button->setTitle(titles.at(i));
        button->setImage(icons.at(i));
        button->setBackgroundImage(QStringLiteral("kuangkuang"));
        button->setTag(MyLeadsTag + i);
        const int tag = MyLeadsTag + i;
        connect(button, &ui::Button::clicked, this, [this, tag] { shangjiButtonPressed(tag); });
        // These buttons go straight into the outer scroll view, not into the lead bar.
        ui::addSubview(m_bgScrollView, button);
        bottom = frame.y() + frame.height();
    }
    return bottom;
}

void HomePageViewController::firstVisitInit()
{
    // Returns once dismissImage has recorded the flag, so the overlay shows until it is tapped
    // away once.
    if (Session::firstZhuye())
        return;
    m_firstBaseView = new ui::View(QRectF(view()->rect()));
    // 0.8 * 255 gives an alpha of 204, a dark veil over the whole view.
    m_firstBaseView->setBackgroundColor(QColor(0, 0, 0, int(0.8 * 255)));
    auto *tap = new ui::TapRecognizer(m_firstBaseView);
    tap->attach(m_firstBaseView);
    connect(tap, &ui::TapRecognizer::tapped, this, &HomePageViewController::dismissImage);
    m_firstImage = new ui::ImageView(QRectF(90, m_toolBarView->y() - 20, 137, 110));
    m_firstImage->setImageNamed(QStringLiteral("yd1.png"));
    ui::addSubview(m_firstBaseView, m_firstImage);
    ui::addSubview(view(), m_firstBaseView);
}

void HomePageViewController::dismissImage()
{
    if (m_firstBaseView) {
        ui::removeFromSuperview(m_firstBaseView);
        // The tap recognizer is a child of the overlay and is emitting the signal that called
        // this, so the overlay is deleted later rather than at once.
        m_firstBaseView->deleteLater();
        m_firstBaseView = nullptr;
    }
    // The flag is recorded even when there was no overlay to remove.
    Session::setFirstZhuye();
}

void HomePageViewController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    // The bar is shared by the whole stack, so the home background is set here and replaced in
    // viewWillDisappear.
    if (ui::NavigationController *nav = navigationController())
        nav->navigationBar()->setBackgroundImage(QStringLiteral("homenavbg"));
    // Every appearance re-requests the counts and rechecks the advertisement marker.
    loadCarInfoListCount();
    updateAdvertisementMarker();
}

void HomePageViewController::viewWillDisappear(bool animated)
{
    UIBaseViewController::viewWillDisappear(animated);
    if (ui::NavigationController *nav = navigationController())
        nav->navigationBar()->setBackgroundImage(QStringLiteral("xiangqinbutton_normal"));
    // Screens pushed on top take their back button from this screen's navigation item.
    navigationItem()->setBackBarButtonItem(new ui::BarButtonItem(QStringLiteral("返回")));
}

void HomePageViewController::loadCarInfoListCount()
{
    StatisticsOperations::getstatistics(
        [this](const Result<StateListBeanPtr> &result) { applyStatistics(result); }, this);
}

void HomePageViewController::stopSpinning()
{
    m_buttonRefresh->setEnabled(true);
    if (m_rotateTimer) {
        ui::Scheduler::instance().cancel(m_rotateTimer);
        m_rotateTimer = 0;
    }
    // Resets the angle to 0 so the icon is upright again.
    m_buttonRefresh->setRotation(0);
}

void HomePageViewController::applyStatistics(const Result<StateListBeanPtr> &result)
{
    // Runs first, so the spin also ends on a failed reply.
    stopSpinning();
    // Both failure paths show a toast and emit false, leaving m_state and the tiles as they were.
    if (!result) {
        Toast::makeToast(view(), QStringLiteral("加载失败"));
        Q_EMIT statisticsApplied(false);
        return;
    }
    const StateListBeanPtr reply = result.value();
    if (!reply) {
        Toast::makeToast(view(), QStringLiteral("加载失败"));
        Q_EMIT statisticsApplied(false);
        return;
    }
    // m_state changes only on a usable reply; until then, tile and lead presses are ignored.
    m_state = reply;
    m_labelRefreshTime->setText(
        QStringLiteral("更新时间：%1").arg(EntityHelper::DateStrWithDateAndTime(m_state->CurrentTime())));
    for (int i = 0; i < TileCount; ++i) {
        const QString count = m_state->countOf(ListingState::atTab(i));
        // Only a null string counts as absent. An empty string is still written to the tile.
        if (count.isNull())
            continue; // a count the reply lacks leaves the tile as it was
        if (HomePageButton *tile = buttonWithTag(FirstTileTag + i))
            tile->setData(count);
    }
    // Each dot is found through tabIndex, so it follows its state wherever that state sits in tab
    // order: Problem shows newProblem, Draft shows newDraft, and my leads shows newBusiness.
    if (HomePageButton *problem =
            buttonWithTag(FirstTileTag + ListingState(ListingState::Problem).tabIndex()))
        problem->setRemindPointHidden(!m_state->newProblem());
    if (HomePageButton *draft = buttonWithTag(FirstTileTag + ListingState(ListingState::Draft).tabIndex()))
        draft->setRemindPointHidden(!m_state->newDraft());
    if (HomePageButton *leads = buttonWithTag(MyLeadsTag))
        leads->setRemindPointHidden(!m_state->newBusiness());
    Q_EMIT statisticsApplied(true);
}

void HomePageViewController::refreshButtonPressed()
{
    // The disabled button cannot start a second request until stopSpinning re-enables it.
    m_buttonRefresh->setEnabled(false);
    m_rotateJiaoDu = 0;
    // Cancels any earlier timer first, so only one timer turns the icon.
    if (m_rotateTimer)
        ui::Scheduler::instance().cancel(m_rotateTimer);
    m_rotateTimer = ui::Scheduler::instance().every(RotateStepMs, this, [this] { rotateButton(); });
    loadCarInfoListCount();
}

void HomePageViewController::rotateButton()
{
    // The angle keeps growing from 0. Example: 36 ticks give 180 degrees, half a turn.
    m_rotateJiaoDu += RotateStepDegrees;
    m_buttonRefresh->setRotation(m_rotateJiaoDu);
}

HomePageButton *HomePageViewController::buttonWithTag(int tag) const
{
    // Checks isViewLoaded first, so a lookup made before the view exists returns null instead of
    // reaching view().
    if (!isViewLoaded())
        return nullptr;
    // view() is not const, hence the const_cast; the search covers the whole tree, including the
    // tiles inside the strip.
    return ui::viewWithTag<HomePageButton>(const_cast<HomePageViewController *>(this)->view(), tag);
}

void HomePageViewController::homePageButtonPressed(int tag)
{
    // Presses do nothing until a statistics reply has arrived.
    if (!m_state)
        return;
    // The dealer has seen that something is new in this list.
    if (HomePageButton *tile = buttonWithTag(tag))
        tile->setRemindPointHidden(true);
    const auto &factory = HomeEntries::instance().statePager;
    if (!factory)
        return;
    // The tab is the tag less FirstTileTag. Example: tag 2003 opens tab 3.
    ui::ViewController *pager = factory(tag - FirstTileTag);
    if (!pager)
        return;
    // The pager is published before the push, and m_tabbar, a QPointer, becomes null once the
    // pager is destroyed.
    setTabbar(pager);
    pushOnHomeStack(pager);
}

void HomePageViewController::setTabbar(ui::ViewController *tabbar)
{
    m_tabbar = tabbar;
    AppHolder::instance().setStatePager(tabbar);
}

void HomePageViewController::shangjiButtonPressed(int tag)
{
    if (!m_state)
        return;
    const auto &factory = HomeEntries::instance().leadList;
    if (!factory)
        return;
    // Tag 3000 asks for type 0; any other tag asks for type 1.
    pushOnHomeStack(factory(tag == MyLeadsTag ? 0 : 1));
}

void HomePageViewController::toolbarButtonPressed(int tag)
{
    const HomeEntries &entries = HomeEntries::instance();
    switch (tag) {
    case PublishTag: {
        // A refusal from the local check ends the press before any request is made.
        if (!QuanXianLeiXing(ResourceId::PublishNewListing, true))
            return;
        // wait is captured by value, so the callback dismisses this same loading view after either
        // outcome.
        const LoadingWait wait = showLoadingView(QStringLiteral("正在查看权限..."), true);
        ListingOperations::IsCanPublishCar(
            [this, wait](const Result<void> &allowed) {
                if (allowed) {
                    // Emitted before the push, and also when no editor is registered.
                    Q_EMIT newListingAllowed();
                    if (const auto &editor = HomeEntries::instance().newListingEditor)
                        pushOnSignedInStack(editor());
                } else {
                    // A refusal shows the service's own message.
                    Toast::makeToast(view(), allowed.message());
                }
                dismissLoadingView(wait);
            },
            this);
        return;
    }
    case PhotoAssistantTag:
        if (entries.photoAssistant)
            pushOnSignedInStack(entries.photoAssistant());
        return;
    case MicroShopTag: {
        if (!entries.microShop)
            return;
        // Missing keys give empty strings, because QJsonValue::toString on an undefined value
        // returns an empty string.
        const QJsonObject account = Session::accountContentObject();
        pushOnSignedInStack(entries.microShop(account.value(QStringLiteral("StoreUrl")).toString(),
                                              account.value(QStringLiteral("CompanyFullName")).toString()));
        return;
    }
    default:
        return;
    }
}

void HomePageViewController::accountInfoButtonPressed()
{
    if (const auto &factory = HomeEntries::instance().accountInfo)
        pushOnHomeStack(factory());
}

void HomePageViewController::leftButtonPressed()
{
    // The event is logged before the factory check, so it is counted even when no scan screen is
    // registered.
    AnalyticsClient::instance()->event(QStringLiteral("saoma"));
    const auto &factory = HomeEntries::instance().scan;
    if (!factory)
        return;
    // The blue back item with an empty title is set before the push, so the scan screen's back
    // button uses it.
    auto *back = new ui::BarButtonItem(QString());
    back->setTitleColor(colorWithInt(0xFF3989CC));
    navigationItem()->setBackBarButtonItem(back);
    pushOnHomeStack(factory());
}

void HomePageViewController::rightButtonPressed()
{
    if (const auto &factory = HomeEntries::instance().settings)
        pushOnHomeStack(factory());
}

void HomePageViewController::scrollViewDidScroll()
{
    // The strip has two pages, and the threshold is fixed at 160 points whatever the strip width.
    // Example: an offset of 200 gives page 1, and 100 gives page 0.
    m_cheyuanPageControl->setCurrentPage(m_cheyuanScrollView->contentOffset().x() > 160 ? 1 : 0);
}

void HomePageViewController::pushOnHomeStack(ui::ViewController *screen)
{
    // Null is what a factory may return; it is ignored.
    if (!screen)
        return;
    // Factories return screens with no parent, so when nothing can adopt one it is deleted here.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}

void HomePageViewController::pushOnSignedInStack(ui::ViewController *screen)
{
    // The home screen is the root of the signed-in stack: its own stack is that one.
    pushOnHomeStack(screen);
}

// Depends only on its arguments, so the rule can be checked without a session.
bool HomePageViewController::showsAdvertisementMarker(const QJsonValue &picUrl, const QString &startDate,
                                                      const QString &lastDate, const QString &endDate,
                                                      const QString &now)
{
    return DateStrInterval(lastDate, startDate) < 0 && DateStrInterval(now, endDate) < 0 &&
           !IsEmptyValue(picUrl);
}

void HomePageViewController::updateAdvertisementMarker()
{
    // Reads the stored advertisement and its dates from Session on each appearance.
    const QJsonValue picUrl = Session::adinfo().value(QStringLiteral("PicUrl"));
    const bool show = showsAdvertisementMarker(picUrl, Session::adStartDate(), Session::adLastDate(),
                                               Session::adEndDate(), EntityHelper::nowDate());
    // The marker is cleared with an empty pixmap rather than hidden, so the view keeps its frame
    // inside the portrait.
    if (show)
        m_imageViewPoint->setImageNamed(QStringLiteral("Flagged-拷贝"));
    else
        m_imageViewPoint->setImage(QPixmap());
}
