// Saves outbox drafts and has the draft list send them, in a loop, until it is killed. The list
// kill test starts it and kills it at random points, then checks that no listing was lost or
// sent twice.
//
//     list_kill_helper <tag> <journal file>
// Environment: MORVALINE_HOME (the data folder, with the signed-in dealer's user defaults) and
// MORVALINE_DEALER_API_HOST (the local service). Each listing saved is named "<tag>-<n>" and
// written to the journal as "saved <row id> <name>" once its save has returned. Each round
// starts two overlapping loads of the list; the list's sender takes the waiting draft.

#include "core/CarDBControl.h"
#include "core/ImageDBControl.h"
#include "core/OutboxSender.h"
#include "listings/CaoGaoViewController.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: list_kill_helper <tag> <journal>\n");
        return 2;
    }
    const QString tag = QString::fromLocal8Bit(argv[1]);
    QFile journal(QString::fromLocal8Bit(argv[2]));
    if (!journal.open(QIODevice::Append | QIODevice::Text))
        return 3;

    // What the app does at start-up.
    CarDBControl::markRowsFailedAtStartUp();

    ui::PhoneWindow window;
    window.show();
    auto *list = new CaoGaoViewController;
    window.setRootViewController(new ui::NavigationController(list));
    OutboxSender *sender = OutboxSender::forState(ListingState::Draft);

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

        QEventLoop loop;
        bool finished = false;
        const QString rowId = listing->id();
        const auto connection = QObject::connect(sender, &OutboxSender::sendFinished, &loop,
                                                 [&](const OutboxRow &row, const Result<PublishOutcome> &) {
                                                     if (row.id != rowId)
                                                         return;
                                                     finished = true;
                                                     loop.quit();
                                                 });
        list->LoadDataList(1, true);
        list->LoadDataList(1, true);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (!finished)
            loop.exec();
        QObject::disconnect(connection);
        if (!finished)
            return 5;
    }
    return 0;
}
