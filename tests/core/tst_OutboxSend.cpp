// Sending stored listings to the local dealer service: the form with its photos inline, the
// outcomes (accepted, refused, transport failure, clean-up failure), one POST per row however
// often it is asked for, progress per list, and the editor's publish.

#include "OutboxSimFixture.h"

#include "core/ListingOperations.h"
#include "core/NewCarBean.h"
#include "core/PublishOperations.h"
#include "core/SubmitJindu.h"
#include "platform/Jpeg.h"
#include "platform/Settings.h"
#include "tests/support/TypedReply.h"
#include "tests/support/Waits.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace outboxtest;

namespace {

const QString kSend = QStringLiteral("dadibasic/AddOrUpdateDadi.api");
const QString kPublish = QStringLiteral("dadibasic/publish.api");
const char *kRefuseDelete = "CREATE TRIGGER refuse_delete BEFORE DELETE ON TB_CARMOREDEATIL "
                            "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END";

QString submitTypeOf(const QString &rowId)
{
    return RawDb().scalar("SELECT ifnull(SUBMITTYPE, '') FROM TB_CARMOREDEATIL WHERE ID = ?", rowId);
}

// A stored draft waiting to be sent, with photos a, b, c (edit types 0, 2, 1; server ids x, y, z).
struct ThreePhotoRow
{
    QString id, a, b, c;
};

ThreePhotoRow storeThreePhotoRow(const QString &name = QStringLiteral("三张照片"))
{
    ThreePhotoRow r;
    r.a = storePhoto(qRgb(255, 0, 0));
    r.b = storePhoto(qRgb(0, 255, 0));
    r.c = storePhoto(qRgb(0, 0, 255), 80, 60);
    auto l = sendableListing(name, "3", "2");
    l->setPictureFilePathStr(r.a + "|" + r.b + "|" + r.c);
    l->setPictureEditTypeStr("0|2|1");
    l->setPictureUppIDStr("x|y|z");
    if (CarDBControl::SaveCarBeanToDb(l))
        r.id = l->id();
    return r;
}

} // namespace

class tst_OutboxSend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptedSendCarriesChangedPhotos();
    void fifteenPhonePhotos();
    void pictureFieldsWithoutChangedPhotos_data();
    void pictureFieldsWithoutChangedPhotos();
    void missingPhotoFailsTheSendWithoutPosting();
    void sendWithoutAPhotoNameIsNotPosted_data();
    void sendWithoutAPhotoNameIsNotPosted();
    void fieldsWithoutValueGoAsNullMarker();
    void failedSends_data();
    void failedSends();
    void acceptedSendWhoseCleanUpFailsIsNotSentAgain();
    void sendEndsForItsOwnDealer_data();
    void sendEndsForItsOwnDealer();
    void rowTakenTwiceIsPostedOnce();
    void overlappingPageLoadsPostOnce();
    void progressFollowsTheListState_data();
    void progressFollowsTheListState();
    void publishFromTheEditor();
    void publishAcceptedFinishesItsOutboxRow_data();
    void publishAcceptedFinishesItsOutboxRow();
    void publishFailureKinds_data();
    void publishFailureKinds();
    void publishTransportFailureMarksTheRow_data();
    void publishTransportFailureMarksTheRow();
};

void tst_OutboxSend::acceptedSendCarriesChangedPhotos()
{
    SimOutbox s;
    QVERIFY(s.start());
    const ThreePhotoRow row = storeThreePhotoRow();
    QVERIFY(!row.id.isEmpty());

    Reply r;
    QVERIFY(sendWaitingRow(row.id, into(r)));
    QCOMPARE(submitTypeOf(row.id), QStringLiteral("3"));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text()));
    QCOMPARE(r.calls, 1);
    QCOMPARE(r.outcome.listingState, ListingState(ListingState::Draft));

    const sim::SimRecordedRequest sent = s.sim().lastRequest(kSend);
    QCOMPARE(s.sim().requestCount(kSend), 1);
    QVERIFY(!QString::fromUtf8(sent.target).contains('?')); // no signature on the path
    QCOMPARE(formValue(sent, "PicturePosition"), QStringLiteral("y|z"));
    QCOMPARE(formValue(sent, "PictureOperateDec"), QStringLiteral("2|1"));
    const QStringList infos = formValue(sent, "PictureInfoList").split('|');
    QCOMPARE(infos.size(), 2);
    QCOMPARE(infos.first(), QString());
    const QImage c = Jpeg::decode(QByteArray::fromBase64(infos.at(1).toLatin1()));
    QCOMPARE(c.size(), QSize(80, 60));
    QCOMPARE(QColor(c.pixel(40, 30)).blue() > 200, true);
    QCOMPARE(formValue(sent, "OperationType"), QStringLiteral("1"));
    QCOMPARE(formValue(sent, "UserId"), s.userId);
    QCOMPARE(formValue(sent, "DVAID"), s.dvaId);

    // The service has it once, with the new photo; the row and all its files are gone.
    const QString dadiId = r.outcome.listingId;
    const auto stored = s.hooks().listing(s.dvaId, dadiId);
    QVERIFY(stored);
    QCOMPARE(stored->value("Photos").toArray().size(), 1);
    QCOMPARE(RawDb().rowCount(), 0);
    QVERIFY(!photoExists(row.a));
    QVERIFY(!photoExists(row.b));
    QVERIFY(!photoExists(row.c));
}

// A full listing as a dealer sends it: 15 photos of phone size, several MB of form.
void tst_OutboxSend::fifteenPhonePhotos()
{
    SimOutbox s;
    QVERIFY(s.start());
    QStringList files;
    for (int n = 0; n < 15; ++n) {
        QImage image(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7 + n * 31) % 256, (y * 5 + x * x) % 256, (x ^ y) % 256));
        files.append(ImageDBControl::sharedImageDBControl()->storeImageToLocal(image));
        QVERIFY(!files.last().isEmpty());
    }
    auto l = sendableListing("十五张照片", "3", "2");
    l->setPictureFilePathStr(files.join('|'));
    l->setPictureEditTypeStr(QStringList(15, "1").join('|'));
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));

    Reply r;
    QVERIFY(sendWaitingRow(l->id(), into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), 30000);
    QVERIFY2(r.succ, qPrintable(r.text()));
    QVERIFY(s.sim().lastRequest(kSend).body.size() > 1000000);
    const auto stored = s.hooks().listing(s.dvaId, r.outcome.listingId);
    QVERIFY(stored);
    QCOMPARE(stored->value("Photos").toArray().size(), 15);
    QCOMPARE(RawDb().rowCount(), 0);
    for (const QString &f : files)
        QVERIFY(!photoExists(f));
}

void tst_OutboxSend::pictureFieldsWithoutChangedPhotos_data()
{
    QTest::addColumn<QString>("editTypes");
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<QString>("sentValue");
    // Without photo lists the three fields are set to the empty text; with photos none of which
    // changed they stay as the listing's form gives them: fields without a value.
    QTest::newRow("no photo lists") << "" << false << "";
    QTest::newRow("every photo unchanged") << "0|0" << true << "<null>";
}

void tst_OutboxSend::pictureFieldsWithoutChangedPhotos()
{
    QFETCH(QString, editTypes);
    QFETCH(bool, withFiles);
    QFETCH(QString, sentValue);
    SimOutbox s;
    QVERIFY(s.start());
    auto l = sendableListing("没有新照片", "3", "2");
    if (withFiles) {
        l->setPictureFilePathStr(storePhoto() + "|" + storePhoto());
        l->setPictureUppIDStr("x|y");
    }
    l->setPictureEditTypeStr(editTypes);
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    Reply r;
    QVERIFY(sendWaitingRow(l->id(), into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text()));
    const sim::SimRecordedRequest sent = s.sim().lastRequest(kSend);
    for (const char *key : {"PicturePosition", "PictureOperateDec", "PictureInfoList"}) {
        QVERIFY2(formHas(sent, key), key);
        QCOMPARE(formValue(sent, key), sentValue);
    }
}

void tst_OutboxSend::missingPhotoFailsTheSendWithoutPosting()
{
    SimOutbox s;
    QVERIFY(s.start());
    const QString kept = storePhoto(), lost = storePhoto(), after = storePhoto();
    auto l = sendableListing("丢了一张", "3", "2");
    l->setPictureFilePathStr(kept + "|" + lost + "|" + after);
    l->setPictureEditTypeStr("1|1|3");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    QVERIFY(ImageDBControl::sharedImageDBControl()->deletePicByFileName(lost));

    Reply r;
    QVERIFY(sendWaitingRow(l->id(), into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY(!r.succ);
    QCOMPARE(r.text(), PublishOperations::MissingPhotoText);
    QCOMPARE(s.sim().requestCount(kSend), 0);
    QCOMPARE(submitTypeOf(l->id()), QStringLiteral("4"));
    QVERIFY(photoExists(kept));
    QVERIFY(photoExists(after));
}

void tst_OutboxSend::sendWithoutAPhotoNameIsNotPosted_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("editTypes");
    QTest::addColumn<QString>("files"); // "f" a photo file, "" none
    QTest::addColumn<QString>("piclist");
    QTest::addColumn<QString>("told"); // what the failure says was found
    // The editor's publish and draft save, of a listing of the service or an outbox row: the form
    // carries a photo without its file or its service name.
    const QString withoutName = QStringLiteral("图片文件或图片名缺失,请重新编辑后发布");
    QTest::newRow("publish, a photo without its file") << kPublish << "0|0|0"
                                                       << "f||f"
                                                       << "a,1|b,2|c,3" << withoutName;
    QTest::newRow("publish, the cover without its file") << kPublish << "0|1"
                                                         << "|f"
                                                         << "a,1|b,2" << withoutName;
    QTest::newRow("publish, a photo without its service name") << kPublish << "0|0|0"
                                                               << "f|f|f"
                                                               << "a,1||c,3" << withoutName;
    QTest::newRow("publish, the last without its service name") << kPublish << "0|0"
                                                                << "f|f"
                                                                << "a,1|" << withoutName;
    // The outbox send of a stored row: a changed photo without its file on the phone.
    QTest::newRow("outbox send, a new photo without its file")
        << kSend << "1|1"
        << "f|"
        << "" << QStringLiteral("图片文件丢失,请重新编辑后发布");
}

// A send whose photo fields leave a photo without its file or its name never goes out: the listing
// would lose the photo on the service. It fails as a missing photo, saying what is missing, and a
// stored row stays, marked failed.
void tst_OutboxSend::sendWithoutAPhotoNameIsNotPosted()
{
    QFETCH(QString, route);
    QFETCH(QString, editTypes);
    QFETCH(QString, files);
    QFETCH(QString, piclist);
    QFETCH(QString, told);
    SimOutbox s;
    QVERIFY(s.start());
    auto l = sendableListing("少一张照片", "3", "2");
    QStringList names = files.split('|');
    for (QString &name : names)
        name = name.isEmpty() ? QString() : storePhoto();
    l->setPictureFilePathStr(names.join('|'));
    l->setPictureEditTypeStr(editTypes);
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    Reply r;
    if (route == kSend) {
        QVERIFY(sendWaitingRow(l->id(), into(r)));
    } else {
        auto form = NewCarBean::initWithCarDeatilBean(*l);
        form->setPiclist(piclist);
        PublishOperations::publish(form, 3, l->id(), ListingState::Draft, into(r));
    }
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY(!r.succ);
    QCOMPARE(int(r.failure.kind), int(FailureKind::MissingPhoto));
    QCOMPARE(r.text(), told);
    QCOMPARE(s.sim().requestCount(route), 0);
    // The row is kept with its photos.
    QVERIFY(!submitTypeOf(l->id()).isEmpty());
    for (const QString &name : std::as_const(names)) {
        if (!name.isEmpty())
            QVERIFY(photoExists(name));
    }
}

void tst_OutboxSend::fieldsWithoutValueGoAsNullMarker()
{
    SimOutbox s;
    QVERIFY(s.start());
    auto l = sendableListing("空字段", "3", "2"); // no colour, no contact, no introduction...
    l->setInnerColor(QString(QLatin1String(""))); // ... and an interior colour cleared to empty text
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    Reply r;
    QVERIFY(sendWaitingRow(l->id(), into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text()));
    const sim::SimRecordedRequest sent = s.sim().lastRequest(kSend);
    // The marker goes as it is printed, not escaped as text would be.
    QVERIFY(QString::fromUtf8(sent.body).contains("&Color=<null>") ||
            QString::fromUtf8(sent.body).startsWith("Color=<null>"));
    QVERIFY(!QString::fromUtf8(sent.body).contains("%3Cnull%3E"));
    for (const char *key : {"Color", "LinkManId", "CarIntroduction", "piclist"}) {
        QVERIFY2(formHas(sent, key), key);
        QCOMPARE(formValue(sent, key), QStringLiteral("<null>"));
    }
    QVERIFY(formHas(sent, "InnerColor"));
    QCOMPARE(formValue(sent, "InnerColor"), QString());
    // The service reads the marker as "not set": it stores no text "<null>".
    const auto stored = s.hooks().listing(s.dvaId, r.outcome.listingId);
    QVERIFY(stored);
    const QJsonObject fields = stored->value("Fields").toObject();
    for (const char *key : {"Color", "LinkManId", "CarIntroduction"})
        QCOMPARE(fields.value(QLatin1String(key)).toString(), QString());
}

void tst_OutboxSend::failedSends_data()
{
    QTest::addColumn<int>("kind"); // 0 refusal, 1 empty 500, 2 HTML 500, 3 connection refused
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << 0 << "车源信息不完整";
    // An HTTP error does not say the service did not act: the result is unknown, and the text
    // names the list the draft would be in.
    QTest::newRow("server error, empty body") << 1 << PublishOperations::unknownText(ListingState::Draft);
    QTest::newRow("server error page") << 2 << PublishOperations::unknownText(ListingState::Draft);
    QTest::newRow("no service") << 3 << "编辑车辆失败,请检查网络";
}

// A send that does not get through marks the row failed, keeps its photos and reports why.
void tst_OutboxSend::failedSends()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    SimOutbox s;
    QVERIFY(s.start());
    const ThreePhotoRow row = storeThreePhotoRow();
    switch (kind) {
    case 0:
        s.sim().failNext(kSend, sim::SimFault::refusal(message));
        break;
    case 1:
        s.sim().failNext(kSend, sim::SimFault::empty500());
        break;
    case 2:
        s.sim().failNext(kSend, sim::SimFault::html500());
        break;
    default: {
        // Nothing listens on the service's port any more.
        const QString host = s.harness.hostText();
        s.stopService();
        Settings::setOverride(Settings::DealerApiHost, host);
        break;
    }
    }
    Reply r;
    QVERIFY(sendWaitingRow(row.id, into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY(!r.succ);
    QCOMPARE(r.text(), message);
    QCOMPARE(r.calls, 1);
    QCOMPARE(submitTypeOf(row.id), QStringLiteral("4"));
    QVERIFY(photoExists(row.a) && photoExists(row.b) && photoExists(row.c));
    // Failed rows come back on page 1 to be sent again by hand.
    QCOMPARE(CarDBControl::sharedCarDBControl()->getSubmitFailCarListWithType(3).size(), 1);
}

void tst_OutboxSend::acceptedSendWhoseCleanUpFailsIsNotSentAgain()
{
    SimOutbox s;
    QVERIFY(s.start());
    const ThreePhotoRow row = storeThreePhotoRow();
    RawDb raw;
    QVERIFY(raw.exec(kRefuseDelete));

    Reply r;
    QVERIFY(sendWaitingRow(row.id, into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text())); // the service has it: a success
    QCOMPARE(r.outcome.listingState, ListingState(ListingState::Draft));
    QCOMPARE(submitTypeOf(row.id), QStringLiteral("5"));
    QVERIFY(photoExists(row.c));

    // Neither a list load, a send, a failure report nor a restart offers it again.
    Reply page;
    ListingOperations::getCarList(ListingState::Draft, 1, typedreply::toPair<ListingPage>(into(page)));
    QTRY_VERIFY_WITH_TIMEOUT(page.done(), LongWaitMs);
    const ListingPage p = page.result.value<ListingPage>();
    QVERIFY(p.outbox.waiting.isEmpty() && p.outbox.sending.isEmpty() &&
            p.outbox.unsent.value_or(QList<CarListBeanPtr>()).isEmpty()); // absent reads as empty
    QVERIFY(!sendWaitingRow(row.id, into(r)));
    QVERIFY(CarDBControl::markRowsFailedAtStartUp());
    QCOMPARE(submitTypeOf(row.id), QStringLiteral("5"));
    QCOMPARE(s.sim().requestCount(kSend), 1);

    // When the disk lets it, the next page load finishes the clean-up.
    QVERIFY(raw.exec("DROP TRIGGER refuse_delete"));
    Reply again;
    ListingOperations::getCarList(ListingState::Draft, 1, typedreply::toPair<ListingPage>(into(again)));
    QTRY_VERIFY_WITH_TIMEOUT(again.done(), LongWaitMs);
    QCOMPARE(raw.rowCount(), 0);
    QVERIFY(!photoExists(row.a) && !photoExists(row.b) && !photoExists(row.c));
}

void tst_OutboxSend::sendEndsForItsOwnDealer_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("transport failure") << false;
}

// Another dealer signs in on the phone while a send waits for its answer: what the answer
// changes is the first dealer's row, never the one signed in now.
void tst_OutboxSend::sendEndsForItsOwnDealer()
{
    QFETCH(bool, accepted);
    SimOutbox s;
    QVERIFY(s.start());
    const ThreePhotoRow row = storeThreePhotoRow();
    QVERIFY(!row.id.isEmpty());
    const int listingsBefore = int(s.hooks().listings(s.dvaId, 3).size());
    // Held until released, then answered by the service (accepted) or with HTTP 503.
    s.sim().failNext(kSend, accepted ? sim::SimFault::holdThenAnswer() : sim::SimFault::hold());

    Reply r;
    QVERIFY(sendWaitingRow(row.id, into(r)));
    QTRY_COMPARE_WITH_TIMEOUT(s.sim().heldCount(), 1, LongWaitMs);
    QVERIFY(s.harness.signIn(QStringLiteral("demo2")));
    QVERIFY(UserContentBean::getDate()->UserId() != s.userId);
    s.sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QCOMPARE(r.succ, accepted);
    QCOMPARE(r.calls, 1);
    if (accepted) {
        // The service has it: the row and its photos are gone.
        QCOMPARE(RawDb().rowCount(), 0);
        QVERIFY(!photoExists(row.a) && !photoExists(row.b) && !photoExists(row.c));
    } else {
        QCOMPARE(submitTypeOf(row.id), QStringLiteral("4"));
        QVERIFY(photoExists(row.a) && photoExists(row.b) && photoExists(row.c));
    }

    // The first dealer again, after a restart: only a failed send is offered again (by hand),
    // and the service holds one listing at most.
    QVERIFY(s.harness.signIn());
    QCOMPARE(UserContentBean::getDate()->UserId(), s.userId);
    QVERIFY(CarDBControl::markRowsFailedAtStartUp());
    QCOMPARE(CarDBControl::sharedCarDBControl()->getSubmitFailCarListWithType(3).size(), accepted ? 0 : 1);
    QVERIFY(!sendWaitingRow(row.id, into(r)));
    QCOMPARE(s.sim().requestCount(kSend), 1);
    QCOMPARE(int(s.hooks().listings(s.dvaId, 3).size()), listingsBefore + (accepted ? 1 : 0));
}

void tst_OutboxSend::rowTakenTwiceIsPostedOnce()
{
    SimOutbox s;
    QVERIFY(s.start());
    const QString id = storedListing("只发一次", "3", "2");
    auto l = CarDBControl::getCarBeanFromDb(id);
    l->setCarId("0");
    l->setCarName("只发一次");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    Reply first, second;
    QVERIFY(sendWaitingRow(id, into(first)));
    QVERIFY(!sendWaitingRow(id, into(second)));
    QTRY_VERIFY_WITH_TIMEOUT(first.done(), LongWaitMs);
    QVERIFY2(first.succ, qPrintable(first.text()));
    QCOMPARE(s.sim().requestCount(kSend), 1);
    QCOMPARE(second.calls, 0);
}

// Two loads of one list whose answers arrive together: each runs the sender on what it saw.
void tst_OutboxSend::overlappingPageLoadsPostOnce()
{
    SimOutbox s;
    QVERIFY(s.start());
    QVERIFY(!CarDBControl::SaveCarBeanToDb(CarMoreDeatilBeanPtr()));
    auto l = sendableListing("并发", "3", "2");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));

    int asked = 0, answered = 0, started = 0;
    Reply sent;
    const auto sender = [&](const QVariant &result, bool succ) {
        QVERIFY(succ);
        const ListingPage page = result.value<ListingPage>();
        const QList<OutboxRow> waiting = page.outbox.waitingRows();
        if (!page.outbox.sending.isEmpty() || waiting.isEmpty())
            return;
        ++asked;
        PublishOperations::sendWaitingRow(
            waiting.first(),
            [&](const Result<bool> &taken) {
                ++answered;
                started += taken && taken.value();
            },
            into(sent));
    };
    Reply one, two;
    ListingOperations::getCarList(ListingState::Draft, 1,
                                  typedreply::toPair<ListingPage>([&](const QVariant &r, bool ok) {
                                      sender(r, ok);
                                      into(one)(r, ok);
                                  }));
    ListingOperations::getCarList(ListingState::Draft, 1,
                                  typedreply::toPair<ListingPage>([&](const QVariant &r, bool ok) {
                                      sender(r, ok);
                                      into(two)(r, ok);
                                  }));
    QTRY_VERIFY_WITH_TIMEOUT(one.done() && two.done(), LongWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(answered, asked, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(sent.done(), LongWaitMs);
    QVERIFY2(sent.succ, qPrintable(sent.text()));
    QCOMPARE(started, 1);
    QCOMPARE(s.sim().requestCount(kSend), 1);
    QCOMPARE(s.hooks().listings(s.dvaId, 3).first().value("Fields").toObject().value("CarName").toString(),
             QStringLiteral("并发"));
}

void tst_OutboxSend::progressFollowsTheListState_data()
{
    QTest::addColumn<QString>("statusType");
    QTest::addColumn<QString>("key");
    QTest::newRow("draft") << "3"
                           << "caogaoJindu";
    QTest::newRow("on sale") << "1"
                             << "zaishouJindu";
    QTest::newRow("sold: none") << "4"
                                << "";
}

void tst_OutboxSend::progressFollowsTheListState()
{
    QFETCH(QString, statusType);
    QFETCH(QString, key);
    SimOutbox s;
    QVERIFY(s.start());
    auto l = sendableListing("进度", statusType, "2");
    l->setPictureFilePathStr(storePhoto(qRgb(10, 20, 30), 640, 480));
    l->setPictureEditTypeStr("1");
    QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    QSignalSpy spy(SubmitJindu::sharedSubmitJindu(), &SubmitJindu::jinduChanged);
    Reply r;
    QVERIFY(sendWaitingRow(l->id(), into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text()));
    if (key.isEmpty()) {
        QCOMPARE(spy.count(), 0);
        return;
    }
    QVERIFY(spy.count() > 0);
    for (const auto &args : spy)
        QCOMPARE(args.at(0).toString(), key);
    QCOMPARE(spy.last().at(1).toDouble(), 1.0);
}

void tst_OutboxSend::publishFromTheEditor()
{
    SimOutbox s;
    QVERIFY(s.start());
    auto listing = sendableListing("编辑器发布", "3", "");
    auto form = NewCarBean::initWithCarDeatilBean(*listing);
    form->setColor(QString());
    QVERIFY(form->Color().isNull());
    Reply r;
    PublishOperations::publish(form, 1, QString(), ListingState::None, into(r));
    QVERIFY(!form->Color().isNull()); // set to the empty text on the caller's record
    QCOMPARE(form->Color(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text()));
    QCOMPARE(r.outcome.listingState, ListingState(ListingState::Draft));
    const sim::SimRecordedRequest sent = s.sim().lastRequest(kPublish);
    QVERIFY(QString::fromUtf8(sent.target).contains("publish.api?timestamp="));
    QVERIFY(formHas(sent, "Color"));
    QCOMPARE(formValue(sent, "Color"), QString());
    QCOMPARE(formValue(sent, "OperationType"), QStringLiteral("1"));
    QVERIFY(!QString::fromUtf8(sent.body).contains("%3Cnull%3E"));
    // A field without a value goes as the null marker; the service takes it as not set.
    QCOMPARE(formValue(sent, "CarIntroduction"), QStringLiteral("<null>"));
    QVERIFY(QString::fromUtf8(sent.body).contains("&CarIntroduction=<null>") ||
            QString::fromUtf8(sent.body).startsWith("CarIntroduction=<null>"));
    const auto stored = s.hooks().listing(s.dvaId, r.outcome.listingId);
    QVERIFY(stored);
    QCOMPARE(stored->value("Fields").toObject().value("CarIntroduction").toString(), QString());
}

void tst_OutboxSend::publishAcceptedFinishesItsOutboxRow_data()
{
    QTest::addColumn<bool>("callerGone");
    QTest::newRow("the caller waits for the answer") << false;
    QTest::newRow("the caller is gone before the answer") << true;
}

void tst_OutboxSend::publishAcceptedFinishesItsOutboxRow()
{
    QFETCH(bool, callerGone);
    SimOutbox s;
    QVERIFY(s.start());
    const QString other = storedListing("别的车", "3", "2");
    auto listing = sendableListing("草稿箱里的车", "3", "4");
    QVERIFY(CarDBControl::SaveCarBeanToDb(listing));
    const QString rowId = listing->id();
    QCOMPARE(submitTypeOf(rowId), QStringLiteral("4"));
    auto caller = std::make_unique<QObject>();
    Reply r;
    PublishOperations::publish(NewCarBean::initWithCarDeatilBean(*listing), 1, rowId, ListingState::None,
                               into(r), caller.get());
    if (callerGone)
        caller.reset();
    // Accepted: the row it was opened from is gone and never offered again.
    QTRY_VERIFY_WITH_TIMEOUT(submitTypeOf(rowId).isEmpty(), LongWaitMs);
    QCOMPARE(s.sim().requestCount(kPublish), 1);
    QVERIFY(!sendWaitingRow(rowId, into(r)));
    QCOMPARE(submitTypeOf(other), QStringLiteral("2"));
    if (!callerGone) {
        QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
        QVERIFY2(r.succ, qPrintable(r.text()));
    }
}

void tst_OutboxSend::publishFailureKinds_data()
{
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // The publish left and no well-formed answer came: the listing may be in the draft list.
    QTest::newRow("no usable reply") << sim::SimFault::empty500() << int(FailureKind::ResultUnknown)
                                     << PublishOperations::unknownText(ListingState::Draft);
    QTest::newRow("refused") << sim::SimFault::refusal("请完善车辆信息") << int(FailureKind::Refused)
                             << "请完善车辆信息";
    QTest::newRow("photos refused") << sim::SimFault::refusal("图片信息有误")
                                    << int(FailureKind::PhotosRefused) << "图片信息有误";
}

void tst_OutboxSend::publishFailureKinds()
{
    QFETCH(sim::SimFault, fault);
    QFETCH(int, kind);
    QFETCH(QString, message);
    SimOutbox s;
    QVERIFY(s.start());
    s.sim().failNext(kPublish, fault);
    Reply r;
    PublishOperations::publish(NewCarBean::initWithCarDeatilBean(*sendableListing("编辑器发布", "3", "")), 1,
                               QString(), ListingState::None, into(r));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY(!r.succ);
    QCOMPARE(int(r.failure.kind), kind);
    QCOMPARE(r.failure.message, message);
}

void tst_OutboxSend::publishTransportFailureMarksTheRow_data()
{
    QTest::addColumn<bool>("transport");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("expectedType");
    QTest::newRow("transport failure, queued listing") << true << true << "4";
    QTest::newRow("transport failure, never queued") << true << false << "";
    QTest::newRow("refused, queued listing") << false << true << "2";
}

void tst_OutboxSend::publishTransportFailureMarksTheRow()
{
    QFETCH(bool, transport);
    QFETCH(bool, hasRow);
    QFETCH(QString, expectedType);
    SimOutbox s;
    QVERIFY(s.start());
    const QString other = storedListing("别的车", "3", "2");
    auto listing = sendableListing("编辑器发布", "3", "2");
    if (hasRow)
        QVERIFY(CarDBControl::SaveCarBeanToDb(listing));
    auto form = NewCarBean::initWithCarDeatilBean(*listing);
    if (transport)
        s.sim().failNext(kPublish, sim::SimFault::empty500());
    else
        s.sim().failNext(kPublish, sim::SimFault::refusal("请完善车辆信息"));
    Reply r;
    PublishOperations::publish(form, 5, QString(), ListingState::None, into(r));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY(!r.succ);
    QCOMPARE(r.text(), transport ? PublishOperations::unknownText(ListingState::Draft)
                                 : QStringLiteral("请完善车辆信息"));
    if (hasRow)
        QCOMPARE(submitTypeOf(listing->id()), expectedType);
    QCOMPARE(submitTypeOf(other), QStringLiteral("2"));
}

QTEST_MAIN(tst_OutboxSend)
#include "tst_OutboxSend.moc"
