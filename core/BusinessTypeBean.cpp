#include "core/BusinessTypeBean.h"

#include "core/EntityHelper.h"
#include "core/RecordKinds.h"

#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <QLocale>

MORVALINE_RECORD_IMPL(BusinessTypeBean, BaseBean, BUSINESSTYPEBEAN_FIELDS)

namespace {
struct LastSeenKey
{
    int bid;
    const char *key;
};

constexpr LastSeenKey kLastSeenKeys[] = {
    {1, "BUYCARTime"}, {2, "SellCarTime"},  {3, "ZhiHuanTime"},     {4, "PingGuTime"},       {6, "dijiaTime"},
    {7, "YuyueTime"},  {100, "QiugouTime"}, {101, "ErshoucheTime"}, {102, "huanxincheTime"},
};
} // namespace

int BusinessTypeBean::bidValue() const
{
    return recordIntValue(BId());
}

int BusinessTypeBean::btypeValue() const
{
    return recordIntValue(BType());
}

bool BusinessTypeBean::haveNewBusiness() const
{
    const QString key = lastSeenKey(bidValue());
    if (key.isNull())
        return false;
    return DateStrInterval(lastSeenTime(bidValue()), BTime()) < 0;
}

QString BusinessTypeBean::lastSeenKey(int bid)
{
    for (const LastSeenKey &k : kLastSeenKeys) {
        if (k.bid == bid)
            return QString::fromLatin1(k.key);
    }
    return QString();
}

QStringList BusinessTypeBean::lastSeenKeys()
{
    QStringList keys;
    for (const LastSeenKey &k : kLastSeenKeys)
        keys.append(QString::fromLatin1(k.key));
    return keys;
}

QString BusinessTypeBean::lastSeenTime(int bid)
{
    const QString key = lastSeenKey(bid);
    if (key.isNull())
        return QString();
    return UserDefaults::standardUserDefaults().stringForKey(key);
}

bool BusinessTypeBean::noteSeen(int bid, const QString &time)
{
    const QString key = lastSeenKey(bid);
    if (key.isNull() || IsEmptyValue(time))
        return false;
    if (!(DateStrInterval(time, lastSeenTime(bid)) > 0))
        return false;
    UserDefaults::standardUserDefaults().setString(time, key);
    return true;
}

bool BusinessTypeBean::noteSeenNow(int bid)
{
    const QString now = QLocale(QLocale::English, QLocale::UnitedStates)
                            .toString(Clock::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
    return noteSeen(bid, now);
}
