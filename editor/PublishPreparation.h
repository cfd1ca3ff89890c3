#pragma once

#include "PicEditItem.h"
#include "core/CarMoreDeatilBean.h"
#include "core/ListingState.h"
#include "core/NewCarBean.h"
#include "core/OutboxState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CarInfoEditViewController;
class QObject;

// What a draft save or publish of the listing editor makes ready before its request: the form's
// check, the record's send fields (listing id, send kind, operation code, state after the send,
// configuration), the photo files written for the send, the piclist and the request itself with
// the service's expired-date markers. It keeps the photo files it wrote until the send is
// accepted, a later preparation replaces them or the editor goes.
class PublishPreparation
{
public:
    PublishPreparation() = default;
    PublishPreparation(const PublishPreparation &) = delete;
    PublishPreparation &operator=(const PublishPreparation &) = delete;

    // The first failure's text, or a null text when the editor's form may be published: the photo
    // count, then every row's check in the form's order.
    static QString checkMessage(const CarInfoEditViewController &editor);
    // The operation code a send carries: "1" a draft; "5" a new listing; by the state of the list
    // the editor was opened from otherwise (the record's own code for other states).
    static QString operationType(const CarMoreDeatilBean *record, ListingState carStatus, bool draft);
    // The state the listing will have after a successful send.
    static ListingState statusAfter(ListingState carStatus, bool draft);
    // The id sent as DadiId: an outbox row keeps its record's own listing id; "0" for none.
    static QString listingId(const CarMoreDeatilBean &record, const QString &carID, bool opensOutboxRow);
    // Every photo not deleted, by its service name (empty when it has none), joined by "|".
    static QString piclist(const QList<PicEditItemPtr> &photos);

    // Writes the send's fields into the record (the defaults are applied by the caller first).
    static void prepareRecord(const CarMoreDeatilBeanPtr &record, const QString &listingId,
                              OutboxState sendType, const QString &operationType, ListingState statusAfter);
    // Writes the photos' files off the main thread, then on the main thread names them in the
    // record (files, edit types, cover) and calls `ready`. The files of an earlier preparation go.
    // When `owner` (the one keeping this preparation) is gone by then, the files are deleted and
    // nothing is called.
    void writePhotoFiles(const CarMoreDeatilBeanPtr &record, const QList<PicEditItemPtr> &photos,
                         QObject *owner, std::function<void()> ready);
    // The request of a prepared record: its piclist, and expired dates as the service's marker.
    static NewCarBeanPtr request(const CarMoreDeatilBean &record, const QString &piclist);

    // The send was accepted: the files served their purpose and are deleted.
    void sent();
    // Deletes the files of a send that did not go through, except those a stored row names (all
    // stay when the rows cannot be read).
    void discardUnnamed();

private:
    QStringList m_preparedFiles;
};
