// The listing editor's preparation of a draft save or publish.
#include "PublishPreparation.h"

#include "CarInfoEditViewController.h"
#include "ListingRows.h"
#include "core/EntityHelper.h"
#include "core/ImageDBControl.h"
#include "core/ListingState.h"
#include "core/OutboxStore.h"
#include "platform/MainQueue.h"

#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <optional>
#include <utility>

namespace {

const QString ExpiredText = QStringLiteral("已过期");
const QString ExpiredStored = QStringLiteral("1900-01");

void deleteFiles(const QStringList &files)
{
    for (const QString &file : files) {
        if (!file.isEmpty())
            ImageDBControl::sharedImageDBControl()->deletePicByFileName(file);
    }
}

} // namespace

QString PublishPreparation::checkMessage(const CarInfoEditViewController &editor)
{
    if (editor.countedPhotos() < CarInfoEditViewController::MinPhotos)
        return QStringLiteral("请添加4-15张图片");
    for (const ListingRow &row : ListingRows::all()) {
        if (!row.check)
            continue;
        const QString message = row.check(editor, *editor.carInfo());
        if (!message.isNull())
            return message;
    }
    return QString();
}

QString PublishPreparation::operationType(const CarMoreDeatilBean *record, ListingState carStatus, bool draft)
{
    if (draft)
        return QStringLiteral("1");
    if (record && record->isNewCarInfo() == QLatin1String("1"))
        return QStringLiteral("5");
    switch (carStatus.id()) {
    case ListingState::None:
        return QStringLiteral("5");
    case ListingState::OnSale:
    case ListingState::Expired:
    case ListingState::InReview:
        return QStringLiteral("2");
    case ListingState::Draft:
        return QStringLiteral("3");
    case ListingState::Problem:
        return QStringLiteral("4");
    default:
        return record ? record->OperationType() : QString();
    }
}

ListingState PublishPreparation::statusAfter(ListingState carStatus, bool draft)
{
    if (carStatus == ListingState::None)
        return draft ? ListingState::Draft : ListingState::OnSale;
    if (carStatus == ListingState::Draft && !draft)
        return ListingState::OnSale;
    return carStatus;
}

QString PublishPreparation::listingId(const CarMoreDeatilBean &record, const QString &carID,
                                      bool opensOutboxRow)
{
    // An outbox row's id is the phone's own; the listing keeps the service's id in its record.
    if (opensOutboxRow)
        return IsEmptyValue(record.DadiId()) ? QStringLiteral("0") : record.DadiId();
    return carID.isEmpty() ? QStringLiteral("0") : carID;
}

QString PublishPreparation::piclist(const QList<PicEditItemPtr> &photos)
{
    // Every photo keeps its place: one without its name is an empty entry, which the publish
    // refuses (PublishOperations::photoNameMissing), never a photo left out unseen.
    QStringList names;
    for (const PicEditItemPtr &item : photos) {
        if (!item->isDeleted())
            names.append(item->picName);
    }
    return names.isEmpty() ? QStringLiteral("") : names.join(QLatin1Char('|'));
}

void PublishPreparation::prepareRecord(const CarMoreDeatilBeanPtr &record, const QString &listingId,
                                       OutboxState sendType, const QString &operationType,
                                       ListingState statusAfter)
{
    CarMoreDeatilBean &r = *record;
    const QStringList previous = CarMoreDeatilBean::photoEntries(r.PictureFilePathStr());
    if (previous.contains(r.CarPicName()))
        r.setCarPicName(QStringLiteral(""));
    else if (r.CarPicName().isNull())
        r.setCarPicName(QStringLiteral(""));
    r.setDadiId(listingId);
    r.setOutboxState(sendType);
    // The record's lists go out as their texts.
    CarMoreDeatilBean::initWithCarDeatilBean(record);
    QString config;
    for (const BasicSetBeanPtr &item : r.BasicSetOBJList())
        config += item->CCStatus();
    r.setCarTypeConfig(config);
    r.setOperationType(operationType);
    r.setStatusType(QString::number(statusAfter.id()));
}

void PublishPreparation::writePhotoFiles(const CarMoreDeatilBeanPtr &record,
                                         const QList<PicEditItemPtr> &photos, QObject *owner,
                                         std::function<void()> ready)
{
    QList<QImage> images;
    QStringList types;
    for (const PicEditItemPtr &item : photos) {
        images.append(item->image);
        types.append(QString::number(item->editType));
    }
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([this, guard, record, images, types, ready = std::move(ready)] {
        QStringList files;
        for (const QImage &image : images)
            files.append(image.isNull() ? QString()
                                        : ImageDBControl::sharedImageDBControl()->storeImageToLocal(image));
        MainQueue::post(guard.data(), [this, guard, record, files, types, ready] {
            if (!guard) {
                deleteFiles(files);
                return;
            }
            CarMoreDeatilBean &r = *record;
            for (qsizetype i = 0; i < files.size(); ++i) {
                if (r.CarPicName().isEmpty() && !files.at(i).isEmpty() && types.at(i) != QLatin1String("2"))
                    r.setCarPicName(files.at(i));
            }
            r.setPictureFilePathStr(files.isEmpty() ? QStringLiteral("") : files.join(QLatin1Char('|')));
            r.setPictureEditTypeStr(types.isEmpty() ? QStringLiteral("") : types.join(QLatin1Char('|')));
            // The files of an earlier preparation go; files an outbox row names were never
            // written here and stay.
            deleteFiles(m_preparedFiles);
            m_preparedFiles = files;
            ready();
        });
    });
}

NewCarBeanPtr PublishPreparation::request(const CarMoreDeatilBean &record, const QString &piclist)
{
    NewCarBeanPtr request = NewCarBean::initWithCarDeatilBean(record);
    request->setPiclist(piclist);
    // Expired dates are shown as "已过期" and sent as the service's marker; the form keeps
    // showing them as the dealer left them.
    if (request->ExamineExpireDate() == ExpiredText)
        request->setExamineExpireDate(ExpiredStored);
    if (request->InsuranceExpireDate() == ExpiredText)
        request->setInsuranceExpireDate(ExpiredStored);
    return request;
}

void PublishPreparation::sent()
{
    deleteFiles(std::exchange(m_preparedFiles, {}));
}

void PublishPreparation::discardUnnamed()
{
    // Files of a preparation whose send did not go through. A file a stored row names stays, and
    // so does every file when the rows cannot be read.
    if (!m_preparedFiles.isEmpty())
        OutboxStore::deleteUnnamedFiles(std::exchange(m_preparedFiles, {}));
}
