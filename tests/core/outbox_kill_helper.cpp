// Saves and sends outbox listings in a loop until it is killed. The outbox kill test starts it
// and kills it at random points, then checks that no listing was lost or sent twice.
//
//     outbox_kill_helper <tag> <journal file>
// Environment: MORVALINE_HOME (the data folder, with the signed-in dealer's user defaults) and
// MORVALINE_DEALER_API_HOST (the local service). Each listing saved is named "<tag>-<n>" and
// written to the journal as "saved <row id> <name>" once its save has returned.

#include "core/CarDBControl.h"
#include "core/ImageDBControl.h"
#include "core/OutboxRow.h"
#include "core/PublishOperations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>

#include <cstdio>

namespace {

QString storePhoto(int n)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb((n * 53) % 256, (n * 97) % 256, 120));
    return ImageDBControl::sharedImageDBControl()->storeImageToLocal(image);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: outbox_kill_helper <tag> <journal>\n");
        return 2;
    }
    const QString tag = QString::fromLocal8Bit(argv[1]);
    QFile journal(QString::fromLocal8Bit(argv[2]));
    if (!journal.open(QIODevice::Append | QIODevice::Text))
        return 3;

    // What the app does at start-up.
    CarDBControl::markRowsFailedAtStartUp();

    for (int n = 0; n < 10000; ++n) {
        const QString name = QStringLiteral("%1-%2").arg(tag).arg(n);
        auto listing = CarMoreDeatilBean::create();
        listing->setCarId(QStringLiteral("0"));
        listing->setCarName(name);
        listing->setSalePrice(QStringLiteral("8.8"));
        listing->setDrivingMileage(QStringLiteral("2.1"));
        listing->setDadiId(QStringLiteral("0"));
        listing->setOperationType(QStringLiteral("1"));
        listing->setStatusType(QStringLiteral("3"));
        listing->setSubmitType(CarDBControl::Waiting);
        const QString a = storePhoto(n), b = storePhoto(n + 1);
        listing->setPictureFilePathStr(a + QLatin1Char('|') + b);
        listing->setPictureEditTypeStr(QStringLiteral("1|1"));
        listing->setCarPicName(a);
        if (!CarDBControl::SaveCarBeanToDb(listing))
            return 4;
        journal.write(QStringLiteral("saved %1 %2\n").arg(listing->id(), name).toUtf8());
        journal.flush();

        // Taken for sending on the outbox's database thread, then sent, as the lists' sender does.
        OutboxRow row;
        row.id = listing->id();
        row.state = OutboxState::Waiting;
        row.owner = OutboxOwner::signedIn();
        QEventLoop loop;
        bool finished = false;
        bool notTaken = false;
        PublishOperations::sendWaitingRow(
            row,
            [&](const Result<bool> &started) {
                if (started && started.value())
                    return;
                notTaken = true;
                loop.quit();
            },
            [&](const Result<PublishOutcome> &result) {
                journal.write(QStringLiteral("done %1 %2 %3\n")
                                  .arg(listing->id(),
                                       result ? QStringLiteral("ok") : QStringLiteral("failed"),
                                       result ? QString() : result.message())
                                  .toUtf8());
                journal.flush();
                finished = true;
                loop.quit();
            });
        while (!finished && !notTaken)
            loop.exec();
        if (notTaken)
            return 5;
    }
    return 0;
}
