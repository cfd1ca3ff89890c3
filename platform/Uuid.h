#pragma once

#include <QString>

class Uuid
{
public:
    // A fresh random UUID as 32 upper-case hexadecimal digits, no dashes.
    static QString genUUID();
};
