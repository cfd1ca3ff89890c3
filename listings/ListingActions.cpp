/*
 * Runs the confirm-then-send flow for changes of listing state, plus the refresh and share
 * actions. changeState asks through confirmThen, and then sendChange shows a wait and calls
 * UpdateDadiStateWithDadiId. On success or an unknown result, sendChange bumps the reload versions
 * of the states before and after, so every affected list learns of the change; toasts and
 * callbacks run only while the screen exists. sale, removal and relisting only build the
 * StateChange that changeState sends, and refresh follows the same pattern for one state without a
 * question.
 */
#include "ListingActions.h"

#include "ListingShare.h"

#include "core/ListReloadVersion.h"
#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "screens/ConfirmAlert.h"
#include "screens/Toast.h"
#include "screens/UIBaseViewController.h"

#include <QPointer>

#include <initializer_list>

namespace ListingActions {

namespace {
const QString WaitText = QStringLiteral("请稍等...");

// Whether the service may have acted although the answer did not say it did.
bool resultUnknown(const Result<void> &done)
{
    // An unknown result is a failure of kind ResultUnknown, and the callers mark the lists out of
    // date as if it had succeeded.
    return !done && done.failure().is(FailureKind::ResultUnknown);
}

// Marks the lists of these states out of date (a state that is none is left alone).
void markStates(std::initializer_list<ListingState> states)
{
    // A removal has ListingState::None as its state after, so only its state before is bumped.
    for (const ListingState state : states) {
        if (state.isValid())
            ListReloadVersion::bump(state);
    }
}

// Sends the change the dealer confirmed, over the screen that asked.
void sendChange(const QPointer<UIBaseViewController> &self, const StateChange &change,
                const std::function<void()> &afterDone, const std::function<void()> &afterUnknown)
{
    // The wait is captured so the callback dismisses this very loading view.
    const UIBaseViewController::LoadingWait wait = self->showLoadingView(WaitText, true);
    // Not guarded by the screen: the lists follow the change after the screen has gone.
    ListingOperations::UpdateDadiStateWithDadiId(
        change.dadiId, change.vendorOperateType,
        [self, change, afterDone, afterUnknown, wait](const Result<void> &done) {
            const bool unknown = resultUnknown(done);
            if (done || unknown)
                markStates({change.stateBefore, change.stateAfter});
            // The versions are bumped before this check, so the lists learn of the change even
            // when the screen is gone; only the UI steps need the screen.
            if (!self)
                return;
            self->dismissLoadingView(wait);
            if (unknown) {
                // An unknown result shows the service's message and runs afterUnknown, never
                // afterDone.
                Toast::makeToast(self->view(), done.message());
                if (afterUnknown)
                    afterUnknown();
                return;
            }
            if (!done) {
                // A change with no failureText falls back to the service's message; relisting
                // passes none, so it always does.
                Toast::makeToast(self->view(),
                                 change.failureText.isEmpty() ? done.message() : change.failureText);
                return;
            }
            Toast::makeToast(self->view(), change.doneText);
            if (afterDone)
                afterDone();
        });
}
} // namespace

void changeState(UIBaseViewController *screen, const StateChange &change, std::function<void()> afterDone,
                 std::function<void()> afterUnknown)
{
    QPointer<UIBaseViewController> self(screen);
    confirmThen(screen, change.question, change.alertTag,
                [self, change, afterDone = std::move(afterDone), afterUnknown = std::move(afterUnknown)] {
                    // The screen is checked again after the answer, since it may have gone while
                    // the question was open.
                    if (self)
                        sendChange(self, change, afterDone, afterUnknown);
                });
}

StateChange sale(const QString &dadiId, ListingState stateBefore, int alertTag, const QString &failureText)
{
    // A sale moves the listing into the sold list, so both this list's state and Sold are bumped.
    return {dadiId,
            4,
            QStringLiteral("是否确认将该车售出"),
            alertTag,
            QStringLiteral("请在已售列表查看已售车辆信息"),
            failureText,
            ListingState::Sold,
            stateBefore};
}

StateChange removal(const QString &dadiId, ListingState stateBefore, int vendorOperateType, int alertTag,
                    const QString &doneText, const QString &failureText)
{
    // None as the state after: a deleted listing enters no list, and only its state before is
    // marked.
    return {dadiId,
            vendorOperateType,
            QStringLiteral("是否确认将该车删除"),
            alertTag,
            doneText,
            failureText,
            ListingState::None,
            stateBefore};
}

StateChange relisting(const QString &dadiId, ListingState stateBefore, int alertTag)
{
    // Relisting has no failure text, so a failure shows the service's message.
    return {dadiId,
            9,
            QStringLiteral("是否确认将该车上架"),
            alertTag,
            QStringLiteral("上架成功"),
            QString(),
            ListingState::OnSale,
            stateBefore};
}

void refresh(UIBaseViewController *screen, const QString &dadiId, ListingState state, bool withLoadingView,
             std::function<void()> afterDone, std::function<void()> afterUnknown)
{
    // Without the loading view, an empty LoadingWait goes to dismissLoadingView.
    const UIBaseViewController::LoadingWait wait =
        withLoadingView ? screen->showLoadingView(WaitText, true) : UIBaseViewController::LoadingWait();
    QPointer<UIBaseViewController> self(screen);
    // Not guarded by the screen: the list follows the refresh after the screen has gone.
    ListingOperations::RefreshCarWithDadiId(
        dadiId, [self, state, wait, afterDone = std::move(afterDone),
                 afterUnknown = std::move(afterUnknown)](const Result<void> &done) {
            const bool unknown = resultUnknown(done);
            // Only the listing's own state is marked, because a refresh leaves the row in the same
            // list.
            if (done || unknown)
                markStates({state});
            if (!self)
                return;
            self->dismissLoadingView(wait);
            // Every failure shows the service's message, and afterUnknown runs only for an unknown
            // result.
            if (!done) {
                Toast::makeToast(self->view(), done.message());
                if (unknown && afterUnknown)
                    afterUnknown();
                return;
            }
            Toast::makeToast(self->view(), QStringLiteral("刷新成功"));
            if (afterDone)
                afterDone();
        });
}

void share(UIBaseViewController *screen, const CarListBean &row, const QImage &image, bool withPlatformTexts)
{
    ListingShare::shareListing(row, image, screen, withPlatformTexts);
}

} // namespace ListingActions
