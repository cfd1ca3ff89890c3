/*
 * Stores named secrets in one of three backends, chosen in resetBackend from the setting: the
 * keyring through QtKeychain jobs, a JSON object of strings written with SafeFile, or an in-memory
 * hash. readSecret, writeSecret and deleteSecret answer the file and memory backends at once and
 * the keyring when its job finishes; either way the result reaches the callback through
 * MainQueue::post. In Auto mode, a keyring error meaning no usable keyring switches the store to
 * memory and repeats the same call there. The move methods copy old credentials into the store by
 * chaining these asynchronous calls one key at a time.
 */
#include "SecretStore.h"

#include "Folders.h"
#include "MainQueue.h"
#include "SafeFile.h"
#include "Settings.h"
#include "UserDefaults.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {
// Every keyring item is stored under this one service name, with the secret's key as the item's
// key.
const QString kService = QStringLiteral("Morvaline");
const QString kFileName = QStringLiteral("secrets.json");

// Mode is what the setting asked for; Private::backend is what is in use, and in Auto mode it can
// change at run time after a keyring failure.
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
    // The mutex is mutable so that const readers can lock it; it guards both the secret file and
    // the memory hash.
    mutable QMutex fileMutex;
    // The memory backend's values (fileMutex held).
    QHash<QString, QString> memory;

    QString filePath() const { return Folders::dataRoot() + QLatin1Char('/') + kFileName; }

    // File backend (fileMutex held by callers).
    bool readFile(QJsonObject *out, QString *error) const
    {
        // A missing file reads as an empty object and counts as success, so the first write starts
        // from nothing.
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
        // Input that fails to parse, or that parses to an array rather than an object, counts as
        // unreadable.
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
        // The file is written as compact JSON with owner-only read and write permissions.
        return SafeFile::write(filePath(), QJsonDocument(values).toJson(QJsonDocument::Compact),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner, error);
    }

    // A key that is missing, or holds a value that is not a string, reads as a null QString with
    // success; only an unreadable file gives false.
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
        // Reading, changing and writing back all happen under one lock, so two writers of
        // different keys keep each other's values.
        QMutexLocker lock(&fileMutex);
        QJsonObject values;
        if (!readFile(&values, error)) {
            // An unreadable file is kept aside rather than lost.
            const QString aside = filePath() + QStringLiteral(".unreadable");
            // The earlier aside copy is removed first because QFile::rename does not overwrite an
            // existing file.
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

    // The file or memory backend, whichever is chosen (not the keyring).
    bool localRead(const QString &key, QString *value, QString *error) const
    {
        if (backend == SecretStore::File)
            return fileRead(key, value, error);
        // For the memory backend, a missing key gives a null QString, the same answer the file
        // backend gives.
        QMutexLocker lock(&fileMutex);
        *value = memory.value(key);
        return true;
    }

    bool localWrite(const QString &key, const std::optional<QString> &value, QString *error)
    {
        if (backend == SecretStore::File)
            return fileWrite(key, value, error);
        QMutexLocker lock(&fileMutex);
        if (value.has_value())
            memory.insert(key, *value);
        else
            memory.remove(key);
        return true;
    }

    // The secret file's values of `keys` (an earlier run's fall-back); false when it cannot be
    // read.
    bool fileValues(const QStringList &keys, QList<QPair<QString, QString>> *out) const
    {
        // A missing file counts as read, with nothing appended to out.
        QMutexLocker lock(&fileMutex);
        QJsonObject values;
        QString error;
        if (!readFile(&values, &error))
            return false;
        for (const QString &key : keys) {
            const auto it = values.constFind(key);
            if (it != values.constEnd() && it->isString())
                out->append({key, it->toString()});
        }
        return true;
    }

    // Takes `keys` out of the secret file, and the file away when nothing else is left in it.
    void removeFromFile(const QStringList &keys) const
    {
        QMutexLocker lock(&fileMutex);
        QJsonObject values;
        QString error;
        if (!readFile(&values, &error))
            return;
        for (const QString &key : keys)
            values.remove(key);
        // When the file does not exist, readFile gives an empty object and the exists() check
        // skips the removal; a failed removal or rewrite is only logged.
        if (values.isEmpty()) {
            if (QFile::exists(filePath()) && !QFile::remove(filePath()))
                qWarning("SecretStore: the old secret file could not be removed");
        } else if (!writeFile(values, &error)) {
            qWarning("SecretStore: the old secret file could not be rewritten: %s", qPrintable(error));
        }
    }
};

SecretStore *SecretStore::instance()
{
    // The store is created once, has no parent and is never deleted.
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
    // The memory hash is cleared on every reset, so a change of backend does not carry over values
    // from before.
    d->mode = modeFromEnvironment();
    switch (d->mode) {
    case Mode::File:
        d->backend = File;
        break;
    case Mode::Keyring:
        d->backend = Keyring;
        break;
    case Mode::Auto:
        // Without a session bus no keyring can answer: the secrets last for this run only.
        d->backend = Settings::hasSessionBus() ? Keyring : Memory;
        break;
    }
    QMutexLocker lock(&d->fileMutex);
    d->memory.clear();
}

void SecretStore::forceBackend(Backend backend)
{
    // Memory maps to Mode::Auto. Since the Memory backend is not Keyring, the keyring fallback is
    // never reached. forceBackend(Keyring) gives Mode::Keyring, so keyring errors are reported and
    // never fallen back from.
    d->mode = backend == File ? Mode::File : backend == Keyring ? Mode::Keyring : Mode::Auto;
    d->backend = backend;
    QMutexLocker lock(&d->fileMutex);
    d->memory.clear();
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
    // These four errors count as having no usable keyring; any other error, such as EntryNotFound,
    // is answered by the caller directly.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError || error == QKeychain::AccessDenied;
}
} // namespace

void SecretStore::fallBackToMemory(const QString &why)
{
    // Not the file: it would hold the password in the clear without anybody having chosen it.
    qWarning("SecretStore: the keyring is not available (%s); the sign-in is kept for this run only",
             qPrintable(why));
    // Only the backend changes; the memory hash is not filled from the keyring.
    d->backend = Memory;
    Q_EMIT backendChanged(Memory);
}

void SecretStore::readSecret(const QString &key, const MainQueue::Guard &guard, ReadCallback callback)
{
    // For the file and memory backends, the read happens synchronously on the calling thread, and
    // only the callback is deferred.
    if (d->backend != Keyring) {
        QString value, error;
        const bool ok = d->localRead(key, &value, &error);
        MainQueue::post(guard, [callback, ok, value, error] {
            if (callback)
                callback(ok, value, error);
        });
        return;
    }
    auto *job = new QKeychain::ReadPasswordJob(kService, this);
    job->setKey(key);
    // The job is parented to the store and deletes itself after emitting finished.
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
            fallBackToMemory(job->errorString());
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
    if (d->backend != Keyring) {
        QString error;
        const bool ok = d->localWrite(key, value, &error);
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
    // The value is captured so the write can be repeated against memory if the keyring fails.
    connect(job, &QKeychain::Job::finished, this, [this, job, key, value, guard, callback](QKeychain::Job *) {
        const QKeychain::Error err = job->error();
        if (err == QKeychain::NoError) {
            MainQueue::post(guard, [callback] {
                if (callback)
                    callback(true, QString());
            });
        } else if (d->mode == Mode::Auto && keyringUnavailable(err)) {
            fallBackToMemory(job->errorString());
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
    if (d->backend != Keyring) {
        QString error;
        // Passing std::nullopt to localWrite removes the key.
        const bool ok = d->localWrite(key, std::nullopt, &error);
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
        // A missing entry counts as deleted, so deleting the same key twice succeeds both times.
        if (err == QKeychain::NoError || err == QKeychain::EntryNotFound) {
            MainQueue::post(guard, [callback] {
                if (callback)
                    callback(true, QString());
            });
        } else if (d->mode == Mode::Auto && keyringUnavailable(err)) {
            fallBackToMemory(job->errorString());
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
    // With the keyring backend no synchronous read is possible, so this returns std::nullopt
    // without trying.
    if (d->backend == Keyring)
        return std::nullopt;
    QString value, error;
    if (!d->localRead(key, &value, &error))
        return std::nullopt;
    return value;
}

namespace {
// Reads the keys one after another; `done` gets the values found (missing ones null).
void readAll(SecretStore *store, QStringList keys, QObject *context,
             std::shared_ptr<QHash<QString, QString>> found, std::function<void(bool ok)> done)
{
    // Each read starts from the previous read's callback, so only one keyring job runs at a time.
    // keys is passed by value and loses one key per step. The first failed read ends the chain
    // with false, and null values are not inserted into found.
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
    // The first failed write ends the chain with false; items written before it stay in the store.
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

void SecretStore::moveValues(const QStringList &keys, const QList<QPair<QString, QString>> &legacy,
                             std::function<void()> removeSource, std::function<void(bool moved)> finish)
{
    // With nothing to move, the store is not read and the source is left alone.
    if (legacy.isEmpty()) {
        finish(false);
        return;
    }
    auto found = std::make_shared<QHash<QString, QString>>();
    // found is shared because the callbacks outlive this call. For example, if the store holds a
    // loginUserName, found is non-empty, so the source is emptied and finish(false) runs.
    readAll(this, keys, nullptr, found, [=, this](bool ok) {
        if (!ok) {
            // The store cannot be read: leave everything where it is for the next start.
            finish(false);
            return;
        }
        if (!found->isEmpty()) {
            // The store already holds credentials; the old copies must not stay in the clear.
            removeSource();
            finish(false);
            return;
        }
        // If any write fails, the source is kept and finish(false) runs, so the values can be
        // moved again on a later start.
        writeAll(this, legacy, nullptr, [=](bool written) {
            if (written)
                removeSource();
            finish(written);
        });
    });
}

void SecretStore::moveFromUserDefaults(const QStringList &keys, QObject *context,
                                       std::function<void(bool moved)> callback)
{
    const MainQueue::Guard guard(context);
    // finish posts through the caller's guard, so the callback is dropped if the context object is
    // gone.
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
        // synchronize() runs only when an entry was actually removed.
        if (changed)
            defaults.synchronize();
    };

    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QList<QPair<QString, QString>> legacy;
    // The old values are gathered now, before the asynchronous chain begins.
    for (const QString &key : keys) {
        if (defaults.contains(key))
            legacy.append({key, defaults.stringForKey(key)});
    }
    moveValues(keys, legacy, removeFromDefaults, finish);
}

void SecretStore::moveFromSecretFile(const QStringList &keys, std::function<void(bool moved)> finish)
{
    QList<QPair<QString, QString>> legacy;
    // The file is this store's own backend when it was chosen; an unreadable one is left as it
    // is (the file backend keeps such a file aside when it next writes).
    if (d->mode == Mode::File || !d->fileValues(keys, &legacy)) {
        finish(false);
        return;
    }
    moveValues(
        keys, legacy, [this, keys] { d->removeFromFile(keys); }, std::move(finish));
}

void SecretStore::moveLegacyCredentials(QObject *context, std::function<void(bool moved)> callback)
{
    // The file move finishes before the user-defaults move begins. For example, if the file held
    // both items and they were written to the store, the user-defaults move then finds the store
    // non-empty: it removes its entries and reports false, while the overall result is still true.
    const QStringList keys{LoginUserName, LoginPassword};
    const MainQueue::Guard guard(context);
    moveFromSecretFile(keys, [this, keys, guard, callback](bool fromFile) {
        // The inner move gets no context; only the outer post is tied to the caller's guard.
        moveFromUserDefaults(keys, nullptr, [guard, callback, fromFile](bool fromDefaults) {
            if (callback)
                MainQueue::post(guard, [callback, moved = fromFile || fromDefaults] { callback(moved); });
        });
    });
}
