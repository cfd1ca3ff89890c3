#pragma once

// What the kill tests share: the journal in which a killed helper process names each outbox row
// it saved, and the check that, after a kill, no saved row is lost or was sent twice.

#include "OutboxSimFixture.h"

#include <QFile>
#include <QHash>
#include <QTest>

namespace outboxtest {

// A row the helper saved, as its journal names it ("saved <id> <name>" a line).
struct Saved
{
    QString id;
    QString name;
};

inline QList<Saved> savedRows(const QString &journal)
{
    QList<Saved> out;
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts.first() == "saved")
            out.append({QString::fromUtf8(parts.at(1)), QString::fromUtf8(parts.at(2))});
    }
    return out;
}

// currentTag: the rows of the process just killed (rows of earlier ones went through a start-up).
inline void checkNothingLostOrSentTwice(SimOutbox &s, const QList<Saved> &saved, const QString &currentTag)
{
    QHash<QString, int> sent;
    for (const QJsonObject &listing : s.hooks().listings(s.dvaId, 0))
        ++sent[listing.value("Fields").toObject().value("CarName").toString()];

    RawDb raw;
    QCOMPARE(raw.scalar("PRAGMA integrity_check"), QStringLiteral("ok"));
    for (const Saved &row : saved) {
        const int times = sent.value(row.name);
        QVERIFY2(times <= 1, qPrintable(row.name + " was sent twice"));
        const QString type = raw.scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL WHERE ID = ?", row.id);
        const bool stored = !type.isEmpty();
        QVERIFY2(stored || times == 1, qPrintable(row.name + " is lost"));
        if (!stored)
            continue;
        QCOMPARE(raw.scalar("SELECT CARNAME FROM TB_CARMOREDEATIL WHERE ID = ?", row.id), row.name);
        for (const QString &file :
             raw.scalar("SELECT PICTUREFILEPATHSTR FROM TB_CARMOREDEATIL WHERE ID = ?", row.id).split('|'))
            QVERIFY2(photoExists(file), qPrintable(row.name + " lost its photo " + file));
        if (!row.name.startsWith(currentTag + '-')) {
            // A start-up has run since: nothing is left waiting or being sent.
            QVERIFY2(type == "4" || type == "5", qPrintable(row.name + " is " + type + " after a restart"));
            // A failed row whose listing the service holds says so: its resend asks first.
            if (times == 1 && type == "4")
                QVERIFY2(raw.scalar("SELECT IFNULL(MAYHAVEBEENSENT, '') FROM TB_CARMOREDEATIL WHERE ID = ?",
                                    row.id) == QStringLiteral("1"),
                         qPrintable(row.name + " is on the service but its row is not marked"));
        } else if (times == 1) {
            // Sent, and the process killed before it heard the answer or finished the clean-up.
            QVERIFY2(type == "3" || type == "5", qPrintable(row.name + " was sent but is " + type));
        }
    }
}

} // namespace outboxtest
