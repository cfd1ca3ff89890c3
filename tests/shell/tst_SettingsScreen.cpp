// The settings screen: its layout, the cache row (sizes measured without following links,
// clearing that never reaches outside the caches folder and says when it failed), the feedback
// dialog (its box, keyboard moves, what "提交" and "取消" post, and its going with the screen) and
// the share screen.
#include "AccountFixture.h"

#include "screens/PQLabel.h"
#include "shell/account/CustomIOS7AlertView.h"
#include "shell/account/SetViewController.h"
#include "shell/account/ShareQuenbarController.h"

#include "platform/FeedbackClient.h"
#include "platform/Folders.h"
#include "platform/ShareClient.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewTree.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <unistd.h>

namespace {
// The image cache folder under the platform caches path: the folder that the screen's cache row
// measures and that its clearing removes, going by the checks below.
QString cacheDir()
{
    return Folders::cachesPath() + QStringLiteral("/ImageCache");
}

// Parent folders are made first, so nested paths such as sub/deeper/b can be written. The mkpath
// result is ignored because a failure shows up at open. The call is true only when the file opens
// and all `size` bytes land; a size of 0 leaves an empty file.
bool writeBytes(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray(size, 'x')) == size;
}

// The cache row is row 1 of section 0, and its detail label holds the shown size. A missing cell
// gives an empty string, so the QTRY comparisons keep polling instead of dereferencing null.
QString cacheRowText(SetViewController *screen)
{
    ui::TableViewCell *cell = screen->tableview()->cellForRow(ui::IndexPath(0, 1));
    return cell ? cell->detailTextLabel()->text() : QString();
}

// The last CustomIOS7AlertView in the window's overlay list, or null when none is shown.
CustomIOS7AlertView *shownDialog(ui::PhoneWindow *window)
{
    const QList<CustomIOS7AlertView *> dialogs = window->overlaysOf<CustomIOS7AlertView>();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// Makes a file that even the superuser cannot remove; false when this machine does not allow it.
bool makeUndeletable(const QString &path, bool on)
{
    // Without root, write permission is taken off the file's folder, so no entry in it can be
    // removed, and turning it off gives back owner read, write and search. Root ignores those
    // bits, so the immutable attribute is set on the file itself with chattr instead.
    if (::geteuid() != 0) {
        return QFile::setPermissions(QFileInfo(path).absolutePath(),
                                     on ? QFile::ReadOwner | QFile::ExeOwner
                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    // A failure here, including chattr being absent or refused by the file system, makes the
    // caller skip its test. Success needs a normal exit with code 0 within 10 s.
    return chattr.waitForFinished(10000) && chattr.exitStatus() == QProcess::NormalExit &&
           chattr.exitCode() == 0;
}
} // namespace

// Each test builds its own AccountStack and checks that it signed in. They all share the harness
// that initTestCase starts before any of them runs.
class tst_SettingsScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        accountHarness() = new SimHarness;
        // Every test needs the harness running, and on failure its error text is reported.
        QVERIFY2(accountHarness()->start(), qPrintable(accountHarness()->errorString()));
    }
    void cleanupTestCase() { delete accountHarness(); }

    void layout()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        // The count is read before the push, so the +1 shows that opening the screen starts the
        // feedback client exactly once.
        const int starts = FeedbackClient::instance()->startCount();
        auto *screen = stack.push(new SetViewController);
        QCOMPARE(screen->title(), QStringLiteral("设置"));
        QCOMPARE(FeedbackClient::instance()->startCount(), starts + 1);
        QCOMPARE(screen->tableview()->frame(), QRect(0, 185, 320, 132));
        QCOMPARE(screen->titleArray(), QStringList({"意见反馈", "清空缓存", "分享Morvaline"}));
        bool versionShown = false;
        // Text and frame must match on the same label; a right text at a wrong place does not
        // count.
        for (PQLabel *label : screen->view()->findChildren<PQLabel *>())
            versionShown = versionShown || (label->text() == QStringLiteral("Morvaline 版本1.3") &&
                                            label->frame() == QRect(0, 120, 320, 25));
        QVERIFY(versionShown);
    }

    void cacheSize_data()
    {
        QTest::addColumn<qint64>("bytes"); // -1: no folder
        QTest::addColumn<QString>("shown");
        // A row of -1 makes no folder at all, and 0 makes an empty one; both must read as zero.
        QTest::newRow("no folder") << qint64(-1) << "0.00M";
        QTest::newRow("empty folder") << qint64(0) << "0.00M";
        // 1572864 bytes = 1.5 × 1048576, shown as "1.50M": the size is in units of 1048576 bytes
        // with two decimals.
        QTest::newRow("1.5 MB") << qint64(1572864) << "1.50M";
    }
    void cacheSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        if (bytes >= 0)
            QVERIFY(QDir().mkpath(cacheDir()));
        // Half the bytes go to a top-level file and the rest three folders down (786432 each
        // here), so the shown total proves nested files are counted. With an odd count, the deeper
        // file gets the extra byte.
        if (bytes > 0) {
            QVERIFY(writeBytes(cacheDir() + QStringLiteral("/a"), bytes / 2));
            QVERIFY(writeBytes(cacheDir() + QStringLiteral("/sub/deeper/b"), bytes - bytes / 2));
        }
        auto *screen = stack.push(new SetViewController);
        // Measuring finishes off the main thread, so the row is polled until it shows the size.
        QTRY_COMPARE_WITH_TIMEOUT(cacheRowText(screen), shown, LongWaitMs);
    }

    // Measuring (on opening the screen) and clearing (a tap on the row, through the window) run
    // off the main thread: while the work is held, the row shows no size, the window's events are
    // handled, and the size or the toast shows when the work is done.
    void cacheWorkLeavesTheWindowResponsive()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        QVERIFY(writeBytes(cacheDir() + QStringLiteral("/a"), 1 << 20));
        QSemaphore held;
        QMutex mutex;
        QList<QThread *> threads;
        // The hook runs on the worker. It records the thread under the mutex, then blocks for up
        // to 10 s, so each piece of work stays held until the test releases it.
        SetViewController::setCacheWorkHookForTesting([&] {
            {
                QMutexLocker lock(&mutex);
                threads.append(QThread::currentThread());
            }
            (void)held.tryAcquire(1, 10000);
        });
        // Two releases free any work still held when the test ends early. Waiting for the pool
        // keeps a worker from outliving the locals that the hook captures by reference.
        auto unhook = qScopeGuard([&] {
            held.release(2);
            SetViewController::setCacheWorkHookForTesting({});
            QThreadPool::globalInstance()->waitForDone(15000);
        });
        const auto workStarted = [&](int count) {
            QMutexLocker lock(&mutex);
            return threads.size() == count;
        };

        auto *screen = stack.push(new SetViewController);
        QTRY_VERIFY_WITH_TIMEOUT(workStarted(1), LongWaitMs);
        QVERIFY(screen->isCacheWorkPending());
        QCOMPARE(cacheRowText(screen), QString());
        bool turned = false;
        // A zero-time timer fires only when the main event loop turns, so its firing while the
        // work is held shows the window still handles events.
        QTimer::singleShot(0, screen, [&turned] { turned = true; });
        QTRY_VERIFY_WITH_TIMEOUT(turned, LongWaitMs);
        // Freeing the measurement gives 1 << 20 bytes, which is exactly "1.00M".
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(cacheRowText(screen), QStringLiteral("1.00M"), LongWaitMs);

        QSignalSpy cleared(screen, &SetViewController::cacheCleared);
        QVERIFY(PhoneFixture::tap(screen->tableview()->cellForRow(ui::IndexPath(0, 1))));
        // A second entry into the hook means clearing has started on a worker.
        QTRY_VERIFY_WITH_TIMEOUT(workStarted(2), LongWaitMs);
        QCOMPARE(cacheRowText(screen), QString());
        QVERIFY(!ToastRecord::texts().contains(QStringLiteral("缓存清理完成")));
        // A second tap while the first clearing runs starts nothing more.
        QVERIFY(PhoneFixture::tap(screen->tableview()->cellForRow(ui::IndexPath(0, 1))));
        // One more loop turn lets any clearing started by the second tap reach the hook; the final
        // count of 2 shows none did.
        turned = false;
        QTimer::singleShot(0, screen, [&turned] { turned = true; });
        QTRY_VERIFY_WITH_TIMEOUT(turned, LongWaitMs);
        QCOMPARE(cleared.size(), 0);
        held.release();
        QVERIFY(cleared.wait(LongWaitMs));
        // The signal's argument is true when clearing succeeded.
        QVERIFY(cleared.first().at(0).toBool());
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("缓存清理完成")));
        QCOMPARE(cacheRowText(screen), QStringLiteral("0.00M"));
        QVERIFY(!QFileInfo::exists(cacheDir()));

        // Exactly two pieces of work ran, one measurement and one clearing, and neither ran on the
        // main thread.
        QMutexLocker lock(&mutex);
        QCOMPARE(threads.size(), 2);
        for (QThread *thread : threads)
            QVERIFY(thread != QCoreApplication::instance()->thread());
    }

    // A link in the cache folder counts as a link: what it points to is neither measured nor
    // removed, and clearing says it is done only when the folder has gone.
    void clearingStaysInsideTheCachesFolder()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        QTemporaryDir outside;
        QVERIFY(writeBytes(outside.path() + QStringLiteral("/big"), 4 << 20));
        QVERIFY(writeBytes(outside.path() + QStringLiteral("/folder/keep"), 1 << 20));
        QVERIFY(writeBytes(cacheDir() + QStringLiteral("/img"), 1 << 20));
        // Links inside the cache point at 4 MiB and 1 MiB of outside data; only the 1 MiB img file
        // is real cache.
        QVERIFY(
            QFile::link(outside.path() + QStringLiteral("/big"), cacheDir() + QStringLiteral("/to-file")));
        QVERIFY(QFile::link(outside.path() + QStringLiteral("/folder"),
                            cacheDir() + QStringLiteral("/to-folder")));

        auto *screen = stack.push(new SetViewController);
        // "1.00M" shows that neither link was followed when measuring.
        QTRY_COMPARE_WITH_TIMEOUT(cacheRowText(screen), QStringLiteral("1.00M"), LongWaitMs);
        QSignalSpy cleared(screen, &SetViewController::cacheCleared);
        screen->tableview()->tapRow(ui::IndexPath(0, 1));
        QVERIFY(cleared.wait(LongWaitMs));
        QCOMPARE(cleared.size(), 1);
        QVERIFY(cleared.first().at(0).toBool());
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("缓存清理完成")));
        QCOMPARE(cacheRowText(screen), QStringLiteral("0.00M"));
        QVERIFY(!QFileInfo::exists(cacheDir()));
        // The outside file keeps its full size and the outside folder keeps its file, so clearing
        // removed the links alone.
        QCOMPARE(QFileInfo(outside.path() + QStringLiteral("/big")).size(), qint64(4 << 20));
        QVERIFY(QFile::exists(outside.path() + QStringLiteral("/folder/keep")));
    }

    void theCacheFolderItselfALink()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        QTemporaryDir outside;
        QVERIFY(writeBytes(outside.path() + QStringLiteral("/big"), 3 << 20));
        // The caches folder must exist before the link can be made inside it.
        QVERIFY(QDir().mkpath(Folders::cachesPath()));
        QVERIFY(QFile::link(outside.path(), cacheDir()));
        auto *screen = stack.push(new SetViewController);
        // The cache folder itself is a link to 3 MiB elsewhere, yet it reads as zero, so the
        // measurement does not follow it.
        QTRY_COMPARE_WITH_TIMEOUT(cacheRowText(screen), QStringLiteral("0.00M"), LongWaitMs);
        QSignalSpy cleared(screen, &SetViewController::cacheCleared);
        screen->tableview()->tapRow(ui::IndexPath(0, 1));
        QVERIFY(cleared.wait(LongWaitMs));
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("缓存清理完成")));
        QVERIFY(QFile::exists(outside.path() + QStringLiteral("/big")));
        // Only the link's going is checked: after clearing, the cache path is no longer a link,
        // and its target survives.
        QVERIFY(!QFileInfo(cacheDir()).isSymLink());
    }

    void aFailedClearingSaysSo()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        const QString stuck = cacheDir() + QStringLiteral("/sub/stuck");
        QVERIFY(writeBytes(stuck, 1 << 20));
        // The stuck file and this removable one make 2 MiB in all.
        QVERIFY(writeBytes(cacheDir() + QStringLiteral("/gone"), 1 << 20));
        if (!makeUndeletable(stuck, true))
            QSKIP("this machine cannot make a file that stays");
        auto *screen = stack.push(new SetViewController);
        QTRY_COMPARE_WITH_TIMEOUT(cacheRowText(screen), QStringLiteral("2.00M"), LongWaitMs);
        QSignalSpy cleared(screen, &SetViewController::cacheCleared);
        screen->tableview()->tapRow(ui::IndexPath(0, 1));
        // The answer and toasts are taken before the file is made removable again. The restore
        // runs before any QVERIFY can return early, so the file never stays stuck for later tests.
        const bool answered = cleared.wait(LongWaitMs);
        const QStringList toasts = ToastRecord::texts();
        const bool restored = makeUndeletable(stuck, false);
        QVERIFY(answered);
        QVERIFY(restored);
        QVERIFY(toasts.contains(QStringLiteral("缓存清理失败")));
        QVERIFY(!toasts.contains(QStringLiteral("缓存清理完成")));
        // The row is measured again after the failure and shows the stuck 1 MiB alone, so the
        // other file was removed.
        QCOMPARE(cacheRowText(screen), QStringLiteral("1.00M"));
    }

    void theFeedbackBox()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        auto *screen = stack.push(new SetViewController);
        screen->tableview()->tapRow(ui::IndexPath(0, 0));
        CustomIOS7AlertView *dialog = shownDialog(stack.window.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->buttonTitles(), QStringList({"取消", "提交"}));
        QCOMPARE(dialog->containerView()->size(), QSize(260, 174));
        // The text area has the keyboard: the box sits above it, and back when it goes.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->containerView()->pos(), QPoint(30, 89), LongWaitMs);
        QVERIFY(dialog->textView_fankui()->hasFocus());
        ui::endEditing(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->containerView()->pos(), QPoint(30, 197), LongWaitMs);
        QCOMPARE(dialog->textfield_phone()->placeholderText(), QStringLiteral("请手动输入电话号码"));
        const QList<ui::Button *> buttons = dialog->containerView()->findChildren<ui::Button *>();
        QCOMPARE(buttons.size(), 2);
        // The buttons are 84 wide at x 31 and 145. That leaves 31 on each side of 260 and 30
        // between them. At y 129 and 30 high, they end 15 above the box's 174-high bottom.
        QCOMPARE(buttons.at(0)->frame(), QRect(31, 129, 84, 30));
        QCOMPARE(buttons.at(1)->frame(), QRect(145, 129, 84, 30));
        QCOMPARE(CustomIOS7AlertView::buttonHeight(), 30);
    }

    // Taps on the dialog's buttons, through the window: the first closes it and is the only one
    // that counts, whatever is tapped while it fades out.
    void feedbackPosts_data()
    {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phone");
        // Tap indexes follow buttonTitles: 0 is "取消" and 1 is "提交".
        QTest::newRow("submit") << QList<int>{1} << "希望能批量刷新车源"
                                << "13800001111";
        // Submitting with an empty text and phone still posts.
        QTest::newRow("submit empty") << QList<int>{1} << ""
                                      << "";
        QTest::newRow("cancel") << QList<int>{0} << "不要发"
                                << "13800001111";
        QTest::newRow("submit twice") << QList<int>{1, 1} << "希望能批量刷新车源"
                                      << "13800001111";
        QTest::newRow("cancel, then submit") << QList<int>{0, 1} << "不要发"
                                             << "13800001111";
        QTest::newRow("submit, then cancel") << QList<int>{1, 0} << "希望能批量刷新车源"
                                             << "";
    }
    void feedbackPosts()
    {
        QFETCH(QList<int>, taps);
        QFETCH(QString, text);
        QFETCH(QString, phone);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        auto *screen = stack.push(new SetViewController);
        screen->tableview()->tapRow(ui::IndexPath(0, 0));
        CustomIOS7AlertView *dialog = shownDialog(stack.window.get());
        QVERIFY(dialog);
        dialog->textView_fankui()->insertPlainText(text);
        dialog->textfield_phone()->setText(phone);
        const qsizetype posts = FeedbackClient::instance()->posts().size();
        QSignalSpy closed(dialog, &CustomIOS7AlertView::closed);
        const QList<ui::Button *> buttons = dialog->containerView()->findChildren<ui::Button *>();
        for (const int button : taps) {
            ui::Button *target = buttons.at(button);
            // The tap goes to the window at the button's centre. Comparing the widget it reached
            // shows nothing covers the button, even on a second tap while the box fades.
            const QPoint centre = target->mapTo(stack.window.get(), target->rect().center());
            QCOMPARE(PhoneFixture::tapAt(stack.window.get(), centre), target);
        }
        QVERIFY(closed.wait(LongWaitMs));
        // The first tap decides: a cancel first posts nothing, whatever is tapped after it.
        if (taps.first() == 0) {
            QCOMPARE(FeedbackClient::instance()->posts().size(), posts);
            return;
        }
        QCOMPARE(FeedbackClient::instance()->posts().size(), posts + 1);
        const QVariantMap post = FeedbackClient::instance()->posts().last();
        // The posted content is a fixed prefix followed by the typed text; the contact map carries
        // the phone alone.
        QCOMPARE(post.value(QStringLiteral("content")).toString(),
                 QStringLiteral("北京恒信达二手车经纪有限公司：") + text);
        QCOMPARE(post.value(QStringLiteral("contact")).toMap(),
                 QVariantMap({{QStringLiteral("phone"), phone}}));
    }

    // The settings screen leaves (popped, as when its stack is taken down) while the feedback box
    // is open: the box goes with it at once, nothing is posted, and the screen under it takes taps.
    void feedbackBoxGoesWithTheScreen()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        auto *screen = stack.push(new SetViewController);
        screen->tableview()->tapRow(ui::IndexPath(0, 0));
        // A QPointer nulls once the dialog is deleted, which lets its going be checked.
        QPointer<CustomIOS7AlertView> dialog = shownDialog(stack.window.get());
        QVERIFY(dialog);
        dialog->textView_fankui()->insertPlainText(QStringLiteral("希望能批量刷新车源"));
        const qsizetype posts = FeedbackClient::instance()->posts().size();
        stack.nav->popViewController(false);
        QVERIFY(!shownDialog(stack.window.get()));
        // The dialog's deletion is deferred, so posted deletions are flushed before the QPointer
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
        QCOMPARE(FeedbackClient::instance()->posts().size(), posts);
        QVERIFY(!ui::Keyboard::instance().isVisible());
        // A fresh button on the screen left underneath must get the tap, so no leftover cover
        // catches taps.
        auto *button = new ui::Button(QRectF(20, 200, 100, 40), stack.root->view());
        QSignalSpy clicked(button, &ui::Button::clicked);
        QVERIFY(PhoneFixture::tap(button));
        QCOMPARE(clicked.size(), 1);
    }

    void sharingTheApplication()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        auto *screen = stack.push(new SetViewController);
        // Row 2 pushes the share screen onto the stack.
        screen->tableview()->tapRow(ui::IndexPath(0, 2));
        auto *share = qobject_cast<ShareQuenbarController *>(stack.top());
        QVERIFY(share);
        QCOMPARE(share->title(), QStringLiteral("分享Morvaline"));
        // Earlier requests are cleared, so the single request counted is this tap's.
        ShareClient::instance()->clearRequests();
        QVERIFY(PhoneFixture::tap(share->shareButton()));
        QCOMPARE(ShareClient::instance()->requests().size(), 1);
        QCOMPARE(ShareClient::instance()->requests().first().targets,
                 QStringList({ShareClient::TargetSina, ShareClient::TargetWxSession,
                              ShareClient::TargetWxTimeline, ShareClient::TargetSms}));
    }
};

// QTEST_MAIN builds the application object that the screens and timers need.
QTEST_MAIN(tst_SettingsScreen)
#include "tst_SettingsScreen.moc"
