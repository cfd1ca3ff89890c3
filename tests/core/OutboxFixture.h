#pragma once

// Shared helpers of the outbox tests: a fresh data folder with its own database, a signed-in
// user, listings to store, and a second, raw SQLite connection to look at the file directly.

#include "tests/support/TempHome.h"

#include "core/CarDBControl.h"
#include "core/CarMoreDeatilBean.h"
#include "core/DbHelper.h"
#include "core/OutboxStore.h"
#include "core/PublishOperations.h"
#include "platform/UserDefaults.h"
#include "tests/support/Waits.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>
#include <sqlite3.h>

namespace outboxtest {

inline void signInAs(const QString &userId)
{
    if (userId.isEmpty()) {
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("UserContent"));
        return;
    }
    UserDefaults::standardUserDefaults().setObject(
        QJsonObject{{QStringLiteral("UserId"), userId},
                    {QStringLiteral("UserName"), QStringLiteral("name-") + userId}},
        QStringLiteral("UserContent"));
}

// Lets the outbox work asked for so far run on the database thread and its completions (and
// what they ask for in turn) reach the main thread.
inline void settleOutbox()
{
    for (int round = 0; round < 3; ++round) {
        OutboxStore::waitForIdle();
        QCoreApplication::sendPostedEvents();
    }
}

// A data folder of its own, with the database closed before and after, so every test starts on
// a file of its own.
class OutboxHome
{
public:
    OutboxHome()
    {
        OutboxStore::shutdown();
        m_home = std::make_unique<TempHome>();
    }
    ~OutboxHome()
    {
        OutboxStore::shutdown();
        m_home.reset();
    }
    bool isValid() const { return m_home && m_home->isValid(); }
    QString path() const { return m_home->path(); }

private:
    std::unique_ptr<TempHome> m_home;
};

// A second connection to the database file, for looking at what was really stored.
class RawDb
{
public:
    explicit RawDb(const QString &path = DbHelper::databasePath())
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDb() { sqlite3_close_v2(m_db); }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    sqlite3 *handle() const { return m_db; }

    bool exec(const QString &sql)
    {
        char *err = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
        if (err) {
            m_error = QString::fromUtf8(err);
            sqlite3_free(err);
        }
        return rc == SQLITE_OK;
    }
    QString error() const { return m_error; }

    // The first column of every row, as text ("<NULL>" for NULL).
    QStringList column(const QString &sql, const QString &bind = QString())
    {
        QStringList out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("<ERROR %1>").arg(QString::fromUtf8(sqlite3_errmsg(m_db)))};
        const QByteArray b = bind.toUtf8();
        if (!bind.isNull())
            sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_type(st, 0) == SQLITE_NULL)
                out.append(QStringLiteral("<NULL>"));
            else
                out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        }
        sqlite3_finalize(st);
        return out;
    }
    QString scalar(const QString &sql, const QString &bind = QString())
    {
        const QStringList c = column(sql, bind);
        return c.isEmpty() ? QString() : c.first();
    }
    int rowCount() { return scalar(QStringLiteral("SELECT count(*) FROM TB_CARMOREDEATIL")).toInt(); }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

// A listing as the editor leaves it before it is stored.
inline CarMoreDeatilBeanPtr makeListing(const QString &title, const QString &statusType,
                                        const QString &submitType)
{
    auto l = CarMoreDeatilBean::create();
    l->setCarTitle(title);
    l->setCarName(title + QStringLiteral(" 2.0L"));
    l->setSalePrice(QStringLiteral("12.5"));
    l->setDrivingMileage(QStringLiteral("3.2"));
    l->setLicensedTime(QStringLiteral("2019-5"));
    l->setDadiId(QStringLiteral("0"));
    l->setOperationType(QStringLiteral("5"));
    l->setStatusType(statusType);
    l->setSubmitType(submitType);
    l->setIsNewCarInfo(QStringLiteral("1"));
    return l;
}

inline QString storedListing(const QString &title, const QString &statusType, const QString &submitType)
{
    auto l = makeListing(title, statusType, submitType);
    return CarDBControl::SaveCarBeanToDb(l) ? l->id() : QString();
}

// Takes the waiting row for sending on the outbox's database thread, for the dealer signed in
// now, and sends it, as the outbox sender does (PublishOperations::sendWaitingRow): true once
// this call took the row and its send began; false, with no completion, when the row was not
// waiting.
inline bool sendWaitingRow(const QString &rowId, ResultBlock<PublishOutcome> done)
{
    OutboxRow row;
    row.id = rowId;
    row.state = OutboxState::Waiting;
    row.owner = OutboxOwner::signedIn();
    auto started = std::make_shared<std::optional<Result<bool>>>();
    PublishOperations::sendWaitingRow(
        row, [started](const Result<bool> &taken) { *started = taken; }, std::move(done));
    return QTest::qWaitFor([&] { return started->has_value(); }, LongWaitMs) &&
           started->value().isSuccess() && started->value().value();
}

} // namespace outboxtest
