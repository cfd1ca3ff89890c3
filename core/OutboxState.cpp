/*
 * Translates between OutboxState and the texts stored in submitType, and reads and writes the
 * may-have-been-sent mark.
 */
#include "OutboxState.h"

OutboxState OutboxStates::fromStored(const QString &submitType)
{
    bool ok = false;
    // Example: " 3 " trims to 3, which is Sending. "abc" or "0" gives Service, and "9" gives
    // Unknown.
    const int code = submitType.trimmed().toInt(&ok);
    if (!ok || code == 0)
        return OutboxState::Service;
    if (code < int(OutboxState::NotSubmitted) || code > int(OutboxState::Sent))
        return OutboxState::Unknown;
    return OutboxState(code);
}

QString OutboxStates::stored(OutboxState state)
{
    // Neither state is ever written as a number.
    if (state == OutboxState::Service || state == OutboxState::Unknown)
        return QString(QLatin1String(""));
    return QString::number(int(state));
}

bool OutboxStates::isHandedOver(const QString &mayHaveBeenSent)
{
    return mayHaveBeenSent == handedOverMark();
}

QString OutboxStates::handedOverMark()
{
    return QStringLiteral("1");
}
