// The listing editor's photos of a listing of the service that do not come as they should, against
// the local service: a photo that never arrives (its download ends at the app's deadline), one
// whose download fails, one that comes late. Nothing goes out while a photo has no file, whoever
// starts the send (the drafts' automatic publish, his "发布", his "保存"), and he is told why; a
// photo that could not be loaded shows so in the grid, loads again on a tap or is removed, and the
// listing then goes out with every photo it shows. A tap on a photo while another is on its way
// calls the automatic publish off. Every send says the same of the same photos, of a listing of
// the service or an outbox row, in the order the dealer deals with them.
#include "ListingEditorFixture.h"
#include "tests/support/MainQueueTurn.h"

#include "core/ListingState.h"
#include "editor/PicEditItem.h"
#include "platform/ImageCache.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "screens/DLImageView.h"
#include "sim/SimFault.h"
#include "sim/SimListingBook.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"

#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>

#include <memory>
#include <tuple>

using namespace listingeditor;

class tst_ListingPhotos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(EditorFixture::startService());
        UserDefaults::standardUserDefaults().removeObjectForKey(
            CarInfoEditViewController::defaultLinkManKey());
    }
    void cleanupTestCase() { EditorFixture::stopService(); }
    void cleanup()
    {
        Reachability::setOverride(std::nullopt, std::nullopt);
        Settings::setOverride(Settings::RequestDeadlineSeconds,
                              Settings::defaultValue(Settings::RequestDeadlineSeconds));
    }

    void nothingGoesOutWithoutAPhoto_data();
    void nothingGoesOutWithoutAPhoto();
    void failedPhotoRemoved_data();
    void failedPhotoRemoved();
    void tapWhileTheLastPhotoIsLate();
    void everySendSaysTheSame_data();
    void everySendSaysTheSame();
};

namespace {

const QString PublishRoute = QStringLiteral("dadibasic/publish.api");
const QString LoadingText = QStringLiteral("照片正在加载，请稍候");
const QString NotLoadedPublishText = QStringLiteral("有照片未加载成功，请重新加载或删除后再发布");
const QString NotLoadedSaveText = QStringLiteral("有照片未加载成功，请重新加载或删除后再保存");
const QString UploadingText = QStringLiteral("照片正在上传，请稍候再试");
const QString UploadFailedText = QStringLiteral("请确认图片均已上传成功");
// How long the app waits for a photo that never comes, here (the setting is in seconds).
const int PhotoDeadlineMs = 1000;

enum class LastPhoto { Late, Never, Fails };

// A draft of the service with everything a publish needs and five photos, whose last photo comes
// as the test asks: late (held until the test lets it go), never (held past the app's deadline) or
// with an error. The other photos are in the photo cache already, so that only the last one is
// asked of the service.
struct Draft
{
    QString id;
    QStringList names; // each photo's "PictureName,PictureMd5", in order
    QString lastRoute;
    CarInfoEditViewController *editor = nullptr;
    // The editor's sendFinished and loadFinished, heard from its start.
    std::shared_ptr<QSignalSpy> sent;
    std::shared_ptr<QSignalSpy> finished;
};

QString formValue(const sim::SimRecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.form) {
        if (key == name)
            return value;
    }
    return QStringLiteral("<none>");
}

Draft openDraft(EditorFixture &f, LastPhoto last, bool automatic)
{
    Draft d;
    QJsonObject draft = seededListing(f.harness, 1, false);
    if (draft.isEmpty())
        return d;
    QJsonArray photos = draft.value(QStringLiteral("Photos")).toArray();
    QStringList urls;
    {
        sim::SimListingBook book(f.harness->sim().store());
        std::lock_guard lock(f.harness->sim().store().mutex());
        QStringList taken;
        for (const QJsonValue photo : std::as_const(photos))
            taken << photo.toObject().value(QStringLiteral("PictureName")).toString();
        // A fifth photo, of another listing on sale.
        for (const QJsonObject &other : book.listingsOf(DemoDvaId, 1)) {
            for (const QJsonValue photo : other.value(QStringLiteral("Photos")).toArray()) {
                QJsonObject fifth = photo.toObject();
                if (photos.size() < 5 &&
                    !taken.contains(fifth.value(QStringLiteral("PictureName")).toString())) {
                    fifth.insert(QStringLiteral("UppId"), book.newPhotoId());
                    photos.append(fifth);
                }
            }
        }
        draft.insert(QStringLiteral("Photos"), photos);
        draft.insert(QStringLiteral("DadiID"), book.newListingId());
        draft.insert(QStringLiteral("DadiStatus"), 3);
        book.put(draft);
        for (const QJsonValue photo : std::as_const(photos)) {
            const QJsonObject p = photo.toObject();
            d.names << p.value(QStringLiteral("PictureName")).toString() + QLatin1Char(',') +
                           p.value(QStringLiteral("PictureMd5")).toString();
            urls << f.harness->sim().store().photoUrl(p.value(QStringLiteral("PictureName")).toString());
        }
    }
    if (photos.size() != 5)
        return d;
    d.id = idOf(draft);
    d.lastRoute =
        QStringLiteral("photos/") + photos.last().toObject().value(QStringLiteral("PictureName")).toString();

    // Every photo but the last in the cache.
    ImageCache::instance()->clear();
    QObject guard;
    int cached = 0;
    for (int i = 0; i < 4; ++i) {
        ImageCache::instance()->load(QUrl(urls.at(i)), &guard, [&cached](const QImage &image) {
            if (!image.isNull())
                ++cached;
        });
    }
    if (!QTest::qWaitFor([&] { return cached == 4; }, LongWaitMs))
        return d;

    switch (last) {
    case LastPhoto::Late:
        f.harness->sim().failNext(d.lastRoute, sim::SimFault::holdThenAnswer());
        break;
    case LastPhoto::Never:
        f.harness->sim().failNext(d.lastRoute, sim::SimFault::hold());
        break;
    case LastPhoto::Fails:
        f.harness->sim().failNext(d.lastRoute, sim::SimFault::html500());
        break;
    }
    auto *editor = new CarInfoEditViewController(ListingRef::onService(d.id), ListingState::Draft);
    editor->setUpDataWhenLoadFinish(automatic);
    d.sent = std::make_shared<QSignalSpy>(editor, &CarInfoEditViewController::sendFinished);
    d.finished = std::make_shared<QSignalSpy>(editor, &CarInfoEditViewController::loadFinished);
    if (last == LastPhoto::Never) {
        // The photos are asked for once the form is shown: the one that never comes gives up soon.
        QObject::connect(editor, &CarInfoEditViewController::formShown, editor, [] {
            Settings::setOverride(Settings::RequestDeadlineSeconds, QString::number(PhotoDeadlineMs / 1000));
        });
    }
    f.push(editor);
    if (!f.settle(2) || !QTest::qWaitFor([&] { return editor->isFormShown(); }, LongWaitMs))
        return d;
    if (last != LastPhoto::Fails &&
        !QTest::qWaitFor([&] { return f.harness->sim().heldCount() == 1; }, LongWaitMs))
        return d;
    // What is asked later waits as long as ever.
    Settings::setOverride(Settings::RequestDeadlineSeconds,
                          Settings::defaultValue(Settings::RequestDeadlineSeconds));
    d.editor = editor;
    return d;
}

CarInfoEditCell *photoCell(CarInfoEditViewController *editor)
{
    if (!editor)
        return nullptr;
    return qobject_cast<CarInfoEditCell *>(
        editor->DataTableview()->cellForRow(ui::IndexPath(CarInfoEditViewController::PhotoSection, 0)));
}

DLImageView *thumbnailAt(CarInfoEditViewController *editor, int index)
{
    CarInfoEditCell *cell = photoCell(editor);
    return cell ? cell->thumbnails().value(index) : nullptr;
}

// Whether the grid shows the photo at index as one that could not be loaded.
bool shownAsFailed(CarInfoEditViewController *editor, int index)
{
    DLImageView *thumb = thumbnailAt(editor, index);
    return thumb && thumb->failureMark() && thumb->failureMark()->isVisible();
}

// Taps the photo at index in the grid and chooses the sheet's button of that title.
void choose(CarInfoEditViewController *editor, int index, const QString &title)
{
    DLImageView *thumb = thumbnailAt(editor, index);
    QVERIFY(thumb);
    QVERIFY(PhoneFixture::tap(thumb));
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
    QStringList titles;
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        titles << sheet->buttonTitle(i);
    const int at = int(titles.indexOf(title));
    QVERIFY2(at >= 0, qPrintable(titles.join(QLatin1Char(','))));
    QVERIFY(PhoneFixture::tap(sheet->button(at)));
    QTRY_VERIFY_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().isEmpty(), LongWaitMs);
}

// His "发布" (with its question answered "确定") or his "保存"; waits until the send is answered
// or he is told something.
void send(CarInfoEditViewController *editor, const QString &how, QSignalSpy &sent)
{
    ToastRecord::clear();
    if (how == QStringLiteral("保存")) {
        QVERIFY(PhoneFixture::tap(editor->saveButton()));
    } else {
        QVERIFY(PhoneFixture::tap(editor->publishButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!ui::AlertView::visibleAlerts().isEmpty() || !ToastRecord::texts().isEmpty(),
                                 LongWaitMs);
        if (!ui::AlertView::visibleAlerts().isEmpty()) {
            ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
            QCOMPARE(alert->tag(), CarInfoEditViewController::PublishAlertTag);
            QVERIFY(PhoneFixture::tap(alert->button(1)));
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty() || !ToastRecord::texts().isEmpty(), LongWaitMs);
}

// The last send went out with every photo named, in order, each with its file.
void sentWithEveryPhoto(EditorFixture &f, const QStringList &names)
{
    const sim::SimRecordedRequest request = f.harness->sim().lastRequest(PublishRoute);
    QCOMPARE(formValue(request, QStringLiteral("piclist")), names.join(QLatin1Char('|')));
    const QStringList files =
        formValue(request, QStringLiteral("PictureFilePathStr")).split(QLatin1Char('|'));
    QCOMPARE(files.size(), names.size());
    for (const QString &file : files)
        QVERIFY2(!file.isEmpty(), qPrintable(files.join(QLatin1Char('|'))));
    QCOMPARE(formValue(request, QStringLiteral("CarPicName")), files.first());
}

} // namespace

void tst_ListingPhotos::nothingGoesOutWithoutAPhoto_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("how");
    const QList<std::pair<LastPhoto, const char *>> photos = {
        {LastPhoto::Never, "never arrives"}, {LastPhoto::Fails, "fails"}, {LastPhoto::Late, "comes late"}};
    for (const auto &[last, name] : photos) {
        for (const char *how : {"automatic", "发布", "保存"})
            QTest::addRow("last photo %s, %s", name, how) << int(last) << QString::fromUtf8(how);
    }
}

// 草稿 → 发布 (or 编辑, for his own send) on a draft whose last photo does not come as it
// should. Nothing goes out while it has no file, and he is told why: a photo still coming asks
// him to wait, one that could not be loaded shows so in its place and asks him to load it again or
// remove it. Once it is in (it came, or a tap on it loaded it again), the send carries every photo.
void tst_ListingPhotos::nothingGoesOutWithoutAPhoto()
{
    QFETCH(int, last);
    QFETCH(QString, how);
    const auto photo = LastPhoto(last);
    EditorFixture f;
    QVERIFY(f.serviceUp);
    auto release = qScopeGuard([&f] { f.harness->sim().releaseHeld(); });
    const int before = f.harness->sim().requestCount(PublishRoute);
    const bool automatic = how == QLatin1String("automatic");
    const Draft d = openDraft(f, photo, automatic);
    // Gone when it leaves after a send.
    QPointer<CarInfoEditViewController> editor = d.editor;
    QVERIFY(editor);
    QSignalSpy &sent = *d.sent;
    QSignalSpy &finished = *d.finished;

    if (photo != LastPhoto::Late) {
        // The photo could not be loaded: its place shows it failed.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs + PhotoDeadlineMs);
        QVERIFY2(editor, "the editor left after a send");
        QTRY_VERIFY_WITH_TIMEOUT(shownAsFailed(editor, 4), LongWaitMs);
        QVERIFY(!shownAsFailed(editor, 3));
    }
    const QString told = photo == LastPhoto::Late        ? LoadingText
                         : how == QStringLiteral("保存") ? NotLoadedSaveText
                                                         : NotLoadedPublishText;
    if (automatic) {
        if (photo != LastPhoto::Late) {
            QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty() || ToastRecord::texts().contains(told), LongWaitMs);
            QVERIFY(!editor->upDataWhenLoadFinish());
        } else {
            QVERIFY(mainQueueTurn());
        }
    } else {
        send(editor, how, sent);
    }
    // Nothing went out; he is told why, unless he is waiting for a publish of its own.
    QVERIFY2(sent.isEmpty(), qPrintable(sent.isEmpty() ? QString() : sent.first().at(1).toString()));
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before);
    QVERIFY(editor);
    if (!(automatic && photo == LastPhoto::Late))
        QVERIFY2(ToastRecord::texts().contains(told),
                 qPrintable(ToastRecord::texts().join(QLatin1Char(','))));
    QCOMPARE(f.nav->topViewController(), static_cast<ui::ViewController *>(editor));
    QCOMPARE(editor->imageEditArray().size(), 5);

    // The photo comes: late, it arrives; failed, a tap loads it again.
    if (photo == LastPhoto::Late) {
        release.dismiss();
        f.harness->sim().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
    } else {
        choose(editor, 4, QStringLiteral("重新加载"));
        QTRY_VERIFY_WITH_TIMEOUT(!editor->imageEditArray().at(4)->image.isNull(), LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!shownAsFailed(editor, 4), LongWaitMs);
        QVERIFY(!editor->upDataWhenLoadFinish());
    }
    if (automatic && photo == LastPhoto::Late) {
        // Left alone, the draft publishes itself now.
        QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    } else {
        QVERIFY(!editor->upDataWhenLoadFinish());
        send(editor, automatic ? QStringLiteral("发布") : how, sent);
        QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    }
    QVERIFY2(sent.first().at(0).toBool(), qPrintable(sent.first().at(1).toString()));
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before + 1);
    sentWithEveryPhoto(f, d.names);
    // 保存 keeps it a draft on the service; 发布 puts it on sale.
    const bool save = how == QStringLiteral("保存");
    const sim::SimRecordedRequest request = f.harness->sim().lastRequest(PublishRoute);
    QCOMPARE(formValue(request, QStringLiteral("OperationType")),
             save ? QStringLiteral("1") : QStringLiteral("3"));
    QCOMPARE(formValue(request, QStringLiteral("statusType")),
             save ? QStringLiteral("3") : QStringLiteral("1"));
    sim::SimListingBook book(f.harness->sim().store());
    QCOMPARE(book.listing(DemoDvaId, d.id)->value(QStringLiteral("DadiStatus")).toInt(), save ? 3 : 1);
}

void tst_ListingPhotos::failedPhotoRemoved_data()
{
    QTest::addColumn<int>("last");
    QTest::newRow("never arrives") << int(LastPhoto::Never);
    QTest::newRow("fails") << int(LastPhoto::Fails);
}

// A photo that could not be loaded is removed as any photo is: the listing then publishes with the
// photos it shows.
void tst_ListingPhotos::failedPhotoRemoved()
{
    QFETCH(int, last);
    EditorFixture f;
    QVERIFY(f.serviceUp);
    auto release = qScopeGuard([&f] { f.harness->sim().releaseHeld(); });
    const int before = f.harness->sim().requestCount(PublishRoute);
    const Draft d = openDraft(f, LastPhoto(last), false);
    // Gone when it leaves after a send.
    QPointer<CarInfoEditViewController> editor = d.editor;
    QVERIFY(editor);
    QSignalSpy &sent = *d.sent;
    QSignalSpy &finished = *d.finished;
    QTRY_VERIFY_WITH_TIMEOUT(shownAsFailed(editor, 4), LongWaitMs + PhotoDeadlineMs);
    // Every other photo is in too: one still loading would hold the publish.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
    const PicEditItemPtr failed = editor->imageEditArray().at(4);
    choose(editor, 4, QStringLiteral("删除"));
    QTRY_COMPARE_WITH_TIMEOUT(editor->imageEditArray().size(), 4, LongWaitMs);
    QVERIFY(!editor->imageEditArray().contains(failed));
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before);
    send(editor, QStringLiteral("发布"), sent);
    QTRY_VERIFY2_WITH_TIMEOUT(!sent.isEmpty(), qPrintable(ToastRecord::texts().join(QLatin1Char(','))),
                              LongWaitMs);
    QVERIFY2(sent.first().at(0).toBool(), qPrintable(sent.first().at(1).toString()));
    sentWithEveryPhoto(f, d.names.mid(0, 4));
    sim::SimListingBook book(f.harness->sim().store());
    QCOMPARE(book.listing(DemoDvaId, d.id)->value(QStringLiteral("Photos")).toArray().size(), 4);
}

// 草稿 → 发布 on a complete draft whose last photo is late: his tap on a photo the grid already
// shows is his work on the form. It calls the automatic publish off, and he is told the photos are
// still coming (the photo opens once it is in); nothing goes out by itself when the last comes.
void tst_ListingPhotos::tapWhileTheLastPhotoIsLate()
{
    EditorFixture f;
    QVERIFY(f.serviceUp);
    auto release = qScopeGuard([&f] { f.harness->sim().releaseHeld(); });
    const int before = f.harness->sim().requestCount(PublishRoute);
    const Draft d = openDraft(f, LastPhoto::Late, true);
    // Gone when it leaves after a send.
    QPointer<CarInfoEditViewController> editor = d.editor;
    QVERIFY(editor);
    QSignalSpy &sent = *d.sent;
    QSignalSpy &finished = *d.finished;
    // The first photo is in its place.
    QTRY_VERIFY_WITH_TIMEOUT(thumbnailAt(editor, 0) && !thumbnailAt(editor, 0)->image().isNull(), LongWaitMs);
    QVERIFY(finished.isEmpty());
    ToastRecord::clear();
    QVERIFY(PhoneFixture::tap(thumbnailAt(editor, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(LoadingText), LongWaitMs);
    QVERIFY(ui::ActionSheet::visibleSheets().isEmpty());
    QVERIFY(!editor->upDataWhenLoadFinish());
    // The last photo comes: nothing goes out by itself and the editor stays.
    release.dismiss();
    f.harness->sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LongWaitMs);
    QVERIFY(mainQueueTurn());
    QVERIFY(sent.isEmpty());
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before);
    QVERIFY(f.nav->viewControllers().contains(editor));
    // Now the photo opens.
    choose(editor, 0, QStringLiteral("设为首图"));
    // His publish carries every photo.
    send(editor, QStringLiteral("发布"), sent);
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), LongWaitMs);
    QVERIFY2(sent.first().at(0).toBool(), qPrintable(sent.first().at(1).toString()));
    sentWithEveryPhoto(f, d.names);
}

namespace {

// An editor whose photos are all in and uploaded, opened as the drafts' list opens it (with 发布
// and 保存): a draft of the service with a complete form, or an outbox row of a draft with four
// photo files.
CarInfoEditViewController *openSettled(EditorFixture &f, bool outboxRow)
{
    const QJsonObject onSale = seededListing(f.harness, 1, false);
    if (onSale.isEmpty())
        return nullptr;
    CarInfoEditViewController *editor = nullptr;
    if (outboxRow) {
        const QString rowId =
            listingeditor::outboxRow(onSale, 4, QStringLiteral("0"), nullptr, QStringLiteral("3"));
        if (rowId.isEmpty())
            return nullptr;
        editor = new CarInfoEditViewController(ListingRef::outboxRow(rowId), ListingState::Draft);
    } else {
        QJsonObject draft = onSale;
        {
            sim::SimListingBook book(f.harness->sim().store());
            std::lock_guard lock(f.harness->sim().store().mutex());
            draft.insert(QStringLiteral("DadiID"), book.newListingId());
            draft.insert(QStringLiteral("DadiStatus"), 3);
            book.put(draft);
        }
        editor = new CarInfoEditViewController(ListingRef::onService(idOf(draft)), ListingState::Draft);
    }
    f.push(editor);
    const bool settled = f.settle(2) && QTest::qWaitFor(
                                            [&] {
                                                ListingPhotos *photos = editor->photos();
                                                return editor->isLoaded() && photos->items().size() >= 4 &&
                                                       !photos->anyLoading() && !photos->anyUploading() &&
                                                       photos->unsendableText(false).isNull();
                                            },
                                            LongWaitMs);
    return settled ? editor : nullptr;
}

// Puts a photo in the state a row names, as it is in the editor then. A photo of an outbox row
// has its name on the service only once it is read from its file and uploaded from here; a photo
// of the service has it from the start.
void putInState(const PicEditItemPtr &item, const QString &state, bool outboxRow)
{
    if (state == QLatin1String("loading") || state == QLatin1String("not loaded")) {
        const bool loading = state == QLatin1String("loading");
        item->image = QImage();
        item->thumbnail = QImage();
        item->loading = loading;
        item->loadFailed = !loading;
        if (outboxRow) {
            item->canUpdate = PicEditItem::NotUploaded;
            item->picName.clear();
        }
    } else if (state == QLatin1String("uploading")) {
        item->canUpdate = PicEditItem::Uploading;
        item->picName.clear();
    } else if (state == QLatin1String("upload failed")) {
        item->canUpdate = PicEditItem::UploadFailed;
        item->picName.clear();
    } else {
        QFAIL(qPrintable(state));
    }
}

} // namespace

void tst_ListingPhotos::everySendSaysTheSame_data()
{
    QTest::addColumn<bool>("outboxRow");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("states"); // of the second photo, the third ...
    QTest::addColumn<QString>("told"); // for 保存, its own text of a photo not loaded
    // What is on its way comes first, loading before uploading; then what his tap mends, a photo
    // not loaded before one without its name.
    const QList<std::tuple<const char *, QStringList, QString>> photos = {
        {"a photo loading", {QStringLiteral("loading")}, LoadingText},
        {"a photo uploading", {QStringLiteral("uploading")}, UploadingText},
        {"a photo not loaded", {QStringLiteral("not loaded")}, NotLoadedPublishText},
        {"an upload failed", {QStringLiteral("upload failed")}, UploadFailedText},
        {"one not loaded, one loading",
         {QStringLiteral("not loaded"), QStringLiteral("loading")},
         LoadingText},
        {"one uploading, one loading", {QStringLiteral("uploading"), QStringLiteral("loading")}, LoadingText},
        {"an upload failed, one uploading",
         {QStringLiteral("upload failed"), QStringLiteral("uploading")},
         UploadingText},
        {"an upload failed, one not loaded",
         {QStringLiteral("upload failed"), QStringLiteral("not loaded")},
         NotLoadedPublishText},
    };
    for (const bool outboxRow : {false, true}) {
        for (const char *how : {"发布", "保存", "automatic"}) {
            // The drafts' automatic publish is of a draft of the service.
            if (outboxRow && qstrcmp(how, "automatic") == 0)
                continue;
            for (const auto &[name, states, told] : photos) {
                const QString said =
                    qstrcmp(how, "保存") == 0 && told == NotLoadedPublishText ? NotLoadedSaveText : told;
                QTest::addRow("%s, %s, %s", outboxRow ? "outbox row" : "service draft", how, name)
                    << outboxRow << QString::fromUtf8(how) << states << said;
            }
        }
    }
}

// The same photos give the same answer, whoever starts the send: his 发布 and his 保存 on a
// listing of the service or an outbox row, with a complete form, and the drafts' automatic
// publish, which waits silently while a photo is on its way. Nothing is asked and nothing goes out.
void tst_ListingPhotos::everySendSaysTheSame()
{
    QFETCH(bool, outboxRow);
    QFETCH(QString, how);
    QFETCH(QStringList, states);
    QFETCH(QString, told);
    EditorFixture f;
    QVERIFY(f.serviceUp);
    const int before = f.harness->sim().requestCount(PublishRoute);
    CarInfoEditViewController *editor = openSettled(f, outboxRow);
    QVERIFY(editor);
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    const QList<PicEditItemPtr> items = editor->imageEditArray();
    for (int i = 0; i < states.size(); ++i)
        putInState(items.at(i + 1), states.at(i), outboxRow);
    ToastRecord::clear();
    const bool automatic = how == QLatin1String("automatic");
    if (automatic) {
        // Left alone, the draft publishes itself at the next drawing of the form, which each
        // photo's change asks for.
        editor->setUpDataWhenLoadFinish(true);
        Q_EMIT editor->photos()->redrawWanted(ListingPhotos::Redraw::Now);
    } else {
        QVERIFY(PhoneFixture::tap(how == QStringLiteral("保存") ? editor->saveButton()
                                                                : editor->publishButton()));
    }
    const bool waits = automatic && (told == LoadingText || told == UploadingText);
    if (waits) {
        QVERIFY(mainQueueTurn());
        QCOMPARE(ToastRecord::texts(), QStringList());
        QVERIFY(editor->upDataWhenLoadFinish());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!ToastRecord::texts().isEmpty() ||
                                     !ui::AlertView::visibleAlerts().isEmpty() || !sent.isEmpty(),
                                 LongWaitMs);
        QCOMPARE(ToastRecord::texts(), QStringList{told});
    }
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
    QVERIFY(mainQueueTurn());
    QVERIFY(sent.isEmpty());
    QCOMPARE(f.harness->sim().requestCount(PublishRoute), before);
    QCOMPARE(f.nav->topViewController(), static_cast<ui::ViewController *>(editor));
}

QTEST_MAIN(tst_ListingPhotos)
#include "tst_ListingPhotos.moc"
