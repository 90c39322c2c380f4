/*
 * Translates between marker colour names and QColor values by walking short fixed tables. Reading
 * tries its own names first, then QColor's parser, whose result passes only if markerColorName
 * knows it, so reading and general writing share one palette. Matching uses QColor equality, which
 * compares colour model and alpha too, so a half-transparent red is not found.
 */
#include "assetio/MarkerColors.h"

#include "assetio/AssetIOLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QList>
#include <QtCore/QPair>

namespace AssetIO {

namespace {

// Qt::GlobalColor has no orange, so it comes from QColor's named colours. The reading and writing
// tables both call this and so hold equal values, which the lookup needs.
QColor orangeColour()
{
    return QColor(QStringLiteral("orange"));
}

// The general names in the order they are compared when writing.
QList<QPair<QColor, QString>> generalMarkerColours()
{
    // Each colour and name occurs once, so a written name reads back as the same colour. A colour
    // added here also passes the fallback in markerColorFromName.
    return {{QColor(Qt::red), QStringLiteral("red")},
            {orangeColour(), QStringLiteral("orange")},
            {QColor(Qt::yellow), QStringLiteral("yellow")},
            {QColor(Qt::green), QStringLiteral("green")},
            {QColor(Qt::cyan), QStringLiteral("cyan")},
            {QColor(Qt::blue), QStringLiteral("blue")},
            {QColor(Qt::darkMagenta), QStringLiteral("purple")},
            {QColor(Qt::magenta), QStringLiteral("pink")},
            {QColor(Qt::white), QStringLiteral("white")},
            {QColor(Qt::black), QStringLiteral("black")}};
}

} // namespace

QColor markerColorFromName(const QString& name)
{
    const QString text = name.toLower().trimmed();
    // Has to be searched before QColor's own names, which differ for some words: QColor reads
    // "green" as 0,128,0, while Qt::green is 0,255,0.
    static const QList<QPair<QString, QColor>> readNames = {{QStringLiteral("red"), QColor(Qt::red)},
                                                            {QStringLiteral("orange"), orangeColour()},
                                                            {QStringLiteral("yellow"), QColor(Qt::yellow)},
                                                            {QStringLiteral("green"), QColor(Qt::green)},
                                                            {QStringLiteral("cyan"), QColor(Qt::cyan)},
                                                            {QStringLiteral("blue"), QColor(Qt::blue)},
                                                            {QStringLiteral("purple"), QColor(Qt::darkMagenta)},
                                                            {QStringLiteral("pink"), QColor(Qt::magenta)},
                                                            {QStringLiteral("magenta"), QColor(Qt::magenta)},
                                                            {QStringLiteral("white"), QColor(Qt::white)},
                                                            {QStringLiteral("black"), QColor(Qt::black)}};
    for (const auto& entry : readNames) {
        if (entry.first == text)
            return entry.second;
    }
    // Takes other spellings of palette colours: "#ff0000" and "lime" pass as red and green, while
    // "navy" parses but is refused. Unreadable text gives an invalid colour, which equals no
    // entry.
    const QColor parsed(text);
    if (!markerColorName(parsed).isEmpty())
        return parsed;
    qCWarning(lcImport) << "unknown marker colour:" << name.left(64);
    return QColor();
}

QString markerColorName(const QColor& colour)
{
    static const QList<QPair<QColor, QString>> names = generalMarkerColours();
    for (const auto& entry : names) {
        if (entry.first == colour)
            return entry.second;
    }
    qCWarning(lcExport) << "unexpected marker color:" << colour;
    return QString();
}

QString avidMarkerColorName(const QColor& colour)
{
    // Two colours share "magenta", so purple written here reads back as Qt::magenta, the general
    // "pink". Orange has no row and ends in the empty string.
    static const QList<QPair<QColor, QString>> names = {{QColor(Qt::red), QStringLiteral("red")},
                                                        {QColor(Qt::yellow), QStringLiteral("yellow")},
                                                        {QColor(Qt::green), QStringLiteral("green")},
                                                        {QColor(Qt::cyan), QStringLiteral("cyan")},
                                                        {QColor(Qt::blue), QStringLiteral("blue")},
                                                        {QColor(Qt::magenta), QStringLiteral("magenta")},
                                                        {QColor(Qt::darkMagenta), QStringLiteral("magenta")},
                                                        {QColor(Qt::white), QStringLiteral("white")},
                                                        {QColor(Qt::black), QStringLiteral("black")}};
    for (const auto& entry : names) {
        if (entry.first == colour)
            return entry.second;
    }
    qCWarning(lcExport) << "unexpected marker color:" << colour;
    return QString();
}

} // namespace AssetIO
