#pragma once

#include <QtCore/QString>

// "streaming", "editing", "all" for the proxy kinds 1-3 of the proxy-file records; empty otherwise.
QString proxyKindName(int kind);
// "8-bit", "10-bit" ... for the depths media uses; "?-bit" otherwise.
QString bitDepthName(int bits);
// The encoding catalogue keeps bit rates in megabits per second.
// Truncated toward zero; rates beyond an int are held at its limits.
int bitRateToBitsPerSecond(double megabits);
double bitRateFromBitsPerSecond(int bits);
