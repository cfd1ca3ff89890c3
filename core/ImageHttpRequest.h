#pragma once

#include "HttpRequest.h"

#include <QByteArray>

// Uploads one listing photo: POST "dadibasic/uploadpic.api" with the short signature (timestamp
// and sign only, no device number or token) and a multipart body with the part "pic" (file name
// "file", type application/octet-stream). A refusal never starts a token renewal.
//
// Success delivers the photo's names on the service; a refusal its Msg; a transport failure a
// short reply text or "上传图片失败,请检查网络".
// May be called from any thread; the completion runs on the main thread.

// An uploaded photo's names on the service (its Result's PictureName and PictureMd5); either is
// empty when the reply left it out.
struct UploadedPhoto
{
    QString name;
    QString md5;
};

class ImageHttpRequest
{
public:
    static const QString FailureText;

    static void uploadpic(const QByteArray &jpeg, ResultBlock<UploadedPhoto> done, QObject *guard = nullptr,
                          ProgressBlock progress = {});
    // The completion of an upload: the names read from the reply's Result.
    static ApiCompletion uploadedCompletion(ResultBlock<UploadedPhoto> done);

    // The request as it is sent, for callers that add hooks.
    static ApiCall uploadCall(const QByteArray &jpeg);
};
