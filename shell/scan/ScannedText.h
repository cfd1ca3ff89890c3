#pragma once

#include <QString>

// What a scanned code's text is, as the result screen decides it once, when it loads.
//
// The decision is taken on a working copy of the text: full-width colons "：" become ":", and
// when the copy has a Shift-JIS form whose bytes are valid UTF-8 it becomes the text of those
// bytes (this undoes a reader that took UTF-8 bytes for Shift-JIS). Everything the screen then
// does (the page it opens, the text it shows, the web-desk sign-in it sends) uses that same
// working copy, so it acts on what it decided on.
class ScannedText
{
public:
    // The result screen's kinds, numbered as it numbers them.
    enum Kind { WebAddress = 0, PlainText = 1, WebDeskSignIn = 2, Empty = 3 };

    static ScannedText classify(const QString &scanned);
    // The working copy of a scanned text (see above).
    static QString workingCopy(const QString &scanned);

    Kind kind() const { return m_kind; }
    // The text as the reader handed it on.
    QString scanned() const { return m_scanned; }
    // The text the kind was decided on, which the screen shows, opens and shares.
    QString text() const { return m_text; }

    // Of a web-desk sign-in code: `loginurl` (the web desk's sign-in address), `clientid` (the
    // waiting web-desk sign-in) and `equipmentnumber` (kept, never sent); empty when missing.
    QString loginUrl() const { return m_loginUrl; }
    QString clientId() const { return m_clientId; }
    QString equipmentNumber() const { return m_equipmentNumber; }

    // A web address whose query (between the first "?" and the next "?" or the end) has a
    // "&"-separated piece holding the share marker "qzvmobile": the screen offers "更多".
    bool isAdWeb() const;
    static bool isAdWeb(const QString &address);

private:
    Kind m_kind = Empty;
    QString m_scanned;
    QString m_text;
    QString m_loginUrl;
    QString m_clientId;
    QString m_equipmentNumber;
};
