/*
 * Gives tests direct access to the dealership data by building a short-lived book object over the
 * store for each call. Most methods hold the store's mutex while the book reads or writes, so a
 * hook does not interleave with a route changing the same area. photo, forceNextPublishState and
 * the limit setters take no lock here.
 */
#include "SimDealerHooks.h"

#include "SimContactBook.h"
#include "SimDealerCheck.h"
#include "SimDealerLimits.h"
#include "SimLeadBook.h"
#include "SimListingBook.h"
#include "SimPublishDesk.h"
#include "SimStore.h"

namespace sim {

SimDealerHooks::SimDealerHooks(SimStore &store) : m_store(store) { }

std::optional<QJsonObject> SimDealerHooks::listing(const QString &dvaId, const QString &dadiId) const
{
    std::lock_guard lock(m_store.mutex());
    return SimListingBook(m_store).listing(dvaId, dadiId);
}

QList<QJsonObject> SimDealerHooks::listings(const QString &dvaId, int state) const
{
    std::lock_guard lock(m_store.mutex());
    return SimListingBook(m_store).listingsOf(dvaId, state);
}

int SimDealerHooks::listingCount(const QString &dvaId, int state) const
{
    std::lock_guard lock(m_store.mutex());
    return SimListingBook(m_store).countOf(dvaId, state);
}

std::optional<QByteArray> SimDealerHooks::photo(const QString &pictureName) const
{
    // Reads the photo from the store without taking the mutex here.
    return m_store.photo(pictureName);
}

void SimDealerHooks::forceNextPublishState(int state, const QString &note)
{
    SimPublishDesk::forceNextState(m_store, state, note);
}

void SimDealerHooks::setRefreshesPerDay(const QString &dvaId, int count)
{
    // SimDealerLimits takes the store's lock inside its setter.
    SimDealerLimits(m_store).setRefreshPerDay(dvaId, count);
}

void SimDealerHooks::setOnSaleLimit(const QString &dvaId, int count)
{
    SimDealerLimits(m_store).setOnSaleLimit(dvaId, count);
}

QString SimDealerHooks::addLead(const QString &dvaId, int typeId, int sjtype, const QDateTime &time,
                                const QString &title, const QString &dealStatus, const QString &carId,
                                const QString &cityId)
{
    std::lock_guard lock(m_store.mutex());
    SimLeadBook book(m_store);
    // An empty or unknown carId or cityId leaves the model or city empty, and the lead's filter
    // keys then fall back to "0".
    const auto model = carId.isEmpty() ? std::nullopt : m_store.modelById(carId);
    const auto city = cityId.isEmpty() ? std::nullopt : m_store.cityById(cityId);
    // The id is taken and the lead stored under one hold of the lock, so no other caller runs
    // between them.
    const QString bid = book.newLeadId();
    // The customer name and phone are fixed test values. Time holds the protocol's minute text and
    // TimeAt the same moment in milliseconds since the epoch, stored as a JSON number. mbid and
    // serialId come from the model's bs_Id and SerialID, and provinceId from the city's pid.
    book.put(QJsonObject{
        {QStringLiteral("Bid"), bid},
        {QStringLiteral("DVAID"), dvaId},
        {QStringLiteral("sjtype"), sjtype},
        {QStringLiteral("type"), typeId},
        {QStringLiteral("DealStatus"), dealStatus},
        {QStringLiteral("LinkName"), QStringLiteral("测试客户")},
        {QStringLiteral("Phone"), QStringLiteral("13800000000")},
        {QStringLiteral("Time"), SimDealerCheck::timeText(time)},
        {QStringLiteral("TimeAt"), double(time.toMSecsSinceEpoch())},
        {QStringLiteral("Title"), title},
        {QStringLiteral("Title2"), QString()},
        {QStringLiteral("Title3"), QString()},
        {QStringLiteral("mbid"),
         model ? QString::number(model->value(QStringLiteral("bs_Id")).toInt()) : QStringLiteral("0")},
        {QStringLiteral("serialId"),
         model ? QString::number(model->value(QStringLiteral("SerialID")).toInt()) : QStringLiteral("0")},
        {QStringLiteral("carID"), model ? carId : QStringLiteral("0")},
        {QStringLiteral("provinceId"),
         city ? city->value(QStringLiteral("pid")).toString() : QStringLiteral("0")},
        {QStringLiteral("cityId"), city ? cityId : QStringLiteral("0")},
    });
    return bid;
}

std::optional<QJsonObject> SimDealerHooks::lead(const QString &dvaId, const QString &bid) const
{
    std::lock_guard lock(m_store.mutex());
    return SimLeadBook(m_store).lead(dvaId, bid);
}

void SimDealerHooks::setLeadPhone(const QString &dvaId, const QString &bid, const QString &phone)
{
    // Reading the lead and writing it back happen under one lock, so no other write lands between
    // them; an unknown Bid changes nothing.
    std::lock_guard lock(m_store.mutex());
    SimLeadBook book(m_store);
    std::optional<QJsonObject> lead = book.lead(dvaId, bid);
    if (!lead)
        return;
    lead->insert(QStringLiteral("Phone"), phone);
    book.put(*lead);
}

QList<QJsonObject> SimDealerHooks::leads(const QString &dvaId, int sjtype, int typeId) const
{
    std::lock_guard lock(m_store.mutex());
    return SimLeadBook(m_store).leadsOf(dvaId, sjtype, typeId);
}

QJsonArray SimDealerHooks::leadTypes(const QString &dvaId) const
{
    std::lock_guard lock(m_store.mutex());
    return SimLeadBook(m_store).typesOf(dvaId);
}

QJsonArray SimDealerHooks::contacts(const QString &dvaId) const
{
    std::lock_guard lock(m_store.mutex());
    return SimContactBook(m_store).contactsOf(dvaId);
}

QString SimDealerHooks::descriptionTemplate(const QString &dvaId) const
{
    std::lock_guard lock(m_store.mutex());
    return SimContactBook(m_store).templateOf(dvaId);
}

} // namespace sim
