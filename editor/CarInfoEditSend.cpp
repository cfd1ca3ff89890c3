// The listing editor's draft save and publish: the buttons, the preparation (PublishPreparation)
// and the request and its answer.
#include "CarInfoEditViewController.h"
#include "core/EntityHelper.h"
#include "core/ListingState.h"
#include "core/NewCarBean.h"
#include "core/PublishOperations.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

#include <QPointer>

namespace {

bool empty(const QString &text)
{
    return IsEmptyValue(text);
}

} // namespace

// ---- the form check ---------------------------------------------------------------------------

QString CarInfoEditViewController::checkMessage() const
{
    return PublishPreparation::checkMessage(*this);
}

bool CarInfoEditViewController::checkData()
{
    const QString message = checkMessage();
    if (message.isNull())
        return true;
    showToast(message);
    return false;
}

bool CarInfoEditViewController::checkInternet(int)
{
    if (EntityHelper::IsEnable3G())
        return true;
    showToast(QStringLiteral("当前环境没有网络"));
    return false;
}

// ---- the buttons -------------------------------------------------------------------------------

void CarInfoEditViewController::updataButtonPressed()
{
    // His own "发布", whatever he answers to it, is his work on the form.
    dealerTookTheForm();
    if (!m_carInfo || m_sending)
        return;
    hideKeyBoard();
    if (photosHoldTheSend(SaveKindPublish))
        return;
    if (!checkData() || !checkInternet(SaveKindPublish))
        return;
    const bool upload = m_carStatus == ListingState::Expired || m_carStatus == ListingState::Problem ||
                        m_carStatus == ListingState::InReview;
    // A listing an earlier send may have put on the service asks what the lists ask of its row.
    const QString question = sendMayHaveArrived() ? sendAgainQuestion()
                             : upload             ? QStringLiteral("是否确认将该车上传")
                                                  : QStringLiteral("是否确认将该车发布");
    auto *alert = new ui::AlertView(QString(), question, QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTag(PublishAlertTag);
    QPointer<CarInfoEditViewController> self(this);
    alert->show(view(), [self](int index) {
        if (self && index == 1)
            self->saveBeanToDb(SaveKindPublish, OutboxState::Waiting);
    });
}

bool CarInfoEditViewController::sendMayHaveArrived() const
{
    return m_carInfo && m_carInfo->isHandedOver();
}

QString CarInfoEditViewController::sendAgainQuestion() const
{
    return PublishOperations::sendAgainQuestion(
        m_carInfo ? ListingState::fromId(m_carInfo->statusType().toInt()) : ListingState());
}

void CarInfoEditViewController::askBeforeSendingAgain(int saveKind)
{
    if (!sendMayHaveArrived()) {
        saveBeanToDb(saveKind, OutboxState::Waiting);
        return;
    }
    auto *alert =
        new ui::AlertView(QString(), sendAgainQuestion(), QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTag(PublishAlertTag);
    QPointer<CarInfoEditViewController> self(this);
    alert->show(view(), [self, saveKind](int index) {
        if (self && index == 1)
            self->saveBeanToDb(saveKind, OutboxState::Waiting);
    });
}

void CarInfoEditViewController::saveButtonPressed()
{
    // His draft save is his work on the form too, whatever comes of it.
    dealerTookTheForm();
    if (!m_carInfo || m_sending)
        return;
    hideKeyBoard();
    if (photosHoldTheSend(SaveKindDraft))
        return;
    if (m_diyCheXing && empty(m_carInfo->CarName())) {
        showToast(QStringLiteral("填写新建车型名称后才可保存草稿"));
        return;
    }
    if (empty(m_carInfo->CarId())) {
        showToast(QStringLiteral("选择车型后才可保存草稿"));
        return;
    }
    if (!checkInternet(SaveKindDraft))
        return;
    askBeforeSendingAgain(SaveKindDraft);
}

void CarInfoEditViewController::FabuPressed()
{
    if (!m_carInfo || m_sending)
        return;
    hideKeyBoard();
    if (photosHoldTheSend(SaveKindPublish))
        return;
    if (!checkData() || !checkInternet(SaveKindPublish))
        return;
    askBeforeSendingAgain(SaveKindPublish);
}

bool CarInfoEditViewController::photosHoldTheSend(int saveKind)
{
    // Every send asks the photos' one check, his buttons before the form's checks and the
    // question: the same photos give the same answer from 发布, 保存 and the automatic publish,
    // whatever the form lacks. His send does not wait for a photo still on its way: nothing is
    // sent, and he is told to wait and send again once it is in (the automatic publish waits for
    // it before it asks, dataTableViewReload).
    const QString held = m_photos->unsendableText(saveKind == SaveKindDraft);
    if (held.isNull())
        return false;
    showToast(held);
    return true;
}

void CarInfoEditViewController::dealerTookTheForm()
{
    // What he is choosing or typing is not known to be done until he taps "发布" himself.
    m_upDataWhenLoadFinish = false;
}

void CarInfoEditViewController::dataTableViewReload()
{
    // The automatic publish goes out from the editor in front, for a dealer who left the form
    // alone (dealerTookTheForm calls it off): a screen over it that he did not open waits first,
    // and so does a photo on its way, for which the photos' check would hold the publish (each
    // photo's change draws the form again and looks once more).
    if (m_upDataWhenLoadFinish && m_loaded && !m_photos->anyOnItsWay() && isInFront()) {
        m_upDataWhenLoadFinish = false;
        FabuPressed();
    }
    if (m_table && m_loaded)
        m_table->reloadData();
}

// ---- preparation ---------------------------------------------------------------------------------

QString CarInfoEditViewController::operationTypeFor(int saveKind) const
{
    return PublishPreparation::operationType(m_carInfo.data(), m_carStatus, saveKind == SaveKindDraft);
}

ListingState CarInfoEditViewController::statusAfter(int saveKind) const
{
    return PublishPreparation::statusAfter(m_carStatus, saveKind == SaveKindDraft);
}

void CarInfoEditViewController::setNewCarInfoOperationType()
{
    m_carInfo->setOperationType(operationTypeFor(SaveKindPublish));
}

QString CarInfoEditViewController::listingIdForSend() const
{
    return PublishPreparation::listingId(*m_carInfo, m_listing.id(), opensOutboxRow());
}

QString CarInfoEditViewController::piclistText() const
{
    return PublishPreparation::piclist(m_photos->items());
}

bool CarInfoEditViewController::saveBeanToDb(int saveKind, OutboxState sendType)
{
    if (!m_carInfo || m_sending)
        return false;
    // Every photo that is not deleted goes out as its file and its name on the service: none may
    // be missing, whoever started the send (his buttons, the automatic publish, an answered
    // question): the photos' check once more, as they are now.
    if (photosHoldTheSend(saveKind))
        return false;
    m_sending = true;
    m_sendWait = showLoadingView(QStringLiteral("正在上传"), true);
    // Defaults are part of what the dealer sees; they go out whether or not a row was drawn.
    applyDefaults();
    PublishPreparation::prepareRecord(m_carInfo, listingIdForSend(), sendType, operationTypeFor(saveKind),
                                      statusAfter(saveKind));
    // The photo files are written off the main thread; the request follows.
    m_preparation.writePhotoFiles(m_carInfo, m_photos->items(), this,
                                  [this, saveKind] { updataToServer(saveKind); });
    return true;
}

// ---- the request ---------------------------------------------------------------------------------

void CarInfoEditViewController::updataToServer(int saveKind)
{
    if (!m_carInfo) {
        m_sending = false;
        dismissLoadingView(m_sendWait);
        return;
    }
    NewCarBeanPtr request = PublishPreparation::request(*m_carInfo, piclistText());
    const int operation = m_carInfo->OperationType().toInt();
    const ListingState after = statusAfter(saveKind);
    // The outbox row this listing was opened from is finished by the publish once the service
    // accepts the listing, and the lists hear the answer from the publish, also when the editor is
    // gone by the time it comes.
    const QString outboxRowId = m_listing.outboxRowId();
    PublishOperations::publish(
        request, operation, outboxRowId, m_carStatus,
        [this, after](const Result<PublishOutcome> &result) {
            m_sending = false;
            dismissLoadingView(m_sendWait);
            if (!result) {
                QString message = result.message();
                if (result.failure().is(FailureKind::PhotosRefused))
                    message = QStringLiteral("请确认所有图片均已上传");
                // The listing may be on the service now: another send of the record asks first
                // (the stored mark of the outbox row it came from is the publish's to write).
                if (result.failure().is(FailureKind::ResultUnknown) && m_carInfo)
                    m_carInfo->markHandedOver();
                showToast(message);
                Q_EMIT sendFinished(false, message);
                return;
            }
            m_carStatus = after;
            const QString toast = result->listingState.sentToast();
            // The files of this send served their purpose.
            m_preparation.sent();
            if (!toast.isEmpty())
                showToast(toast);
            Q_EMIT sendFinished(true, toast);
            popBack();
        },
        this);
}
