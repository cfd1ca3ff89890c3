#pragma once

// The process's resident sizes from /proc/self/status, in KiB; -1 when they cannot be read.
// Header only, so that the application and the bare programs it is measured against read them
// alike without linking anything of ours.
#include <QByteArray>
#include <QFile>
#include <QString>

// The value of a "Name:   N kB" line of /proc/self/status.
inline long procStatusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field) && line.size() > field.size() && line.at(field.size()) == ':')
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The peak resident size so far (VmHWM).
inline long peakResidentKb()
{
    return procStatusKb(QByteArrayLiteral("VmHWM"));
}

// The resident size now (VmRSS).
inline long residentKb()
{
    return procStatusKb(QByteArrayLiteral("VmRSS"));
}
