/*
 * Builds the sample records for the interchange tests and reads the written XML back. A clip
 * starts as a master from masterClip(), and subClip() narrows a copy of it, so both share id, path
 * and media range. The readers walk a parsed document by tag name and answer a missing element
 * with a null element or empty text, not with a failure. WriterScope changes the preferred kind
 * and version for as long as it lives.
 */
#include "InterchangeTestData.h"

#include "interchange/InterchangeFormatChoice.h"

namespace InterchangeTest {

Media::FrameRate rate25()
{
    return Media::FrameRate(25, 1, false);
}

Media::FrameRate rateNtsc(bool dropFrame)
{
    return Media::FrameRate(30000, 1001, dropFrame);
}

Media::Timecode tc(int hours, int minutes, int seconds, int frames, const Media::FrameRate& rate)
{
    return Media::Timecode(hours, minutes, seconds, frames, rate);
}

FCPClipData masterClip(const QString& name, int clipId, const Media::Timecode& start, const Media::Timecode& end)
{
    FCPClipData clip;
    // The blank in the folder name means that a URL made from this path needs escaping.
    clip.path = QStringLiteral("/mnt/media space/%1.mov").arg(name);
    clip.fileName = name;
    clip.name = name;
    clip.masterClipName = name;
    clip.fourcc = FourCC("dvh1");
    clip.frameFormat = Media::FrameFormat(Media::Dominance::TopFieldFirst, 0, start.frameRate(), 720, 576,
                                          Media::AspectRatio(), Media::PixelPacking::invalid);
    clip.audioInfo.setFrequency(48000);
    clip.audioInfo.setBitDepth(16);
    clip.audioInfo.setChannelCount(2);
    clip.audioTracks = {1, 1};
    // inPoint and outPoint stay null, so together with the master flag the clip stands for its
    // whole media.
    clip.mediaStart = start;
    clip.mediaEnd = end;
    clip.isMasterClip = true;
    clip.clipId = clipId;
    return clip;
}

FCPClipData subClip(const FCPClipData& master, const Media::Timecode& in, const Media::Timecode& out,
                    const QString& name)
{
    FCPClipData clip = master;
    clip.isMasterClip = false;
    clip.inPoint = in;
    clip.outPoint = out;
    // Only a null name keeps the master's; an empty string that is not null would replace it.
    if (!name.isNull())
        clip.name = name;
    return clip;
}

QDomDocument parsed(const QByteArray& bytes)
{
    QDomDocument document;
    document.setContent(bytes);
    return document;
}

QDomElement elementAt(const QDomElement& element, const QString& path)
{
    QDomElement current = element;
    // Takes the first match at each level without trying later siblings. Once a tag is missing,
    // the remaining steps stay null.
    for (const QString& tag : path.split(QLatin1Char('/')))
        current = current.firstChildElement(tag);
    return current;
}

QString textAt(const QDomElement& element, const QString& path)
{
    return elementAt(element, path).text();
}

QStringList childTags(const QDomElement& element)
{
    QStringList tags;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        tags.append(child.tagName());
    return tags;
}

QList<QDomElement> allElements(const QDomDocument& document, const QString& tag)
{
    QList<QDomElement> found;
    const QDomNodeList nodes = document.elementsByTagName(tag);
    for (int i = 0; i < nodes.size(); ++i)
        found.append(nodes.at(i).toElement());
    return found;
}

WriterScope::WriterScope(int kind, int version)
    : m_kind(preferredNle())
    , m_version(interchangeVersion())
{
    // The initialisers have already saved the previous values, which would be lost if these calls
    // came first.
    setPreferredNle(kind);
    setInterchangeVersion(version);
}

WriterScope::~WriterScope()
{
    setPreferredNle(m_kind);
    setInterchangeVersion(m_version);
}

} // namespace InterchangeTest
