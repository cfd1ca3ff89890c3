#include "ApiLog.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcApi, "morvaline.api", QtInfoMsg)

bool ApiLog::isDebugEnabled()
{
    return lcApi().isDebugEnabled();
}

void ApiLog::debug(const QString &line)
{
    qCDebug(lcApi).noquote() << line;
}

void ApiLog::info(const QString &line)
{
    qCInfo(lcApi).noquote() << line;
}

void ApiLog::warning(const QString &line)
{
    qCWarning(lcApi).noquote() << line;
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
