#pragma once

#include "SimReply.h"
#include "SimRequest.h"
#include "SimStore.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace sim {

// Takes a listing sent by a dealer, through the signed publish form ("dadibasic/publish.api",
// photos named in `piclist` as "PictureName,PictureMd5|...") or through the outbox send
// ("dadibasic/AddOrUpdateDadi.api", photos inline: "PicturePosition", "PictureOperateDec",
// "PictureInfoList"), checks it, stores it and assigns its state by the operation type:
//   1 save as draft -> 3 draft          2 update -> 6 pending review
//   3 publish a draft -> 1 on sale      4 resubmit a problem listing -> 6 pending review
//   5 publish a new listing -> 1 on sale
// The reply's Result is {"DadiStatus": state, "DadiID": id}.
class SimPublishDesk
{
public:
    enum class Channel { Publish, Outbox };

    explicit SimPublishDesk(SimStore &store);

    // The form fields a publish may carry (the publish form's own fields).
    static const QStringList &formFields();
    static int stateFor(int operationType);

    // account: the signed-in account (Publish) or the account named by the form's UserId (Outbox).
    SimReply run(const SimAccount &account, const SimRequest &request, Channel channel);

    // Test hook: the next accepted publish or send gets this state and note instead.
    static void forceNextState(SimStore &store, int state, const QString &note);

private:
    std::optional<SimReply> checkFields(const SimAccount &account, const SimRequest &request,
                                        int operation) const;
    std::optional<SimReply> photosFromNames(const QString &piclist, const QJsonArray &current,
                                            QJsonArray *photos);
    std::optional<SimReply> photosFromInline(const SimRequest &request, const QJsonArray &current,
                                             QJsonArray *photos);

    SimStore &m_store;
};

} // namespace sim
