#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcApi)

// Log lines of the API client. Nothing that carries the password parameter or a token is
// written as it is: redact() masks their values in query texts, forms and JSON bodies.
class ApiLog
{
public:
    // Whether debug lines are written: build a debug line only when they are.
    static bool isDebugEnabled();
    static void debug(const QString &line);
    static void info(const QString &line);
    static void warning(const QString &line);

    // Masks the values of the parameters and JSON keys password, token, Token and sign in a
    // URL, query, form body or JSON text.
    static QString redact(const QString &text);

    // A reply body as it may reach the log: its first MaxBodyBytes bytes, redacted, with a note
    // of the full size when it was cut.
    static QString body(const QByteArray &body);
    // A text as it may reach the log: its first MaxLineLength characters, with a note of the
    // full length when it was cut. Every line written goes through it.
    static QString cut(const QString &text, qsizetype maxLength = MaxLineLength);

    static constexpr qsizetype MaxBodyBytes = 2000;
    static constexpr qsizetype MaxLineLength = 4000;
};
