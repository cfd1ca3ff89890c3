/*
 * Fills the process-wide share client with a listing row's texts and presents its sheet of four
 * targets (Sina, WeChat session and timeline, SMS) over a screen. The WeChat page, session address
 * and share title are set on every call. The SMS text, the WeChat titles and the Sina text are set
 * only when withPlatformTexts is true; otherwise those setters are not called. The general text,
 * carrying the listing's address, and the row's picture go to the sheet itself.
 */
#include "ListingShare.h"

#include "platform/Settings.h"
#include "platform/ShareClient.h"
#include "ui/NavigationController.h"

namespace ListingShare {

void shareListing(const CarListBean &row, const QImage &image, ui::ViewController *presenter,
                  bool withPlatformTexts)
{
    ShareClient *share = ShareClient::instance();
    if (withPlatformTexts) {
        share->setSmsText(QStringLiteral("%1,%2,联系方式:%3,详情地址:%4")
                              .arg(row.CarTitle(), row.LinkMan(), row.Contact(), row.DadiUrl()));
        share->setSmsImage(QImage());
    }
    share->setWeChat(Settings::weChatAppId(), Settings::weChatAppSecret(), row.DadiUrl());
    share->setWeChatMessageType(4);
    share->setWeChatSessionUrl(row.DadiUrl());
    if (withPlatformTexts) {
        share->setWeChatSessionTitle(row.CarTitle());
        share->setWeChatTimelineTitle(row.CarTitle());
        share->setSinaText(QStringLiteral("%1 @Morvaline 链接：%2 ").arg(row.CarTitle(), row.DadiUrl()));
    }
    share->setShareTitle(row.CarTitle());
    // The sheet goes over the topmost screen of the presenter's navigation stack when it has one,
    // and otherwise over the presenter itself, which may be null.
    ui::ViewController *over = presenter;
    if (presenter && presenter->navigationController())
        over = presenter->navigationController()->topViewController();
    share->presentSnsIconSheet(
        over, QString(),
        QStringLiteral("我在MorvalineAPP分享了一个新车源,各位快来看一看吧！@Morvaline 链接：%1")
            .arg(row.DadiUrl()),
        image,
        {ShareClient::TargetSina, ShareClient::TargetWxSession, ShareClient::TargetWxTimeline,
         ShareClient::TargetSms});
}

} // namespace ListingShare
