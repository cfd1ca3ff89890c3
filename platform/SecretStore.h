#pragma once

#include "MainQueue.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Secrets (the stored sign-in credentials): the desktop's Secret Service through QtKeychain when
// a keyring answers. Never the user-defaults file, and never a file in the clear unless the file
// backend was chosen.
//
// MORVALINE_SECRET_BACKEND selects the backend:
//   - "auto" (default): the keyring when a D-Bus session exists; when there is none, or the
//     keyring does not answer (no Secret Service, locked, refused), the secrets are kept in
//     memory for this run only: the dealer stays signed in and the token can be renewed, and the
//     next start asks for the password again;
//   - "keyring": the keyring only; its failures are reported;
//   - "file": a 0600 file in the 0700 data folder (secrets.json), which holds the password in
//     the clear: chosen explicitly, never fallen back to.
// Every callback runs on the main thread on a later turn of the event loop, and is dropped when
// its context object is gone.
class SecretStore : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecretStore)

public:
    enum Backend { Keyring, File, Memory };
    Q_ENUM(Backend)

    using ReadCallback = std::function<void(bool ok, const QString &value, const QString &error)>;
    using WriteCallback = std::function<void(bool ok, const QString &error)>;

    // Names of the stored credentials.
    static inline const QString LoginUserName = QStringLiteral("loginUserName");
    static inline const QString LoginPassword = QStringLiteral("loginPassword");

    static SecretStore *instance();
    ~SecretStore() override;

    Backend backend() const;
    // The file behind the file backend.
    QString filePath() const;

    // A missing item reads as ok with a null value.
    // `context` (usually the asking object) may be nullptr for none.
    void readSecret(const QString &key, const MainQueue::Guard &context, ReadCallback callback);
    void writeSecret(const QString &key, const QString &value, const MainQueue::Guard &context,
                     WriteCallback callback);
    void deleteSecret(const QString &key, const MainQueue::Guard &context, WriteCallback callback);

    // Synchronous read, only for the file and memory backends (start-up); std::nullopt with the
    // keyring backend or when the file cannot be read; a null value when the item is missing.
    std::optional<QString> readSecretNow(const QString &key) const;

    // Moves values that earlier installations kept in user defaults into this store, once:
    // when the store holds none of `keys` and user defaults hold some, their values are written
    // here; the user-defaults entries are then removed in any case (they are never left in the
    // clear). The callback gets whether anything was moved.
    void moveFromUserDefaults(const QStringList &keys, QObject *context,
                              std::function<void(bool moved)> callback);
    // The same for the two credential items, from user defaults and from the secret file an
    // earlier run fell back to without a keyring (unless the file is this store's backend): the
    // file's copies are removed in any case once the store could be read.
    void moveLegacyCredentials(QObject *context, std::function<void(bool moved)> callback);

    // Tests: choose a backend again (reads MORVALINE_SECRET_BACKEND) or force one.
    void resetBackend();
    void forceBackend(Backend backend);

Q_SIGNALS:
    // The keyring failed and the store switched to keeping the secrets in memory.
    void backendChanged(SecretStore::Backend backend);

private:
    explicit SecretStore(QObject *parent = nullptr);
    void fallBackToMemory(const QString &why);
    // Writes `legacy` (values of `keys` found elsewhere) here unless the store already holds
    // some of `keys`; then calls removeSource, unless the store could not be read or written.
    void moveValues(const QStringList &keys, const QList<QPair<QString, QString>> &legacy,
                    std::function<void()> removeSource, std::function<void(bool moved)> finish);
    void moveFromSecretFile(const QStringList &keys, std::function<void(bool moved)> finish);
    struct Private;
    std::unique_ptr<Private> d;
};
