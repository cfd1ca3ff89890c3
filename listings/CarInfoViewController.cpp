/*
 * Shows one listing's detail screen and runs the state actions the listing allows. viewDidLoad
 * sets up the bar buttons, the scroll body and the bottom toolbar from m_statusType, then asks the
 * service for the detail. Only a detail with a non-empty name is kept and laid out. The first
 * screen of the body is made at once, and the lower sections are queued top-down in
 * m_laterSections. makeSectionsInSight makes them as scrolling reaches them, and makeWholeBody
 * makes all of them for the accessors and assistive tools. Each action first checks isLoaded and a
 * right for the current state, then hands off to ListingActions or the editor factory.
 */
#include "CarInfoViewController.h"

#include "CarBasicInfoView.h"
#include "CarBasicSetView.h"
#include "ListingActions.h"
#include "ListingEntries.h"
#include "QMBCarImageView.h"

#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "core/Session.h"
#include "platform/AnalyticsClient.h"
#include "platform/TextMeasure.h"
#include "screens/Color16.h"
#include "screens/PQIconLabel.h"
#include "screens/PQLabel.h"
#include "screens/PaomaLabel.h"
#include "screens/ResourceId.h"
#include "screens/StringAdd.h"
#include "screens/Toast.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewTree.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

// Reuse identifier for the contact rows; cellForRow both dequeues and creates cells under it.
const QString ContactCellId = QStringLiteral("hohoho");

// The price text in two runs: the number and "万" large and blue, the fee note small and black.
class PriceLabel : public PQLabel
{
public:
    using PQLabel::PQLabel;
    // Sets how many leading characters of the text are painted in the large blue font; the rest is
    // painted small and black.
    void setLeadLength(int n)
    {
        m_lead = n;
        update();
    }
    int leadLength() const { return m_lead; }

protected:
    // Painting uses these two fixed fonts, not the font set on the label, and both runs share one
    // baseline so the small fee note sits level with the price.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QString lead = text().left(m_lead), rest = text().mid(m_lead);
        const QFont big = ui::Fonts::boldSystem(17), small = ui::Fonts::boldSystem(13);
        const QFontMetricsF bigMetrics(big), smallMetrics(small);
        // Vertically centres the large font: with height 24, ascent 16 and descent 4, the baseline
        // is (24+16-4)/2 = 18.
        const qreal baseline = (height() + bigMetrics.ascent() - bigMetrics.descent()) / 2;
        p.setFont(big);
        p.setPen(colorWithInt(0xff396897));
        p.drawText(QPointF(0, baseline), lead);
        p.setFont(small);
        p.setPen(Qt::black);
        p.drawText(QPointF(bigMetrics.horizontalAdvance(lead), baseline), rest);
    }

private:
    int m_lead = 0;
};

qreal textHeight(const QString &text, const QFont &font, qreal width)
{
    // Measures the wrapped text at the given width with no height limit and rounds the height up
    // to whole pixels, so every frame built from it has an integer height.
    return std::ceil(noZero(TextMeasure::size(text, font, QSizeF(width, TextMeasure::Unbounded))).height());
}

struct Rights
{
    QString remove, edit, sell;
};

// Maps the listing state to the resource ids checked for delete, edit and sell. Problem listings
// have no sell id, and all other states get three empty ids.
Rights rightsOf(ListingState statusType)
{
    switch (statusType.id()) {
    case ListingState::OnSale:
        return {ResourceId::DeleteOnSale, ResourceId::EditOnSale, ResourceId::SellOnSale};
    case ListingState::Expired:
        return {ResourceId::DeleteOffShelf, ResourceId::EditOffShelf, ResourceId::SellOffShelf};
    case ListingState::Problem:
        return {ResourceId::DeleteProblem, ResourceId::EditProblem, QString()};
    default:
        return {};
    }
}

} // namespace

// m_carID comes from the list row and is empty when no row is given. m_statusType stays OnSale
// until setStatusType, so the state must be set before the view loads, because viewDidLoad and the
// body both read it.
CarInfoViewController::CarInfoViewController(const CarListBeanPtr &listBean, const QImage &shareImage,
                                             QObject *parent)
    : UIBaseViewController(parent), m_listBean(listBean), m_shareImage(shareImage),
      m_carID(listBean ? listBean->DadiID() : QString())
{ }

CarInfoViewController::~CarInfoViewController() = default;

bool CarInfoViewController::isLoaded() const
{
    // A detail that came back without a name is treated as not loaded, the same test loadCarInfo
    // uses to reject a response.
    return m_carInfo && !m_carInfo->CarName().isEmpty();
}

QString CarInfoViewController::priceText(const QString &salePrice, const QString &isIncTransFee)
{
    // The fee flag counts as set only for "1" or "true" in any case, after trimming; anything
    // else, empty included, gives the no-fee note. Example: ("12.5", "1") gives "12.5万(含过户费)".
    const bool withFee = isIncTransFee.trimmed() == QStringLiteral("1") ||
                         isIncTransFee.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return QStringLiteral("%1万(%2)")
        .arg(salePrice, withFee ? QStringLiteral("含过户费") : QStringLiteral("无过户费"));
}

QString CarInfoViewController::paddedBusiness(const QString &dealerBusiness, int n)
{
    // Pads on the right and never cuts: "101" with n=5 becomes "10100", while "1010011" with n=5
    // is returned as it is.
    return dealerBusiness.size() < n ? dealerBusiness + QString(n - dealerBusiness.size(), QLatin1Char('0'))
                                     : dealerBusiness;
}

void CarInfoViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("车源详情"));
    ui::View *v = view();
    // The view is shortened by the navigation bar first, so the scroll body and the toolbar placed
    // at v->height()-44 both fit under the bar.
    v->resize(v->width(), v->height() - ui::NavigationBar::Height);

    auto barButton = [this](const QString &image, const QString &name,
                            void (CarInfoViewController::*action)()) {
        auto *b = new ui::Button;
        b->setObjectName(name);
        b->setFrame(QRectF(0, 0, 31, 31));
        b->setImage(image);
        connect(b, &ui::Button::clicked, this, action);
        return b;
    };
    // A Problem listing whose list status is -1 gets only the delete button.
    const bool problemDeleteOnly = m_statusType == ListingState::Problem && m_listBean &&
                                   m_listBean->DadiStatus().trimmed().toInt() == -1 &&
                                   !m_listBean->DadiStatus().trimmed().isEmpty();
    // Sold listings get no bar buttons, so deleteButton() and editButton() return nullptr.
    if (m_statusType != ListingState::Sold) {
        m_deleteButton = barButton(QStringLiteral("Cshanchu"), QStringLiteral("DeleteButton"),
                                   &CarInfoViewController::delebuttonPressed);
        QList<ui::BarButtonItem *> items{new ui::BarButtonItem(m_deleteButton)};
        if (!problemDeleteOnly) {
            m_editButton = barButton(QStringLiteral("Cbianji"), QStringLiteral("EditButton"),
                                     &CarInfoViewController::EditbuttonPressed);
            items.append(new ui::BarButtonItem(m_editButton));
        }
        navigationItem()->setRightBarButtonItems(items);
    }

    // Only OnSale and Expired get a toolbar; the body leaves 44 at the bottom for it, under the
    // same condition toolbarSubviewsInit checks.
    const bool withToolBar = m_statusType == ListingState::OnSale || m_statusType == ListingState::Expired;
    m_bgScrollView = new ui::ScrollView(QRectF(0, 0, v->width(), v->height() - (withToolBar ? 44 : 0)));
    m_bgScrollView->setObjectName(QStringLiteral("bgScrollView"));
    m_bgScrollView->setBackgroundColor(Qt::white);
    m_bgScrollView->setShowsHorizontalScrollIndicator(false);
    ui::addSubview(v, m_bgScrollView);

    // The toolbar exists before the detail arrives, but its actions do nothing until isLoaded is
    // true.
    toolbarSubviewsInit();
    loadCarInfo();
}

void CarInfoViewController::loadCarInfo()
{
    const LoadingWait wait = showLoadingViewAfterAFrame(QStringLiteral("获取车源详情中"));
    // The response can arrive after the controller is gone; the QPointer check stops the callback
    // touching a destroyed screen.
    QPointer<CarInfoViewController> self(this);
    ListingOperations::GetCarDetail(
        m_carID,
        [self, wait](const Result<CarMoreDeatilBeanPtr> &result) {
            if (!self)
                return;
            // A failed Result and a detail without a name are both failures; m_carInfo is then
            // left unset, so the actions stay inert and the body is never built.
            const CarMoreDeatilBeanPtr detail = result ? result.value() : CarMoreDeatilBeanPtr();
            self->dismissLoadingView(wait);
            if (!detail || detail->CarName().isEmpty()) {
                // The service's own message is not shown.
                self->toast(QStringLiteral("获取车源详情失败"));
                Q_EMIT self->carInfoLoaded(false);
                return;
            }
            self->m_carInfo = detail;
            // The body is built only here, after m_carInfo is set, because every section reads the
            // record.
            self->ScrollViewSubViewsInit();
            Q_EMIT self->carInfoLoaded(true);
        },
        this);
}

ui::View *CarInfoViewController::barInitWithTitle(const QString &title)
{
    // Each bar is 42 high and has no parent; placeInBody puts it into the scroll body. The title
    // is stored as a property so sectionBar can find the bar again.
    auto *bar = new ui::ImageView(QRectF(0, 0, m_bgScrollView->width(), 42));
    bar->setObjectName(QStringLiteral("SectionBar"));
    bar->setImageNamed(QStringLiteral("barbg"));
    bar->setContentMode(ui::ImageView::ScaleToFill);
    auto *mark = new ui::ImageView(QRectF(12, 13, 4, 16), bar);
    mark->setImageNamed(QStringLiteral("图层-13"));
    auto *label = new PQLabel(QRectF(24, 0, 280, 42), bar);
    label->setFont(ui::Fonts::system(16));
    label->setTextColor(Qt::black);
    label->setText(title);
    bar->setProperty("barTitle", title);
    m_sectionBars.append(bar);
    return bar;
}

ui::View *CarInfoViewController::sectionBar(const QString &title)
{
    // The whole body is made first so the bars of lazy sections exist; returns nullptr when no bar
    // has the title, which is always the case before the detail loads.
    makeWholeBody();
    for (ui::View *bar : m_sectionBars) {
        if (bar->property("barTitle").toString() == title)
            return bar;
    }
    return nullptr;
}

void CarInfoViewController::placeInBody(QWidget *w, qreal x, qreal top)
{
    // The widget is added to the scroll body and then moved; positions are truncated to whole
    // pixels.
    ui::addSubview(m_bgScrollView, w);
    w->move(int(x), int(top));
}

void CarInfoViewController::ScrollViewSubViewsInit()
{
    CarMoreDeatilBean &car = *m_carInfo;
    const qreal W = view()->width();
    qreal y = 0;

    // What the lower sections show, known before they are made: the record's services flags,
    // one per service of the sign-in (missing ones are off), and the contacts.
    const int services = int(Session::business().toArray().size());
    // The flags are padded to the number of services in the session, so the services section can
    // read one flag per service. Six services with flags "11" give "110000".
    car.setDealerBusiness(paddedBusiness(car.DealerBusiness(), services));
    m_linkManArray.clear();
    // Up to two contacts, each kept only when both its id and its name are non-empty; the contacts
    // table's row count comes from this list.
    if (!car.LinkManId().isEmpty() && !car.LinkManName().isEmpty())
        m_linkManArray.append(
            {{QStringLiteral("id"), car.LinkManId()}, {QStringLiteral("name"), car.LinkManName()}});
    if (!car.LinkManId2().isEmpty() && !car.LinkManName2().isEmpty())
        m_linkManArray.append(
            {{QStringLiteral("id"), car.LinkManId2()}, {QStringLiteral("name"), car.LinkManName2()}});

    // 1. The problem banner.
    if (m_statusType == ListingState::Problem) {
        auto *banner = new ui::View(QRectF(0, 0, 320, 35));
        banner->setObjectName(QStringLiteral("ProblemBanner"));
        banner->setBackgroundColor(colorWithInt(0xfff2dedf));
        auto *icon = new ui::ImageView(QRectF(10, 10, 16, 16), banner);
        icon->setImageNamed(QStringLiteral("Ellipse-1-copy-2-拷贝-2"));
        m_problemReason = new PaomaLabel(QRectF(35, 10, 270, 16), banner);
        m_problemReason->setTextColor(colorWithInt(0xffb94948));
        m_problemReason->setFont(ui::Fonts::system(14));
        m_problemReason->setBtnText(m_listBean ? m_listBean->DadiMsg() : QString());
        placeInBody(banner, 0, 0);
        y = 35;
    }

    // 2. The title.
    const QFont titleFont = ui::Fonts::system(18);
    // The title's height is measured at the same width W-30 it is laid out at, so long titles wrap
    // over several lines.
    m_labelCarName = new PQLabel(QRectF(15, y + 15, W - 30, textHeight(car.CarTitle(), titleFont, W - 30)));
    m_labelCarName->setObjectName(QStringLiteral("Label_carName"));
    m_labelCarName->setNumberOfLines(0);
    m_labelCarName->setFont(titleFont);
    m_labelCarName->setTextColor(Qt::black);
    m_labelCarName->setText(car.CarTitle());
    placeInBody(m_labelCarName, 15, y + 15);
    // The integer geometry's bottom is top+height-1, so +1 makes y the title's lower edge: top 15
    // and height 44 give y = 59.
    y = m_labelCarName->geometry().bottom() + 1;

    // 3. The price box.
    m_viewPrice = new ui::ImageView(QRectF(15, y + 10, 291, 45));
    m_viewPrice->setImageNamed(QStringLiteral("pricebg"));
    m_viewPrice->setContentMode(ui::ImageView::ScaleToFill);
    viewPriceInit(m_viewPrice);
    placeInBody(m_viewPrice, 15, y + 10);
    y += 10 + 45;

    // 4. The photos; without any the carousel takes no height, the gaps stay.
    m_carImage = new QMBCarImageView(QRectF(15, y + 12, 290, 193.5));
    placeInBody(m_carImage, 15, y + 12);
    // Setting the photos can change the carousel's height, so the height is read only after this
    // call.
    m_carImage->setImageArray(car.PicOBJList());
    if (m_carImage->height() > 0) {
        m_carImage->move(15, int(y + 12));
        y += 12 + m_carImage->height();
    } else {
        y += 12;
    }

    // 5. Facts, with the publication time in their bar: they begin on the first screen.
    ui::View *basicBar = barInitWithTitle(QStringLiteral("车辆基本信息"));
    placeInBody(basicBar, 0, y + 12);
    m_labelRefreshTime = new PQIconLabel(QRectF(210, 15, 100, 13), basicBar);
    m_labelRefreshTime->textLabel()->setFont(ui::Fonts::system(13));
    m_labelRefreshTime->textLabel()->setTextColor(colorWithInt(0xffa9a9a9));
    m_labelRefreshTime->setImage(QStringLiteral("kx_time"));
    m_labelRefreshTime->setTextAlignment(2);
    m_labelRefreshTime->setText(QStringLiteral(" ") + car.PublicTime());
    y += 12 + 42;
    // The facts view starts with zero height, and y advances by whatever height it has once it is
    // constructed.
    m_basicInfo = new CarBasicInfoView(QRectF(0, y, m_bgScrollView->width(), 0), m_carInfo);
    placeInBody(m_basicInfo, 0, y);
    y += m_basicInfo->height();

    // The sections below are laid out now and made as they come into sight (or when asked
    // for): each at the place and the size it has in the whole body.
    const auto heightAt = [](qreal top, qreal height) {
        return qreal(ui::frameRect(0, top, 0, height).height());
    };
    // Cleared so a second build does not keep sections queued from the first one.
    m_laterSections.clear();

    // 7. Configuration.
    const qreal setTop = y;
    // Each closure captures its own top by value; the list is owned by the controller, so a
    // closure can only run while the controller exists.
    m_laterSections.append({setTop, [this, setTop] {
                                placeInBody(barInitWithTitle(QStringLiteral("特色配置")), 0, setTop);
                                m_basicSet = new CarBasicSetView(
                                    QRectF(0, setTop + 42, m_bgScrollView->width(), 0), m_carInfo);
                                placeInBody(m_basicSet, 0, setTop + 42);
                            }});
    // An empty configuration list reserves only the 42 bar; five items reserve 42 + 92.
    y += 42 + heightAt(setTop + 42, CarBasicSetView::heightFor(car, 0));

    // 9. The dealer's services.
    const qreal serviceTop = y;
    m_laterSections.append({serviceTop, [this, serviceTop] {
                                placeInBody(barInitWithTitle(QStringLiteral("特色服务")), 0, serviceTop);
                                m_teSeFuWu = teSeFuwuBarViewInit(serviceTop + 42);
                                placeInBody(m_teSeFuWu, 0, serviceTop + 42);
                            }});
    // The space reserved uses the session's service count, the same count teSeFuwuBarViewInit uses
    // to make its chips.
    y += 42 + heightAt(serviceTop + 42, CarBasicSetView::gridHeight(services));

    // 11. The description.
    const qreal descriptionTop = y;
    const QString description =
        car.CarIntroduction().isEmpty() ? QStringLiteral("暂无") : car.CarIntroduction();
    const QFont descriptionFont = ui::Fonts::system(14);
    // Measured once and captured, so the label made later is exactly as tall as the space reserved
    // for it here.
    const qreal descriptionHeight = textHeight(description, descriptionFont, 290);
    m_laterSections.append(
        {descriptionTop, [this, descriptionTop, description, descriptionFont, descriptionHeight] {
             placeInBody(barInitWithTitle(QStringLiteral("车主描述")), 0, descriptionTop);
             const qreal top = descriptionTop + 42 + 10;
             m_labelMiaoshu = new PQLabel(QRectF(15, top, 290, descriptionHeight));
             m_labelMiaoshu->setObjectName(QStringLiteral("label_miaoshu"));
             m_labelMiaoshu->setNumberOfLines(0);
             m_labelMiaoshu->setFont(descriptionFont);
             m_labelMiaoshu->setTextColor(colorWithInt(0xff707070));
             m_labelMiaoshu->setText(description);
             placeInBody(m_labelMiaoshu, 15, top);
         }});
    y += 42 + 10 + heightAt(descriptionTop + 42 + 10, descriptionHeight);

    // 13. The contacts.
    const qreal contactTop = y + 10;
    m_laterSections.append({contactTop, [this, contactTop] {
                                placeInBody(barInitWithTitle(QStringLiteral("联系方式")), 0, contactTop);
                                const qreal top = contactTop + 42;
                                m_tableLianxi = new ui::TableView(
                                    QRectF(0, top, 320, 44 * m_linkManArray.size()), ui::TableView::Plain);
                                m_tableLianxi->setObjectName(QStringLiteral("tableView_lianxi"));
                                m_tableLianxi->setScrollEnabled(false);
                                m_tableLianxi->setSeparatorInsetLeft(0);
                                m_tableLianxi->setDataSource(this);
                                m_tableLianxi->setDelegate(this);
                                placeInBody(m_tableLianxi, 0, top);
                                m_tableLianxi->reloadData();
                            }});
    y += 10 + 42 + heightAt(contactTop + 42, 44 * m_linkManArray.size());

    // The content height is the running y plus a 20 margin.
    m_bgScrollView->setContentSize(QSizeF(320, y + 20));
    // UniqueConnection keeps a second build from connecting the scroll handler twice.
    connect(m_bgScrollView, &ui::ScrollView::didScroll, this, &CarInfoViewController::makeSectionsInSight,
            Qt::UniqueConnection);
    // Makes at once any queued section whose top already lies within the first screen.
    makeSectionsInSight();
    // An assistive technology reads the whole body: it is made on the next turn of the event
    // loop, without waiting for a scroll.
    if (QAccessible::isActive())
        QTimer::singleShot(0, this, [this] { makeWholeBody(); });
}

void CarInfoViewController::makeSectionsInSight()
{
    // The scroll view is held by QPointer, so this check covers it having been destroyed.
    if (!m_bgScrollView)
        return;
    // The visible bottom in content coordinates. With offset 0, height 500 and queued tops 480 and
    // 650, only the section at 480 is made.
    const qreal bottom = m_bgScrollView->contentOffset().y() + m_bgScrollView->height();
    while (!m_laterSections.isEmpty() && m_laterSections.first().top < bottom) {
        // Sections are taken off the queue before they are made and are queued in top order, so
        // each is made once and the loop can stop at the first one still out of sight.
        const LaterSection section = m_laterSections.takeFirst();
        section.make();
    }
}

void CarInfoViewController::makeWholeBody()
{
    // Drains the queue regardless of scroll position; afterwards isBodyComplete is true.
    while (!m_laterSections.isEmpty()) {
        const LaterSection section = m_laterSections.takeFirst();
        section.make();
    }
}

CarBasicSetView *CarInfoViewController::view_basicSet()
{
    // These getters return nullptr before the detail loads, since no sections are queued and the
    // pointers are still unset.
    makeWholeBody();
    return m_basicSet;
}

ui::View *CarInfoViewController::view_TeSeFuWu()
{
    makeWholeBody();
    return m_teSeFuWu;
}

PQLabel *CarInfoViewController::label_miaoshu()
{
    makeWholeBody();
    return m_labelMiaoshu;
}

ui::TableView *CarInfoViewController::tableView_lianxi()
{
    makeWholeBody();
    return m_tableLianxi;
}

void CarInfoViewController::viewPriceInit(ui::View *priceBox)
{
    auto *caption = new PQLabel(QRectF(10, 12, 35, 24), priceBox);
    caption->setTextColor(colorWithInt(0xff396897));
    caption->setFont(ui::Fonts::system(16));
    caption->setText(QStringLiteral("售价"));

    auto *price = new PriceLabel(QRectF(50, 12, 160, 24), priceBox);
    price->setObjectName(QStringLiteral("Label_price"));
    price->setFont(ui::Fonts::boldSystem(13));
    price->setText(priceText(m_carInfo->SalePrice(), m_carInfo->IsIncTransFee()));
    // The large run covers the price and the one character after it: the price "12.5" makes
    // "12.5万" large.
    price->setLeadLength(int(m_carInfo->SalePrice().size()) + 1);
    m_labelPrice = price;

    m_labelPersonCount = new PQIconLabel(QRectF(190, 15, 90, 16), priceBox);
    m_labelPersonCount->textLabel()->setFont(ui::Fonts::system(13));
    m_labelPersonCount->textLabel()->setTextColor(colorWithInt(0xffa9a9a9));
    m_labelPersonCount->setImage(QStringLiteral("kx_skim"));
    m_labelPersonCount->setTextAlignment(2);
    m_labelPersonCount->setText(QStringLiteral(" %1人").arg(m_carInfo->PageViewCount()));
}

ui::View *CarInfoViewController::teSeFuwuBarViewInit(qreal top)
{
    // Services come from the session, not from the record; the record supplies only the on/off
    // flags, read by position.
    const QJsonArray business = Session::business().toArray();
    const int n = int(business.size());
    // The record's flags, one per service of the sign-in (padded when the detail came).
    const QString flags = m_carInfo->DealerBusiness();
    auto *area = new ui::View(QRectF(0, top, m_bgScrollView->width(), CarBasicSetView::gridHeight(n)));
    area->setObjectName(QStringLiteral("view_TeSeFuWu"));
    area->setBackgroundColor(Qt::transparent);
    for (int i = 0; i < n; ++i) {
        const QString name = business.at(i).toObject().value(QStringLiteral("BName")).toVariant().toString();
        // A chip is lit when the flag at its position is 1. Flags "10100" light the chips at
        // positions 0 and 2, and a position past the end reads as off.
        CarBasicSetView::makeChip(area, i, name, flags.mid(i, 1).toInt() == 1);
    }
    return area;
}

void CarInfoViewController::toolbarSubviewsInit()
{
    if (m_statusType != ListingState::OnSale && m_statusType != ListingState::Expired)
        return;
    ui::View *v = view();
    m_toolBar = new ui::View(QRectF(0, v->height() - 44, v->width(), 44));
    m_toolBar->setObjectName(QStringLiteral("view_toolBar"));
    m_toolBar->setBackgroundColor(Qt::transparent);
    ui::addSubview(v, m_toolBar);
    auto button = [this](const QString &title, const QRectF &frame, void (CarInfoViewController::*action)()) {
        auto *b = new ui::Button(m_toolBar);
        b->setFrame(frame);
        b->setBackgroundImage(QStringLiteral("xiangqinbutton_normal"), ui::Button::Normal);
        b->setBackgroundImage(QStringLiteral("xiangqinbutton_select"), ui::Button::Highlighted);
        b->setTitle(title);
        b->setTitleColor(Qt::white);
        b->setTitleFont(ui::Fonts::system(15));
        connect(b, &ui::Button::clicked, this, action);
        return b;
    };
    // With W = 320, the thirds are about 106.67 wide. The buttons start at 0, 107.17 and 214.33,
    // and the half-pixel dividers sit at 106.67 and 213.83 in the gaps.
    const qreal W = m_toolBar->width(), third = W / 3;
    // An Expired listing gets a single full-width sell button.
    if (m_statusType == ListingState::Expired) {
        button(QStringLiteral("售出"), QRectF(0, 0, W, 44), &CarInfoViewController::selloutButtonPressed);
        return;
    }
    button(QStringLiteral("刷新"), QRectF(0, 0, third, 44), &CarInfoViewController::refreshButtonPressed);
    button(QStringLiteral("售出"), QRectF(third + 0.5, 0, third, 44),
           &CarInfoViewController::selloutButtonPressed);
    button(QStringLiteral("分享"), QRectF(2 * third + 1, 0, third, 44),
           &CarInfoViewController::fenxiangButtonPressed);
    for (const qreal x : {third, 2 * third + 0.5}) {
        auto *line = new ui::View(QRectF(x, 0, 0.5, 44), m_toolBar);
        line->setBackgroundColor(colorWithInt(0xff1b558f));
    }
}

ui::Button *CarInfoViewController::toolBarButton(const QString &title) const
{
    if (!m_toolBar)
        return nullptr;
    // Matches the exact title; returns nullptr when there is no toolbar or no button has that
    // title.
    for (auto *b : m_toolBar->findChildren<ui::Button *>()) {
        if (b->title() == title)
            return b;
    }
    return nullptr;
}

// ---- actions -------------------------------------------------------------------------------

void CarInfoViewController::changeState(const ListingActions::StateChange &change)
{
    // On success the lists for this state are refreshed before the screen leaves.
    ListingActions::changeState(this, change, [this] {
        refreshCheYuanList(m_statusType);
        // The answer may come while another screen lies over the detail: the detail leaves.
        popSelf();
    });
}

void CarInfoViewController::delebuttonPressed()
{
    // Does nothing before the detail loads or without the state's remove right.
    if (!isLoaded() || !QuanXianLeiXing(rightsOf(m_statusType).remove, true))
        return;
    // Problem listings pass a different removal type from the other states.
    const int type = m_statusType == ListingState::Problem ? 5 : 0;
    changeState(ListingActions::removal(m_carID, m_statusType, type, DeleteAlertTag,
                                        QStringLiteral("删除车辆成功"), QStringLiteral("修改失败")));
}

void CarInfoViewController::EditbuttonPressed()
{
    if (!isLoaded() || !QuanXianLeiXing(rightsOf(m_statusType).edit, true))
        return;
    const auto &factory = ListingEntries::instance().editor;
    // Stops quietly when no editor factory is registered or it returns no controller.
    if (!factory)
        return;
    ListingEntries::EditorRequest request;
    request.listing = ListingRef::onService(m_carID);
    request.carInfoListType = m_statusType;
    ui::ViewController *editor = factory(request);
    if (!editor)
        return;
    // Without a navigation controller the editor is never shown and is deleted later, so it does
    // not leak.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(editor, true);
    else
        editor->deleteLater();
}

void CarInfoViewController::selloutButtonPressed()
{
    // The sell right of the listing's state (the rows of the lists ask the same).
    if (!isLoaded() || !QuanXianLeiXing(rightsOf(m_statusType).sell, true))
        return;
    changeState(ListingActions::sale(m_carID, m_statusType, SellAlertTag, QStringLiteral("售出失败")));
}

void CarInfoViewController::refreshButtonPressed()
{
    // Refresh uses one fixed right for every state, unlike delete, edit and sell, which use
    // rightsOf.
    if (!isLoaded() || !QuanXianLeiXing(ResourceId::RefreshListing, true))
        return;
    AnalyticsClient::instance()->event(QStringLiteral("refreshCar"));
    // Unlike the state changes, the completion only refreshes the lists, and the detail screen
    // stays open.
    ListingActions::refresh(this, m_carID, m_statusType, true, [this] { refreshCheYuanList(m_statusType); });
}

void CarInfoViewController::fenxiangButtonPressed()
{
    // Sharing also needs the list row, since it shares that row along with the image given at
    // construction.
    if (!isLoaded() || !m_listBean)
        return;
    ListingActions::share(this, *m_listBean, m_shareImage);
}

void CarInfoViewController::toast(const QString &text)
{
    Toast::makeToast(view(), text);
}

// ---- contacts ------------------------------------------------------------------------------

int CarInfoViewController::numberOfRows(ui::TableView *, int)
{
    // One row per contact kept by ScrollViewSubViewsInit; the table is made 44 per row to match.
    return int(m_linkManArray.size());
}

ui::TableViewCell *CarInfoViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // A fresh cell gets its selection style once; a reused cell keeps it.
    ui::TableViewCell *cell = table->dequeueReusableCell(ContactCellId);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Default, ContactCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionNone);
    }
    cell->imageView()->setImageNamed(QStringLiteral("1_5"));
    // The icon and the name are set on every call because a reused cell still holds its previous
    // row; a row past the end gets an empty name.
    cell->textLabel()->setText(m_linkManArray.value(indexPath.row).value(QStringLiteral("name")).toString());
    return cell;
}
