#pragma once

#include <QtCore/QString>

// Replaces each number token of text by n. A token is "%n" in either case, optionally followed
// by "(w)" or "(w,o)": n + o in decimal, padded with "0" to w digits (w 1 and o 0 when not given;
// w at most 32; a w or o of more digits than an int holds reads as 0). Of several parenthesised
// parts in a row the last one counts. A text without "%n" comes back unchanged.
QString expandNumberPattern(const QString& text, int n);
