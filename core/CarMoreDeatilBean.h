#pragma once

#include "BasicSetBean.h"
#include "CarDeatilBean.h"
#include "OutboxState.h"
#include "PicListBean.h"

#include <QStringList>

// A listing: the dealer service's detail plus what the phone keeps for editing and for the
// outbox. The editor's working record, the detail screen's record, and the one record class
// stored in the outbox table (its stored fields, BaseBean's included, give the table's columns).
//
// The photos of a listing are described three ways, which callers keep in step:
//  - PicList: the service's view, the detail reply's objects;
//  - PicOBJList: the same as PicListBean records;
//  - PictureFilePathStr / PictureEditTypeStr / PictureUppIDStr: the phone's view, one entry per
//    photo in the same order, joined by "|" (none at the start or the end; the empty text for
//    no photos). Edit codes: "0" unchanged, "1" new, "2" removed, "3" replaced.
//
// An outbox row's mayHaveBeenSent is "1" while its last send may have reached the service
// (handed over, and no answer came); empty otherwise. The publish form does not carry it.
#define CARMOREDEATILBEAN_FIELDS(F) \
    F(Text, PictureEditTypeStr, setPictureEditTypeStr) \
    F(Text, PictureFilePathStr, setPictureFilePathStr) \
    F(Text, PictureUppIDStr, setPictureUppIDStr) \
    F(Text, DadiId, setDadiId) \
    F(Text, OperationType, setOperationType) \
    F(Text, CarTypeConfig, setCarTypeConfig) \
    F(Text, submitType, setSubmitType) \
    F(Text, statusType, setStatusType) \
    F(Text, CarName, setCarName) \
    F(Text, CarPicName, setCarPicName) \
    F(Text, PicListStr, setPicListStr) \
    F(Text, BasicSetStr, setBasicSetStr) \
    F(RecordsCustom, PicOBJList, setPicOBJList) \
    F(RecordsCustom, BasicSetOBJList, setBasicSetOBJList) \
    F(Text, isNewCarInfo, setIsNewCarInfo) \
    F(Text, mayHaveBeenSent, setMayHaveBeenSent) \
    F(Text, piclist, setPiclist, "_piclist")

class CarMoreDeatilBean : public CarDeatilBean
{
    MORVALINE_RECORD(CarMoreDeatilBean, CarDeatilBean, CARMOREDEATILBEAN_FIELDS)
public:
    // The outbox state submitType stands for (OutboxState::Service for a row of the service).
    OutboxState outboxState() const { return OutboxStates::fromStored(submitType()); }
    void setOutboxState(OutboxState state) { setSubmitType(OutboxStates::stored(state)); }
    // The last send may have reached the service (mayHaveBeenSent "1").
    bool isHandedOver() const { return OutboxStates::isHandedOver(mayHaveBeenSent()); }
    // Marks the record: a send of it may have reached the service (its answer was lost). A save
    // of the record into the outbox keeps the mark.
    void markHandedOver() { setMayHaveBeenSent(OutboxStates::handedOverMark()); }

    // Writes the record's PicListStr and BasicSetStr (the JSON texts of PicList and BasicSet;
    // nothing for a value that is not a list) and hands back the very record it was given.
    static QSharedPointer<CarMoreDeatilBean>
    initWithCarDeatilBean(const QSharedPointer<CarMoreDeatilBean> &record);

    // The photos as records: the stored list when it holds at least one record, else a list
    // made anew from PicList (empty when PicList is empty or not a list). Not kept.
    QList<PicListBeanPtr> PicOBJList() const;
    // The configuration as records, the same way over BasicSet.
    QList<BasicSetBeanPtr> BasicSetOBJList() const;

    // The entries of a "|"-joined photo text; no entries for the empty text.
    static QStringList photoEntries(const QString &joined);
    static QString joinPhotoEntries(const QStringList &entries);
    // The cover photo's file name: the first file whose edit code is not "2" (removed); null
    // when there is none.
    static QString coverFileName(const QString &filePaths, const QString &editTypes);
};

using CarMoreDeatilBeanPtr = QSharedPointer<CarMoreDeatilBean>;
