#include "ListingActions.h"

#include "ListingShare.h"

#include "core/ListReloadVersion.h"
#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "screens/ConfirmAlert.h"
#include "screens/Toast.h"
#include "screens/UIBaseViewController.h"

#include <QPointer>

namespace ListingActions {

namespace {
const QString WaitText = QStringLiteral("请稍等...");
} // namespace

void changeState(UIBaseViewController *screen, const StateChange &change, std::function<void()> afterDone)
{
    QPointer<UIBaseViewController> self(screen);
    confirmThen(screen, change.question, change.alertTag, [self, change, afterDone = std::move(afterDone)] {
        if (!self)
            return;
        const UIBaseViewController::LoadingWait wait = self->showLoadingView(WaitText, true);
        ListingOperations::UpdateDadiStateWithDadiId(
            change.dadiId, change.vendorOperateType,
            [self, change, afterDone, wait](const Result<void> &done) {
                if (!self)
                    return;
                self->dismissLoadingView(wait);
                if (!done) {
                    Toast::makeToast(self->view(),
                                     change.failureText.isEmpty() ? done.message() : change.failureText);
                    return;
                }
                Toast::makeToast(self->view(), change.doneText);
                if (ListingState::fromId(change.stateAfter).isValid())
                    ListReloadVersion::bump(change.stateAfter);
                if (afterDone)
                    afterDone();
            },
            self);
    });
}

StateChange sale(const QString &dadiId, int alertTag, const QString &failureText)
{
    return {dadiId,
            4,
            QStringLiteral("是否确认将该车售出"),
            alertTag,
            QStringLiteral("请在已售列表查看已售车辆信息"),
            failureText,
            ListingState::Sold};
}

StateChange removal(const QString &dadiId, int vendorOperateType, int alertTag, const QString &doneText,
                    const QString &failureText)
{
    return {dadiId,      vendorOperateType, QStringLiteral("是否确认将该车删除"), alertTag, doneText,
            failureText, ListingState::None};
}

StateChange relisting(const QString &dadiId, int alertTag)
{
    return {dadiId,
            9,
            QStringLiteral("是否确认将该车上架"),
            alertTag,
            QStringLiteral("上架成功"),
            QString(),
            ListingState::OnSale};
}

void refresh(UIBaseViewController *screen, const QString &dadiId, bool withLoadingView,
             std::function<void()> afterDone)
{
    const UIBaseViewController::LoadingWait wait =
        withLoadingView ? screen->showLoadingView(WaitText, true) : 0;
    QPointer<UIBaseViewController> self(screen);
    ListingOperations::RefreshCarWithDadiId(
        dadiId,
        [self, wait, afterDone = std::move(afterDone)](const Result<void> &done) {
            if (!self)
                return;
            self->dismissLoadingView(wait);
            if (!done) {
                Toast::makeToast(self->view(), done.message());
                return;
            }
            Toast::makeToast(self->view(), QStringLiteral("刷新成功"));
            if (afterDone)
                afterDone();
        },
        screen);
}

void share(UIBaseViewController *screen, const CarListBean &row, const QImage &image, bool withPlatformTexts)
{
    ListingShare::shareListing(row, image, screen, withPlatformTexts);
}

} // namespace ListingActions
