#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

// What one opening of the sharing sheet carried: the per-target data set before it opened and
// the arguments of the sheet itself.
struct ShareRequest
{
    QPointer<QObject> presenter; // the screen the sheet opens over
    QString appKey; // the key passed with the sheet (usually empty)
    QString shareText;
    QImage shareImage;
    QStringList targets; // ShareClient::TargetSina, ... in sheet order
    bool hasDelegate = false;

    QString title;
    QString weChatAppId;
    QString weChatAppSecret;
    QString weChatUrl;
    int weChatMessageType = 0;
    QString weChatSessionUrl;
    QString weChatSessionTitle;
    QString weChatTimelineTitle;
    QString sinaText;
    QString smsText;
    QImage smsImage;
};

// Social sharing client in place of the phone's sharing service (Sina Weibo, WeChat friends,
// WeChat moments, SMS). It keeps the per-target data that callers set for the next sheet; a
// sheet takes it along and the one after starts from none, so a share never hands over a text
// set for an earlier one. It records every sheet it is asked to open (requests()) and every
// address handed back to it. It sends nothing anywhere.
class ShareClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShareClient)

public:
    enum WeChatMessageType { WeChatNone = 0, WeChatText = 1, WeChatImage = 2, WeChatApp = 3, WeChatWeb = 4 };

    static const QString TargetSina; // "sina"
    static const QString TargetWxSession; // "wxsession"
    static const QString TargetWxTimeline; // "wxtimeline"
    static const QString TargetSms; // "sms"

    static ShareClient *instance();
    explicit ShareClient(QObject *parent = nullptr);

    void setAppKey(const QString &appKey);
    QString appKey() const { return m_appKey; }

    void applicationDidBecomeActive();
    int activeCount() const { return m_activeCount; }

    // The return from a sharing target; answers whether the address was one of ours.
    bool handleOpenUrl(const QUrl &url);
    QList<QUrl> handledUrls() const { return m_handledUrls; }

    // Per-target data for the next sheet (none once a sheet opened).
    void setWeChat(const QString &appId, const QString &appSecret, const QString &url);
    void setWeChatMessageType(int type);
    void setWeChatSessionUrl(const QString &url);
    void setWeChatSessionTitle(const QString &title);
    void setWeChatTimelineTitle(const QString &title);
    void setSinaText(const QString &text);
    void setSmsText(const QString &text);
    void setSmsImage(const QImage &image);
    void setShareTitle(const QString &title);
    // The data set so far (presenter and sheet arguments empty).
    ShareRequest pendingData() const { return m_data; }

    // Opens the icon sheet over presenter with the given text, image and targets.
    void presentSnsIconSheet(QObject *presenter, const QString &appKey, const QString &shareText,
                             const QImage &shareImage, const QStringList &targets,
                             QObject *delegate = nullptr);
    QList<ShareRequest> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void sheetRequested(const ShareRequest &request);

private:
    QString m_appKey;
    int m_activeCount = 0;
    QList<QUrl> m_handledUrls;
    ShareRequest m_data;
    QList<ShareRequest> m_requests;
};
