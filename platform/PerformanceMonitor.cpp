/*
 * Keeps one monitor, created on first call and never deleted, that records the crash-report flag
 * and the app id it was started with, then logs the start and emits started.
 */
#include "PerformanceMonitor.h"

#include <QDebug>

PerformanceMonitor *PerformanceMonitor::instance()
{
    static PerformanceMonitor *monitor = new PerformanceMonitor();
    return monitor;
}

PerformanceMonitor::PerformanceMonitor(QObject *parent) : QObject(parent) { }

void PerformanceMonitor::setCrashReportEnabled(bool enabled)
{
    m_crashReportEnabled = enabled;
}

void PerformanceMonitor::startWithAppId(const QString &appId)
{
    m_appId = appId;
    m_started = true;
    qInfo().noquote() << "performance monitor started, crash collection"
                      << (m_crashReportEnabled ? "on" : "off");
    Q_EMIT started(appId);
}
