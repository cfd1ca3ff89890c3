/*
 * Defines the record's fields. serverName joins PictureName and PictureMd5 with a comma.
 */
#include "PicListBean.h"

MORVALINE_RECORD_IMPL(PicListBean, BaseBean, PICLISTBEAN_FIELDS)

QString PicListBean::serverName() const
{
    return PictureName() + QLatin1Char(',') + PictureMd5();
}
