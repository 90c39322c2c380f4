#pragma once

namespace Testing {

// Ends a test program that is still running after the given time, with the stacks of all its
// threads (through gdb, when it is installed) printed first: a hung test then fails with where it
// hangs instead of holding the whole run until its outer time limit.
// The time comes from RIZIVE_TEST_TIMEOUT (seconds) when set, else from defaultSeconds; 0 turns the
// watch off. QtTest's watch of each function is set to end after this one (QTEST_FUNCTION_TIMEOUT,
// unless set). Call once, early in main, before QtTest runs.
void startHangWatch(int defaultSeconds);

} // namespace Testing
