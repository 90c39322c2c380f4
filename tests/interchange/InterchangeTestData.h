#pragma once

#include "records/interchange/FCPSequenceData.h"
#include "testing/interchange/InterchangeChecks.h"

#include <QtXml/QDomDocument>

// Records and readers shared by the interchange tests.
namespace InterchangeTest {

Media::FrameRate rate25();
Media::FrameRate rateNtsc(bool dropFrame);
Media::Timecode tc(int hours, int minutes, int seconds, int frames, const Media::FrameRate& rate = rate25());

// A master clip of 720x576 at 25 fps (or the given format) with two audio channels on track 1 and the
// given media range.
FCPClipData masterClip(const QString& name, int clipId, const Media::Timecode& start, const Media::Timecode& end);
// The same clip's range from in to out.
FCPClipData subClip(const FCPClipData& master, const Media::Timecode& in, const Media::Timecode& out,
                    const QString& name = QString());

QDomDocument parsed(const QByteArray& bytes);
// The text of the first element found by a path of tag names under the element ("media/video/track").
QString textAt(const QDomElement& element, const QString& path);
QDomElement elementAt(const QDomElement& element, const QString& path);
QStringList childTags(const QDomElement& element);
// Every element of the tag, in document order.
QList<QDomElement> allElements(const QDomDocument& document, const QString& tag);

// Sets the interchange version and kind for one test and gives back the previous ones.
class WriterScope
{
public:
    WriterScope(int kind, int version);
    ~WriterScope();

private:
    int m_kind;
    int m_version;
};

} // namespace InterchangeTest

// Parses the bytes into the named document after xmllint (against the schema) and Python accepted them.
#define INTERCHANGE_CHECKED(document, bytes, schema)                                                                   \
    const QByteArray document##Bytes = (bytes);                                                                        \
    {                                                                                                                  \
        const QString problems = Testing::interchangeDocumentProblems(document##Bytes, schema);                        \
        QVERIFY2(problems.isEmpty(), qPrintable(problems));                                                            \
    }                                                                                                                  \
    const QDomDocument document = InterchangeTest::parsed(document##Bytes)
