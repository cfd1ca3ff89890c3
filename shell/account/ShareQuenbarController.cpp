#include "ShareQuenbarController.h"

#include "screens/Color16.h"
#include "screens/PQLabel.h"

#include "platform/Settings.h"
#include "platform/ShareClient.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/ViewTree.h"

namespace {
const QString ShareText = QStringLiteral("推荐Morvaline：二手车商的掌上工作台，随时发布车源、跟进商机");
}

ShareQuenbarController::ShareQuenbarController(QObject *parent) : UIBaseViewController(parent) { }

void ShareQuenbarController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("分享Morvaline"));

    auto *logo = new ui::ImageView(QRectF(120, 40, 80, 80));
    logo->setImageNamed(QStringLiteral("set_logo"));
    ui::addSubview(view(), logo);

    auto *name = new PQLabel(QRectF(0, 130, 320, 25));
    name->setFont(ui::Fonts::boldSystem(18));
    name->setTextColor(colorWithInt(0xFF333333));
    name->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    name->setText(QStringLiteral("Morvaline"));
    ui::addSubview(view(), name);

    auto *line = new PQLabel(QRectF(30, 165, 260, 60));
    line->setFont(ui::Fonts::system(14));
    line->setTextColor(colorWithInt(0xFF666666));
    line->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    line->setNumberOfLines(0);
    line->setText(QStringLiteral("发布车源、跟踪状态、跟进商机，\n手机上管好整个车行。"));
    ui::addSubview(view(), line);

    m_shareButton = new ui::Button(QRectF(15, 250, 290, 40));
    m_shareButton->setBackgroundImage(QStringLiteral("loginbutton_normal"));
    m_shareButton->setBackgroundImage(QStringLiteral("loginbutton"), ui::Button::Highlighted);
    m_shareButton->setTitle(QStringLiteral("推荐给朋友"));
    m_shareButton->setTitleColor(Qt::white);
    m_shareButton->setTitleFont(ui::Fonts::system(17));
    connect(m_shareButton, &ui::Button::clicked, this, &ShareQuenbarController::clickShare);
    ui::addSubview(view(), m_shareButton);
}

void ShareQuenbarController::clickShare()
{
    ShareClient *share = ShareClient::instance();
    share->setWeChat(Settings::weChatAppId(), Settings::weChatAppSecret(), QString());
    share->setWeChatMessageType(ShareClient::WeChatText);
    share->setSinaText(ShareText + QStringLiteral(" @Morvaline"));
    share->setSmsImage(QImage());
    share->setSmsText(ShareText);
    share->presentSnsIconSheet(this, QString(), ShareText,
                               ui::Images::largest(QStringLiteral("set_logo")).toImage(),
                               {ShareClient::TargetSina, ShareClient::TargetWxSession,
                                ShareClient::TargetWxTimeline, ShareClient::TargetSms});
}
