#pragma once

#include <QString>

// What the contact forms share: the row labels, the placeholder of an empty value, the checks
// on save, and the listing editor's remembered contacts that a saved contact leaves.
namespace ContactForm {

// Row labels, in row order: name, mobile, WeChat account.
QStringList titles();
// Shown (never stored) for a value the contact does not have.
QString emptyPlaceholder();

// Said after a save whose answer was lost (the service may have stored it), in the same turn as
// the contacts list is asked to load what the service holds: a change to a contact, said once
// the list has been asked, which the dealer then finds in the list; a new contact, said just
// before the list is asked (as the form leaves), which the list will show if the service stored
// it.
QString changeResultUnknownText();
QString newContactResultUnknownText();

// The message of the first broken rule, or a null text when all three pass: a name of fewer
// than 6 characters ("联系人名称过长"), a mobile number of exactly 11 characters beginning with
// "1" ("联系人电话格式不正确"), a WeChat account of fewer than 31 characters ("微信号格式不正确").
// Characters are UTF-16 units; an empty name or WeChat account passes.
QString check(const QString &name, const QString &mobile, const QString &weChat);

// The user-defaults key of the listing editor's remembered contacts of the signed-in user.
QString rememberedContactsKey();
// Removes the remembered entries of the contact with this id and stores the rest back; writes
// nothing when none matches.
void forgetRemembered(const QString &dvlId);

} // namespace ContactForm
