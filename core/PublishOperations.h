#pragma once

#include "ApiResult.h"
#include "FormEncoder.h"
#include "ImageHttpRequest.h"
#include "ListingRef.h"
#include "ListingState.h"
#include "NewCarBean.h"
#include "OutboxRow.h"

#include <QByteArrayList>
#include <QImage>
#include <QString>
#include <QStringList>

// ---------------------------------------------------------------------------------------------
// Sending listings to the dealer service: the editor's publish, the outbox send of a stored
// listing with its photos inline, and a plain photo upload. One completion each, on the main
// thread; an accepted listing's outcome tells the state the service gave it. A refusal of the
// listing's photos ("图片信息有误") fails as FailureKind::PhotosRefused.
//
// Forms carry every field NewCarBean declares under its name; a field without a value goes as
// the null marker "<null>" (FormEncoder), a field holding text (the empty text included) as that
// text.
// ---------------------------------------------------------------------------------------------
// What the service says of a listing it accepted.
struct PublishOutcome
{
    ListingState listingState; // the state it gave the listing ("DadiStatus"); None when it did not say
    QString listingId; // the service's id of the listing ("DadiID")
};

class PublishOperations
{
public:
    // POST "dadibasic/publish.api" (POST signature), form + "OperationType" (a number). An empty
    // Color is set to the empty text on the caller's record first. A transport failure marks the
    // outbox row with the record's id failed ("4") before the completion, and may-have-been-sent
    // when the request left; a lost answer fails as FailureKind::ResultUnknown with
    // unknownText(the listing's statusType).
    // `outboxRowId`: the outbox row the listing was opened from (none: a listing of the service or
    // a new one). That row is marked as handed over before the request leaves (as the lists' send
    // marks it); a refusal takes back that mark (the row failed, an earlier mark kept). Once the
    // service accepts the listing that row is finished as the lists' sender finishes a sent row
    // (never offered again, whatever its clean-up gives), before the completion and also when the
    // guard is gone by then.
    // A listing whose photo fields leave a photo without its file or its service name
    // (photoNameMissing) is not sent: it fails as FailureKind::MissingPhoto (PhotoNameMissingText),
    // nothing marked.
    // `sentFrom`: the state of the list the listing was sent from (None for a new listing). The
    // answer tells the lists (tellLists; a listing with a stored row, `outboxRowId` or one of its
    // own id, as that outbox row) before the completion, also when the guard is gone by then,
    // while the dealer signed in when the publish was asked for still is: a dealer signed out
    // since hears nothing, and another dealer's lists are not told.
    static void publish(const NewCarBeanPtr &listing, int operationType, const QString &outboxRowId,
                        ListingState sentFrom, ResultBlock<PublishOutcome> done, QObject *guard = nullptr);

    // Stores the image as a photo file and posts it as the multipart field "pic" to
    // "dadibasic/uploadpic.api" (POST signature). Success: the photo's names on the service.
    static void uploadpic(const QImage &image, ResultBlock<UploadedPhoto> done, QObject *guard = nullptr);

    // The outbox send of a row the caller has taken for sending (CarDBControl::takeForSending):
    // POST "dadibasic/AddOrUpdateDadi.api" without signature, the form with "OperationType",
    // "PicturePosition", "PictureOperateDec" and "PictureInfoList" (the changed photos, entry by
    // entry: a removed photo "", any other its JPEG in Base64), progress to SubmitJindu under the
    // record's statusType.
    //   accepted: the row and its photos are deleted; the outcome - also when the row could
    //             not be deleted: it is then kept as sent, never offered again, and cleaned up later;
    //   refused / transport failure: the row is marked failed ("4"); the failure;
    //   a changed photo whose file cannot be read: nothing is posted, the row is marked failed;
    //             a MissingPhoto failure (MissingPhotoText).
    // The photos are read and encoded off the main thread.
    // With an owner (the dealer the row is sent for, whose dealership and user the form
    // carries): the row is marked as handed over first (CarDBControl::markHandedOver), and when
    // the owner is no longer the signed-in dealer by then nothing is posted: the row waits again
    // for its owner and the send fails with NotSignedIn. A lost answer marks the row failed and
    // may-have-been-sent (FailureKind::ResultUnknown, unknownText(statusType)); a refusal, or a
    // failure before the request left, failed only (a mark of an earlier send stays).
    static void AddOrUpdateDadi(const NewCarBeanPtr &listing, int operationType,
                                ResultBlock<PublishOutcome> done, QObject *guard = nullptr);
    static void AddOrUpdateDadi(const NewCarBeanPtr &listing, int operationType, const OutboxOwner &owner,
                                ResultBlock<PublishOutcome> done, QObject *guard = nullptr);

    // The outbox sender's step (OutboxSender), from the main thread: the row, read for its owner,
    // is taken for sending on the outbox's database thread (one statement: "2" -> "3"), then sent
    // for that dealer only (its form carries the owner's dealership and user, whoever is signed
    // in meanwhile). `started` hears (unless the guard is gone) true when this call took the row
    // and its send began, false when the row was not waiting (already taken by another load,
    // cancelled, or gone), a Storage failure when the outbox could not be changed. A row taken is
    // sent also when the guard is gone by then.
    static void sendWaitingRow(const OutboxRow &row, ResultBlock<bool> started,
                               ResultBlock<PublishOutcome> done, QObject *guard = nullptr);

    // Whether the listing's photo fields leave a photo without its name: without its file (an
    // empty entry of PictureFilePathStr for a photo not deleted, edit type other than "2") or
    // without its name on the service (an empty entry of piclist). Sent so, the listing would lose
    // that photo (or its cover) on the service.
    static bool photoNameMissing(const NewCarBean &listing);

    // The form of a listing: its declared fields, absent ones without a value (sent as "<null>").
    static FormFields formOf(const BaseBean &listing);

    // The picture fields of the outbox send, built from the three photo lists.
    struct PhotoFields
    {
        bool hasPhotos = false; // at least one photo changed
        QStringList positions; // server ids of the changed photos
        QStringList operations; // their edit types
        QStringList files; // their file names
        QStringList missing; // changed (not removed) photos whose file is missing
        QByteArrayList infos; // Base64 JPEG, "" for a removed photo
    };
    // Which photos changed (edit type not "0"), in order; missing entries of the file or id
    // lists read as "".
    static PhotoFields changedPhotos(const QString &editTypes, const QString &files, const QString &uppIds);
    // Reads and encodes the changed photos' files (any thread).
    static void encodePhotos(PhotoFields &fields);

    // What a send's result tells the listing lists (ListReloadVersion). `sent`: the listing sent,
    // an outbox row or a listing of the service (or a new one); `sentFrom`: the state of the list
    // it was sent from (None for a new listing).
    //   accepted: the list it was sent from (it left that list or changed there) and the list of
    //             the state the service gave it; every list when the service did not say which;
    //   result unknown (FailureKind::ResultUnknown): the list it was sent from and every list a
    //             send may have put it in: the drafts (a draft save), on sale and under review (a
    //             publish, as the service decides);
    //   any other failure (refused, or never sent): the service did not take it. An outbox row's
    //             list is out of date all the same (the row is marked failed, or waits again);
    //             a listing of the service is as it was, and no list is told.
    static void tellLists(const ListingRef &sent, ListingState sentFrom,
                          const Result<PublishOutcome> &result);

    // The failure text of a send whose answer was lost (FailureKind::ResultUnknown): the listing
    // may be on the service already, in the lists a send asking for `statusType` may have put it
    // in. A draft save names the drafts ("草稿"); any other send names both lists a publish lands
    // in ("在售或待审"), since the service chooses and the lost answer never said which; without
    // a state, the text asks for the lists to be refreshed.
    static QString unknownText(ListingState statusType);
    // The question before a listing whose earlier send may have reached the service is sent
    // again; it names the same lists as unknownText, where the dealer looks first.
    static QString sendAgainQuestion(ListingState statusType);

    static const QString FailureText;
    static const QString UploadFailureText;
    // A MissingPhoto failure: a changed photo's file is gone from the phone (the outbox send), or
    // the form carries a photo without its file or its service name (the publish).
    static const QString MissingPhotoText;
    static const QString PhotoNameMissingText;
    // The service's text when it refuses a listing's photos.
    static const QString PhotosRefusedText;
    // The failure of a send whose dealer is no longer signed in (never shown to another dealer).
    static const QString NotSignedInText;
};
