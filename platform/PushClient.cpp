/*
 * Keeps every value the push client is given in member fields, and passes on notifications and
 * badge changes as signals.
 */
#include "PushClient.h"

PushClient *PushClient::instance()
{
    // The instance is created on first use, has no parent and is never deleted.
    static PushClient *client = new PushClient();
    return client;
}

PushClient::PushClient(QObject *parent) : QObject(parent) { }

void PushClient::registerForRemoteNotificationTypes(int types)
{
    m_types = types;
}

void PushClient::setupWithOptions(const QVariantMap &launchOptions)
{
    m_launchOptions = launchOptions;
    m_setUp = true;
}

void PushClient::registerDeviceToken(const QByteArray &deviceToken)
{
    m_deviceToken = deviceToken;
}

void PushClient::handleRemoteNotification(const QVariantMap &userInfo)
{
    // The notification is stored before the signal, so a slot already finds it in notifications().
    m_notifications.append(userInfo);
    Q_EMIT notificationReceived(userInfo);
}

void PushClient::setApplicationIconBadgeNumber(int number)
{
    // Setting the same number again emits nothing.
    if (m_badge == number)
        return;
    m_badge = number;
    Q_EMIT badgeNumberChanged(number);
}
