#include "ScannedText.h"

#include "platform/TextEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

QString ScannedText::workingCopy(const QString &scanned)
{
    QString copy = scanned;
    copy.replace(QStringLiteral("："), QStringLiteral(":"));
    if (const auto shiftJis = TextEncoding::toShiftJis(copy)) {
        // Bytes that are not valid UTF-8 mean the text was read right: it stays as it is.
        if (TextEncoding::isValidUtf8(*shiftJis))
            copy = QString::fromUtf8(*shiftJis);
    }
    return copy;
}

ScannedText ScannedText::classify(const QString &scanned)
{
    ScannedText result;
    result.m_scanned = scanned;
    // An empty scan skips the working copy, so text() stays empty as well.
    if (scanned.isEmpty()) {
        result.m_kind = Empty;
        return result;
    }
    result.m_text = workingCopy(scanned);

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(result.m_text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError) {
        const QJsonObject object = json.object();
        if (json.isObject() && object.value(QLatin1String("type")).toString() == QLatin1String("login")) {
            result.m_kind = WebDeskSignIn;
            // Missing fields read as empty strings rather than failing the classification.
            result.m_loginUrl = object.value(QLatin1String("loginurl")).toString();
            result.m_clientId = object.value(QLatin1String("clientid")).toString();
            result.m_equipmentNumber = object.value(QLatin1String("equipmentnumber")).toString();
        } else {
            result.m_kind = PlainText;
        }
        return result;
    }
    // Only web pages open; any other address (ftp:, file:, custom schemes) shows as text.
    if (result.m_text.startsWith(QLatin1String("http://")) ||
        result.m_text.startsWith(QLatin1String("https://")))
        result.m_kind = WebAddress;
    else
        result.m_kind = PlainText;
    return result;
}

bool ScannedText::isAdWeb() const
{
    return m_kind == WebAddress && isAdWeb(m_text);
}

bool ScannedText::isAdWeb(const QString &address)
{
    const qsizetype mark = address.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return false;
    const QString query = address.mid(mark + 1).section(QLatin1Char('?'), 0, 0);
    const QStringList pieces = query.split(QLatin1Char('&'));
    for (const QString &piece : pieces) {
        if (piece.contains(QLatin1String("qzvmobile")))
            return true;
    }
    return false;
}
