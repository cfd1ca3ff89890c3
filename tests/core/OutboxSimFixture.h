#pragma once

// The outbox tests that talk to the local dealer service: a fresh data folder, the service on
// a free loopback port, the "demo" dealer signed in.

#include "OutboxFixture.h"
#include "tests/support/SimHarness.h"

#include "core/AccountContentBean.h"
#include "core/HttpRequest.h"
#include "core/ImageDBControl.h"
#include "core/PublishOperations.h"
#include "core/UserContentBean.h"
#include "sim/SimDealerHooks.h"

#include <QCoreApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QVariant>

namespace outboxtest {

// What one completion delivered.
struct Reply
{
    QVariant result;
    bool succ = false;
    int calls = 0;
    // A send's outcome (on success) and failure (on failure).
    PublishOutcome outcome;
    ApiFailure failure;
    bool done() const { return calls > 0; }
    QString text() const { return result.toString(); }
};

// The completion that keeps what it is handed in a Reply: a send's typed result, or the
// (result, succ) pair of the other operations.
struct ReplyInto
{
    Reply *reply;

    void operator()(const QVariant &result, bool succ) const
    {
        reply->result = result;
        reply->succ = succ;
        ++reply->calls;
    }
    void operator()(const Result<PublishOutcome> &result) const
    {
        reply->succ = result.isSuccess();
        reply->result = result.isSuccess() ? QVariant() : QVariant(result.message());
        reply->outcome = result.isSuccess() ? result.value() : PublishOutcome();
        reply->failure = result.isSuccess() ? ApiFailure() : result.failure();
        ++reply->calls;
    }
};

inline ReplyInto into(Reply &reply)
{
    return ReplyInto{&reply};
}

// Declared in this order, the service stops before the data folder goes (the folder's end
// clears the settings that point at the service).
class SimOutbox
{
public:
    SimOutbox() = default;
    ~SimOutbox() { stopService(); }

    // Closes the client's kept-alive connections first, so the service stops at once instead
    // of waiting for them to time out.
    void stopService()
    {
        if (auto *manager = HttpRequest::sharedHttpRequest()->findChild<QNetworkAccessManager *>())
            manager->clearConnectionCache();
        QCoreApplication::processEvents();
        harness.stop();
    }

    bool start()
    {
        if (!harness.start() || !harness.signIn())
            return false;
        dvaId = AccountContentBean::getDate()->DVAId();
        userId = UserContentBean::getDate()->UserId();
        return !dvaId.isEmpty() && !userId.isEmpty();
    }
    sim::DealerSim &sim() { return harness.sim(); }
    sim::SimDealerHooks hooks() { return sim::SimDealerHooks(harness.sim().store()); }

    OutboxHome home;
    SimHarness harness;
    QString dvaId;
    QString userId;
};

inline QString storePhoto(QRgb colour = qRgb(200, 30, 30), int width = 64, int height = 48)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return ImageDBControl::sharedImageDBControl()->storeImageToLocal(image);
}

inline bool photoExists(const QString &name)
{
    return !name.isEmpty() && QFile::exists(ImageDBControl::imageFolder() + QLatin1Char('/') + name);
}

// A listing the service accepts as a draft (operation 1) or a new listing (operation 5).
inline CarMoreDeatilBeanPtr sendableListing(const QString &name, const QString &statusType,
                                            const QString &submitType)
{
    auto l = makeListing(name, statusType, submitType);
    l->setCarTitle(QString());
    l->setCarId(QStringLiteral("0"));
    l->setCarName(name);
    l->setOperationType(QStringLiteral("1"));
    l->setIslicensed(QStringLiteral("1"));
    l->setLicensedTime(QStringLiteral("2019-05"));
    return l;
}

inline QString formValue(const sim::SimRecordedRequest &request, const QString &key)
{
    for (const auto &[k, v] : request.form) {
        if (k == key)
            return v;
    }
    return QString();
}

inline bool formHas(const sim::SimRecordedRequest &request, const QString &key)
{
    for (const auto &pair : request.form) {
        if (pair.first == key)
            return true;
    }
    return false;
}

} // namespace outboxtest
