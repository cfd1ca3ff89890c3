/*
 * Turns a raw request target into a service and route, picks the registered route, and runs a
 * fixed chain of checks before the handler. locate() must run first, because it fills
 * request.service and request.route, which find() and dispatch() read. dispatch() then decodes the
 * query and form pairs into the request, verifies the signature form the route names, looks up the
 * token for signed-in routes and checks the required parameters. The first step that fails returns
 * its refusal. Routes are only ever appended, so lookup order is registration order.
 */
#include "SimRouter.h"

#include "SimCodec.h"

namespace sim {

namespace {
// Searched from the end of the query, so the signature is whatever follows the last occurrence,
// and it must close the target.
const QByteArray kSignField = QByteArrayLiteral("&sign=");

// Accepts exactly 32 characters from 0-9 and A-F. Lowercase hex is refused, so the sign must match
// the md5Upper form byte for byte.
bool isUpperHex32(const QByteArray &text)
{
    if (text.size() != 32)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Refuses empty text, a leading '+', or anything toLongLong rejects. A leading '-' still passes,
// so negative timestamps are returned as they are.
std::optional<qint64> parseTimestamp(const QByteArray &raw)
{
    bool ok = false;
    const qint64 value = raw.toLongLong(&ok);
    if (!ok || raw.isEmpty() || raw.startsWith('+'))
        return std::nullopt;
    return value;
}

bool matches(const SimRoute &route, const QString &path)
{
    if (route.path.endsWith(QLatin1Char('*')))
        return path.startsWith(route.path.chopped(1));
    return route.path == path;
}

// Keeps the refusal text readable when the request line carried no method.
const char *methodText(const QByteArray &method)
{
    return method.isEmpty() ? "?" : method.constData();
}
} // namespace

// config and store are held by reference, so both must outlive the router.
SimRouter::SimRouter(const SimConfig &config, SimStore &store) : m_config(config), m_store(store) { }

void SimRouter::add(const SimRoute &route)
{
    m_routes.append(route);
}

void SimRouter::get(SimService service, const QString &path, SimSignature signature, SimAuth auth,
                    const QStringList &required, const SimHandler &handler)
{
    add(SimRoute{QByteArrayLiteral("GET"), service, path, signature, auth, required, handler});
}

void SimRouter::post(SimService service, const QString &path, SimSignature signature, SimAuth auth,
                     const QStringList &required, const SimHandler &handler)
{
    add(SimRoute{QByteArrayLiteral("POST"), service, path, signature, auth, required, handler});
}

// Root, and any value outside the switch, maps to "/".
QString SimRouter::basePath(SimService service)
{
    switch (service) {
    case SimService::Dealer:
        return QStringLiteral("/dealerapp/Pellinor/");
    case SimService::Catalogue:
        return QStringLiteral("/carbasicino/");
    case SimService::Root:
        break;
    }
    return QStringLiteral("/");
}

// Paths in registration order with duplicates kept. The method and service are not part of the
// key.
QStringList SimRouter::routeKeys() const
{
    QStringList keys;
    for (const SimRoute &route : m_routes)
        keys.append(route.path);
    return keys;
}

// Example: "/dealerapp/Pellinor/dadibasic/getcarlist.api?x=1" gives Dealer and
// "dadibasic/getcarlist.api", while "/pages/ad/" falls through to Root as "pages/ad". The query is
// cut off before percent-decoding, so an escaped '?' stays in the path. Returns false, leaving the
// request untouched, only when the path lacks a leading '/' or fails to decode.
bool SimRouter::locate(SimRequest &request) const
{
    const qsizetype q = request.target.indexOf('?');
    const QByteArray rawPath = q < 0 ? request.target : request.target.left(q);
    if (!rawPath.startsWith('/'))
        return false;
    const auto decoded = SimCodec::decodeText(rawPath, false);
    if (!decoded)
        return false;
    const QString path = *decoded;
    // Dealer and Catalogue bases are tried before the Root fallback, which takes any other path. A
    // Dealer or Catalogue route keeps a trailing '/', while a Root route loses one.
    for (const SimService service : {SimService::Dealer, SimService::Catalogue}) {
        const QString base = basePath(service);
        if (path.startsWith(base)) {
            request.service = service;
            request.route = path.mid(base.size());
            return true;
        }
    }
    request.service = SimService::Root;
    request.route = path.mid(1);
    if (request.route.endsWith(QLatin1Char('/')))
        request.route.chop(1);
    return true;
}

// Scans every route of the request's service. pathKnown turns true as soon as any path matches,
// even when the method differs, so dispatch() can tell an unsupported method from an unknown path.
// The first route that matches both path and method wins.
const SimRoute *SimRouter::find(const SimRequest &request, bool *pathKnown) const
{
    *pathKnown = false;
    for (const SimRoute &route : m_routes) {
        if (route.service != request.service || !matches(route, request.route))
            continue;
        *pathKnown = true;
        if (route.method == request.method)
            return &route;
    }
    return nullptr;
}

SimReply SimRouter::dispatch(SimRequest &request) const
{
    bool pathKnown = false;
    const SimRoute *route = find(request, &pathKnown);
    // pathKnown set by find() separates a known path with another method (BadMethod) from a path
    // no route covers (NotFound).
    if (!route) {
        if (pathKnown) {
            return SimReply::refuse(request.service,
                                    QStringLiteral("不支持的请求方式: %1 %2")
                                        .arg(QString::fromLatin1(methodText(request.method)), request.route),
                                    SimReply::BadMethod);
        }
        return SimReply::refuse(request.service, QStringLiteral("未知的接口: %1").arg(request.route),
                                SimReply::NotFound);
    }

    // Query pairs, decoded once; a broken escape is refused.
    const qsizetype q = request.target.indexOf('?');
    const QByteArray rawQueryText = q < 0 ? QByteArray() : request.target.mid(q + 1);
    // rawQuery keeps the undecoded pairs, which checkCatalogue() reads and checkDealerSigned()
    // trims. queryItems is cleared first so it holds only this target's pairs.
    request.rawQuery = SimCodec::splitPairs(rawQueryText);
    request.queryItems.clear();
    for (const auto &pair : request.rawQuery) {
        const auto key = SimCodec::decodeText(pair.first);
        const auto value = SimCodec::decodeText(pair.second);
        if (!key || !value) {
            return SimReply::refuse(request.service,
                                    QStringLiteral("参数编码错误: %1").arg(QString::fromLatin1(pair.first)),
                                    SimReply::BadRequest);
        }
        request.queryItems.append({*key, *value});
    }

    // Form body.
    if (request.method == "POST" && !request.contentType.startsWith("multipart/")) {
        if (!request.body.isEmpty() && !request.contentType.startsWith("application/x-www-form-urlencoded")) {
            return SimReply::refuse(
                request.service,
                QStringLiteral("表单类型错误: %1").arg(QString::fromLatin1(request.contentType)),
                SimReply::BadRequest);
        }
        for (const auto &pair : SimCodec::splitPairs(request.body)) {
            const auto key = SimCodec::decodeText(pair.first);
            const auto value = SimCodec::decodeText(pair.second);
            if (!key || !value) {
                return SimReply::refuse(
                    request.service, QStringLiteral("表单编码错误: %1").arg(QString::fromLatin1(pair.first)),
                    SimReply::BadRequest);
            }
            request.formItems.append({*key, *value});
        }
    }

    // The signature check runs before the token lookup because checkDealerSigned() is what copies
    // the token, timestamp and EquipmentNumber from the query into the request.
    SimReply refusal = checkSignature(*route, request);
    if (refusal.refused)
        return refusal;

    // Only SignedIn routes touch the store. A Stale token and every other non-valid state get
    // different messages, both through dealerStale().
    if (route->auth == SimAuth::SignedIn) {
        SimAccount account;
        const SimTokenState state = m_store.checkToken(request.token, &account);
        if (state != SimTokenState::Valid)
            return SimReply::dealerStale(state == SimTokenState::Stale
                                             ? QStringLiteral("登录已过期,请重新登录")
                                             : QStringLiteral("登录信息无效,请重新登录"));
        request.account = account;
    }

    // GET routes look in the query and every other method looks in the form. When
    // checkDealerSigned() has trimmed queryItems, the signature fields can no longer satisfy a
    // name here.
    for (const QString &name : route->required) {
        const bool present = route->method == "GET" ? request.hasQuery(name) : request.hasForm(name);
        if (!present)
            return SimReply::refuse(request.service, QStringLiteral("缺少参数: %1").arg(name),
                                    SimReply::BadRequest);
    }

    // The handler receives the request with service, route and decoded items filled in, plus
    // timestamp, token and account where the earlier steps set them.
    return route->handler(request);
}

SimReply SimRouter::checkSignature(const SimRoute &route, SimRequest &request) const
{
    // None skips verification. The three dealer forms share one check that differs only in the
    // fields that close the signed text.
    switch (route.signature) {
    case SimSignature::None:
        return SimReply();
    case SimSignature::Catalogue:
        return checkCatalogue(request);
    case SimSignature::Get:
    case SimSignature::Post:
    case SimSignature::Short:
        return checkDealerSigned(route, request);
    }
    return SimReply();
}

SimReply SimRouter::checkDealerSigned(const SimRoute &route, SimRequest &request) const
{
    const SimService service = request.service;
    const qsizetype q = request.target.indexOf('?');
    if (q < 0)
        return SimReply::refuse(service, QStringLiteral("缺少签名"), SimReply::BadSignature);
    const QByteArray query = request.target.mid(q); // with the leading "?"
    const qsizetype signAt = query.lastIndexOf(kSignField);
    if (signAt < 0)
        return SimReply::refuse(service, QStringLiteral("缺少签名"), SimReply::BadSignature);
    // The signed text runs from the '?' up to the last "&sign=", and the sign is the rest of the
    // target, so nothing may follow it.
    const QByteArray signedPart = query.left(signAt);
    const QByteArray sign = query.mid(signAt + kSignField.size());
    if (!isUpperHex32(sign))
        return SimReply::refuse(service, QStringLiteral("签名格式错误"), SimReply::BadSignature);

    // The fields that close the signed text, in order.
    const SimCodec::RawPairs pairs = SimCodec::splitPairs(signedPart.mid(1));
    QList<QByteArray> tail;
    if (route.signature == SimSignature::Short)
        tail = {"timestamp"};
    else
        tail = {"timestamp", "EquipmentNumber", "token"};
    if (pairs.size() < tail.size())
        return SimReply::refuse(service, QStringLiteral("签名字段缺失"), SimReply::BadSignature);
    // first indexes the timestamp pair. Post and Short allow no pairs before it, so their signed
    // text must begin "?timestamp=", while Get lets operation parameters come first. Example Get:
    // "?id=7&timestamp=5&EquipmentNumber=E&token=T" splits into 4 pairs, the tail has 3, so first
    // is 1.
    const qsizetype first = pairs.size() - tail.size();
    if (route.signature != SimSignature::Get && first != 0)
        return SimReply::refuse(service, QStringLiteral("签名字段多余"), SimReply::BadSignature);
    if (route.signature != SimSignature::Get && !signedPart.startsWith("?timestamp="))
        return SimReply::refuse(service, QStringLiteral("签名字段顺序错误"), SimReply::BadSignature);
    for (qsizetype i = 0; i < tail.size(); ++i) {
        if (pairs.at(first + i).first != tail.at(i))
            return SimReply::refuse(service, QStringLiteral("签名字段顺序错误"), SimReply::BadSignature);
    }

    // The key is appended to the signed text exactly as sent, leading '?' and raw escapes
    // included, and then hashed to uppercase hex for the comparison with the sign.
    const QByteArray expected = SimCodec::md5Upper(signedPart + m_config.apiSignKey.toUtf8());
    if (sign != expected)
        return SimReply::refuse(service, QStringLiteral("签名错误"), SimReply::BadSignature);

    // Parsed only after the hash matches, so a correctly signed but non-numeric timestamp is still
    // refused.
    const auto timestamp = parseTimestamp(pairs.at(first).second);
    if (!timestamp)
        return SimReply::refuse(service, QStringLiteral("时间戳错误"), SimReply::BadSignature);
    request.timestamp = *timestamp;

    if (route.signature != SimSignature::Short) {
        request.equipmentNumber = QString::fromUtf8(pairs.at(first + 1).second);
        const QByteArray rawToken = pairs.at(first + 2).second;
        if (!SimCodec::isFullyEscaped(rawToken))
            return SimReply::refuse(service, QStringLiteral("token未转义"), SimReply::BadSignature);
        const auto token = SimCodec::decodeText(rawToken, false);
        if (!token)
            return SimReply::refuse(service, QStringLiteral("token编码错误"), SimReply::BadSignature);
        request.token = *token;
    }

    // The signature fields are not parameters of the operation.
    if (request.queryItems.size() == pairs.size() + 1) {
        request.queryItems = request.queryItems.mid(0, first);
        request.rawQuery = request.rawQuery.mid(0, first);
    }
    return SimReply();
}

// Reads the undecoded pairs dispatch() stored. The query must be username, apiname, an optional
// value, then sign, and the user must be "dealerapp". The hash covers apiname, the optional value,
// the user and the key, joined without separators. With three pairs the value part is empty.
SimReply SimRouter::checkCatalogue(SimRequest &request) const
{
    const SimService service = request.service;
    const SimCodec::RawPairs &pairs = request.rawQuery;
    if (pairs.size() != 3 && pairs.size() != 4)
        return SimReply::refuse(service, QStringLiteral("参数个数错误"), SimReply::BadSignature);
    if (pairs.at(0).first != "username" || pairs.at(1).first != "apiname" || pairs.last().first != "sign") {
        return SimReply::refuse(service, QStringLiteral("参数顺序错误"), SimReply::BadSignature);
    }
    const QByteArray user = pairs.at(0).second;
    const QByteArray apiName = pairs.at(1).second;
    const QByteArray value = pairs.size() == 4 ? pairs.at(2).second : QByteArray();
    if (user != "dealerapp")
        return SimReply::refuse(service, QStringLiteral("未知的用户: %1").arg(QString::fromUtf8(user)),
                                SimReply::BadSignature);
    const QByteArray expected =
        SimCodec::md5Upper(apiName + value + user + m_config.carBasicSignKey.toUtf8());
    if (pairs.last().second != expected)
        return SimReply::refuse(service, QStringLiteral("签名错误"), SimReply::BadSignature);
    return SimReply();
}

} // namespace sim
