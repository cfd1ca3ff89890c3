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
    MultipartBody body;
    body.addFile(QStringLiteral("pic"), QStringLiteral("file"), QByteArrayLiteral("application/octet-stream"),
                 jpeg);
    call.multipart = body;
    call.onTransportFailure = [](const QString &message) {
        ApiLog::warning(QStringLiteral("发布车失败 ===%1").arg(message));
    };
    return call;
}

void ImageHttpRequest::uploadpic(const QByteArray &jpeg, ApiCompletion done, QObject *guard,
                                 ProgressBlock progress)
{
    ApiCall call = uploadCall(jpeg);
    call.done = std::move(done);
    call.progress = std::move(progress);
    call.setGuard(guard);
    HttpRequest::sharedHttpRequest()->send(std::move(call));
}
