/*
 * Keeps each dealership's contacts and description template as two JSON areas of the store, keyed
 * by dvaId. ensureSeeded fills an area only while it is undefined, so seeding happens once and
 * never overwrites later edits. Readers take values straight from the area, while the setters take
 * the store's lock and rewrite the whole area after changing one dealership's entry.
 */
#include "SimContactBook.h"

#include "SimDealerIds.h"
#include "SimStore.h"

namespace sim {

namespace {
const QString kContacts = QStringLiteral("contacts");
const QString kTemplates = QStringLiteral("templates");

struct ContactSeed
{
    const char *name;
    const char *mobile;
    const char *weChat;
};
} // namespace

SimContactBook::SimContactBook(SimStore &store) : m_store(store) { }

void SimContactBook::ensureSeeded()
{
    std::lock_guard lock(m_store.mutex());
    // Seeds contacts for each existing account: three for the account named demo and one for every
    // other account. Each contact gets a fresh DVLId from SimDealerIds, and an empty WeChat seed
    // is stored as an empty string.
    if (m_store.area(kContacts).isUndefined()) {
        SimDealerIds ids(m_store);
        QJsonObject all;
        for (const SimAccount &account : m_store.accounts()) {
            QList<ContactSeed> seeds;
            if (account.userName == QLatin1String("demo")) {
                seeds = {{"王磊", "13801012345", "wanglei_hxd"},
                         {"李娜", "13911223344", "lina8866"},
                         {"张伟", "13699887766", ""}};
            } else {
                seeds = {{"赵敏", "13917654321", "zhaomin_rf"}};
            }
            QJsonArray contacts;
            for (const ContactSeed &seed : seeds) {
                contacts.append(QJsonObject{
                    {QStringLiteral("DVLId"), ids.contact()},
                    {QStringLiteral("LinkmanName"), QString::fromUtf8(seed.name)},
                    {QStringLiteral("LinkmanMobile"), QString::fromUtf8(seed.mobile)},
                    {QStringLiteral("WebChatCode"), QString::fromUtf8(seed.weChat)},
                });
            }
            all.insert(account.dvaId, contacts);
        }
        m_store.setArea(kContacts, all);
    }
    // Templates are seeded on their own, so one area can exist without the other. The demo
    // account's text includes its CompanyShortName, and every other account gets an empty string.
    if (m_store.area(kTemplates).isUndefined()) {
        QJsonObject all;
        for (const SimAccount &account : m_store.accounts()) {
            if (account.userName == QLatin1String("demo")) {
                all.insert(
                    account.dvaId,
                    QStringLiteral("本车由%1提供，车况精品，无事故无泡水，可随时到店看车试驾。"
                                   "支持第三方检测，手续齐全，可按揭，可置换。")
                        .arg(account.accountContent.value(QStringLiteral("CompanyShortName")).toString()));
            } else {
                all.insert(account.dvaId, QString());
            }
        }
        m_store.setArea(kTemplates, all);
    }
}

QJsonArray SimContactBook::contactsOf(const QString &dvaId) const
{
    return m_store.area(kContacts).toObject().value(dvaId).toArray();
}

std::optional<QJsonObject> SimContactBook::contact(const QString &dvaId, const QString &dvlId) const
{
    // An empty id never matches, not even a stored contact with an empty DVLId. Otherwise the
    // first contact with that id is returned.
    if (dvlId.isEmpty())
        return std::nullopt;
    for (const QJsonValue value : contactsOf(dvaId)) {
        const QJsonObject contact = value.toObject();
        if (contact.value(QStringLiteral("DVLId")).toString() == dvlId)
            return contact;
    }
    return std::nullopt;
}

void SimContactBook::setContactsOf(const QString &dvaId, const QJsonArray &contacts)
{
    std::lock_guard lock(m_store.mutex());
    // The lock keeps another setter from changing the area between this read and the write-back.
    QJsonObject all = m_store.area(kContacts).toObject();
    all.insert(dvaId, contacts);
    m_store.setArea(kContacts, all);
}

// Hands out the next contact id from SimDealerIds without storing a contact.
QString SimContactBook::newContactId()
{
    return SimDealerIds(m_store).contact();
}

QString SimContactBook::templateOf(const QString &dvaId) const
{
    return m_store.area(kTemplates).toObject().value(dvaId).toString();
}

void SimContactBook::setTemplateOf(const QString &dvaId, const QString &text)
{
    std::lock_guard lock(m_store.mutex());
    QJsonObject all = m_store.area(kTemplates).toObject();
    all.insert(dvaId, text);
    m_store.setArea(kTemplates, all);
}

} // namespace sim
