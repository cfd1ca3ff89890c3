#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;
class QWidget;
class WebView;

// What the web page screens (the advertisement, a scanned address, the micro shop) have in common:
// the load of their address, their "more" sheet and the sharing it offers.
namespace WebPage {

// Loads `address` in `view` when it is a web address (UrlOpener::isWebAddress) and says whether it
// did. The view refuses any other address without ever finishing a load, so a screen that waits
// for the load tells that failure itself.
bool load(WebView *view, const QUrl &address);

// The "more" sheet over `view`: "分享" and "通过safari打开" above "取消". A choice runs `share` or
// `openInBrowser`, unless `owner` is gone by then.
void showMoreSheet(QWidget *view, QObject *owner, std::function<void()> share,
                   std::function<void()> openInBrowser);

// What one page shares.
struct Shared
{
    QString address;
    QString sinaText; // the Weibo text
    QString smsText; // the text message
    QString sheetText; // the text the share sheet shows
    QImage sheetImage; // the picture the share sheet shows (none when null)
};
// Shares a page (counted as "clickShare") to Weibo, a WeChat chat or moments, or a text message,
// the sheet presented by `presenter`.
void share(QObject *presenter, const Shared &page);

// The question before a page's call is dialled, as the phone asks for a web page's call link,
// whatever asked for it (a tapped link, a page's script): "拨打 <number>?" with "取消" and "呼叫"
// in the application's window, the number exactly as "呼叫" dials it, "tel:<number>"
// (UrlOpener::open), and only while the page's view is there: the digits the page wrote, read by
// WebView without separators. One question at a time: a call that comes while one is up is not
// asked about (nor dialled, nor kept for later). A call whose number cannot be
// read (a tel: link of no number, a number a page's script wrote after "tel://") is never dialled:
// the dealer is told unreadableCallText() ("无法识别电话号码,无法拨打") in a toast over the page.
// askBeforeCalling installs both for every web view (WebView::setCallQuestion,
// WebView::setUnreadableCall).
inline constexpr int CallAlertTag = 60001;
QString unreadableCallText();
QString callQuestionText(const QUrl &tel);
void askBeforeCalling();

} // namespace WebPage
