/*
 * post keeps each dictionary in memory and emits posted. It also queues an append of the
 * dictionary's compact JSON line on a pool of one thread, so lines reach the file in the order
 * they were posted. flush and the destructor wait for that queue to drain. startWithAppKey only
 * stores the key and delegate and counts its calls.
 */
#include "FeedbackClient.h"

#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThreadPool>

FeedbackClient *FeedbackClient::instance()
{
    // Made on first use and never deleted, so it lasts for the process.
    static FeedbackClient *client = new FeedbackClient();
    return client;
}

FeedbackClient::FeedbackClient(const QString &logFile, QObject *parent)
    : QObject(parent),
      m_logFile(logFile.isEmpty() ? Folders::dataRoot() + QStringLiteral("/feedback.log") : logFile),
      m_writer(new QThreadPool(this))
{
    // One thread runs the appends one after another, in post order.
    m_writer->setMaxThreadCount(1);
}

FeedbackClient::~FeedbackClient()
{
    m_writer->waitForDone();
}

void FeedbackClient::startWithAppKey(const QString &appKey, QObject *delegate)
{
    m_appKey = appKey;
    m_delegate = delegate;
    ++m_startCount;
}

void FeedbackClient::post(const QVariantMap &feedback)
{
    m_posts.append(feedback);
    const QByteArray line =
        QJsonDocument(QJsonObject::fromVariantMap(feedback)).toJson(QJsonDocument::Compact) + '\n';
    // The path is copied for the job, so the pool thread does not read the member.
    const QString path = m_logFile;
    m_writer->start([this, path, line] {
        QMutexLocker lock(&m_fileMutex);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(line);
    });
    Q_EMIT posted(feedback);
}

void FeedbackClient::flush()
{
    m_writer->waitForDone();
}
