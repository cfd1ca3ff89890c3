#pragma once

// The listing editor on a shown phone window against the local service: opening it the ways
// the openers do, finding the seeded listings, writing real JPEG files and outbox rows.
#include "EditorFixture.h"

#include "core/CarDBControl.h"
#include "core/ImageDBControl.h"
#include "editor/CarInfoEditCell.h"
#include "editor/CarInfoEditViewController.h"
#include "sim/SimListingBook.h"
#include "sim/SimStore.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

namespace listingeditor {

inline const QString DemoDvaId = QStringLiteral("20481");

inline QString fieldOf(const QJsonObject &listing, const QString &name)
{
    return listing.value(QStringLiteral("Fields")).toObject().value(name).toString();
}

// A seeded listing of the demo dealership in that state: with a catalogue model and photos, or
// with a model the dealer named.
inline QJsonObject seededListing(SimHarness *harness, int status, bool dealerNamed)
{
    sim::SimListingBook book(harness->sim().store());
    std::lock_guard lock(harness->sim().store().mutex());
    for (const QJsonObject &listing : book.listingsOf(DemoDvaId, status)) {
        const bool own = fieldOf(listing, QStringLiteral("CarId")) == QLatin1String("0");
        if (own == dealerNamed)
            return listing;
    }
    return {};
}

inline QString idOf(const QJsonObject &listing)
{
    return listing.value(QStringLiteral("DadiID")).toString();
}

// A photo with a gradient and a number, so that two photos differ.
inline QImage photo(int number, int width = 640, int height = 480)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((number * 47) % 360, 160, 220));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), height / 6));
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    return image;
}

// Stores an outbox row of the signed-in user for the model of a seeded listing, with `photos`
// photo files, to be sent in the state `statusType` (on sale by default); the row's id.
inline QString outboxRow(const QJsonObject &model, int photos, const QString &dadiId,
                         QStringList *files = nullptr, const QString &statusType = QStringLiteral("1"))
{
    auto row = CarMoreDeatilBeanPtr::create();
    row->setDadiId(dadiId);
    row->setCarId(fieldOf(model, QStringLiteral("CarId")));
    row->setCarSerialId(fieldOf(model, QStringLiteral("CarSerialId")));
    row->setMasterBrandId(fieldOf(model, QStringLiteral("MasterBrandId")));
    row->setCarName(fieldOf(model, QStringLiteral("CarName")));
    row->setSalePrice(QStringLiteral("23.5"));
    row->setDrivingMileage(QStringLiteral("3.2"));
    row->setIslicensed(QStringLiteral("0"));
    row->setColor(QStringLiteral("黑色"));
    row->setSubmitType(QStringLiteral("4"));
    row->setStatusType(statusType);
    row->setPicListStr(QStringLiteral("[]"));
    row->setBasicSetStr(QStringLiteral("[{\"CCName\":\"天窗\",\"CCStatus\":\"1\",\"CCDID\":\"3\"}]"));
    QStringList names;
    QStringList types;
    for (int i = 0; i < photos; ++i) {
        names << ImageDBControl::sharedImageDBControl()->storeImageToLocal(photo(i + 1));
        types << QStringLiteral("1");
    }
    row->setPictureFilePathStr(names.join(QLatin1Char('|')));
    row->setPictureEditTypeStr(types.join(QLatin1Char('|')));
    if (files)
        *files = names;
    if (!CarDBControl::SaveCarBeanToDb(row))
        return QString();
    return row->id();
}

// The editor's cell for a row code, scrolled into sight.
inline CarInfoEditCell *cellOf(CarInfoEditViewController *editor, int editType)
{
    const ui::IndexPath ip = editor->indexPathOfEditType(editType);
    if (!ip.isValid())
        return nullptr;
    editor->DataTableview()->scrollToRow(ip, ui::TableView::PositionMiddle, false);
    QCoreApplication::processEvents();
    return qobject_cast<CarInfoEditCell *>(editor->DataTableview()->cellForRow(ip));
}

} // namespace listingeditor
