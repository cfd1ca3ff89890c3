#pragma once

// How long a test waits for what it checks before it fails: long, so that a busy machine never
// fails a test that would pass, while a passing test never waits it out (it waits for what it
// means: QTRY_*_WITH_TIMEOUT, a signal spy's wait, QTest::qWaitFor).
inline constexpr int LongWaitMs = 20000;
