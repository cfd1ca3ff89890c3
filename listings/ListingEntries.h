#pragma once

#include "core/CarListBean.h"
#include "core/ListingRef.h"
#include "core/ListingState.h"

#include <QImage>
#include <QString>

#include <functional>

namespace ui {
class ViewController;
}

// The screens the listing lists open that other areas build: the listing editor, the listing
// detail and the search. The application's start-up fills them once (ScreenWiring::connectAll,
// shell/app/ScreenWiring.cpp); a list whose target is not filled does nothing on that action.
// Each factory returns a new screen without a QObject parent (the navigation stack adopts it).
class ListingEntries
{
public:
    struct EditorRequest
    {
        // The service's listing, the outbox row, or none for a new listing.
        ListingRef listing;
        // The list state the editor was opened from (None for a new listing).
        ListingState carInfoListType;
        bool isNewCar = false;
        // Publish as soon as the listing and its photos are loaded (a draft's "发布").
        bool setUpDataWhenLoadFinish = false;
    };

    std::function<ui::ViewController *(const EditorRequest &request)> editor;
    // The detail of a listing row, with the picture its row shows and the list state.
    std::function<ui::ViewController *(const CarListBeanPtr &row, const QImage &shareImage,
                                       ListingState statusType)>
        detail;
    std::function<ui::ViewController *()> search;

    static ListingEntries &instance();
    // Forgets every registration (tests).
    static void reset();
};
