/*
 * Builds the photo upload request and turns its reply into an UploadedPhoto. uploadpic joins
 * uploadCall with the completion from uploadedCompletion, the progress callback and the guard, and
 * hands the call to the shared HttpRequest.
 */
#include "ImageHttpRequest.h"

#include "ApiLog.h"

const QString ImageHttpRequest::FailureText = QStringLiteral("上传图片失败,请检查网络");

ApiCall ImageHttpRequest::uploadCall(const QByteArray &jpeg)
{
    ApiCall call;
    call.method = "POST";
    call.path = QStringLiteral("dadibasic/uploadpic.api");
    call.signature = ApiCall::Signature::Short;
    call.renewsToken = false; // the upload carries no token
    call.failureText = FailureText;
    // A photo uploaded twice is only a spare file on the service: tell it as a failure.
    call.unknownText = FailureText;
    // The JPEG bytes go as one file part; nothing else is in the body.
    MultipartBody body;
    body.addFile(QStringLiteral("pic"), QStringLiteral("file"), QByteArrayLiteral("application/octet-stream"),
                 jpeg);
    call.multipart = body;
    // Only logs; the text shown to the caller comes from failureText.
    call.onTransportFailure = [](const QString &message, bool) {
        ApiLog::warning(QStringLiteral("发布车失败 ===%1").arg(message));
    };
    return call;
}

ApiCompletion ImageHttpRequest::uploadedCompletion(ResultBlock<UploadedPhoto> done)
{
    return typedCompletion<UploadedPhoto>(std::move(done), [](const ApiResult &r) {
        const QVariantMap reply = r.toMap();
        // A missing key gives an empty text, as toString of an invalid QVariant.
        return UploadedPhoto{reply.value(QStringLiteral("PictureName")).toString(),
                             reply.value(QStringLiteral("PictureMd5")).toString()};
    });
}

void ImageHttpRequest::uploadpic(const QByteArray &jpeg, ResultBlock<UploadedPhoto> done, QObject *guard,
                                 ProgressBlock progress)
{
    ApiCall call = uploadCall(jpeg);
    call.done = uploadedCompletion(std::move(done));
    call.progress = std::move(progress);
    call.setGuard(guard);
    HttpRequest::sharedHttpRequest()->send(std::move(call));
}
