#include "ApiLog.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcApi, "morvaline.api", QtInfoMsg)

bool ApiLog::isDebugEnabled()
{
    return lcApi().isDebugEnabled();
}

void ApiLog::debug(const QString &line)
{
    qCDebug(lcApi).noquote() << cut(line);
}

void ApiLog::info(const QString &line)
{
    qCInfo(lcApi).noquote() << cut(line);
}

void ApiLog::warning(const QString &line)
{
    qCWarning(lcApi).noquote() << cut(line);
}

QString ApiLog::redact(const QString &text)
{
    static const QRegularExpression queryValue(
        QStringLiteral("((?:^|[?&])(?:password|token|sign)=)[^&#\\s]*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression jsonValue(
        QStringLiteral("(\"(?:password|token)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(queryValue, QStringLiteral("\\1***"));
    out.replace(jsonValue, QStringLiteral("\\1\"***\""));
    return out;
}

QString ApiLog::body(const QByteArray &body)
{
    if (body.size() <= MaxBodyBytes)
        return redact(QString::fromUtf8(body));
    // Cut first: a refused reply may be megabytes long, and only its start tells what it was.
    return redact(QString::fromUtf8(body.left(MaxBodyBytes))) +
           QStringLiteral("… (%1 bytes)").arg(body.size());
}

QString ApiLog::cut(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype keep = qMax<qsizetype>(0, maxLength);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep; // never half a character
    return text.left(keep) + QStringLiteral("… (%1 characters)").arg(text.size());
}
