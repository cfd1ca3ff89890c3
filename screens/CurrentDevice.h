#pragma once

#include <QString>

// Questions about the device the application runs on. The application always presents itself
// as a phone of the 320-point-wide class (the phone window); the machine name is that of the
// emulated phone.
class CurrentDevice
{
public:
    // YES when the machine name contains "iPhone", and YES when no name can be read.
    static bool isPhone();
    static bool isPhoneMachine(const QString &machineName);
    // The emulated phone's machine name.
    static QString machineName();
};
