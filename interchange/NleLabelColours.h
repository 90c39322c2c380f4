#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>

// The label colours an editing-application kind offers, in its order; kinds without a palette of
// their own get the colours every palette shares.
QList<QColor> nleLabelColoursFor(int kind);
// The palette of the preferred kind.
QList<QColor> nleLabelColours();
// Every palette's colours once: kind 1's, then those kind 2 and kind 8 add.
QList<QColor> allNleLabelColours();
