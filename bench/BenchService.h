#pragma once
// Starts the local dealer service (morvaline-sim) as a child process on a free port for a
// benchmark, and points the app's settings at it.

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

class BenchService
{
public:
    // Returns the service's "host:port", or an empty text (with a message on stderr).
    QString start(const char *benchName)
    {
        const QString sim = executable();
        if (sim.isEmpty()) {
            std::fprintf(stderr, "%s: morvaline-sim not found (set MORVALINE_BINARY_DIR)\n", benchName);
            return QString();
        }
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(sim, {QStringLiteral("--port"), QStringLiteral("0")});
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000)) {
            std::fprintf(stderr, "%s: the service did not start\n", benchName);
            return QString();
        }
        const QByteArray line = m_process.readLine().trimmed(); // "listening on 127.0.0.1:PORT"
        const QString host = QString::fromLatin1(line.mid(line.lastIndexOf(' ') + 1));
        // The app's settings default to the same demo keys as the service.
        qputenv("MORVALINE_DEALER_API_HOST", host.toLatin1());
        return host;
    }

    ~BenchService() { stop(); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    static QString executable()
    {
        const QString binary = QString::fromLocal8Bit(qgetenv("MORVALINE_BINARY_DIR"));
        const QStringList candidates{
            binary + QStringLiteral("/sim/morvaline-sim"),
            QCoreApplication::applicationDirPath() + QStringLiteral("/../sim/morvaline-sim"),
        };
        for (const QString &c : candidates)
            if (QFileInfo(c).isExecutable())
                return QFileInfo(c).canonicalFilePath();
        return QString();
    }

    QProcess m_process;
};
