/*
 * Gives the label colours for a preferred editing-application kind: kinds 1, 2 and 8 have a
 * palette of their own, and any other kind gets the colours that the three share. The palettes are
 * built on first use and kept for the process.
 */
#include "interchange/NleLabelColours.h"

#include "interchange/InterchangeFormatChoice.h"

namespace {

const QList<QColor>& mediaComposerLabelColours()
{
    static const QList<QColor> colours{Qt::white, Qt::red,  Qt::yellow,  Qt::green,
                                       Qt::cyan,  Qt::blue, Qt::magenta, Qt::black};
    return colours;
}

const QList<QColor>& finalCutLabelColours()
{
    static const QList<QColor> colours{
        QColor(Qt::red),  QColor(QStringLiteral("orange")), QColor(Qt::yellow), QColor(Qt::green), QColor(Qt::cyan),
        QColor(Qt::blue), QColor(Qt::darkMagenta),          QColor(Qt::magenta)};
    return colours;
}

const QList<QColor>& premiereLabelColours()
{
    static const QList<QColor> colours{
        QColor(Qt::green),  QColor(Qt::red),   QColor(Qt::magenta), QColor(QStringLiteral("orange")),
        QColor(Qt::yellow), QColor(Qt::white), QColor(Qt::blue),    QColor(Qt::cyan)};
    return colours;
}

const QList<QColor>& commonLabelColours()
{
    static const QList<QColor> colours = [] {
        QList<QColor> shared;
        // Keeps the Media Composer order. White is missing from the Final Cut Pro palette and
        // black from both others, which leaves red, yellow, green, cyan, blue and magenta.
        for (const QColor& colour : mediaComposerLabelColours())
            if (finalCutLabelColours().contains(colour) && premiereLabelColours().contains(colour))
                shared.append(colour);
        return shared;
    }();
    return colours;
}

} // namespace

QList<QColor> nleLabelColoursFor(int kind)
{
    switch (kind) {
    case 1:
        return mediaComposerLabelColours();
    case 2:
        return finalCutLabelColours();
    case 8:
        return premiereLabelColours();
    default:
        return commonLabelColours();
    }
}

QList<QColor> nleLabelColours()
{
    return nleLabelColoursFor(preferredNle());
}

QList<QColor> allNleLabelColours()
{
    // Starts from a copy of the eight Media Composer colours. Final Cut Pro then adds orange and
    // dark magenta and Premiere nothing new, which makes ten.
    QList<QColor> all = mediaComposerLabelColours();
    for (const QList<QColor>* palette : {&finalCutLabelColours(), &premiereLabelColours()})
        for (const QColor& colour : *palette)
            if (!all.contains(colour))
                all.append(colour);
    return all;
}
