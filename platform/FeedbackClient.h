#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class QThreadPool;

// User feedback client in place of the phone's feedback service. Each posted dictionary is
// kept for the process (posts()) and appended as one JSON line to "feedback.log" in the data
// folder, written off the main thread.
class FeedbackClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedbackClient)

public:
    static FeedbackClient *instance();
    explicit FeedbackClient(const QString &logFile = QString(), QObject *parent = nullptr);
    ~FeedbackClient() override;

    void startWithAppKey(const QString &appKey, QObject *delegate = nullptr);
    QString appKey() const { return m_appKey; }
    QObject *delegate() const { return m_delegate; }
    int startCount() const { return m_startCount; }

    // Posts one feedback dictionary (e.g. "content" and "contact"); its outcome is not reported.
    void post(const QVariantMap &feedback);
    QList<QVariantMap> posts() const { return m_posts; }

    QString logFile() const { return m_logFile; }
    void flush();

Q_SIGNALS:
    void posted(const QVariantMap &feedback);

private:
    QString m_logFile;
    QString m_appKey;
    QPointer<QObject> m_delegate;
    int m_startCount = 0;
    QList<QVariantMap> m_posts;
    QThreadPool *m_writer = nullptr;
    QMutex m_fileMutex;
};
