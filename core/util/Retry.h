#pragma once

#include <functional>

namespace Util {

enum RetryKind { RetryConstant = 0, RetryLinear = 1, RetryExponential = 2 };

// The pause factor of a retry: kind 1 the retry number itself, kind 2 two to the power of
// (retry - 1), any other kind 1. A retry number below 1 is warned about and counts as 1.
int retryFactor(int retry, int kind);

} // namespace Util

// Blocks the calling thread for the given seconds; tests replace the sleeper so that they never wait.
void sleepSeconds(int seconds);
namespace Core {
// Installs a replacement sleeper (an empty function restores the real one); returns the previous one.
std::function<void(int)> setSleepFunction(std::function<void(int)> sleeper);
// Lets the calling thread cut its own sleeps short: while the check is set, the real sleeper wakes every
// 10 ms and returns as soon as the check gives true (a worker that is told to stop does not wait out a
// back-off). An empty function removes it. A replacement sleeper takes precedence.
void setThreadSleepInterrupt(std::function<bool()> interrupted);
} // namespace Core

using Util::retryFactor;
