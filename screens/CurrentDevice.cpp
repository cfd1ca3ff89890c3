#include "CurrentDevice.h"

bool CurrentDevice::isPhone()
{
    return isPhoneMachine(machineName());
}

bool CurrentDevice::isPhoneMachine(const QString &machineName)
{
    if (machineName.isEmpty())
        return true;
    return machineName.contains(QLatin1String("iPhone"));
}

QString CurrentDevice::machineName()
{
    // The window is a 320 x 568 phone: the machine of that screen class.
    return QStringLiteral("iPhone5,2");
}
