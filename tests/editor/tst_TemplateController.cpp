// The template screen against the local service: the hint and "完成" follow the text as it is
// typed, a save stores the template and returns, a refused save keeps the screen and the text,
// and leaving by the back control stores nothing.
#include "EditorFixture.h"

#include "core/ContactOperations.h"
#include "editor/TemplateController.h"
#include "sim/SimFault.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"

#include <QScopeGuard>

namespace {

// The stored template is read back through the service. A failed read or no answer within
// LongWaitMs gives a marker string, so a compare with a real template fails and shows which case
// happened.
QString storedTemplate()
{
    QString text;
    bool done = false;
    ContactOperations::getdestpl([&](const Result<QString> &result) {
        done = true;
        text = result ? result.value() : QStringLiteral("<failed>");
    });
    if (!QTest::qWaitFor([&done] { return done; }, LongWaitMs))
        return QStringLiteral("<no answer>");
    return text;
}

// A key press carrying one character, as an input method hands it over.
void typeCharacter(QWidget *input, QChar c)
{
    // The key code is 0 and only the text is set, so the widget takes the character as typed text.
    // A release follows, as after a real press.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(input, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(input, &release);
}

// The stored template is written straight through the service, outside any screen. The helper
// waits until the service answers.
void setStored(const QString &text)
{
    bool done = false;
    ContactOperations::savedestplWithDestpl(text, [&](const Result<void> &) { done = true; });
    QVERIFY(QTest::qWaitFor([&done] { return done; }, LongWaitMs));
}

} // namespace

class tst_TemplateController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The service is started once for the whole run and stopped after the last test.
    void initTestCase() { QVERIFY(EditorFixture::startService()); }
    void cleanupTestCase() { EditorFixture::stopService(); }
    void layout();
    void doneFollowsEveryKeystroke_data();
    void doneFollowsEveryKeystroke();
    void save_data();
    void save();
    void saveAnsweredUnderAnotherScreen();
    void backStoresNothing();
};

void tst_TemplateController::layout()
{
    EditorFixture f;
    auto *screen = new TemplateController;
    screen->setCurrentText(QStringLiteral("本店车辆均经过专业检测"));
    f.push(screen);
    QCOMPARE(screen->title(), QStringLiteral("编辑模板"));
    // The box is 568 − 64 − 270 = 234 points tall.
    QCOMPARE(screen->textBox()->geometry(), QRect(15, 15, 290, 568 - 64 - 270));
    // The text view is inset 5 points on each side: 290 − 10 = 280 wide and 234 − 10 = 224 tall.
    QCOMPARE(screen->textView()->geometry(), QRect(5, 5, 280, 568 - 64 - 270 - 10));
    QCOMPARE(screen->tishiLabel()->geometry(), QRect(5, 10, 280, 20));
    QCOMPARE(screen->textView()->text(), QStringLiteral("本店车辆均经过专业检测"));
    // The hint is hidden because the screen opened with text.
    QVERIFY(screen->tishiLabel()->isHidden());
    QCOMPARE(EditorFixture::rightButton(screen), screen->doneButton());
    QVERIFY(screen->doneButton()->isEnabled());
}

void tst_TemplateController::doneFollowsEveryKeystroke_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("typed"); // "\b" erases one character
    QTest::addColumn<bool>("enabledWhileEditing");
    QTest::addColumn<bool>("hintAfterEditing");

    // Rows give the text set at first and the keys typed, followed by the expected state of done
    // while editing and of the hint once editing ends.
    QTest::newRow("empty, then typed") << ""
                                       << "车况好" << true << false;
    QTest::newRow("cleared") << "ab"
                             << "\b\b" << false << true;
    QTest::newRow("cleared and typed again") << "ab"
                                             << "\b\bc" << true << false;
    QTest::newRow("empty, untouched") << ""
                                      << "" << false << true;
}

void tst_TemplateController::doneFollowsEveryKeystroke()
{
    QFETCH(QString, given);
    QFETCH(QString, typed);
    QFETCH(bool, enabledWhileEditing);
    QFETCH(bool, hintAfterEditing);

    EditorFixture f;
    auto *screen = new TemplateController;
    screen->setCurrentText(given);
    f.push(screen);
    // Before editing, empty text disables done and shows the hint, and any text does the opposite.
    QCOMPARE(screen->doneButton()->isEnabled(), !given.isEmpty());
    QCOMPARE(screen->tishiLabel()->isHidden(), !given.isEmpty());

    screen->textView()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(screen->textView()->isEditing(), LongWaitMs);
    // Once editing starts, the hint is hidden even over empty text.
    QVERIFY(screen->tishiLabel()->isHidden());
    // The cursor goes to the end, so each backspace erases the given text from its last character.
    screen->textView()->moveCursor(QTextCursor::End);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(screen->textView(), Qt::Key_Backspace);
        else
            typeCharacter(screen->textView(), c);
    }
    // Before editing ends.
    QVERIFY(screen->textView()->isEditing());
    // This is read while still editing, so done must follow each keystroke, not only the end of
    // editing.
    QCOMPARE(screen->doneButton()->isEnabled(), enabledWhileEditing);

    screen->hideKeyBoard();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->textView()->isEditing(), LongWaitMs);
    // The hint comes back only over empty text once editing ends.
    QCOMPARE(screen->tishiLabel()->isHidden(), !hintAfterEditing);
    QCOMPARE(screen->doneButton()->isEnabled(), enabledWhileEditing);
}

void tst_TemplateController::save_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<bool>("useFault");
    QTest::addColumn<QString>("toast"); // empty: stored and returned

    QTest::newRow("stored") << "一手车，4S店保养" << sim::SimFault() << false << "";
    // 1001 characters of one character, one over the limit named in the toast.
    QTest::newRow("refused: too long")
        << QString(1001, QChar(0x8F66)) << sim::SimFault() << false << "模板内容不能超过1000字";
    QTest::newRow("transport failure") << "新模板" << sim::SimFault::empty500() << true << "提交模板失败";
    QTest::newRow("refused by the service")
        << "新模板" << sim::SimFault::refusal(QStringLiteral("模板含有敏感词")) << true << "模板含有敏感词";
}

void tst_TemplateController::save()
{
    QFETCH(QString, text);
    QFETCH(sim::SimFault, fault);
    QFETCH(bool, useFault);
    QFETCH(QString, toast);

    // An old template is stored first, so a failed save can be seen to leave it unchanged.
    setStored(QStringLiteral("旧模板"));
    EditorFixture f;
    // The fault is set for the next save request only.
    if (useFault)
        f.harness->sim().failNext(QStringLiteral("dadibasic/savedestpl.api"), fault);
    auto *screen = new TemplateController;
    screen->setCurrentText(QStringLiteral("旧模板"));
    QStringList saved;
    int descriptionWrites = 0;
    screen->templateSaved([&saved](const QString &t) { saved << t; });
    // The count of description writes checks that saving the template never writes into the
    // description.
    screen->addTextToTextView([&descriptionWrites](const QString &) { ++descriptionWrites; });
    f.push(screen);
    screen->textView()->setText(text);
    QVERIFY(PhoneFixture::tap(screen->doneButton()));
    // The loading text is shown at once after the tap, before the service answers.
    QCOMPARE(screen->loadingView()->getLoadingText(), QStringLiteral("保存中"));

    if (toast.isEmpty()) {
        QVERIFY(f.settle(1));
        // The saved callback ran exactly once, with the text as typed.
        QCOMPARE(saved, QStringList{text});
        QCOMPARE(storedTemplate(), text);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!ToastRecord::texts().isEmpty(), LongWaitMs);
        QCOMPARE(ToastRecord::texts(), QStringList{toast});
        // After a refusal the screen stays on top and keeps the typed text.
        QCOMPARE(f.nav->topViewController(), screen);
        QCOMPARE(screen->textView()->text(), text);
        QVERIFY(saved.isEmpty());
        QCOMPARE(storedTemplate(), QStringLiteral("旧模板"));
    }
    QCOMPARE(descriptionWrites, 0);
}

// A save answered while another screen lies over the template screen: the template screen leaves
// with it, and the screen under it is on top.
void tst_TemplateController::saveAnsweredUnderAnotherScreen()
{
    // The old template is stored, so the test starts from a known value.
    setStored(QStringLiteral("旧模板"));
    EditorFixture f;
    // The guard releases the held request if the test leaves early, so no held request is left
    // behind.
    auto release = qScopeGuard([&f] { f.harness->sim().releaseHeld(); });
    // holdThenAnswer keeps the save request until releaseHeld is called.
    f.harness->sim().failNext(QStringLiteral("dadibasic/savedestpl.api"), sim::SimFault::holdThenAnswer());
    auto *screen = new TemplateController;
    screen->setCurrentText(QStringLiteral("旧模板"));
    QStringList saved;
    screen->templateSaved([&saved](const QString &t) { saved << t; });
    f.push(screen);
    screen->textView()->setText(QStringLiteral("新模板"));
    QVERIFY(PhoneFixture::tap(screen->doneButton()));
    // The request has reached the service and is held before the other screen is pushed.
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), 1, LongWaitMs);
    f.push(new OpenerScreen);
    QVERIFY(f.settle(3));
    // The guard is dismissed and the request released by hand, so it is released once, at this
    // point.
    release.dismiss();
    f.harness->sim().releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(saved, QStringList{QStringLiteral("新模板")}, LongWaitMs);
    QVERIFY(f.settle(1));
    // The cast gives both sides of the compare the type ui::ViewController *.
    QCOMPARE(f.nav->topViewController(), static_cast<ui::ViewController *>(f.opener));
}

void tst_TemplateController::backStoresNothing()
{
    setStored(QStringLiteral("旧模板"));
    EditorFixture f;
    // The service lives across tests, and setStored just sent a save, so the count is taken as a
    // baseline.
    const int saves = f.harness->sim().requestCount(QStringLiteral("dadibasic/savedestpl.api"));
    auto *screen = new TemplateController;
    screen->setCurrentText(QStringLiteral("旧模板"));
    f.push(screen);
    screen->textView()->setText(QStringLiteral("改过的模板"));
    EditorFixture::tapBack(screen);
    QVERIFY(f.settle(1));
    // An unchanged count shows the back control sent no save request.
    QCOMPARE(f.harness->sim().requestCount(QStringLiteral("dadibasic/savedestpl.api")), saves);
    QCOMPARE(storedTemplate(), QStringLiteral("旧模板"));
}

QTEST_MAIN(tst_TemplateController)
#include "tst_TemplateController.moc"
