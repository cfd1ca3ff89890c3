#pragma once

#include "SimHarness.h"

#include "shell/HomeEntries.h"
#include "shell/app/ScreenWiring.h"

#include <QString>

#include <memory>

// The set-up of a test that runs the application's screens end to end: the local service on a
// free loopback port, and every area's screens connected to the home screen and to each other as
// main() connects them. start() in initTestCase, stop() in cleanupTestCase; `->` reaches the
// service's harness (signIn(), sim(), ...).
class WiredService
{
public:
    // False when the service did not start (errorString() says why).
    bool start()
    {
        m_harness = std::make_unique<SimHarness>();
        if (!m_harness->start())
            return false;
        ScreenWiring::connectAll(nullptr);
        return true;
    }
    // Forgets the screens' wiring and stops the service.
    void stop()
    {
        HomeEntries::reset();
        m_harness.reset();
    }
    QString errorString() const { return m_harness ? m_harness->errorString() : QString(); }

    SimHarness *operator->() const { return m_harness.get(); }
    SimHarness &operator*() const { return *m_harness; }

private:
    std::unique_ptr<SimHarness> m_harness;
};
