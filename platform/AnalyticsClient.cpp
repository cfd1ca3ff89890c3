/*
 * Records analytics events. event() adds the id to an in-memory list, emits eventRecorded and
 * queues a timestamped line on a one-thread pool, which appends the line to the log file. flush()
 * waits for the queue to finish. setLogFile() flushes before switching paths, so lines already
 * queued reach the old file. The destructor also waits for the queue.
 */
#include "AnalyticsClient.h"

#include "Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThreadPool>

AnalyticsClient *AnalyticsClient::instance()
{
    // Made on the first call and never deleted.
    static AnalyticsClient *client = new AnalyticsClient();
    return client;
}

AnalyticsClient::AnalyticsClient(const QString &logFile, QObject *parent)
    : QObject(parent),
      m_logFile(logFile.isEmpty() ? Folders::dataRoot() + QStringLiteral("/analytics.log") : logFile),
      m_writer(new QThreadPool(this))
{
    m_writer->setMaxThreadCount(1); // one writer keeps the lines in order
}

AnalyticsClient::~AnalyticsClient()
{
    m_writer->waitForDone();
}

void AnalyticsClient::startWithAppKey(const QString &appKey, int reportPolicy, const QString &channelId)
{
    m_appKey = appKey;
    m_reportPolicy = reportPolicy;
    m_channelId = channelId;
    m_started = true;
}

void AnalyticsClient::event(const QString &eventId)
{
    m_events.append(eventId);
    // The path and the line are captured by value when the event is recorded, so a later
    // setLogFile does not redirect a line that is already queued.
    const QString path = m_logFile;
    const QByteArray line =
        (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\t') + eventId + QLatin1Char('\n'))
            .toUtf8();
    m_writer->start([this, path, line] {
        QMutexLocker lock(&m_fileMutex);
        // The log's folder is created on every write, so a fresh data folder or a new path works
        // from the first event. If the file cannot be opened, that line is dropped without notice.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(line);
    });
    Q_EMIT eventRecorded(eventId);
}

QStringList AnalyticsClient::events() const
{
    return m_events;
}

void AnalyticsClient::clearEvents()
{
    m_events.clear();
}

void AnalyticsClient::setLogFile(const QString &path)
{
    flush();
    m_logFile = path;
}

void AnalyticsClient::flush()
{
    m_writer->waitForDone();
}
