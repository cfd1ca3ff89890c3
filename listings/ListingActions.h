#pragma once

#include "core/CarListBean.h"
#include "core/ListingState.h"

#include <QImage>
#include <QString>

#include <functional>

class UIBaseViewController;

// The actions on one listing of the dealership that the state lists, the search and the
// detail offer: sell, delete, relist, refresh and share. Each runs over the screen it was
// started from: the confirm alert, the blocking "请稍等..." popup while the service answers, and
// the toast of the outcome in that screen; `afterDone` runs after a success's toast.
//
// A change that was done, or whose answer was lost so that the service may have made it
// (FailureKind::ResultUnknown), marks the lists of the states the listing was in and may have
// gone to as out of date (ListReloadVersion), whatever became of the screen that asked: a
// list shows what the service holds when it next appears. The rest of the completion is the
// screen's, and a screen that is gone hears nothing. After a lost answer the screen says the
// result is unknown and `afterUnknown` runs, for it to load what it shows again.
namespace ListingActions {

// A change of the listing's state on the service, asked first.
struct StateChange
{
    QString dadiId;
    int vendorOperateType = 0; // as ListingOperations::UpdateDadiStateWithDadiId takes it
    QString question; // the confirm alert's text
    int alertTag = 0;
    QString doneText; // the toast of a success
    QString failureText; // the toast of a failure; empty: the failure's own text
    ListingState stateAfter; // the listing state it goes to; None: none (deleted)
    ListingState stateBefore; // the listing state it is in
};

// Asks, then changes the state. Done or with a lost answer, the lists of stateBefore and
// stateAfter are marked out of date (ListReloadVersion); the screen reloads what it shows
// itself in afterDone (a success) or afterUnknown (a lost answer).
void changeState(UIBaseViewController *screen, const StateChange &change, std::function<void()> afterDone,
                 std::function<void()> afterUnknown = {});

// "是否确认将该车售出" (sold, 4); "请在已售列表查看已售车辆信息" when done.
StateChange sale(const QString &dadiId, ListingState stateBefore, int alertTag, const QString &failureText);
// "是否确认将该车删除" with the delete code of the listing's state.
StateChange removal(const QString &dadiId, ListingState stateBefore, int vendorOperateType, int alertTag,
                    const QString &doneText, const QString &failureText);
// "是否确认将该车上架" (relist, 9); "上架成功" when done, the failure's text otherwise.
StateChange relisting(const QString &dadiId, ListingState stateBefore, int alertTag);

// Refreshes the listing, of list `state`, on the service (no question): "刷新成功" when done, the
// failure's text otherwise. Done or with a lost answer, the list of `state` is marked out of
// date as changeState does. withLoadingView: the blocking popup while the service answers.
void refresh(UIBaseViewController *screen, const QString &dadiId, ListingState state, bool withLoadingView,
             std::function<void()> afterDone, std::function<void()> afterUnknown = {});

// The share sheet for the listing's row over the screen (ListingShare).
void share(UIBaseViewController *screen, const CarListBean &row, const QImage &image,
           bool withPlatformTexts = true);

} // namespace ListingActions
