/*
 * Series and model filters read "0" whenever they were left empty.
 */
#include "BusinessRepBean.h"

QString BusinessRepBean::serialId() const
{
    return m_serialId.isEmpty() ? QStringLiteral("0") : m_serialId;
}

QString BusinessRepBean::carID() const
{
    return m_carID.isEmpty() ? QStringLiteral("0") : m_carID;
}
