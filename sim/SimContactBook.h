#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace sim {

class SimStore;

// The dealerships' contacts (area "contacts": {DVAId: [{DVLId, LinkmanName, LinkmanMobile,
// WebChatCode}]}) and description templates (area "templates": {DVAId: text}).
// Callers that read and then write hold store.mutex() across both.
class SimContactBook
{
public:
    static constexpr int kMaxContacts = 10;

    explicit SimContactBook(SimStore &store);

    // Seeds both areas when they are still undefined.
    void ensureSeeded();

    QJsonArray contactsOf(const QString &dvaId) const;
    std::optional<QJsonObject> contact(const QString &dvaId, const QString &dvlId) const;
    void setContactsOf(const QString &dvaId, const QJsonArray &contacts);
    QString newContactId();

    QString templateOf(const QString &dvaId) const;
    void setTemplateOf(const QString &dvaId, const QString &text);

private:
    SimStore &m_store;
};

} // namespace sim
