/*
 * Registers a public POST route on the dealer service that takes one photo and stores it. The
 * request must be multipart/form-data and carry exactly one part, named pic, with file name
 * "file", type application/octet-stream and JPEG leading bytes. Each failed check refuses with
 * BadRequest and its own message before anything is stored. Only a request that passes every check
 * reaches store.addPhoto, and the reply carries the stored photo's name and md5.
 */
#include "SimRouter.h"
#include "SimRoutes.h"
#include "SimStore.h"

#include <QJsonObject>

namespace sim {

void registerUploadRoutes(SimRouter &router, SimStore &store)
{
    // One multipart part "pic" (file name "file", application/octet-stream) holding a JPEG.
    router.post(SimService::Dealer, QStringLiteral("dadibasic/uploadpic.api"), SimSignature::Short,
                SimAuth::Public, {}, [&store](SimRequest &request) {
                    if (!request.contentType.startsWith("multipart/form-data"))
                        return SimReply::dealerRefuse(QStringLiteral("照片须以multipart/form-data上传"),
                                                      SimReply::BadRequest);
                    // Checking the count as well as the name means an extra part is refused even
                    // when pic is present.
                    if (request.uploads.size() != 1 || !request.upload(QStringLiteral("pic")))
                        return SimReply::dealerRefuse(QStringLiteral("须且仅须上传一个pic字段"),
                                                      SimReply::BadRequest);
                    const SimUpload &pic = *request.upload(QStringLiteral("pic"));
                    if (pic.fileName != QStringLiteral("file") ||
                        pic.contentType != QStringLiteral("application/octet-stream")) {
                        return SimReply::dealerRefuse(QStringLiteral("照片字段的文件名或类型错误"),
                                                      SimReply::BadRequest);
                    }
                    // Only the first three bytes are checked, not the rest of the image.
                    if (!pic.content.startsWith("\xFF\xD8\xFF"))
                        return SimReply::dealerRefuse(QStringLiteral("照片不是JPEG格式"),
                                                      SimReply::BadRequest);
                    const SimPhoto photo = store.addPhoto(pic.content);
                    return SimReply::dealerOk(QJsonObject{{QStringLiteral("PictureName"), photo.name},
                                                          {QStringLiteral("PictureMd5"), photo.md5}});
                });
}

} // namespace sim
