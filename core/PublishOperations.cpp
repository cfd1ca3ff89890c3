#include "PublishOperations.h"

#include "ApiLog.h"
#include "CarMoreDeatilBean.h"
#include "EntityHelper.h"
#include "FileManger.h"
#include "ImageDBControl.h"
#include "ListReloadVersion.h"
#include "ListingState.h"
#include "MultipartBody.h"
#include "OutboxStore.h"
#include "SubmitJindu.h"
#include "platform/Jpeg.h"
#include "platform/MainQueue.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <optional>

#include <memory>

const QString PublishOperations::FailureText = QStringLiteral("编辑车辆失败,请检查网络");
const QString PublishOperations::UploadFailureText = QStringLiteral("上传图片失败,请检查网络");
const QString PublishOperations::MissingPhotoText = QStringLiteral("图片文件丢失,请重新编辑后发布");
const QString PublishOperations::PhotoNameMissingText =
    QStringLiteral("图片文件或图片名缺失,请重新编辑后发布");
const QString PublishOperations::PhotosRefusedText = QStringLiteral("图片信息有误");
const QString PublishOperations::NotSignedInText = QStringLiteral("发布人已退出登录,车源未发布");

namespace {
// The lists a send asking for `state` may have put the listing in, as the dealer reads them: a
// draft save lands in the drafts; a publish is on sale or under review as the service decides,
// which a lost answer leaves unknown. Null for no state.
QString listsToLookIn(ListingState state)
{
    if (!state.isValid())
        return QString();
    if (state == ListingState::Draft)
        return state.name();
    return QStringLiteral("%1或%2").arg(ListingState(ListingState::OnSale).name(),
                                        ListingState(ListingState::InReview).name());
}
} // namespace

QString PublishOperations::unknownText(ListingState state)
{
    const QString lists = listsToLookIn(state);
    if (lists.isNull())
        return QStringLiteral("发布结果未知,车源可能已发布成功,请先刷新车源列表查看");
    return QStringLiteral("发布结果未知,车源可能已发布成功,请先在%1列表中查看").arg(lists);
}

QString PublishOperations::sendAgainQuestion(ListingState state)
{
    const QString lists = listsToLookIn(state);
    const QString list = lists.isNull() ? QStringLiteral("车源列表") : lists + QStringLiteral("列表");
    return QStringLiteral(
               "该车源上次发布时未收到服务器回复，可能已发布成功，请先在%1中确认。仍要重新发布吗？")
        .arg(list);
}

void PublishOperations::tellLists(const ListingRef &sent, ListingState sentFrom,
                                  const Result<PublishOutcome> &result)
{
    const auto tell = [sentFrom](ListingState state) {
        if (state.isValid() && state != sentFrom)
            ListReloadVersion::bump(state);
    };
    const bool serviceMayHaveChanged = result || result.failure().is(FailureKind::ResultUnknown);
    // A listing of the service that the service did not take is as its list shows it; an outbox
    // row changed whatever the result.
    if (sentFrom.isValid() && (serviceMayHaveChanged || sent.isOutboxRow()))
        ListReloadVersion::bump(sentFrom);
    if (result) {
        if (!result->listingState.isValid())
            ListReloadVersion::bump();
        else
            tell(result->listingState);
    } else if (result.failure().is(FailureKind::ResultUnknown)) {
        for (const ListingState state : {ListingState::Draft, ListingState::OnSale, ListingState::InReview})
            tell(state);
    }
}

namespace {

const QString kPublishPath = QStringLiteral("dadibasic/publish.api");
const QString kSendPath = QStringLiteral("dadibasic/AddOrUpdateDadi.api");

QString bodyText(const DealerResponse &response)
{
    return ApiLog::body(response.body());
}

// "a|b|" - every entry followed by the separator, as the send's log line shows them.
QString logList(const QStringList &entries)
{
    QString out;
    for (const QString &e : entries)
        out += e + QLatin1Char('|');
    return out;
}

// The completion of a send: an accepted listing's outcome read from the reply's Result, a
// refusal of its photos told by its kind.
ApiCompletion outcomeCompletion(ResultBlock<PublishOutcome> done)
{
    if (!done)
        return {};
    return ApiResultBlock([done = std::move(done)](const ApiResult &r) {
        if (!r.isSuccess()) {
            ApiFailure failure = r.failure();
            if (failure.message == PublishOperations::PhotosRefusedText)
                failure.kind = FailureKind::PhotosRefused;
            done(Result<PublishOutcome>::failed(failure));
            return;
        }
        const QVariantMap reply = r.toMap();
        PublishOutcome outcome;
        outcome.listingState = ListingState::fromId(reply.value(QStringLiteral("DadiStatus")).toInt());
        outcome.listingId = reply.value(QStringLiteral("DadiID")).toString();
        done(Result<PublishOutcome>::ok(outcome, r.message()));
    });
}

QString entryAt(const QStringList &list, qsizetype i)
{
    return i < list.size() ? list.at(i) : QString(QLatin1String(""));
}

// The completion handed on once the outbox writes the reply queued (marking the row failed,
// finishing an accepted one) are done, so that whoever hears it finds the outbox as the reply
// left it.
ApiCompletion afterOutboxWrites(ApiCompletion done, const MainQueue::Guard &guard)
{
    if (!done)
        return done;
    return ApiResultBlock([done = std::move(done), guard](const ApiResult &result) {
        OutboxStore::afterQueued(guard, [done, result] { done(result); });
    });
}

// Posts the outbox send of a row taken for sending. The row is first marked as handed over (a
// run that ends before the answer leaves it "may have been sent"); then, when the dealer it is
// sent for is still the one signed in, the request goes out, once. A send whose dealer is no
// longer signed in does not go: its row waits again, for that dealer.
void postSend(FormFields form, const QString &rowId, ListingState statusType, const OutboxOwner &owner,
              ApiCompletion done, const MainQueue::Guard &guard,
              std::optional<QByteArray> encodedForm = std::nullopt)
{
    auto call = std::make_shared<ApiCall>();
    call->method = "POST";
    call->path = kSendPath;
    call->signature = ApiCall::Signature::None;
    call->form = std::move(form);
    call->encodedForm = std::move(encodedForm);
    call->failureText = PublishOperations::FailureText;
    call->unknownText = PublishOperations::unknownText(statusType);
    call->progress = [statusType](double fraction) {
        SubmitJindu::sharedSubmitJindu()->setJinduForStatusType(statusType, fraction);
    };
    call->onSuccess = [rowId](const DealerResponse &response) {
        ApiLog::info(QStringLiteral("发布车成功 ===%1").arg(bodyText(response)));
        // The service has the listing: whatever the clean-up gives, it is never sent again.
        OutboxStore::finishAccepted(rowId);
        return ApiResult::success(response.resultVariant());
    };
    // The service answered no: it did not take the listing.
    call->onRefused = [rowId](const QString &) { OutboxStore::markFailed(rowId, false); };
    call->onTransportFailure = [rowId](const QString &message, bool mayHaveArrived) {
        ApiLog::warning(QStringLiteral("发布车失败 ===%1").arg(message));
        OutboxStore::markFailed(rowId, mayHaveArrived);
    };
    call->done = afterOutboxWrites(std::move(done), guard);
    call->guard = guard;
    // Not sent for a dealer who is no longer signed in: the row waits again, for that dealer.
    const auto givenBack = [call, rowId, owner] {
        if (owner.isEmpty() || owner.isSignedIn())
            return false;
        ApiLog::warning(QStringLiteral("发布车未发出 ===%1 的发布人已不是登录用户").arg(rowId));
        OutboxRow row;
        row.id = rowId;
        row.owner = owner;
        OutboxStore::returnToWaiting(row);
        if (call->done && !call->guard.isGone())
            call->done(ApiResult::failure(PublishOperations::NotSignedInText, FailureKind::NotSignedIn));
        return true;
    };
    if (givenBack())
        return;
    OutboxStore::markHandedOver(rowId, [call, givenBack](const Result<void> &) {
        if (!givenBack())
            HttpRequest::sharedHttpRequest()->send(std::move(*call));
    });
}

} // namespace

FormFields PublishOperations::formOf(const BaseBean &listing)
{
    FormFields form;
    for (const auto &[name, value] : EntityHelper::entityToFields(listing)) {
        // A field without a value goes as the null marker, so the service tells "not set" from
        // "empty text".
        if (!value.isValid() || value.isNull())
            form.append({name, QVariant()});
        else
            form.append({name, value});
    }
    return form;
}

bool PublishOperations::photoNameMissing(const NewCarBean &listing)
{
    const QStringList types = CarMoreDeatilBean::photoEntries(listing.PictureEditTypeStr());
    const QStringList files = CarMoreDeatilBean::photoEntries(listing.PictureFilePathStr());
    for (qsizetype i = 0; i < std::max(types.size(), files.size()); ++i) {
        if (entryAt(types, i) != QLatin1String("2") && entryAt(files, i).isEmpty())
            return true;
    }
    const QStringList names = CarMoreDeatilBean::photoEntries(listing.piclist());
    return std::any_of(names.cbegin(), names.cend(), [](const QString &name) { return name.isEmpty(); });
}

void PublishOperations::publish(const NewCarBeanPtr &listing, int operationType, const QString &outboxRowId,
                                ListingState sentFrom, ResultBlock<PublishOutcome> done, QObject *guard)
{
    if (!listing) {
        deliverApiResult(guard, outcomeCompletion(std::move(done)), ApiResult::failure(FailureText));
        return;
    }
    // A listing without one of its photos never goes out: the service would keep it without it.
    if (photoNameMissing(*listing)) {
        ApiLog::warning(QStringLiteral("发布车失败 ===图片名为空 %1|%2")
                            .arg(listing->PictureFilePathStr(), listing->piclist()));
        deliverApiResult(guard, outcomeCompletion(std::move(done)),
                         ApiResult::failure(PhotoNameMissingText, FailureKind::MissingPhoto));
        return;
    }
    if (IsEmptyValue(listing->Color()))
        listing->setColor(QString(QLatin1String("")));
    FormFields form = formOf(*listing);
    FormEncoder::set(form, QStringLiteral("OperationType"), operationType);
    const QString rowId = listing->id();

    auto call = std::make_shared<ApiCall>();
    call->method = "POST";
    call->path = kPublishPath;
    call->signature = ApiCall::Signature::Post;
    call->form = std::move(form);
    call->failureText = FailureText;
    call->unknownText = unknownText(ListingState::fromId(listing->statusType().toInt()));
    call->onSuccess = [outboxRowId](const DealerResponse &response) {
        ApiLog::info(QStringLiteral("发布车成功 ===%1").arg(bodyText(response)));
        // The service has the listing: the row it was opened from is never sent again.
        if (!outboxRowId.isEmpty())
            OutboxStore::finishAccepted(outboxRowId);
        return ApiResult::success(response.resultVariant());
    };
    // The service said no: it did not take the listing, and the row's mark is as before.
    if (!outboxRowId.isEmpty())
        call->onRefused = [outboxRowId](const QString &) { OutboxStore::markFailed(outboxRowId, false); };
    // The row this send marked, else a stored row of the listing's own id.
    const QString failedRow = outboxRowId.isEmpty() ? rowId : outboxRowId;
    call->onTransportFailure = [failedRow](const QString &message, bool mayHaveArrived) {
        ApiLog::warning(QStringLiteral("发布车失败 ===%1").arg(message));
        if (!failedRow.isEmpty())
            OutboxStore::markFailed(failedRow, mayHaveArrived);
    };
    // A stored row the answer may change makes the listing an outbox row for the lists.
    const ListingRef sent =
        failedRow.isEmpty() ? ListingRef::onService(listing->DadiId()) : ListingRef::outboxRow(failedRow);
    const OutboxOwner owner = OutboxOwner::signedIn();
    const MainQueue::Guard caller(guard);
    // The lists hear the answer whoever waits for it; the completion only while its guard lives.
    ResultBlock<PublishOutcome> heard = [sent, sentFrom, owner, caller,
                                         done = std::move(done)](const Result<PublishOutcome> &result) {
        // The news is the dealer's who asked for the publish, while still signed in.
        if (owner.isSignedIn())
            tellLists(sent, sentFrom, result);
        if (done && !caller.isGone())
            done(result);
    };
    call->done = failedRow.isEmpty() ? outcomeCompletion(std::move(heard))
                                     : afterOutboxWrites(outcomeCompletion(std::move(heard)), {});
    if (outboxRowId.isEmpty()) {
        HttpRequest::sharedHttpRequest()->send(std::move(*call));
        return;
    }
    // A stored row is marked as handed over before its request leaves, as the lists' send marks
    // it: a run that ends before the answer leaves it "may have been sent".
    OutboxStore::markHandedOver(outboxRowId, [call](const Result<void> &) {
        HttpRequest::sharedHttpRequest()->send(std::move(*call));
    });
}

void PublishOperations::uploadpic(const QImage &image, ResultBlock<UploadedPhoto> done, QObject *guard)
{
    ImageDBControl *photos = ImageDBControl::sharedImageDBControl();
    const QString name = photos->storeImageToLocal(image);
    const QByteArray jpeg = name.isEmpty() ? QByteArray() : FileManger::readFile(photos->getPathByFile(name));
    if (jpeg.isEmpty()) {
        deliverApiResult(guard, ImageHttpRequest::uploadedCompletion(std::move(done)),
                         ApiResult::failure(UploadFailureText));
        return;
    }
    ApiCall call;
    call.method = "POST";
    call.path = QStringLiteral("dadibasic/uploadpic.api");
    call.signature = ApiCall::Signature::Post;
    call.failureText = UploadFailureText;
    call.unknownText = UploadFailureText; // a photo uploaded twice is only a spare file
    MultipartBody body;
    body.addFile(QStringLiteral("pic"), name, QByteArrayLiteral("image/jpeg"), jpeg);
    call.multipart = body;
    call.done = ImageHttpRequest::uploadedCompletion(std::move(done));
    call.setGuard(guard);
    HttpRequest::sharedHttpRequest()->send(std::move(call));
}

PublishOperations::PhotoFields PublishOperations::changedPhotos(const QString &editTypes,
                                                                const QString &files, const QString &uppIds)
{
    PhotoFields out;
    const QStringList types = CarMoreDeatilBean::photoEntries(editTypes);
    const QStringList names = CarMoreDeatilBean::photoEntries(files);
    const QStringList ids = CarMoreDeatilBean::photoEntries(uppIds);
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (types.at(i) == QLatin1String("0"))
            continue;
        out.operations.append(types.at(i));
        out.files.append(entryAt(names, i));
        out.positions.append(entryAt(ids, i));
    }
    out.hasPhotos = !out.operations.isEmpty();
    return out;
}

namespace {

// One changed photo's entry: "" for a removed photo, else its JPEG (quality 1.0) in Base64;
// nothing when the file cannot be read.
std::optional<QByteArray> photoEntry(const QString &operation, const QString &file)
{
    if (operation == QLatin1String("2"))
        return QByteArray("");
    const QImage image =
        file.isEmpty() ? QImage() : ImageDBControl::sharedImageDBControl()->getPicByFileName(file);
    const QByteArray jpeg = image.isNull() ? QByteArray() : Jpeg::encode(image, 1.0);
    if (jpeg.isEmpty())
        return std::nullopt;
    return jpeg.toBase64();
}

void collect(PublishOperations::PhotoFields &fields, const QList<std::optional<QByteArray>> &entries)
{
    fields.infos.clear();
    fields.missing.clear();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        fields.infos.append(entries.at(i).value_or(QByteArray("")));
        if (!entries.at(i))
            fields.missing.append(fields.files.at(i));
    }
}

} // namespace

void PublishOperations::encodePhotos(PhotoFields &fields)
{
    QList<std::optional<QByteArray>> entries;
    for (qsizetype i = 0; i < fields.operations.size(); ++i)
        entries.append(photoEntry(fields.operations.at(i), fields.files.at(i)));
    collect(fields, entries);
}

void PublishOperations::AddOrUpdateDadi(const NewCarBeanPtr &listing, int operationType,
                                        ResultBlock<PublishOutcome> typedDone, QObject *guard)
{
    AddOrUpdateDadi(listing, operationType, OutboxOwner(), std::move(typedDone), guard);
}

void PublishOperations::AddOrUpdateDadi(const NewCarBeanPtr &listing, int operationType,
                                        const OutboxOwner &owner, ResultBlock<PublishOutcome> typedDone,
                                        QObject *guard)
{
    ApiCompletion done = outcomeCompletion(std::move(typedDone));
    if (!listing) {
        deliverApiResult(guard, std::move(done), ApiResult::failure(FailureText));
        return;
    }
    FormFields form = formOf(*listing);
    FormEncoder::set(form, QStringLiteral("OperationType"), operationType);
    const QString rowId = listing->id();
    const ListingState statusType = ListingState::fromId(listing->statusType().toInt());
    const QString editTypes = listing->PictureEditTypeStr();
    const QString files = listing->PictureFilePathStr();
    const QString uppIds = listing->PictureUppIDStr();

    if (editTypes.isEmpty() && files.isEmpty() && uppIds.isEmpty()) {
        for (const char *key : {"PictureInfoList", "PicturePosition", "PictureOperateDec"})
            FormEncoder::set(form, QLatin1String(key), QString(QLatin1String("")));
        postSend(std::move(form), rowId, statusType, owner, std::move(done), guard);
        return;
    }

    auto photos = std::make_shared<PhotoFields>(changedPhotos(editTypes, files, uppIds));
    if (!photos->hasPhotos) {
        ApiLog::info(QStringLiteral("图片数据====%1=====%2").arg(QString(), QString()));
        postSend(std::move(form), rowId, statusType, owner, std::move(done), guard);
        return;
    }

    // Reading and encoding up to 15 photos is slow work: off the main thread, then back.
    const MainQueue::Guard caller(guard);
    auto finish = [photos, form = std::move(form), rowId, statusType, owner, done = std::move(done),
                   caller]() mutable {
        if (!photos->missing.isEmpty()) {
            // Sending the others would shift every later photo onto the wrong position.
            ApiLog::warning(
                QStringLiteral("发布车失败 ===图片文件丢失 %1").arg(photos->missing.join(QLatin1Char(','))));
            OutboxStore::markFailed(rowId, false);
            afterOutboxWrites(std::move(done),
                              caller)(ApiResult::failure(MissingPhotoText, FailureKind::MissingPhoto));
            return;
        }
        FormEncoder::set(form, QStringLiteral("PicturePosition"), photos->positions.join(QLatin1Char('|')));
        FormEncoder::set(form, QStringLiteral("PictureOperateDec"),
                         photos->operations.join(QLatin1Char('|')));
        ApiLog::info(QStringLiteral("图片数据====%1=====%2")
                         .arg(logList(photos->positions), logList(photos->operations)));
        // The megabytes of the form are made on the shared pool too: the Base64 of the photos
        // goes in as bytes, without a round trip through text.
        auto *encoder = new QFutureWatcher<QByteArray>();
        QObject::connect(encoder, &QFutureWatcherBase::finished, encoder,
                         [encoder, form, rowId, statusType, owner, done = std::move(done), caller]() mutable {
                             const QByteArray body = encoder->result();
                             encoder->deleteLater();
                             // The row is already marked as being sent: it goes even when nobody
                             // waits for the answer (and then its progress still reaches the lists).
                             if (caller.isGone())
                                 postSend(std::move(form), rowId, statusType, owner, {}, {}, body);
                             else
                                 postSend(std::move(form), rowId, statusType, owner, std::move(done), caller,
                                          body);
                         });
        encoder->setFuture(QtConcurrent::run([form, photos] {
            FormFields complete = form;
            FormEncoder::set(complete, QStringLiteral("PictureInfoList"), photos->infos.join('|'));
            return FormEncoder::encode(complete);
        }));
    };
    // One task per photo on the shared pool; the watcher hands the result back to the main thread.
    QList<int> positions;
    for (int i = 0; i < int(photos->operations.size()); ++i)
        positions.append(i);
    auto *watcher = new QFutureWatcher<std::optional<QByteArray>>();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, photos, finish = std::move(finish)]() mutable {
                         collect(*photos, watcher->future().results());
                         watcher->deleteLater();
                         finish();
                     });
    watcher->setFuture(QtConcurrent::mapped(
        positions, [photos](int i) { return photoEntry(photos->operations.at(i), photos->files.at(i)); }));
}

void PublishOperations::sendWaitingRow(const OutboxRow &row, ResultBlock<bool> started,
                                       ResultBlock<PublishOutcome> done, QObject *guard)
{
    const MainQueue::Guard caller(guard);
    const OutboxOwner owner = row.owner;
    // Heard whatever becomes of the guard: a row taken for sending is always sent (or, when its
    // dealer is no longer signed in, given back).
    OutboxStore::takeForSending(
        row, {},
        [started = std::move(started), done = std::move(done), caller,
         owner](const Result<CarMoreDeatilBeanPtr> &taken) {
            const bool gone = caller.isGone();
            if (!taken || !taken.value()) {
                if (started && !gone)
                    started(taken ? Result<bool>::ok(false) : Result<bool>::failed(taken.failure()));
                return;
            }
            const CarMoreDeatilBeanPtr &stored = taken.value();
            AddOrUpdateDadi(NewCarBean::initWithCarDeatilBean(*stored, owner),
                            stored->OperationType().toInt(), owner,
                            gone ? ResultBlock<PublishOutcome>() : done, caller.object());
            if (started && !gone)
                started(Result<bool>::ok(true));
        });
}
