#pragma once

#include "BaseBean.h"

// One photo of a listing on the dealer service. Its server name in a publish is
// PictureName + "," + PictureMd5.
#define PICLISTBEAN_FIELDS(F) \
    F(Text, PictureDesc, setPictureDesc) \
    F(Text, PicturePath, setPicturePath) \
    F(Text, UppId, setUppId) \
    F(Text, PicturePathBig, setPicturePathBig) \
    F(Text, PictureMd5, setPictureMd5) \
    F(Text, PictureName, setPictureName)

class PicListBean : public BaseBean
{
    MORVALINE_RECORD(PicListBean, BaseBean, PICLISTBEAN_FIELDS)
public:
    // "PictureName,PictureMd5".
    QString serverName() const;
};

using PicListBeanPtr = QSharedPointer<PicListBean>;
