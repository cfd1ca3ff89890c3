// The listing editor's checks, draft save and publish: the form check, the preparation of the
// record (photo files, lists, operation code and state), the request and its answer.
#include "CarInfoEditViewController.h"
#include "ListingForm.h"
#include "core/EntityHelper.h"
#include "core/ImageDBControl.h"
#include "core/NewCarBean.h"
#include "core/OutboxStore.h"
#include "core/PublishOperations.h"
#include "platform/MainQueue.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

const QString ExpiredText = QStringLiteral("已过期");
const QString ExpiredStored = QStringLiteral("1900-01");
const QString UploadFailedText = QStringLiteral("请确认图片均已上传成功");
const QString UploadingText = QStringLiteral("照片正在上传，请稍候再试");

bool empty(const QString &text)
{
    return IsEmptyValue(text);
}

double number(const QString &text)
{
    return ListingForm::leadingNumber(text);
}

} // namespace

// ---- the form check ---------------------------------------------------------------------------

QString CarInfoEditViewController::checkMessage() const
{
    if (countedPhotos() < MinPhotos)
        return QStringLiteral("请添加4-15张图片");
    const CarMoreDeatilBean &r = *m_carInfo;
    if (empty(r.CarId()))
        return QStringLiteral("请选择品牌、车型、车款！");
    if (m_diyCheXing) {
        if (empty(r.CarName()))
            return QStringLiteral("请输入您的车型名称");
        const double exhaust = number(r.Exhaust());
        if (!(exhaust > 0) || exhaust > 100)
            return QStringLiteral("请填写正确的排量(0~100L)");
        if (empty(r.GearBoxType()))
            return QStringLiteral("请输入您的变速箱类型");
    }
    const double mileage = number(r.DrivingMileage());
    if (empty(r.DrivingMileage()) || mileage < 0 || mileage > 60)
        return QStringLiteral("请填写正确的行驶公里数(0~60公里)");
    if (empty(r.SalePrice()))
        return QStringLiteral("请填写正确的预售价格");
    const double price = number(r.SalePrice());
    if (price >= 1000 || price < 0.2)
        return QStringLiteral("价格应在0.2万到999.99万之间");
    const double lowest = number(r.LowestPrice());
    if (!empty(r.LowestPrice()) && lowest >= 1000)
        return QStringLiteral("价格应在0.2万到999.99万之间");
    if (lowest > price)
        return QStringLiteral("最低价不得高于预售价格");
    if (number(r.Islicensed()) != 0) {
        if (empty(r.LicenseCityId()))
            return QStringLiteral("请选择车牌所在地");
        if (empty(r.LicensedTime()))
            return QStringLiteral("请选择上牌时间");
        if (empty(r.ExamineExpireDate()))
            return QStringLiteral("请选择年检有效期");
        if (empty(r.InsuranceExpireDate()))
            return QStringLiteral("请选择保险有效期");
    }
    if (empty(r.Color()))
        return QStringLiteral("请选择车身颜色");
    if (empty(r.InnerColor()))
        return QStringLiteral("请选择内饰颜色");
    if (empty(r.MaintainRecord()))
        return QStringLiteral("请选择定期保养类型");
    if (empty(r.CarPurpose()))
        return QStringLiteral("请选择车辆用途");
    if (empty(r.LinkManId()) && empty(r.LinkManId2()))
        return QStringLiteral("请选择联系人");
    return QString();
}

bool CarInfoEditViewController::photosMissingNames() const
{
    return std::any_of(m_imageEditArray.cbegin(), m_imageEditArray.cend(), [](const PicEditItemPtr &item) {
        return !item->isDeleted() && item->canUpdate != PicEditItem::Uploading && item->picName.isEmpty();
    });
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
    if (!m_carInfo || m_sending)
        return;
    hideKeyBoard();
    if (anyUploadFailed() || photosMissingNames()) {
        showToast(UploadFailedText);
        return;
    }
    if (!checkData() || !checkInternet(SaveKindPublish))
        return;
    if (anyUploading()) {
        showToast(UploadingText);
        return;
    }
    const bool upload = m_carStatus == 2 || m_carStatus == 5 || m_carStatus == 6;
    auto *alert = new ui::AlertView(
        QString(), upload ? QStringLiteral("是否确认将该车上传") : QStringLiteral("是否确认将该车发布"),
        QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTag(PublishAlertTag);
    QPointer<CarInfoEditViewController> self(this);
    alert->show([self](int index) {
        if (self && index == 1)
            self->saveBeanToDb(SaveKindPublish, 2);
    });
}

void CarInfoEditViewController::saveButtonPressed()
{
    if (!m_carInfo || m_sending)
        return;
    hideKeyBoard();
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
    // A draft keeps its photos too: none may be lost to a running or failed upload.
    if (anyUploading()) {
        showToast(UploadingText);
        return;
    }
    if (anyUploadFailed() || photosMissingNames()) {
        showToast(UploadFailedText);
        return;
    }
    saveBeanToDb(SaveKindDraft, 2);
}

void CarInfoEditViewController::FabuPressed()
{
    if (!m_carInfo || m_sending)
        return;
    hideKeyBoard();
    if (anyUploadFailed() || photosMissingNames()) {
        showToast(UploadFailedText);
        return;
    }
    if (!checkData() || !checkInternet(SaveKindPublish))
        return;
    saveBeanToDb(SaveKindPublish, 2);
}

void CarInfoEditViewController::dataTableViewReload()
{
    const bool photosReady = std::none_of(m_imageEditArray.cbegin(), m_imageEditArray.cend(),
                                          [](const PicEditItemPtr &item) { return item->loading; }) &&
                             !anyUploading();
    if (m_upDataWhenLoadFinish && m_loaded && photosReady) {
        m_upDataWhenLoadFinish = false;
        FabuPressed();
    }
    if (m_table && m_loaded)
        m_table->reloadData();
}

// ---- preparation ---------------------------------------------------------------------------------

QString CarInfoEditViewController::operationTypeFor(int saveKind) const
{
    if (saveKind == SaveKindDraft)
        return QStringLiteral("1");
    if (m_carInfo && m_carInfo->isNewCarInfo() == QLatin1String("1"))
        return QStringLiteral("5");
    switch (m_carStatus) {
    case 0:
        return QStringLiteral("5");
    case 1:
    case 2:
    case 6:
        return QStringLiteral("2");
    case 3:
        return QStringLiteral("3");
    case 5:
        return QStringLiteral("4");
    default:
        return m_carInfo ? m_carInfo->OperationType() : QString();
    }
}

int CarInfoEditViewController::statusAfter(int saveKind) const
{
    if (m_carStatus == 0)
        return saveKind == SaveKindDraft ? 3 : 1;
    if (m_carStatus == 3 && saveKind == SaveKindPublish)
        return 1;
    return m_carStatus;
}

void CarInfoEditViewController::setNewCarInfoOperationType()
{
    m_carInfo->setOperationType(operationTypeFor(SaveKindPublish));
}

QString CarInfoEditViewController::listingIdForSend() const
{
    // An outbox row's id is the phone's own; the listing keeps the service's id in its record.
    if (opensOutboxRow())
        return empty(m_carInfo->DadiId()) ? QStringLiteral("0") : m_carInfo->DadiId();
    return m_carID.isEmpty() ? QStringLiteral("0") : m_carID;
}

QString CarInfoEditViewController::piclistText() const
{
    QStringList names;
    for (const PicEditItemPtr &item : m_imageEditArray) {
        if (!item->isDeleted() && !item->picName.isEmpty())
            names.append(item->picName);
    }
    return names.isEmpty() ? QStringLiteral("") : names.join(QLatin1Char('|'));
}

bool CarInfoEditViewController::saveBeanToDb(int saveKind, int sendType)
{
    if (!m_carInfo || m_sending)
        return false;
    // Every photo that is not deleted must have its name on the service.
    if (anyUploading() || photosMissingNames()) {
        showToast(anyUploading() ? UploadingText : UploadFailedText);
        return false;
    }
    m_sending = true;
    showLoadingView(QStringLiteral("正在上传"), true);
    if (!infoToNewCarBean(sendType)) {
        m_sending = false;
        dismissLoadingView();
        return false;
    }
    m_newCarInfo->setOperationType(operationTypeFor(saveKind));
    m_newCarInfo->setStatusType(QString::number(statusAfter(saveKind)));

    // The photo files are written off the main thread; the request follows.
    QList<QImage> images;
    QStringList types;
    for (const PicEditItemPtr &item : std::as_const(m_imageEditArray)) {
        images.append(item->image);
        types.append(QString::number(item->editType));
    }
    QPointer<CarInfoEditViewController> self(this);
    QThreadPool::globalInstance()->start([self, images, types, saveKind] {
        QStringList files;
        for (const QImage &image : images)
            files.append(image.isNull() ? QString()
                                        : ImageDBControl::sharedImageDBControl()->storeImageToLocal(image));
        MainQueue::post(self.data(), [self, files, types, saveKind] {
            if (!self) {
                for (const QString &file : files)
                    ImageDBControl::sharedImageDBControl()->deletePicByFileName(file);
                return;
            }
            CarMoreDeatilBean &r = *self->m_newCarInfo;
            for (qsizetype i = 0; i < files.size(); ++i) {
                if (r.CarPicName().isEmpty() && !files.at(i).isEmpty() && types.at(i) != QLatin1String("2"))
                    r.setCarPicName(files.at(i));
            }
            r.setPictureFilePathStr(files.isEmpty() ? QStringLiteral("") : files.join(QLatin1Char('|')));
            r.setPictureEditTypeStr(types.isEmpty() ? QStringLiteral("") : types.join(QLatin1Char('|')));
            // The files of an earlier preparation of this editor go; files an outbox row names
            // were never written here and stay.
            self->deletePreviousFiles(self->m_preparedFiles);
            self->m_preparedFiles = files;
            self->updataToServer(saveKind);
        });
    });
    return true;
}

bool CarInfoEditViewController::infoToNewCarBean(int sendType)
{
    CarMoreDeatilBean &r = *m_carInfo;
    const QStringList previous = CarMoreDeatilBean::photoEntries(r.PictureFilePathStr());
    if (previous.contains(r.CarPicName()))
        r.setCarPicName(QStringLiteral(""));
    else if (r.CarPicName().isNull())
        r.setCarPicName(QStringLiteral(""));
    // Defaults are part of what the dealer sees; they go out whether or not a row was drawn.
    applyDefaults();
    const QString dadiId = listingIdForSend();
    m_newCarInfo = CarMoreDeatilBean::initWithCarDeatilBean(m_carInfo);
    m_newCarInfo->setDadiId(dadiId);
    m_newCarInfo->setSubmitType(QString::number(sendType));
    QString config;
    for (const BasicSetBeanPtr &item : r.BasicSetOBJList())
        config += item->CCStatus();
    r.setCarTypeConfig(config);
    return true;
}

void CarInfoEditViewController::deletePreviousFiles(const QStringList &files)
{
    for (const QString &file : files) {
        if (!file.isEmpty())
            ImageDBControl::sharedImageDBControl()->deletePicByFileName(file);
    }
}

// ---- the request ---------------------------------------------------------------------------------

void CarInfoEditViewController::updataToServer(int saveKind)
{
    if (!m_newCarInfo) {
        m_sending = false;
        dismissLoadingView();
        return;
    }
    NewCarBeanPtr request = NewCarBean::initWithCarDeatilBean(*m_newCarInfo);
    request->setPiclist(piclistText());
    // Expired dates are shown as "已过期" and sent as the service's marker; the form keeps
    // showing them as the dealer left them.
    if (request->ExamineExpireDate() == ExpiredText)
        request->setExamineExpireDate(ExpiredStored);
    if (request->InsuranceExpireDate() == ExpiredText)
        request->setInsuranceExpireDate(ExpiredStored);
    const int operation = m_newCarInfo->OperationType().toInt();
    const int after = statusAfter(saveKind);
    // The outbox row this listing was opened from is on the service once the send is accepted:
    // it is finished as the lists' sender finishes a sent row (never offered again, whatever its
    // clean-up gives), also when the editor is gone by the time the answer comes.
    const QString outboxRowId = opensOutboxRow() ? m_carID : QString();
    const auto answered = [self = QPointer<CarInfoEditViewController>(this), this,
                           after](const QVariant &result, bool succ) {
        if (!self)
            return;
        m_sending = false;
        dismissLoadingView();
        if (!succ) {
            QString message = result.toString();
            if (message == QStringLiteral("图片信息有误"))
                message = QStringLiteral("请确认所有图片均已上传");
            showToast(message);
            Q_EMIT sendFinished(false, message);
            return;
        }
        m_carStatus = after;
        QString toast;
        switch (result.toMap().value(QStringLiteral("DadiStatus")).toString().toInt()) {
        case 1:
            toast = QStringLiteral("上传成功,请在在售列表中查看");
            break;
        case 2:
            toast = QStringLiteral("上传成功,请在过期列表中查看");
            break;
        case 3:
            toast = QStringLiteral("上传成功,请在草稿列表中查看");
            break;
        case 4:
            toast = QStringLiteral("上传成功,请在已售列表中查看");
            break;
        case 5:
            toast = QStringLiteral("上传成功,请在问题列表中查看");
            break;
        case 6:
            toast = QStringLiteral("上传成功,正在审核,请在待审列表中查看");
            break;
        default:
            break;
        }
        // The files of this send served their purpose.
        deletePreviousFiles(m_preparedFiles);
        m_preparedFiles.clear();
        if (!toast.isEmpty())
            showToast(toast);
        Q_EMIT sendFinished(true, toast);
        popBack();
    };
    PublishOperations::publish(
        request, operation, [answered, outboxRowId](const QVariant &result, bool succ) {
            if (succ && !outboxRowId.isEmpty()) {
                // Finished on the outbox's database thread; the editor hears the answer after that.
                OutboxStore::finishAccepted(
                    outboxRowId, [answered, result](const Result<void> &) { answered(result, true); });
                return;
            }
            answered(result, succ);
        });
}

void CarInfoEditViewController::deleteUnnamedPreparedFiles()
{
    if (m_preparedFiles.isEmpty())
        return;
    // Files of a preparation whose send did not go through. A file a stored row names stays, and
    // so does every file when the rows cannot be read.
    OutboxStore::deleteUnnamedFiles(std::exchange(m_preparedFiles, {}));
}
