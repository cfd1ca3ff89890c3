// The outbox store: rows by list state and outbox state, loading, deleting with photo files,
// the one-statement move to "being sent", the start-up reset and the clean-up of sent rows.

#include "OutboxFixture.h"

#include "core/CarDBControl.h"
#include "core/ImageDBControl.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace outboxtest;

namespace {

QString storePhoto(QRgb colour = qRgb(200, 30, 30))
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return ImageDBControl::sharedImageDBControl()->storeImageToLocal(image);
}

bool photoExists(const QString &name)
{
    return QFile::exists(ImageDBControl::imageFolder() + "/" + name);
}

QStringList titles(const QList<CarListBeanPtr> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out.append(r->CarTitle());
    return out;
}

// How a resend of an outbox row ends.
enum ResendEnd {
    Refused, // refused by the service, or the connection refused: it surely did not arrive
    GivenBack, // another dealer signed in before the request left: back to waiting
    EndedBeforeHandOver, // the process ended after the take, before the hand-over
    EndedAfterHandOver, // the process ended after the hand-over
    AnswerLost, // the request left and no answer came
    Saved, // no send: a copy read before the mark was set is saved over the row
};

const char *kRefuseDelete = "CREATE TRIGGER refuse_delete BEFORE DELETE ON TB_CARMOREDEATIL "
                            "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END";

} // namespace

class tst_CarDBControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsByState_data();
    void rowsByState();
    void listRowOfStoredListing();
    void outboxRowsOfPageOne_data();
    void outboxRowsOfPageOne();
    void loadedRowHasNoLists();

    void deleteRemovesRowThenPhotos();
    void deleteWithoutPhotosKeepsFolder();
    void failedDeleteKeepsRowAndPhotos();

    void takeForSendingMovesOnce();
    void startUpFailsEveryDealersRowsInFlight();
    void sendMarkOutlivesAFailedResend_data();
    void sendMarkOutlivesAFailedResend();
    void takeForSendingNeedsWaiting_data();
    void takeForSendingNeedsWaiting();

    void moveSubmitTypeOnlyFromTheGivenStates_data();
    void moveSubmitTypeOnlyFromTheGivenStates();
    void startUpMarksEveryUnsentRowFailed();
    void acceptedRowWhoseDeleteFailsIsNeverOfferedAgain();
    void namedPhotoFilesOfEveryUser();
};

void tst_CarDBControl::rowsByState_data()
{
    QTest::addColumn<int>("getter"); // 1 unsubmitted, 2 waiting, 3 sending, 4 failed
    QTest::addColumn<int>("statusType");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("waiting drafts, storage order") << 2 << 3 << QStringList{"d-w1", "d-w2"};
    QTest::newRow("failed drafts") << 4 << 3 << QStringList{"d-f"};
    QTest::newRow("unsubmitted on sale") << 1 << 1 << QStringList{"s-u"};
    QTest::newRow("being sent on sale") << 3 << 1 << QStringList{"s-s"};
    QTest::newRow("nothing of the state") << 2 << 6 << QStringList{};
}

void tst_CarDBControl::rowsByState()
{
    QFETCH(int, getter);
    QFETCH(int, statusType);
    QFETCH(QStringList, expected);
    OutboxHome home;
    signInAs("u1");
    for (const auto &[title, state, type] : QList<std::tuple<QString, QString, QString>>{{"d-w1", "3", "2"},
                                                                                         {"s-u", "1", "1"},
                                                                                         {"d-f", "3", "4"},
                                                                                         {"s-s", "1", "3"},
                                                                                         {"d-w2", "3", "2"},
                                                                                         {"sent", "3", "5"},
                                                                                         {"s-w", "1", "2"}})
        QVERIFY(!storedListing(title, state, type).isEmpty());
    signInAs("u2");
    QVERIFY(!storedListing("other user", "3", "2").isEmpty());
    signInAs("u1");

    CarDBControl *c = CarDBControl::sharedCarDBControl();
    QList<CarListBeanPtr> rows;
    switch (getter) {
    case 1:
        rows = c->getUnSubmitCarListWithType(statusType);
        break;
    case 2:
        rows = c->getWaitingCarListWithType(statusType);
        break;
    case 3:
        rows = c->getSubmitingCarListWithType(statusType);
        break;
    default:
        rows = c->getSubmitFailCarListWithType(statusType);
        break;
    }
    QCOMPARE(titles(rows), expected);
    for (const auto &r : rows) {
        QVERIFY(r->IsLocalData());
        QCOMPARE(r->DadiStatus(), QString::number(statusType));
    }
}

void tst_CarDBControl::listRowOfStoredListing()
{
    OutboxHome home;
    signInAs("u1");
    auto l = makeListing(QString(), "5", "4");
    l->setCarName("大众 朗逸");
    l->setDadiId(QString());
    l->setCarPicName("cover.jpg");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    const auto rows = CarDBControl::sharedCarDBControl()->getSubmitFailCarListWithType(5);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->id(), l->id());
    QCOMPARE(rows.first()->CarTitle(), QStringLiteral("大众 朗逸"));
    QCOMPARE(rows.first()->DadiID(), QStringLiteral("0"));
    QCOMPARE(rows.first()->CarPicUrl(), QStringLiteral("cover.jpg"));
    QCOMPARE(rows.first()->DisplayPrice(), QStringLiteral("12.5"));
    QCOMPARE(rows.first()->submitType(), QStringLiteral("4"));
}

void tst_CarDBControl::outboxRowsOfPageOne_data()
{
    QTest::addColumn<int>("statusType");
    QTest::newRow("drafts") << 3;
    QTest::newRow("on sale") << 1;
    QTest::newRow("no rows of the state") << 6;
}

// The one-query read of page 1 gives each state's rows as the per-state loads give them, lists
// no sent row and retries the clean-up of a sent row of any list state.
void tst_CarDBControl::outboxRowsOfPageOne()
{
    QFETCH(int, statusType);
    OutboxHome home;
    signInAs("u1");
    for (const auto &[title, state, type] : QList<std::tuple<QString, QString, QString>>{{"d-w1", "3", "2"},
                                                                                         {"s-u", "1", "1"},
                                                                                         {"d-f", "3", "4"},
                                                                                         {"s-s", "1", "3"},
                                                                                         {"d-u", "3", "1"},
                                                                                         {"d-w2", "3", "2"},
                                                                                         {"s-f", "1", "4"},
                                                                                         {"s-w", "1", "2"},
                                                                                         {"d-s", "3", "3"}})
        QVERIFY(!storedListing(title, state, type).isEmpty());
    signInAs("u2");
    QVERIFY(!storedListing("other user", QString::number(statusType), "2").isEmpty());
    signInAs("u1");
    CarDBControl *c = CarDBControl::sharedCarDBControl();
    const QStringList notSubmitted = titles(c->getUnSubmitCarListWithType(statusType));
    const QStringList waiting = titles(c->getWaitingCarListWithType(statusType));
    const QStringList sending = titles(c->getSubmitingCarListWithType(statusType));
    const QStringList failed = titles(c->getSubmitFailCarListWithType(statusType));
    // A sent row of another list state whose clean-up failed earlier.
    const QString sent = storedListing("sent", "5", "5");
    QVERIFY(!sent.isEmpty());

    const CarDBControl::OutboxRows rows = c->getOutboxRowsWithType(statusType);
    QCOMPARE(titles(rows.notSubmitted), notSubmitted);
    QCOMPARE(titles(rows.waiting), waiting);
    QCOMPARE(titles(rows.sending), sending);
    QCOMPARE(titles(rows.failed), failed);
    for (const auto &group : {rows.notSubmitted, rows.waiting, rows.sending, rows.failed}) {
        for (const auto &r : group) {
            QVERIFY(r->IsLocalData());
            QCOMPARE(r->DadiStatus(), QString::number(statusType));
        }
    }
    RawDb raw;
    QCOMPARE(raw.scalar("SELECT COUNT(*) FROM TB_CARMOREDEATIL WHERE SUBMITTYPE = '5'"), QStringLiteral("0"));
    QCOMPARE(c->getWaitingCarListWithType(statusType).size(), waiting.size());
}

void tst_CarDBControl::loadedRowHasNoLists()
{
    OutboxHome home;
    signInAs("u1");
    auto l = makeListing("车", "3", "2");
    l->setPicList(QJsonArray{QJsonObject{{"PictureName", "p1"}}});
    l->setBasicSet(QJsonArray{QJsonObject{{"CCName", "天窗"}}});
    l->setPicListStr("[{\"PictureName\":\"p1\"}]");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    const auto back = CarDBControl::getCarBeanFromDb(l->id());
    QVERIFY(back);
    QVERIFY(back->PicList().isUndefined());
    QVERIFY(back->BasicSet().isUndefined());
    QVERIFY(back->PicOBJList().isEmpty());
    QVERIFY(back->BasicSetOBJList().isEmpty());
    QCOMPARE(back->PicListStr(), QStringLiteral("[{\"PictureName\":\"p1\"}]"));
}

void tst_CarDBControl::deleteRemovesRowThenPhotos()
{
    OutboxHome home;
    signInAs("u1");
    const QString a = storePhoto(), b = storePhoto(), keep = storePhoto();
    auto l = makeListing("车", "3", "4");
    l->setPictureFilePathStr(a + "|" + b);
    l->setPictureEditTypeStr("1|2");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    QVERIFY(photoExists(a) && photoExists(b));

    QVERIFY(CarDBControl::deleteCarFromDb(l->id()));
    QCOMPARE(RawDb().rowCount(), 0);
    QVERIFY(!photoExists(a));
    QVERIFY(!photoExists(b));
    QVERIFY(photoExists(keep));
    // Deleting what is gone deletes nothing and succeeds.
    QVERIFY(CarDBControl::deleteCarFromDb(l->id()));
}

void tst_CarDBControl::deleteWithoutPhotosKeepsFolder()
{
    OutboxHome home;
    signInAs("u1");
    const QString keep = storePhoto();
    auto l = makeListing("车", "3", "4");
    l->setPictureFilePathStr("");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    QVERIFY(CarDBControl::deleteCarFromDb(l->id()));
    QVERIFY(QDir(ImageDBControl::imageFolder()).exists());
    QVERIFY(photoExists(keep));
}

void tst_CarDBControl::failedDeleteKeepsRowAndPhotos()
{
    OutboxHome home;
    signInAs("u1");
    const QString a = storePhoto();
    auto l = makeListing("车", "3", "4");
    l->setPictureFilePathStr(a);
    l->setPictureEditTypeStr("1");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    RawDb raw;
    QVERIFY(raw.exec(kRefuseDelete));

    QVERIFY(!CarDBControl::deleteCarFromDb(l->id()));
    QVERIFY(DbHelper::instance().lastError().contains("the disk refused"));
    QCOMPARE(raw.rowCount(), 1);
    QVERIFY(photoExists(a)); // the row that stays still finds its photo
    QVERIFY(CarDBControl::getCarBeanFromDb(l->id()));
}

void tst_CarDBControl::takeForSendingMovesOnce()
{
    OutboxHome home;
    signInAs("u1");
    const QString id = storedListing("车", "3", "2");
    const auto taken = CarDBControl::takeForSending(id);
    QVERIFY(taken);
    QCOMPARE(taken->id(), id);
    QCOMPARE(taken->submitType(), QStringLiteral("3"));
    QCOMPARE(taken->CarTitle(), QStringLiteral("车"));
    QVERIFY(taken->PicList().isUndefined());
    // A second load that saw the same waiting row takes nothing.
    QVERIFY(!CarDBControl::takeForSending(id));
    QCOMPARE(RawDb().scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL"), QStringLiteral("3"));
}

void tst_CarDBControl::takeForSendingNeedsWaiting_data()
{
    QTest::addColumn<QString>("submitType");
    QTest::newRow("not submitted") << "1";
    QTest::newRow("being sent") << "3";
    QTest::newRow("failed") << "4";
    QTest::newRow("sent") << "5";
    QTest::newRow("from the service") << "";
}

void tst_CarDBControl::takeForSendingNeedsWaiting()
{
    QFETCH(QString, submitType);
    OutboxHome home;
    signInAs("u1");
    const QString id = storedListing("车", "3", submitType);
    QVERIFY(!CarDBControl::takeForSending(id));
    QCOMPARE(RawDb().scalar("SELECT ifnull(SUBMITTYPE, '') FROM TB_CARMOREDEATIL"), submitType);
}

void tst_CarDBControl::moveSubmitTypeOnlyFromTheGivenStates_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("moved");
    // The requeue: "1" or "4" become waiting; a row being sent or sent stays as it is.
    QTest::newRow("not submitted") << "1" << true;
    QTest::newRow("failed") << "4" << true;
    QTest::newRow("waiting already") << "2" << false;
    QTest::newRow("being sent") << "3" << false;
    QTest::newRow("sent") << "5" << false;
}

void tst_CarDBControl::moveSubmitTypeOnlyFromTheGivenStates()
{
    QFETCH(QString, stored);
    QFETCH(bool, moved);
    OutboxHome home;
    signInAs("u1");
    const QString id = storedListing("车", "3", stored);
    QCOMPARE(CarDBControl::moveSubmitType(id, {OutboxState::NotSubmitted, OutboxState::Failed},
                                          OutboxState::Waiting),
             moved);
    QCOMPARE(RawDb().scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL"), moved ? QStringLiteral("2") : stored);
}

void tst_CarDBControl::startUpMarksEveryUnsentRowFailed()
{
    OutboxHome home;
    signInAs("u1");
    const QString photo = storePhoto();
    for (const char *type : {"1", "2", "3", "4"})
        QVERIFY(!storedListing(QString("车") + type, "3", type).isEmpty());
    auto sent = makeListing("已发出", "3", "5");
    sent->setPictureFilePathStr(photo);
    QVERIFY(CarDBControl::SaveCarBeanToDb(sent));
    signInAs("u2");
    QVERIFY(!storedListing("别人的", "3", "2").isEmpty());

    signInAs("u1");
    QVERIFY(CarDBControl::markRowsFailedAtStartUp());
    RawDb raw;
    QCOMPARE(raw.column("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL WHERE USER_ID = 'u1' ORDER BY rowid"),
             QStringList({"4", "4", "4", "4"}));
    QCOMPARE(raw.scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL WHERE USER_ID = 'u2'"), QStringLiteral("2"));
    // The sent row that stayed behind is cleaned up, with its photo.
    QVERIFY(!CarDBControl::getCarBeanFromDb(sent->id()));
    QCOMPARE(raw.scalar("SELECT count(*) FROM TB_CARMOREDEATIL WHERE ID = ?", sent->id()),
             QStringLiteral("0"));
    QVERIFY(!photoExists(photo));

    // With nobody signed in nothing is marked.
    signInAs(QString());
    QVERIFY(CarDBControl::markRowsFailedAtStartUp());
    QCOMPARE(raw.scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL WHERE USER_ID = 'u2'"), QStringLiteral("2"));
}

// A send in flight belongs to the run that ended: another dealer's row being sent is failed at
// the next start too (it would otherwise show "正在发布" for good and block its state), and the
// mark of a send that was handed over stays.
void tst_CarDBControl::startUpFailsEveryDealersRowsInFlight()
{
    OutboxHome home;
    signInAs("u1");
    const QString handedOver = storedListing("发出未答", "3", "2");
    const QString taken = storedListing("未发出", "5", "2");
    QVERIFY(CarDBControl::takeForSending(handedOver));
    QVERIFY(CarDBControl::markHandedOver(handedOver));
    QVERIFY(CarDBControl::takeForSending(taken));
    const QString waiting = storedListing("等待", "1", "2");

    signInAs("u2");
    QVERIFY(CarDBControl::markRowsFailedAtStartUp());
    RawDb raw;
    QCOMPARE(raw.scalar(
                 "SELECT SUBMITTYPE || '/' || IFNULL(MAYHAVEBEENSENT, '') FROM TB_CARMOREDEATIL WHERE ID = ?",
                 handedOver),
             QStringLiteral("4/1"));
    QCOMPARE(raw.scalar(
                 "SELECT SUBMITTYPE || '/' || IFNULL(MAYHAVEBEENSENT, '') FROM TB_CARMOREDEATIL WHERE ID = ?",
                 taken),
             QStringLiteral("4/"));
    QCOMPARE(raw.scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL WHERE ID = ?", waiting),
             QStringLiteral("2"));
}

void tst_CarDBControl::sendMarkOutlivesAFailedResend_data()
{
    QTest::addColumn<bool>("markedBefore"); // an earlier send may have reached the service
    QTest::addColumn<int>("end"); // how the resend ends
    QTest::addColumn<QString>("left"); // outbox state / mark
    // The dealer confirmed the question and sent it again; that send went nowhere.
    QTest::newRow("marked, refused or never left") << true << int(Refused) << "4/1";
    QTest::newRow("marked, given back for another dealer") << true << int(GivenBack) << "4/1";
    QTest::newRow("marked, run ended before the hand-over") << true << int(EndedBeforeHandOver) << "4/1";
    QTest::newRow("marked, saved by a stale copy") << true << int(Saved) << "2/1";
    // A row that was not marked: only a send that may have arrived marks it.
    QTest::newRow("unmarked, refused or never left") << false << int(Refused) << "4/";
    QTest::newRow("unmarked, given back for another dealer") << false << int(GivenBack) << "4/";
    QTest::newRow("unmarked, run ended after the hand-over") << false << int(EndedAfterHandOver) << "4/1";
    QTest::newRow("unmarked, answer lost") << false << int(AnswerLost) << "4/1";
}

// The mark that a send may have reached the service is forgotten only when the service accepts
// a send of the row or the row is deleted: a resend the dealer confirmed that fails in any way
// leaves it, so the next "重新发布" asks again.
void tst_CarDBControl::sendMarkOutlivesAFailedResend()
{
    QFETCH(bool, markedBefore);
    QFETCH(int, end);
    QFETCH(QString, left);
    OutboxHome home;
    signInAs("u1");
    auto l = makeListing("再发", "3", CarDBControl::Failed);
    if (markedBefore)
        l->setMayHaveBeenSent("1");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    const QString id = l->id();
    // "重新发布": back to waiting, then taken for sending.
    QVERIFY(CarDBControl::moveSubmitType(id, {OutboxState::NotSubmitted, OutboxState::Failed},
                                         OutboxState::Waiting));
    switch (end) {
    case Refused:
        QVERIFY(CarDBControl::takeForSending(id));
        QVERIFY(CarDBControl::markHandedOver(id));
        QVERIFY(CarDBControl::markFailed(id, false));
        break;
    case GivenBack: // then the next start fails it
        QVERIFY(CarDBControl::takeForSending(id));
        QVERIFY(CarDBControl::markHandedOver(id));
        QVERIFY(CarDBControl::returnToWaiting(id));
        QVERIFY(CarDBControl::markRowsFailedAtStartUp());
        break;
    case EndedBeforeHandOver:
        QVERIFY(CarDBControl::takeForSending(id));
        QVERIFY(CarDBControl::markRowsFailedAtStartUp());
        break;
    case EndedAfterHandOver:
        QVERIFY(CarDBControl::takeForSending(id));
        QVERIFY(CarDBControl::markHandedOver(id));
        QVERIFY(CarDBControl::markRowsFailedAtStartUp());
        break;
    case AnswerLost:
        QVERIFY(CarDBControl::takeForSending(id));
        QVERIFY(CarDBControl::markHandedOver(id));
        QVERIFY(CarDBControl::markFailed(id, true));
        break;
    case Saved: {
        auto stale = CarDBControl::getCarBeanFromDb(id);
        QVERIFY(stale);
        stale->setMayHaveBeenSent(QString());
        QVERIFY(CarDBControl::SaveCarBeanToDb(stale));
        break;
    }
    }
    RawDb raw;
    QCOMPARE(
        raw.scalar(
            "SELECT SUBMITTYPE || '/' || IFNULL(MAYHAVEBEENSENT, '') FROM TB_CARMOREDEATIL WHERE ID = ?", id),
        left);
    // Accepted at last: the row and its mark are gone.
    QVERIFY(CarDBControl::finishAccepted(id));
    QCOMPARE(raw.rowCount(), 0);
}

void tst_CarDBControl::acceptedRowWhoseDeleteFailsIsNeverOfferedAgain()
{
    OutboxHome home;
    signInAs("u1");
    const QString photo = storePhoto();
    auto l = makeListing("车", "3", "2");
    l->setPictureFilePathStr(photo);
    l->setPictureEditTypeStr("1");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    QVERIFY(CarDBControl::takeForSending(l->id()));
    RawDb raw;
    QVERIFY(raw.exec(kRefuseDelete));

    QVERIFY(!CarDBControl::finishAccepted(l->id()));
    QCOMPARE(raw.scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL"), QStringLiteral("5"));
    QVERIFY(photoExists(photo));

    CarDBControl *c = CarDBControl::sharedCarDBControl();
    QVERIFY(c->getUnSubmitCarListWithType(3).isEmpty());
    QVERIFY(c->getWaitingCarListWithType(3).isEmpty());
    QVERIFY(c->getSubmitingCarListWithType(3).isEmpty());
    QVERIFY(c->getSubmitFailCarListWithType(3).isEmpty());
    QVERIFY(!CarDBControl::getCarBeanFromDb(l->id()));
    QVERIFY(!CarDBControl::markFailed(l->id())); // a failure report cannot requeue it
    QVERIFY(CarDBControl::markRowsFailedAtStartUp()); // nor can a restart
    QCOMPARE(raw.scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL"), QStringLiteral("5"));
    QCOMPARE(CarDBControl::retryCleanUp(), 1);

    // Once the disk lets it, the clean-up finishes.
    QVERIFY(raw.exec("DROP TRIGGER refuse_delete"));
    QCOMPARE(CarDBControl::retryCleanUp(), 0);
    QCOMPARE(raw.rowCount(), 0);
    QVERIFY(!photoExists(photo));
}

void tst_CarDBControl::namedPhotoFilesOfEveryUser()
{
    OutboxHome home;
    signInAs("u1");
    auto mine = makeListing("我的", "3", "4");
    mine->setPictureFilePathStr("a.jpg||b.jpg");
    mine->setCarPicName("c.jpg");
    QVERIFY(CarDBControl::SaveCarBeanToDb(mine));
    signInAs("u2");
    auto theirs = makeListing("别人的", "1", "5");
    theirs->setPictureFilePathStr("d.jpg");
    QVERIFY(CarDBControl::SaveCarBeanToDb(theirs));

    // Whoever is signed in, and with nobody signed in: every row's files, the empty entries left out.
    for (const QString &user : {QStringLiteral("u1"), QString()}) {
        signInAs(user);
        const auto named = CarDBControl::namedPhotoFiles();
        QVERIFY(named);
        QCOMPARE(*named, (QSet<QString>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    }
}

QTEST_GUILESS_MAIN(tst_CarDBControl)
#include "tst_CarDBControl.moc"
