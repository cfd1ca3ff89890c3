#include "ContactForm.h"

#include "core/DefaultsKeys.h"
#include "core/FileManger.h"
#include "core/UserContentBean.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>

namespace ContactForm {

QStringList titles()
{
    return {QStringLiteral("姓名"), QStringLiteral("手机"), QStringLiteral("微信")};
}

QString emptyPlaceholder()
{
    return QStringLiteral("无");
}

QString changeResultUnknownText()
{
    return QStringLiteral("结果未知,请在联系人列表中查看是否已修改");
}

QString newContactResultUnknownText()
{
    return QStringLiteral("结果未知,正在按服务器重新加载联系人列表");
}

QString check(const QString &name, const QString &mobile, const QString &weChat)
{
    if (name.size() >= 6)
        return QStringLiteral("联系人名称过长");
    if (!FileManger::isValidateMobile(mobile))
        return QStringLiteral("联系人电话格式不正确");
    if (weChat.size() >= 31)
        return QStringLiteral("微信号格式不正确");
    return QString();
}

QString rememberedContactsKey()
{
    const UserContentBeanPtr user = UserContentBean::getDate();
    return QStringLiteral("%1%2").arg(user ? user->UserName() : QString(),
                                      DefaultsKeys::RememberedContactsSuffix);
}

void forgetRemembered(const QString &dvlId)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString key = rememberedContactsKey();
    const QJsonArray remembered = defaults.arrayForKey(key);
    QJsonValue match(QJsonValue::Undefined);
    for (const QJsonValue &entry : remembered) {
        if (entry.toObject().value(QStringLiteral("linkmanid")).toVariant().toString() == dvlId) {
            match = entry;
            break;
        }
    }
    if (match.isUndefined())
        return;
    QJsonArray rest;
    for (const QJsonValue &entry : remembered) {
        if (entry != match)
            rest.append(entry);
    }
    defaults.setObject(rest, key);
}

} // namespace ContactForm
