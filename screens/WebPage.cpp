/*
 * Shared helpers for the web page screens. load only hands an address to the view after
 * UrlOpener::isWebAddress accepts it. showMoreSheet turns the sheet's two choices into
 * caller-supplied callbacks. share fills every target's content on the ShareClient singleton
 * before presenting its sheet, so each target carries this page's values. askBeforeCalling
 * installs WebView's process-wide call hooks once for all views.
 */
#include "WebPage.h"

#include "ConfirmAlert.h"
#include "Toast.h"

#include "platform/AnalyticsClient.h"
#include "platform/Settings.h"
#include "platform/ShareClient.h"
#include "platform/UrlOpener.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/WebView.h"

#include <QPointer>

namespace WebPage {

bool load(WebView *view, const QUrl &address)
{
    if (!UrlOpener::isWebAddress(address))
        return false;
    view->loadUrl(address);
    return true;
}

void showMoreSheet(QWidget *view, QObject *owner, std::function<void()> share,
                   std::function<void()> openInBrowser)
{
    auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                      {QStringLiteral("分享"), QStringLiteral("通过safari打开")});
    // The sheet's callback runs later, possibly after the owner is deleted; QPointer goes null
    // then, so callbacks that capture the screen are not run. Index 0 shares, index 1 opens the
    // browser, and any other index runs nothing.
    QPointer<QObject> self(owner);
    sheet->showInView(view,
                      [self, share = std::move(share), openInBrowser = std::move(openInBrowser)](int index) {
                          if (!self)
                              return;
                          if (index == 0)
                              share();
                          else if (index == 1)
                              openInBrowser();
                      });
}

void share(QObject *presenter, const Shared &page)
{
    AnalyticsClient::instance()->event(QStringLiteral("clickShare"));
    ShareClient *client = ShareClient::instance();
    client->setWeChat(Settings::weChatAppId(), Settings::weChatAppSecret(), page.address);
    client->setWeChatMessageType(ShareClient::WeChatWeb);
    client->setWeChatSessionUrl(page.address);
    client->setSinaText(page.sinaText);
    client->setSmsImage(QImage());
    client->setSmsText(page.smsText);
    client->presentSnsIconSheet(presenter, QString(), page.sheetText, page.sheetImage,
                                {ShareClient::TargetSina, ShareClient::TargetWxSession,
                                 ShareClient::TargetWxTimeline, ShareClient::TargetSms});
}

QString callQuestionText(const QUrl &tel)
{
    // FullyDecoded turns percent-escapes into characters: "tel:010%2012" shows as "010 12" in the
    // question.
    return QStringLiteral("拨打 %1?").arg(tel.path(QUrl::FullyDecoded));
}

QString unreadableCallText()
{
    return QStringLiteral("无法识别电话号码,无法拨打");
}

void askBeforeCalling()
{
    WebView::setCallQuestion([](WebView *view, const QUrl &url) {
        // One static QPointer is shared by every view. It clears itself when the alert is deleted,
        // so only an alert still shown blocks a new question. A call arriving meanwhile is simply
        // dropped.
        static QPointer<ui::AlertView> asking;
        if (asking && asking->isShown())
            return;
        // The dial callback captures the url by value, so it dials the number that was asked about
        // even if another question follows.
        asking = confirmThen(view, callQuestionText(url), CallAlertTag, QStringLiteral("呼叫"),
                             [url] { UrlOpener::open(url); });
    });
    WebView::setUnreadableCall([](WebView *view) { Toast::makeToast(view, unreadableCallText()); });
}

} // namespace WebPage
