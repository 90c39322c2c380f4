/*
 * Finds the start timecode of a clip in an XML document, once, while the object is constructed.
 * The constructor parses the bytes and passes a NonRealTimeMeta root to startTimecodeOf(), which
 * takes the first entry of the first LTC change table and turns its eight digits and the table's
 * rate into a Timecode. Whatever cannot be read leaves the timecode null.
 */
#include "media/reader/mov/MovXdcamExXml.h"

#include "core/text/QuotedPrefix.h"
#include "core/xml/XmlReaders.h"
#include "media/reader/ReaderLogging.h"

#include <QtCore/QRegularExpression>
#include <QtXml/QDomDocument>

namespace Media {

namespace MovXdcamExXmlParts {

Timecode startTimecodeOf(const QDomElement& root)
{
    const QDomElement table = root.elementsByTagName(QStringLiteral("LtcChangeTable")).item(0).toElement();
    if (table.isNull()) {
        qCWarning(lcFileFormat) << "MovXdcamExXml: no LtcChangeTable";
        return {};
    }
    const QDomElement entry = table.elementsByTagName(QStringLiteral("LtcChange")).item(0).toElement();
    if (entry.isNull()) {
        qCWarning(lcFileFormat) << "MovXdcamExXml: no LtcChange entries";
        return {};
    }
    // Only an entry at frame 0 gives the start; one further in would give the timecode of a later
    // frame.
    if (entry.attribute(QStringLiteral("frameCount")) != QLatin1String("0")) {
        qCWarning(lcFileFormat) << "MovXdcamExXml: LtcChange entry doesn't have frame count 0";
        return {};
    }
    const QString fps = table.attribute(QStringLiteral("tcFps"));
    const QString halfStep = table.attribute(QStringLiteral("halfStep"));
    // A halfStep of true doubles the rate, so 30 becomes 60; 24 with halfStep stays at 0 and is
    // refused.
    int rate = 0;
    if (halfStep == QLatin1String("false")
        && (fps == QLatin1String("24") || fps == QLatin1String("25") || fps == QLatin1String("30")))
        rate = fps.toInt();
    else if (halfStep == QLatin1String("true") && (fps == QLatin1String("25") || fps == QLatin1String("30")))
        rate = fps.toInt() * 2;
    if (rate == 0) {
        qCWarning(lcFileFormat).noquote()
            << "MovXdcamExXml: unhandled fps" << Core::quotedPrefix(fps) << Core::quotedPrefix(halfStep);
        return {};
    }
    const QString value = entry.attribute(QStringLiteral("value"));
    static const QRegularExpression digits(QStringLiteral("^(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)$"));
    const QRegularExpressionMatch match = digits.match(value);
    if (!match.hasMatch()) {
        qCWarning(lcFileFormat).noquote() << "MovXdcamExXml: unexpected start time format" << Core::quotedPrefix(value);
        return {};
    }
    // The pairs run from frames to hours: 12345610 is 10:56:34 and frame 12.
    int f = match.captured(1).toInt();
    // The remainders drop what the tens digit carries beyond the time: a seconds pair of 85 counts
    // as 5.
    int s = match.captured(2).toInt() % 80;
    int m = match.captured(3).toInt() % 80;
    int h = match.captured(4).toInt() % 40;
    switch (rate) {
    case 24:
        // Frames past 23 carry upwards: 23:59:59 with 30 frames becomes 00:00:00 and frame 6.
        if (f > 23) {
            s += f / 24;
            f %= 24;
        }
        m += s / 60;
        s %= 60;
        h += m / 60;
        m %= 60;
        h %= 24;
        return Timecode(h, m, s, f, FrameRate(24000, 1001, false));
    case 25:
        return Timecode(h, m, s, f % 40, FrameRate(25, 1, false));
    case 30:
        // A pair of 52 is frame 12, with the 40 passed on by making the rate's last argument true.
        return Timecode(h, m, s, f % 40, FrameRate(30000, 1001, (f / 40) % 2 == 1));
    case 50:
        return Timecode(h, m, s, 2 * (f % 40), FrameRate(50, 1, false));
    default:
        return Timecode(h, m, s, 2 * (f % 40), FrameRate(60000, 1001, (f / 40) % 2 == 1));
    }
}

} // namespace MovXdcamExXmlParts

MovXdcamExXml::MovXdcamExXml(const QByteArray& xml)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // Checked before parsing, as the parser would expand declared entities.
    if (xmlDeclaresEntities(xml)) {
        qCWarning(lcFileFormat) << "MovXdcamExXml: entity declarations are not accepted";
        return;
    }
    if (!document.setContent(xml, false, &message, &line, &column)) {
        qCWarning(lcFileFormat) << "MovXdcamExXml:" << message << line << column;
        return;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() == QLatin1String("NonRealTimeMeta"))
        m_startTimecode = MovXdcamExXmlParts::startTimecodeOf(root);
}

} // namespace Media
