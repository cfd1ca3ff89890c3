#pragma once

#include <QObject>
#include <QString>

// Performance monitoring agent in place of the phone's one. It keeps what it was told, so
// tests can read it back, and logs its start.
class PerformanceMonitor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PerformanceMonitor)

public:
    static PerformanceMonitor *instance();
    explicit PerformanceMonitor(QObject *parent = nullptr);

    void setCrashReportEnabled(bool enabled);
    bool isCrashReportEnabled() const { return m_crashReportEnabled; }

    void startWithAppId(const QString &appId);
    bool isStarted() const { return m_started; }
    QString appId() const { return m_appId; }

Q_SIGNALS:
    void started(const QString &appId);

private:
    QString m_appId;
    bool m_crashReportEnabled = true;
    bool m_started = false;
};
