#include "AccountInfoViewController.h"

#include "CompanyInfoViewController.h"
#include "ContactsViewController.h"

#include "screens/PQLabel.h"
#include "screens/ResourceId.h"
#include "screens/StringAdd.h"
#include "screens/Toast.h"
#include "shell/AdWebViewController.h"
#include "shell/HomePageViewController.h"

#include "core/DefaultsKeys.h"
#include "core/EntityHelper.h"
#include "platform/AnalyticsClient.h"
#include "platform/TextMeasure.h"
#include "platform/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <QPointer>

namespace {
// The platform's default separator colour and its light grey (white at two thirds).
const QColor SeparatorColor(0xC8, 0xC7, 0xCC);
const QColor LightGray = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);

// Half-point lines; along a bottom edge they take the row's last whole point, so the window's
// whole-point frames keep them inside the row.
constexpr int HairlineTag = 7001;

void addHairline(QWidget *cell, const QRectF &frame, const QColor &color)
{
    auto *line = new ui::View(frame);
    ui::setTag(line, HairlineTag);
    line->setBackgroundColor(color);
    ui::addSubview(cell, line);
}

QJsonValue storedPicUrl()
{
    return UserDefaults::standardUserDefaults()
        .dictionaryForKey(DefaultsKeys::AdInfo)
        .value(QStringLiteral("PicUrl"));
}
} // namespace

AccountInfoViewController::AccountInfoViewController(QObject *parent) : UIBaseViewController(parent) { }

void AccountInfoViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("账户管理"));
    m_bean = AccountContentBean::getDate();
    if (!m_bean)
        m_bean = AccountContentBeanPtr(new AccountContentBean);
    m_tableviewTitleArray = {QStringLiteral("联系人"), QStringLiteral("公司信息"),
                             QStringLiteral("最新活动")};

    const QRect bounds = view()->rect();
    m_infoTableView = new ui::TableView(QRectF(bounds.x(), bounds.y(), bounds.width(), bounds.height() - 64),
                                        ui::TableView::Plain);
    m_infoTableView->setDelegate(this);
    m_infoTableView->setDataSource(this);
    m_infoTableView->setSeparatorStyle(ui::TableView::SeparatorNone);
    m_infoTableView->setSeparatorInsetLeft(0);
    m_infoTableView->setScrollEnabled(false);
    m_infoTableView->setBackgroundColor(Qt::transparent);
    ui::addSubview(view(), m_infoTableView);

    m_logOutButton = new ui::Button(QRectF(15, 290, 290, 40));
    m_logOutButton->setTitle(QStringLiteral("退出登录"));
    m_logOutButton->setBackgroundImage(QStringLiteral("mlogout"));
    connect(m_logOutButton, &ui::Button::clicked, this, &AccountInfoViewController::logoutButtonPressed);
    ui::addSubview(view(), m_logOutButton);
}

void AccountInfoViewController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    if (m_infoTableView)
        m_infoTableView->reloadData();
}

qreal AccountInfoViewController::headerNameHeight() const
{
    const QString name = m_bean ? m_bean->CompanyFullName() : QString();
    return noZero(
               EntityHelper::sizeWithString(name, ui::Fonts::system(18), QSizeF(300, TextMeasure::Unbounded)))
        .height();
}

qreal AccountInfoViewController::heightForHeader(ui::TableView *, int)
{
    return headerNameHeight() + 41;
}

QWidget *AccountInfoViewController::viewForHeader(ui::TableView *, int)
{
    const qreal h = headerNameHeight();
    auto *header = new ui::View(QRectF(0, 0, 320, 50));
    header->setBackgroundColor(Qt::transparent);
    auto *name = new PQLabel(QRectF(10, 20, 300, h + 5));
    name->setFont(ui::Fonts::system(18));
    name->setTextColor(Qt::black);
    name->setNumberOfLines(0);
    name->setText(m_bean ? m_bean->CompanyFullName() : QString());
    ui::addSubview(header, name);
    return header;
}

int AccountInfoViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_tableviewTitleArray.size());
}

QString AccountInfoViewController::latestActivityImage()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const bool isNew = HomePageViewController::showsAdvertisementMarker(
        storedPicUrl(), defaults.stringForKey(DefaultsKeys::AdStartDate),
        defaults.stringForKey(DefaultsKeys::AdLastDate), defaults.stringForKey(DefaultsKeys::AdEndDate),
        EntityHelper::nowDate());
    return isNew ? QStringLiteral("new_act1") : QStringLiteral("new_act");
}

ui::TableViewCell *AccountInfoViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("cellName"));
    if (cell) {
        // A reused row takes the hairlines of its new place.
        for (QWidget *line : cell->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (ui::tag(line) == HairlineTag)
                delete line;
    } else {
        cell = new ui::TableViewCell(ui::TableViewCell::Value1, QStringLiteral("cellName"));
        cell->resize(320, 44);
        cell->textLabel()->setFont(ui::Fonts::system(17));
        cell->setSelectionStyle(ui::TableViewCell::SelectionNone);
        cell->setAccessoryType(ui::TableViewCell::DisclosureIndicator);
    }
    cell->textLabel()->setText(m_tableviewTitleArray.value(indexPath.row));
    switch (indexPath.row) {
    case ContactsRow:
        cell->imageView()->setImageNamed(QStringLiteral("img_lianxiren"));
        addHairline(cell, QRectF(0, cell->height() - 1, cell->width(), 0.5), LightGray);
        addHairline(cell, QRectF(0, 0, 320, 0.5), SeparatorColor);
        break;
    case CompanyRow:
        cell->imageView()->setImageNamed(QStringLiteral("img_gongsi"));
        addHairline(cell, QRectF(0, 43, 320, 0.5), SeparatorColor);
        break;
    case LatestActivityRow:
        AnalyticsClient::instance()->event(QStringLiteral("clickNewActivity"));
        cell->imageView()->setImageNamed(latestActivityImage());
        addHairline(cell, QRectF(0, 43, 320, 0.5), SeparatorColor);
        break;
    default:
        break;
    }
    cell->layoutSubviews();
    return cell;
}

void AccountInfoViewController::didSelectRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    ui::NavigationController *nav = navigationController();
    switch (indexPath.row) {
    case ContactsRow:
        if (QuanXianLeiXing(ResourceId::ManageContacts, true) && nav)
            nav->pushViewController(new ContactsViewController, true);
        return;
    case CompanyRow:
        if (QuanXianLeiXing(ResourceId::ViewCompanyInfo, true) && nav)
            nav->pushViewController(new CompanyInfoViewController, true);
        return;
    case LatestActivityRow: {
        const QJsonValue picUrl = storedPicUrl();
        if (IsEmptyValue(picUrl)) {
            Toast::makeToast(view(), QStringLiteral("无最新活动"));
            return;
        }
        if (!nav)
            return;
        const QJsonObject adinfo =
            UserDefaults::standardUserDefaults().dictionaryForKey(DefaultsKeys::AdInfo);
        auto *page = new AdWebViewController;
        page->setWebUrl(picUrl.toVariant().toString());
        page->setADTitle(adinfo.value(QStringLiteral("adTitle")).toVariant().toString());
        page->setBackLoginView(false);
        nav->pushViewController(page, true);
        return;
    }
    default:
        return;
    }
}

void AccountInfoViewController::logoutButtonPressed()
{
    // The dismissal takes the whole signed-in stack, this screen with it: keep the signal's
    // sender alive only as long as it exists.
    QPointer<AccountInfoViewController> self(this);
    dismissViewController(true, [self] {
        Toast::makeToast(ui::PhoneWindow::current(), QStringLiteral("成功退出登录"));
        if (self)
            Q_EMIT self->signedOut();
    });
}
