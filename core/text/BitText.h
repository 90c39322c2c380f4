#pragma once

#include <QtCore/QBitArray>
#include <QtCore/QString>

// One character per bit in bit order: "1" for a set bit, "0" for a clear one.
QString bitsToText(const QBitArray& bits);
// As many bits as characters; set where the character is "1".
QBitArray bitsFromText(const QString& text);

// The 1-based positions of the set bits, ascending, joined by single spaces ("1 3 4").
QString channelListText(const QBitArray& bits);
// Sets bit n-1 for each space-separated number n from 1 to 1024, growing the array as needed;
// other parts are ignored.
QBitArray channelListFromText(const QString& text);
