/*
 * ShareClient stands in for a social sharing sheet. Setters fill a pending ShareRequest;
 * presentSnsIconSheet copies it, adds the sheet's own arguments, resets the pending data, records
 * the request and emits sheetRequested. handleOpenUrl records every URL it is handed and reports
 * whether its scheme is one this client answers to. Nothing is sent anywhere; the recorded lists
 * exist to be read back.
 */
#include "ShareClient.h"

const QString ShareClient::TargetSina = QStringLiteral("sina");
const QString ShareClient::TargetWxSession = QStringLiteral("wxsession");
const QString ShareClient::TargetWxTimeline = QStringLiteral("wxtimeline");
const QString ShareClient::TargetSms = QStringLiteral("sms");

// Created on first call with no parent and never deleted, so it lives until the process ends.
ShareClient *ShareClient::instance()
{
    static ShareClient *client = new ShareClient();
    return client;
}

ShareClient::ShareClient(QObject *parent) : QObject(parent) { }

void ShareClient::setAppKey(const QString &appKey)
{
    m_appKey = appKey;
}

void ShareClient::applicationDidBecomeActive()
{
    ++m_activeCount;
}

bool ShareClient::handleOpenUrl(const QUrl &url)
{
    // Recorded before the scheme test, so handledUrls() also lists addresses that are then
    // refused.
    m_handledUrls.append(url);
    // Only the WeChat and Weibo return addresses (scheme "wx..." or "sina..." / "wb...") are ours.
    const QString scheme = url.scheme().toLower();
    return scheme.startsWith(QLatin1String("wx")) || scheme.startsWith(QLatin1String("wb")) ||
           scheme.startsWith(QLatin1String("sina"));
}

void ShareClient::setWeChat(const QString &appId, const QString &appSecret, const QString &url)
{
    m_data.weChatAppId = appId;
    m_data.weChatAppSecret = appSecret;
    m_data.weChatUrl = url;
}

void ShareClient::setWeChatMessageType(int type)
{
    m_data.weChatMessageType = type;
}

void ShareClient::setWeChatSessionUrl(const QString &url)
{
    m_data.weChatSessionUrl = url;
}

void ShareClient::setWeChatSessionTitle(const QString &title)
{
    m_data.weChatSessionTitle = title;
}

void ShareClient::setWeChatTimelineTitle(const QString &title)
{
    m_data.weChatTimelineTitle = title;
}

void ShareClient::setSinaText(const QString &text)
{
    m_data.sinaText = text;
}

void ShareClient::setSmsText(const QString &text)
{
    m_data.smsText = text;
}

void ShareClient::setSmsImage(const QImage &image)
{
    m_data.smsImage = image;
}

void ShareClient::setShareTitle(const QString &title)
{
    m_data.title = title;
}

void ShareClient::presentSnsIconSheet(QObject *presenter, const QString &appKey, const QString &shareText,
                                      const QImage &shareImage, const QStringList &targets, QObject *delegate)
{
    ShareRequest request = m_data;
    request.presenter = presenter;
    request.appKey = appKey;
    request.shareText = shareText;
    request.shareImage = shareImage;
    request.targets = targets;
    // Only whether a delegate was given is recorded; the object itself is kept nowhere.
    request.hasDelegate = delegate != nullptr;
    // The data set for this sheet goes with it: the next sheet carries only what is set for it.
    m_data = ShareRequest();
    // Appended before the signal, so a slot connected to sheetRequested already finds this request
    // in requests().
    m_requests.append(request);
    Q_EMIT sheetRequested(request);
}
