#pragma once

#include "SimConfig.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace sim {

class SimDatabase;

// One dealer account of the service: what the sign-in reply hands out, plus its credentials.
struct SimAccount
{
    QString userName;
    QString password;
    QString userId; // UserContent.UserId
    QString dvaId; // AccountContent.DVAId, the DVAID parameter of most requests
    QJsonObject userContent; // sign-in reply part "UserContent"
    QJsonObject accountContent; // sign-in reply part "AccountContent" (with MemberType, StoreUrl)
    QJsonArray business; // sign-in reply part "Business"
    QJsonObject resource; // sign-in reply part "Resource": ResourceId -> 0/1
};

enum class SimTokenState { Valid, Stale, Unknown };

struct SimPhoto
{
    QString name; // PictureName
    QString md5; // PictureMd5 (32 upper-case hex digits of the bytes)
};

// The service's data: accounts, tokens, reference data (cities, catalogue, advertisement,
// version), uploaded photos, and free-form JSON "areas" that route files own.
//
// Thread-safety: every method locks the store's recursive mutex, so single calls are safe from
// the server's worker threads and the test thread. For a read-modify-write of an area, hold
// the lock across it:
//     std::lock_guard lock(store.mutex());
//     QJsonObject listings = store.area("listings").toObject();
//     ...; store.setArea("listings", listings);
//
// Areas: a route file keeps its records as one JSON value under its own area name (for example
// "listings", "leads", "contacts", "templates"). Seed an area in your register function when it
// is still undefined (it is loaded from the data file first, when there is one). setArea(),
// nextId() and addPhoto() write to the data file (SQLite) at once when one is configured.
class SimStore
{
public:
    explicit SimStore(const SimConfig &config);
    ~SimStore();

    std::recursive_mutex &mutex() const { return m_mutex; }
    const SimConfig &config() const { return m_config; }

    // Opens the data file when one is configured (a missing file is created) and reads the
    // areas, sequences and photos kept there. False with a message when the file cannot be
    // opened or is not a data file of this service.
    bool load(QString *error = nullptr);
    // Every change is written when it is made; this ends an open batch. True without a file.
    bool save(QString *error = nullptr);
    // Changes between these two are written in one transaction. Batches nest.
    void beginBatch();
    void endBatch();

    // --- accounts (seeded: "demo" and "demo2", password "demo1234") ---
    QList<SimAccount> accounts() const;
    std::optional<SimAccount> accountByUserName(const QString &userName) const;
    std::optional<SimAccount> accountByUserId(const QString &userId) const;
    std::optional<SimAccount> accountByDvaId(const QString &dvaId) const;

    // --- tokens (kept in memory only: a restarted service knows none) ---
    QString issueToken(const QString &userId);
    SimTokenState checkToken(const QString &token, SimAccount *account = nullptr) const;
    void expireAllTokens();

    // --- reference data ---
    QJsonArray cities() const; // provinces {pid, pname, citys:[{city_Id, city_Name}]}
    QJsonObject advertisement() const; // {PicUrl, adTitle, img_iphone_1, img_iphone_2, startDate, endDate}
    QJsonObject versionInfo() const; // the "ios" object {Url, Description, MinVer, MaxVer}
    void setVersionInfo(const QJsonObject &ios);
    QJsonArray brandGroups() const; // [{GroupName, Value:[{bs_Id, bs_Name}]}]
    std::optional<QJsonArray>
    seriesGroups(const QString &brandId) const; // [{BrandName, SerialDetail:[{SerialID, SerialName}]}]
    std::optional<QJsonArray> models(const QString &seriesId) const; // [{car_Id, car_Name, car_YearType}]
    // A model with its series and brand: {car_Id, car_Name, car_YearType, SerialID, SerialName,
    // bs_Id, bs_Name}; nothing for an unknown id.
    std::optional<QJsonObject> modelById(const QString &carId) const;
    // A city by id: {city_Id, city_Name, pid, pname}; nothing for an unknown id.
    std::optional<QJsonObject> cityById(const QString &cityId) const;

    // --- photos ---
    SimPhoto addPhoto(const QByteArray &bytes);
    std::optional<QByteArray> photo(const QString &name) const;
    // Absolute address of a stored photo, served by the service ("<publicBase>/photos/<name>").
    QString photoUrl(const QString &name) const;

    // "http://127.0.0.1:PORT", set by the server when it starts; addresses in replies use it.
    void setPublicBase(const QString &base);
    QString publicBase() const;

    // --- extension areas ---
    QJsonValue area(const QString &name) const; // undefined when never set
    void setArea(const QString &name, const QJsonValue &value);
    qint64 nextId(const QString &sequence); // 1, 2, 3 ... per sequence, persisted

    // The service's clock (machine clock plus the configured offset).
    QDateTime now() const;

private:
    void seed();
    void report(bool ok, const QString &error) const;

    SimConfig m_config;
    mutable std::recursive_mutex m_mutex;
    QList<SimAccount> m_accounts;
    struct Token
    {
        QString userId;
        qint64 expiresAt = 0;
        bool expired = false;
    };
    QHash<QString, Token> m_tokens;
    QJsonArray m_cities;
    QJsonObject m_advertisement;
    QJsonObject m_version;
    QJsonArray m_brandGroups;
    QHash<QString, QJsonArray> m_series; // brand id -> series groups
    QHash<QString, QJsonArray> m_models; // series id -> models
    QHash<QString, QJsonObject> m_modelIndex; // model id -> model with series and brand
    QHash<QString, QByteArray> m_photos; // name -> bytes (mirrored into the photo folder)
    QString m_publicBase;
    QMap<QString, QJsonValue> m_areas;
    QMap<QString, qint64> m_sequences;
    int m_batchDepth = 0;
    std::unique_ptr<SimDatabase> m_db;
};

} // namespace sim
