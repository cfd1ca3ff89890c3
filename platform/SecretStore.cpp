#include "SecretStore.h"

#include "Folders.h"
#include "MainQueue.h"
#include "SafeFile.h"
#include "Settings.h"
#include "UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {
const QString kService = QStringLiteral("Morvaline");
const QString kFileName = QStringLiteral("secrets.json");

enum class Mode { Auto, File, Keyring };

Mode modeFromEnvironment()
{
    const QString v = Settings::secretBackend();
    if (v == QLatin1String("file"))
        return Mode::File;
    if (v == QLatin1String("keyring"))
        return Mode::Keyring;
    return Mode::Auto;
}

} // namespace

struct SecretStore::Private
{
    Mode mode = Mode::Auto;
    SecretStore::Backend backend = SecretStore::File;
    mutable QMutex fileMutex;

    QString filePath() const { return Folders::dataRoot() + QLatin1Char('/') + kFileName; }

    // File backend (fileMutex held by callers).
    bool readFile(QJsonObject *out, QString *error) const
    {
        QFile file(filePath());
        if (!file.exists()) {
            *out = QJsonObject();
            return true;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &pe);
        if (!doc.isObject()) {
            *error = QStringLiteral("the secret file is not readable: ") + pe.errorString();
            return false;
        }
        *out = doc.object();
        return true;
    }

    bool writeFile(const QJsonObject &values, QString *error) const
    {
        Folders::dataRoot(); // made 0700
        return SafeFile::write(filePath(), QJsonDocument(values).toJson(QJsonDocument::Compact),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner, error);
    }

    bool fileRead(const QString &key, QString *value, QString *error) const
    {
        QMutexLocker lock(&fileMutex);
        QJsonObject values;
        if (!readFile(&values, error))
            return false;
        const auto it = values.constFind(key);
        *value = (it == values.constEnd() || !it->isString()) ? QString() : it->toString();
        return true;
    }

    bool fileWrite(const QString &key, const std::optional<QString> &value, QString *error) const
    {
        QMutexLocker lock(&fileMutex);
        QJsonObject values;
        if (!readFile(&values, error)) {
            // An unreadable file is kept aside rather than lost.
            const QString aside = filePath() + QStringLiteral(".unreadable");
            QFile::remove(aside);
            QFile::rename(filePath(), aside);
            qWarning("SecretStore: the secret file was unreadable and was kept as %s", qPrintable(aside));
            values = QJsonObject();
        }
        if (value.has_value())
            values.insert(key, *value);
        else
            values.remove(key);
        return writeFile(values, error);
    }
};

SecretStore *SecretStore::instance()
{
    static SecretStore *store = new SecretStore();
    return store;
}

SecretStore::SecretStore(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    resetBackend();
}

SecretStore::~SecretStore() = default;

void SecretStore::resetBackend()
{
    d->mode = modeFromEnvironment();
    switch (d->mode) {
    case Mode::File:
        d->backend = File;
        break;
    case Mode::Keyring:
        d->backend = Keyring;
        break;
    case Mode::Auto:
        d->backend = Settings::hasSessionBus() ? Keyring : File;
        break;
    }
}

void SecretStore::forceBackend(Backend backend)
{
    d->mode = backend == File ? Mode::File : Mode::Keyring;
    d->backend = backend;
}

SecretStore::Backend SecretStore::backend() const
{
    return d->backend;
}

QString SecretStore::filePath() const
{
    return d->filePath();
}

namespace {
bool keyringUnavailable(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError || error == QKeychain::AccessDenied;
}
} // namespace

void SecretStore::readSecret(const QString &key, const MainQueue::Guard &guard, ReadCallback callback)
{
    if (d->backend == File) {
        QString value, error;
        const bool ok = d->fileRead(key, &value, &error);
        MainQueue::post(guard, [callback, ok, value, error] {
            if (callback)
                callback(ok, value, error);
        });
        return;
    }
    auto *job = new QKeychain::ReadPasswordJob(kService, this);
    job->setKey(key);
    job->setAutoDelete(true);
    connect(job, &QKeychain::Job::finished, this, [this, job, key, guard, callback](QKeychain::Job *) {
        const QKeychain::Error err = job->error();
        if (err == QKeychain::NoError) {
            const QString value = job->textData();
            MainQueue::post(guard, [callback, value] {
                if (callback)
                    callback(true, value, QString());
            });
        } else if (err == QKeychain::EntryNotFound) {
            MainQueue::post(guard, [callback] {
                if (callback)
                    callback(true, QString(), QString());
            });
        } else if (d->mode == Mode::Auto && keyringUnavailable(err)) {
            qWarning("SecretStore: the keyring is not available (%s); secrets are kept in a private file",
                     qPrintable(job->errorString()));
            d->backend = File;
            Q_EMIT backendChanged(File);
            readSecret(key, guard, callback);
        } else {
            const QString message = job->errorString();
            MainQueue::post(guard, [callback, message] {
                if (callback)
                    callback(false, QString(), message);
            });
        }
    });
    job->start();
}

void SecretStore::writeSecret(const QString &key, const QString &value, const MainQueue::Guard &guard,
                              WriteCallback callback)
{
    if (d->backend == File) {
        QString error;
        const bool ok = d->fileWrite(key, value, &error);
        MainQueue::post(guard, [callback, ok, error] {
            if (callback)
                callback(ok, error);
        });
        return;
    }
    auto *job = new QKeychain::WritePasswordJob(kService, this);
    job->setKey(key);
    job->setTextData(value);
    job->setAutoDelete(true);
    connect(job, &QKeychain::Job::finished, this, [this, job, key, value, guard, callback](QKeychain::Job *) {
        const QKeychain::Error err = job->error();
        if (err == QKeychain::NoError) {
            MainQueue::post(guard, [callback] {
                if (callback)
                    callback(true, QString());
            });
        } else if (d->mode == Mode::Auto && keyringUnavailable(err)) {
            qWarning("SecretStore: the keyring is not available (%s); secrets are kept in a private file",
                     qPrintable(job->errorString()));
            d->backend = File;
            Q_EMIT backendChanged(File);
            writeSecret(key, value, guard, callback);
        } else {
            const QString message = job->errorString();
            MainQueue::post(guard, [callback, message] {
                if (callback)
                    callback(false, message);
            });
        }
    });
    job->start();
}

void SecretStore::deleteSecret(const QString &key, const MainQueue::Guard &guard, WriteCallback callback)
{
    if (d->backend == File) {
        QString error;
        const bool ok = d->fileWrite(key, std::nullopt, &error);
        MainQueue::post(guard, [callback, ok, error] {
            if (callback)
                callback(ok, error);
        });
        return;
    }
    auto *job = new QKeychain::DeletePasswordJob(kService, this);
    job->setKey(key);
    job->setAutoDelete(true);
    connect(job, &QKeychain::Job::finished, this, [this, job, key, guard, callback](QKeychain::Job *) {
        const QKeychain::Error err = job->error();
        if (err == QKeychain::NoError || err == QKeychain::EntryNotFound) {
            MainQueue::post(guard, [callback] {
                if (callback)
                    callback(true, QString());
            });
        } else if (d->mode == Mode::Auto && keyringUnavailable(err)) {
            d->backend = File;
            Q_EMIT backendChanged(File);
            deleteSecret(key, guard, callback);
        } else {
            const QString message = job->errorString();
            MainQueue::post(guard, [callback, message] {
                if (callback)
                    callback(false, message);
            });
        }
    });
    job->start();
}

std::optional<QString> SecretStore::readSecretNow(const QString &key) const
{
    if (d->backend != File)
        return std::nullopt;
    QString value, error;
    if (!d->fileRead(key, &value, &error))
        return std::nullopt;
    return value;
}

namespace {
// Reads the keys one after another; `done` gets the values found (missing ones null).
void readAll(SecretStore *store, QStringList keys, QObject *context,
             std::shared_ptr<QHash<QString, QString>> found, std::function<void(bool ok)> done)
{
    if (keys.isEmpty()) {
        done(true);
        return;
    }
    const QString key = keys.takeFirst();
    store->readSecret(key, context, [=](bool ok, const QString &value, const QString &) {
        if (!ok) {
            done(false);
            return;
        }
        if (!value.isNull())
            found->insert(key, value);
        readAll(store, keys, context, found, done);
    });
}

void writeAll(SecretStore *store, QList<QPair<QString, QString>> items, QObject *context,
              std::function<void(bool ok)> done)
{
    if (items.isEmpty()) {
        done(true);
        return;
    }
    const auto item = items.takeFirst();
    store->writeSecret(item.first, item.second, context, [=](bool ok, const QString &error) {
        if (!ok) {
            qWarning("SecretStore: %s could not be stored: %s", qPrintable(item.first), qPrintable(error));
            done(false);
            return;
        }
        writeAll(store, items, context, done);
    });
}
} // namespace

void SecretStore::moveFromUserDefaults(const QStringList &keys, QObject *context,
                                       std::function<void(bool moved)> callback)
{
    const MainQueue::Guard guard(context);
    auto finish = [guard, callback](bool moved) {
        if (callback)
            MainQueue::post(guard, [callback, moved] { callback(moved); });
    };
    auto removeFromDefaults = [keys] {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        bool changed = false;
        for (const QString &key : keys) {
            if (defaults.contains(key)) {
                defaults.removeObjectForKey(key);
                changed = true;
            }
        }
        if (changed)
            defaults.synchronize();
    };

    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QList<QPair<QString, QString>> legacy;
    for (const QString &key : keys) {
        if (defaults.contains(key))
            legacy.append({key, defaults.stringForKey(key)});
    }
    if (legacy.isEmpty()) {
        finish(false);
        return;
    }

    auto found = std::make_shared<QHash<QString, QString>>();
    readAll(this, keys, nullptr, found, [=, this](bool ok) {
        if (!ok) {
            // The store cannot be read: leave everything where it is for the next start.
            finish(false);
            return;
        }
        if (!found->isEmpty()) {
            // The store already holds credentials; the old copies must not stay in the clear.
            removeFromDefaults();
            finish(false);
            return;
        }
        writeAll(this, legacy, nullptr, [=](bool written) {
            if (written)
                removeFromDefaults();
            finish(written);
        });
    });
}

void SecretStore::moveLegacyCredentials(QObject *context, std::function<void(bool moved)> callback)
{
    moveFromUserDefaults({LoginUserName, LoginPassword}, context, std::move(callback));
}
