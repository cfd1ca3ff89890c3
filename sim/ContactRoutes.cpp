// The dealership's contacts (at most ten; added and changed by one operation) and its
// description template.

#include "SimContactBook.h"
#include "SimDealerCheck.h"
#include "SimRouter.h"
#include "SimRoutes.h"
#include "SimStore.h"

namespace sim {

namespace {

// Upper bound, in QString characters, for the description template; exactly 1000 is accepted and
// 1001 is refused.
constexpr int kMaxTemplateLength = 1000;

// Lists the contacts of the signed-in account's dealership. The DVAID query only has to pass the
// dealership check, while the list itself is read with request.account->dvaId. The reply's count
// is the array size.
SimReply contactList(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(request, {QStringLiteral("DVAID")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("DVAID"))))
        return *refusal;
    const QJsonArray contacts = SimContactBook(store).contactsOf(request.account->dvaId);
    return SimReply::dealerList(contacts, contacts.size());
}

// DVLId "0" adds a contact, any other id changes that contact. The checks are those of the
// contact form: a name of fewer than 6 characters, a mobile number of 11 characters
// beginning with "1", a WeChat account of fewer than 31 characters.
SimReply contactEdit(SimStore &store, SimRequest &request)
{
    // Each check returns either a refusal to send back as is or nothing, in which case the handler
    // goes on. The parameter check runs before the dealership check, and both run before any field
    // is looked at.
    if (auto refusal = SimDealerCheck::unknownParameters(
            request, {QStringLiteral("DVLId"), QStringLiteral("LinkmanMobile"), QStringLiteral("LinkmanName"),
                      QStringLiteral("WebChatCode"), QStringLiteral("DVAID")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("DVAID"))))
        return *refusal;
    const QString id = request.query(QStringLiteral("DVLId"));
    const QString name = request.query(QStringLiteral("LinkmanName"));
    const QString mobile = request.query(QStringLiteral("LinkmanMobile"));
    const QString weChat = request.query(QStringLiteral("WebChatCode"));
    if (name.size() >= 6)
        return SimReply::dealerRefuse(QStringLiteral("联系人名称过长"));
    // Checked by length and first character only: "13800000000" passes, while "23800000000" or a
    // 12-character number is refused.
    if (mobile.size() != 11 || !mobile.startsWith(QLatin1Char('1')))
        return SimReply::dealerRefuse(QStringLiteral("联系人电话格式不正确"));
    if (weChat.size() >= 31)
        return SimReply::dealerRefuse(QStringLiteral("微信号格式不正确"));

    SimContactBook book(store);
    // The lock spans reading the list, the kMaxContacts check, issuing the new id and writing the
    // list back, so two edits at once cannot both pass the limit or overwrite each other's change.
    std::lock_guard lock(store.mutex());
    const QString dvaId = request.account->dvaId;
    QJsonArray contacts = book.contactsOf(dvaId);
    QJsonObject contact{{QStringLiteral("LinkmanName"), name},
                        {QStringLiteral("LinkmanMobile"), mobile},
                        {QStringLiteral("WebChatCode"), weChat}};
    if (id == QLatin1String("0")) {
        // Adding is refused once the list already holds kMaxContacts entries; the refusal message
        // names the limit.
        if (contacts.size() >= SimContactBook::kMaxContacts)
            return SimReply::dealerRefuse(
                QStringLiteral("联系人不得多于%1个").arg(SimContactBook::kMaxContacts));
        contact.insert(QStringLiteral("DVLId"), book.newContactId());
        contacts.append(contact);
    } else {
        qsizetype at = -1;
        // The loop does not stop at a match, so if two entries share an id, the last one is
        // replaced.
        for (qsizetype i = 0; i < contacts.size(); ++i) {
            if (contacts.at(i).toObject().value(QStringLiteral("DVLId")).toString() == id)
                at = i;
        }
        if (at < 0)
            return SimReply::dealerRefuse(QStringLiteral("联系人不存在: %1").arg(id));
        // The changed contact keeps its id and its position in the list; only the name, mobile and
        // WeChat fields are replaced.
        contact.insert(QStringLiteral("DVLId"), id);
        contacts[at] = contact;
    }
    book.setContactsOf(dvaId, contacts);
    // Answers with the contact's DVLId: the newly issued one when adding, the given one when
    // changing.
    return SimReply::dealerOk(contact.value(QStringLiteral("DVLId")));
}

// Returns the stored description template of the signed-in account's dealership.
SimReply templateGet(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(request, {QStringLiteral("DVAID")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("DVAID"))))
        return *refusal;
    return SimReply::dealerOk(SimContactBook(store).templateOf(request.account->dvaId));
}

// Unlike the other routes, takes a POST form with lowercase dvaid and destpl. The dealership check
// reads dvaid from the form, and the saved text is echoed back in the reply.
SimReply templateSave(SimStore &store, SimRequest &request)
{
    if (auto refusal =
            SimDealerCheck::unknownParameters(request, {QStringLiteral("dvaid"), QStringLiteral("destpl")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.form(QStringLiteral("dvaid"))))
        return *refusal;
    const QString text = request.form(QStringLiteral("destpl"));
    if (text.size() > kMaxTemplateLength)
        return SimReply::dealerRefuse(QStringLiteral("模板内容不能超过%1字").arg(kMaxTemplateLength));
    SimContactBook(store).setTemplateOf(request.account->dvaId, text);
    return SimReply::dealerOk(text);
}

} // namespace

void registerContactRoutes(SimRouter &router, SimStore &store)
{
    // Seeding happens once here, before the routes are registered, so it runs before any of these
    // handlers can be called.
    SimContactBook(store).ensureSeeded();
    const SimService dealer = SimService::Dealer;
    router.get(dealer, QStringLiteral("linkman/getlist.api"), SimSignature::Get, SimAuth::SignedIn,
               {QStringLiteral("DVAID")},
               [&store](SimRequest &request) { return contactList(store, request); });
    router.get(dealer, QStringLiteral("linkman/edit.api"), SimSignature::Get, SimAuth::SignedIn,
               {QStringLiteral("DVLId"), QStringLiteral("LinkmanMobile"), QStringLiteral("LinkmanName"),
                QStringLiteral("WebChatCode"), QStringLiteral("DVAID")},
               [&store](SimRequest &request) { return contactEdit(store, request); });
    router.get(dealer, QStringLiteral("dadibasic/getdestpl.api"), SimSignature::Get, SimAuth::SignedIn,
               {QStringLiteral("DVAID")},
               [&store](SimRequest &request) { return templateGet(store, request); });
    router.post(dealer, QStringLiteral("dadibasic/savedestpl.api"), SimSignature::Post, SimAuth::SignedIn,
                {QStringLiteral("dvaid"), QStringLiteral("destpl")},
                [&store](SimRequest &request) { return templateSave(store, request); });
}

} // namespace sim
