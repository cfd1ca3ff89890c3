#pragma once

// The tip a dealer's first visit to the home screen shows over it until it is tapped away: tests
// that start on a fresh data folder tap it away, as the dealer does, before pressing the entries.
#include "PhoneFixture.h"

#include "shell/HomePageViewController.h"
#include "tests/support/Waits.h"

#include <QTest>

inline bool tapAwayFirstVisitTip(HomePageViewController *home)
{
    if (!home || !home->firstBaseView())
        return home != nullptr;
    return PhoneFixture::tap(home->firstBaseView()) &&
           QTest::qWaitFor([home] { return !home->firstBaseView(); }, LongWaitMs);
}
