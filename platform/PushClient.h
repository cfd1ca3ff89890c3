#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariantMap>

// Push notification client in place of the phone's push service: registration, the device
// token, incoming notifications and the application icon's badge number. Everything it is
// given is kept so tests can read it back.
class PushClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PushClient)

public:
    enum NotificationType { Badge = 1, Sound = 2, Alert = 4 };

    static PushClient *instance();
    explicit PushClient(QObject *parent = nullptr);

    // Registers for the given types (a combination of NotificationType); categories unused.
    void registerForRemoteNotificationTypes(int types);
    int registeredTypes() const { return m_types; }

    void setupWithOptions(const QVariantMap &launchOptions);
    bool isSetUp() const { return m_setUp; }
    QVariantMap launchOptions() const { return m_launchOptions; }

    void registerDeviceToken(const QByteArray &deviceToken);
    QByteArray deviceToken() const { return m_deviceToken; }

    void handleRemoteNotification(const QVariantMap &userInfo);
    QList<QVariantMap> notifications() const { return m_notifications; }

    // The application icon's badge number.
    void setApplicationIconBadgeNumber(int number);
    int applicationIconBadgeNumber() const { return m_badge; }

Q_SIGNALS:
    void notificationReceived(const QVariantMap &userInfo);
    void badgeNumberChanged(int number);

private:
    int m_types = 0;
    bool m_setUp = false;
    QVariantMap m_launchOptions;
    QByteArray m_deviceToken;
    QList<QVariantMap> m_notifications;
    int m_badge = 0;
};
