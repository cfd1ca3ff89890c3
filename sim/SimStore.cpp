/*
 * Holds the simulated service's state in memory behind one recursive mutex: seeded accounts,
 * reference data and the catalogue, plus tokens, photos, JSON areas and id sequences. When a data
 * file is configured, load() fills areas, sequences and photos from it and keeps the database, and
 * each later setArea, nextId and addPhoto writes through to it at once. beginBatch/endBatch group
 * those writes into one transaction, and save() closes any open batch. Values handed out pass
 * through resolve(), which turns "{base}" prefixes into the public base set by the server, so
 * setPublicBase should come before addresses are read.
 */
#include "SimStore.h"

#include "SimCodec.h"
#include "SimDatabase.h"
#include "SimSeed.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUuid>

#include <cstdio>

namespace sim {

namespace {
const QString kBasePlaceholder = QStringLiteral("{base}");

QJsonValue resolve(const QJsonValue &value, const QString &base)
{
    if (value.isString()) {
        const QString text = value.toString();
        if (text.startsWith(kBasePlaceholder))
            return base + text.mid(kBasePlaceholder.size());
        return value;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = resolve(it.value(), base);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array[i] = resolve(array.at(i), base);
        return array;
    }
    return value;
}

} // namespace

SimStore::SimStore(const SimConfig &config) : m_config(config)
{
    seed();
}

SimStore::~SimStore() = default;

void SimStore::seed()
{
    m_accounts = SimSeed::accounts();
    m_cities = SimSeed::cities();
    m_advertisement = SimSeed::advertisement(now());
    m_version = SimSeed::versionInfo();
    const SimSeed::Catalogue catalogue = SimSeed::catalogue();
    m_brandGroups = catalogue.brandGroups;
    m_series = catalogue.seriesByBrand;
    m_models = catalogue.modelsBySeries;
    m_modelIndex = catalogue.modelIndex;
}

bool SimStore::load(QString *error)
{
    std::lock_guard lock(m_mutex);
    // Returns true when there is no data file, and also on a second call once a database is held,
    // so calling load twice does not read the rows again.
    if (m_config.dataFile.isEmpty() || m_db)
        return true;
    auto db = std::make_unique<SimDatabase>();
    QString message;
    if (!db->open(m_config.dataFile, &message)) {
        if (error)
            *error = QStringLiteral("cannot use %1 as the data file: %2").arg(m_config.dataFile, message);
        return false;
    }
    QString readError;
    const auto areas = db->areas(&readError);
    const auto sequences = db->sequences(&readError);
    const auto photos = db->photos(&readError);
    // One shared error string covers all three reads, so a failure in any of them fails the whole
    // load.
    if (!readError.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(m_config.dataFile, readError);
        return false;
    }
    for (const auto &[name, json] : areas) {
        // Each area is kept as a one-element array, so that any JSON value fits.
        const QJsonArray wrapper = QJsonDocument::fromJson(json).array();
        // Rows that do not decode to exactly one element are skipped, and their areas stay
        // undefined.
        if (wrapper.size() == 1)
            m_areas.insert(name, wrapper.first());
    }
    for (const auto &[name, value] : sequences)
        m_sequences.insert(name, value);
    for (const auto &[name, bytes] : photos)
        m_photos.insert(name, bytes);
    // The database is kept only after every read has succeeded, so after a failed load the later
    // writes stay in memory.
    m_db = std::move(db);
    return true;
}

bool SimStore::save(QString *error)
{
    std::lock_guard lock(m_mutex);
    if (!m_db || m_batchDepth == 0)
        return true;
    // Resetting the depth means an outstanding endBatch will later find zero and commit nothing
    // more.
    m_batchDepth = 0;
    return m_db->commit(error);
}

void SimStore::beginBatch()
{
    std::lock_guard lock(m_mutex);
    // Only the outermost begin opens a transaction. With depth going 0→1→2, just the first call
    // reaches the database.
    if (m_batchDepth++ == 0 && m_db) {
        QString error;
        report(m_db->begin(&error), error);
    }
}

void SimStore::endBatch()
{
    std::lock_guard lock(m_mutex);
    // The depth is checked before decrementing, so an unmatched endBatch does nothing. Only the
    // step from 1 to 0 commits.
    if (m_batchDepth > 0 && --m_batchDepth == 0 && m_db) {
        QString error;
        report(m_db->commit(&error), error);
    }
}

void SimStore::report(bool ok, const QString &error) const
{
    // Failures are only printed, so callers carry on with the in-memory change already made.
    if (!ok)
        std::fprintf(stderr, "morvaline-sim: data file %s: %s\n", qPrintable(m_config.dataFile),
                     qPrintable(error));
}

QList<SimAccount> SimStore::accounts() const
{
    std::lock_guard lock(m_mutex);
    QList<SimAccount> list;
    // Iterating by value gives each returned account its own resolved copy, and the stored
    // contents keep their placeholders.
    for (SimAccount account : m_accounts) {
        account.accountContent = resolve(account.accountContent, m_publicBase).toObject();
        account.userContent = resolve(account.userContent, m_publicBase).toObject();
        list.append(account);
    }
    return list;
}

std::optional<SimAccount> SimStore::accountByUserName(const QString &userName) const
{
    // Goes through accounts(), so the match comes back with its addresses already resolved. The
    // first match in seed order wins.
    for (const SimAccount &account : accounts()) {
        if (account.userName == userName)
            return account;
    }
    return std::nullopt;
}

std::optional<SimAccount> SimStore::accountByUserId(const QString &userId) const
{
    for (const SimAccount &account : accounts()) {
        if (account.userId == userId)
            return account;
    }
    return std::nullopt;
}

std::optional<SimAccount> SimStore::accountByDvaId(const QString &dvaId) const
{
    for (const SimAccount &account : accounts()) {
        if (account.dvaId == dvaId)
            return account;
    }
    return std::nullopt;
}

QString SimStore::issueToken(const QString &userId)
{
    std::lock_guard lock(m_mutex);
    // 16 random bytes in Base64: 24 characters, always ending in "==", often holding "+" or
    // "/", so a sender that does not escape the token is caught.
    QByteArray bytes(16, '\0');
    // Four 32-bit random words fill the 16 bytes exactly.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    const QString token = QString::fromLatin1(bytes.toBase64());
    // Expiry is an absolute time in seconds on the service clock. With a lifetime of 3600 and an
    // issue time of 1000, expiresAt is 4600.
    m_tokens.insert(token, Token{userId, now().toSecsSinceEpoch() + m_config.tokenLifetimeSeconds, false});
    return token;
}

SimTokenState SimStore::checkToken(const QString &token, SimAccount *account) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_tokens.constFind(token);
    // Checked in this order: an unknown token, then a stale one, then one whose owner is gone.
    if (token.isEmpty() || it == m_tokens.cend())
        return SimTokenState::Unknown;
    // The comparison is ">=", so in the example above the token is already stale at second 4600.
    if (it->expired || now().toSecsSinceEpoch() >= it->expiresAt)
        return SimTokenState::Stale;
    // This re-locks the same mutex through accounts(), which works only because the mutex is
    // recursive.
    const auto owner = accountByUserId(it->userId);
    if (!owner)
        return SimTokenState::Unknown;
    if (account)
        *account = *owner;
    return SimTokenState::Valid;
}

void SimStore::expireAllTokens()
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_tokens.begin(); it != m_tokens.end(); ++it)
        it->expired = true;
}

QJsonArray SimStore::cities() const
{
    std::lock_guard lock(m_mutex);
    return m_cities;
}

QJsonObject SimStore::advertisement() const
{
    std::lock_guard lock(m_mutex);
    return resolve(m_advertisement, m_publicBase).toObject();
}

QJsonObject SimStore::versionInfo() const
{
    std::lock_guard lock(m_mutex);
    return resolve(m_version, m_publicBase).toObject();
}

void SimStore::setVersionInfo(const QJsonObject &ios)
{
    std::lock_guard lock(m_mutex);
    // Stored as given. Placeholders in it are still resolved each time versionInfo() reads it.
    m_version = ios;
}

QJsonArray SimStore::brandGroups() const
{
    std::lock_guard lock(m_mutex);
    return m_brandGroups;
}

std::optional<QJsonArray> SimStore::seriesGroups(const QString &brandId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_series.constFind(brandId);
    if (it == m_series.cend())
        return std::nullopt;
    return *it;
}

std::optional<QJsonArray> SimStore::models(const QString &seriesId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_models.constFind(seriesId);
    if (it == m_models.cend())
        return std::nullopt;
    return *it;
}

std::optional<QJsonObject> SimStore::modelById(const QString &carId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_modelIndex.constFind(carId);
    if (it == m_modelIndex.cend())
        return std::nullopt;
    return *it;
}

std::optional<QJsonObject> SimStore::cityById(const QString &cityId) const
{
    std::lock_guard lock(m_mutex);
    // Linear search through every province's "citys" list. The match is copied and given its
    // province's pid and pname.
    for (const QJsonValue province : m_cities) {
        const QJsonObject p = province.toObject();
        for (const QJsonValue city : p.value(QStringLiteral("citys")).toArray()) {
            const QJsonObject c = city.toObject();
            if (c.value(QStringLiteral("city_Id")).toString() == cityId) {
                QJsonObject found = c;
                found.insert(QStringLiteral("pid"), p.value(QStringLiteral("pid")));
                found.insert(QStringLiteral("pname"), p.value(QStringLiteral("pname")));
                return found;
            }
        }
    }
    return std::nullopt;
}

SimPhoto SimStore::addPhoto(const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    SimPhoto photo;
    // The UUID's 32 upper-case hex digits plus ".jpg" give a name that also works as the photo's
    // URL path segment.
    photo.name = QUuid::createUuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".jpg");
    photo.md5 = QString::fromLatin1(SimCodec::md5Upper(bytes));
    // Kept in memory first, so the photo can be served even if the database write fails.
    m_photos.insert(photo.name, bytes);
    if (m_db) {
        QString error;
        report(m_db->putPhoto(photo.name, bytes, &error), error);
    }
    return photo;
}

std::optional<QByteArray> SimStore::photo(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_photos.constFind(name);
    if (it == m_photos.cend())
        return std::nullopt;
    return *it;
}

QString SimStore::photoUrl(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    return m_publicBase + QStringLiteral("/photos/") + name;
}

void SimStore::setPublicBase(const QString &base)
{
    std::lock_guard lock(m_mutex);
    m_publicBase = base;
}

QString SimStore::publicBase() const
{
    std::lock_guard lock(m_mutex);
    return m_publicBase;
}

QJsonValue SimStore::area(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    // Returns Undefined, not Null, for an unknown name, which lets route files tell "never seeded"
    // apart from a stored null.
    return m_areas.value(name, QJsonValue(QJsonValue::Undefined));
}

void SimStore::setArea(const QString &name, const QJsonValue &value)
{
    std::lock_guard lock(m_mutex);
    m_areas.insert(name, value);
    if (m_db) {
        QString error;
        // Wrapped in a one-element array, the same shape that load() unwraps, so any JSON value
        // can be written as a document.
        report(m_db->putArea(name, QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact), &error),
               error);
    }
}

qint64 SimStore::nextId(const QString &sequence)
{
    std::lock_guard lock(m_mutex);
    // A missing sequence counts from 0, so the first call for a new name returns 1.
    const qint64 id = m_sequences.value(sequence, 0) + 1;
    m_sequences.insert(sequence, id);
    if (m_db) {
        QString error;
        report(m_db->putSequence(sequence, id, &error), error);
    }
    return id;
}

QDateTime SimStore::now() const
{
    // The configured offset shifts every time the store uses, including token expiry and the
    // advertisement seed.
    return QDateTime::currentDateTime().addSecs(m_config.serverClockOffsetSeconds);
}

} // namespace sim
