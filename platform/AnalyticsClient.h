#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class QThreadPool;

// Usage analytics in place of the phone's analytics service. Named events are kept for the
// process (events()) and appended, one line each, to a log file in the data folder
// ("analytics.log": "<ISO time>\t<event>"). The file is written off the main thread, in order.
class AnalyticsClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnalyticsClient)

public:
    static AnalyticsClient *instance();

    explicit AnalyticsClient(const QString &logFile = QString(), QObject *parent = nullptr);
    ~AnalyticsClient() override;

    // Start with the application key and the report policy; the channel may be empty.
    void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channelId = QString());
    bool isStarted() const { return m_started; }
    QString appKey() const { return m_appKey; }
    int reportPolicy() const { return m_reportPolicy; }
    QString channelId() const { return m_channelId; }

    // Records one named event (e.g. "clickAd").
    void event(const QString &eventId);

    QStringList events() const;
    void clearEvents();

    QString logFile() const { return m_logFile; }
    void setLogFile(const QString &path);
    // Waits until every event recorded so far is in the log file.
    void flush();

Q_SIGNALS:
    void eventRecorded(const QString &eventId);

private:
    QString m_logFile;
    QString m_appKey;
    QString m_channelId;
    int m_reportPolicy = 0;
    bool m_started = false;
    QStringList m_events;
    QThreadPool *m_writer = nullptr;
    mutable QMutex m_fileMutex;
};
