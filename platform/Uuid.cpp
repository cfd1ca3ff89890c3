/*
 * Makes identifiers from random UUIDs as dashless upper-case hex.
 */
#include "Uuid.h"

#include <QUuid>

QString Uuid::genUUID()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}
