/*
 * Looks up request parameters by a linear scan of the router's pair lists, so when a name repeats,
 * the first pair wins. Absent values read as empty strings, nullptr or nullopt. Callers that must
 * tell an absent value from an empty one use the has* methods.
 */
#include "SimRequest.h"

namespace sim {

namespace {
// Returns a pointer into `pairs`; it stays valid only while that list is unchanged.
template<typename Pairs>
const QString *findValue(const Pairs &pairs, const QString &name)
{
    for (const auto &pair : pairs) {
        if (pair.first == name)
            return &pair.second;
    }
    return nullptr;
}
} // namespace

bool SimRequest::hasQuery(const QString &name) const
{
    return findValue(queryItems, name) != nullptr;
}

QString SimRequest::query(const QString &name) const
{
    const QString *value = findValue(queryItems, name);
    return value ? *value : QString();
}

// Compares against the name's UTF-8 bytes and returns the value still percent-escaped, as sent.
std::optional<QByteArray> SimRequest::rawQueryValue(const QString &name) const
{
    const QByteArray key = name.toUtf8();
    for (const auto &pair : rawQuery) {
        if (pair.first == key)
            return pair.second;
    }
    return std::nullopt;
}

bool SimRequest::hasForm(const QString &name) const
{
    return findValue(formItems, name) != nullptr;
}

QString SimRequest::form(const QString &name) const
{
    const QString *value = findValue(formItems, name);
    return value ? *value : QString();
}

const SimUpload *SimRequest::upload(const QString &name) const
{
    for (const SimUpload &item : uploads) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

// Checks queryItems for GET and formItems for every other method, so a POST's signature query is
// never reported. A repeated unknown name is listed once per occurrence.
QStringList SimRequest::unknownParameters(const QStringList &known) const
{
    QStringList unknown;
    const auto &items = method == "GET" ? queryItems : formItems;
    for (const auto &pair : items) {
        if (!known.contains(pair.first))
            unknown.append(pair.first);
    }
    return unknown;
}

} // namespace sim
