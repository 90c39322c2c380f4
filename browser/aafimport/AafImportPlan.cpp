/*
 * Checks what comes out of an AAF parse and works out the small values that an import needs from
 * it. unusableReason judges the reply as a whole, while the isUsable functions sort out single
 * items and log what they leave out, so one bad item need not stop the rest. The other functions
 * derive names, periods and progress from their arguments alone. Only MarkerTimeline keeps state:
 * it moves forward along a sequence, with takeEntry called for the entries of a component and
 * endComponent after them.
 */
#include "browser/aafimport/AafImportPlan.h"

#include "browser/BrowserLogging.h"
#include "core/text/QuotedPrefix.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <limits>

namespace AafImport {

namespace {

// Each sequence counts as one item plus the components of all its tracks: 2 clips, 1 subclip and a
// sequence with tracks of 3 and 4 components make 11.
int aafPlanItemCount(const AafQuarnData& data)
{
    qint64 count = data.clips().size() + data.subClips().size();
    const auto sequences = data.sequences();
    for (const AafQuarnSequence* sequence : sequences) {
        ++count;
        for (const auto& track : sequence->sequencecomponents)
            count += track.size();
    }
    // Capped rather than cut off, so a huge count cannot turn into a small or negative one and
    // slip under the limit.
    return int(qMin<qint64>(count, std::numeric_limits<int>::max()));
}

} // namespace

bool readAafFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* why)
{
    bytes->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("the file cannot be opened: %1").arg(file.errorString());
        return false;
    }
    // In pieces: QIODevice::read(n) allocates n bytes before it reads. One byte more than allowed
    // tells a file above the limit from one at it.
    constexpr qint64 pieceBytes = 1024 * 1024;
    QByteArray read;
    for (;;) {
        // With a limit of 10 bytes the first read asks for 11. A file of 10 gives 10 and then
        // nothing, while one of 11 exceeds the limit. The amount asked for never falls below 1,
        // since the loop goes on only while the limit is kept.
        const QByteArray piece = file.read(qMin(pieceBytes, maxBytes + 1 - read.size()));
        if (piece.isEmpty())
            break;
        read += piece;
        if (read.size() > maxBytes) {
            *why = QStringLiteral("the file holds more than the limit of %1 bytes").arg(maxBytes);
            return false;
        }
    }
    // read() returns an empty array both at the end and on an error, so the two are told apart
    // here.
    if (file.error() != QFileDevice::NoError) {
        *why = QStringLiteral("the file cannot be read: %1").arg(file.errorString());
        return false;
    }
    *bytes = read;
    return true;
}

// An empty text means usable. The null check has to come first, as the later ones read the data.
QString unusableReason(const AafQuarnData* data)
{
    if (!data)
        return QStringLiteral("the service sent no readable reply");
    const Media::FrameRate rate = data->editRate();
    if (rate.isNull())
        return QStringLiteral("the edit rate is missing or not a positive rate");
    const int items = aafPlanItemCount(*data);
    if (items > maxParseItems)
        return QStringLiteral("the reply holds %1 items, more than %2").arg(items).arg(maxParseItems);
    if (data->clips().isEmpty() && data->sequences().isEmpty() && data->subClips().isEmpty())
        return QStringLiteral("the reply holds no clips, sequences or subclips");
    return QString();
}

// Both ends are included: 0 and 2147483647 pass.
bool isFrameCountInRange(qint64 frames)
{
    return frames >= 0 && frames <= std::numeric_limits<qint32>::max();
}

bool isUsableComponent(const AafQuarnComponent* component)
{
    if (!component)
        return false;
    if (isFrameCountInRange(component->starttime) && isFrameCountInRange(component->length))
        return true;
    qCWarning(Browser::lcAafImport) << "AafImport::isUsableComponent: start or length out of range, left out:"
                                    << Core::quotedPrefix(component->name) << component->starttime << component->length;
    return false;
}

bool isUsableMarker(const AafQuarnMarker* marker)
{
    if (!marker)
        return false;
    if (marker->position < 0) {
        qCWarning(Browser::lcAafImport) << "AafImport::isUsableMarker: negative position, left out:"
                                        << Core::quotedPrefix(marker->name) << marker->position;
        return false;
    }
    return true;
}

bool isUsableMetadataValue(const QString& key, const QString& value)
{
    if (value.size() <= maxMetadataValueChars && key.size() <= maxMetadataValueChars)
        return true;
    qCWarning(Browser::lcAafImport) << "AafImport::isUsableMetadataValue: value too long, left out:"
                                    << Core::quotedPrefix(key) << value.size();
    return false;
}

Media::TimecodePeriod componentPeriod(const Media::Timecode& base, const AafQuarnComponent* component)
{
    if (base.isNull() || !isUsableComponent(component))
        return Media::TimecodePeriod();
    // For a start of 10 and a length of 5, the period runs from base plus 10 to base plus 14.
    // Lengths of 0 and 1 both give a period whose end equals its start.
    const Media::Timecode start = base.addFrames(component->starttime);
    // The end is the component's last frame, as every entry's end; an empty component keeps its start.
    return Media::TimecodePeriod(start, start.addFrames(qMax<qint64>(1, component->length) - 1));
}

bool hasR3DLocator(const AafQuarnMob* mob)
{
    if (!mob)
        return false;
    for (const AafQuarnTrack* track : mob->tracks) {
        for (const QString& locator : track->locators) {
            if (locator.endsWith(QLatin1String(".R3D"), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

// The path is cut before the extension, so dots in folder names do no harm: "v1.2/clip" gives
// "clip", and "a/shot.v2.mov" gives "shot.v2".
QString clipNameOfMob(const QString& mobName)
{
    QString name = mobName;
    const int slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

// Returns the longest track, the first of them if several are equally long, or null without
// tracks. The pointer leads into the sequence and is valid only as long as its track list is
// unchanged.
const QList<AafQuarnComponent*>* entryTrack(const AafQuarnSequence* sequence)
{
    if (!sequence)
        return nullptr;
    const QList<AafQuarnComponent*>* longest = nullptr;
    for (const auto& track : sequence->sequencecomponents) {
        if (!longest || track.size() > longest->size())
            longest = &track;
    }
    return longest;
}

// Shares 20 points among the sequences in whole numbers: 3 sequences get 6 each, and more than 20
// get 0.
int sequenceProgressStep(int sequenceCount)
{
    return sequenceCount > 0 ? 20 / sequenceCount : 0;
}

// "42:Reading" gives 42 and "Reading". A number that cannot be read becomes 0, "150:x" is held at
// 100, and without a colon the text is empty.
QPair<int, QString> parseProgress(const QString& payload)
{
    bool ok = false;
    int progress = payload.section(QLatin1Char(':'), 0, 0).toInt(&ok, 10);
    if (!ok)
        progress = 0;
    return qMakePair(qBound(0, progress, 100), payload.section(QLatin1Char(':'), 1, 1));
}

MarkerTimeline::MarkerTimeline(const QList<qint64>& positions)
{
    // Inserted last to first: a multi-map hands back the newest of one key first.
    for (int i = positions.size() - 1; i >= 0; --i)
        m_markers.insert(positions.at(i), i);
}

// Returns the markers from the window's start up to, but not including, the entry's end, with
// offsets from that start. With the window at 100 and markers at 100, 110 and 130, an entry of 20
// frames gets the first two at 0 and 10, and the next such entry gets the third at 10.
QList<MarkerTimeline::Placement> MarkerTimeline::takeEntry(qint64 frames)
{
    m_entryEnd += qMax<qint64>(0, frames);
    QList<Placement> placements;
    for (auto it = m_markers.lowerBound(m_windowStart); it != m_markers.end() && it.key() < m_entryEnd; ++it)
        placements.append(Placement{it.value(), it.key() - m_windowStart});
    m_windowStart = m_entryEnd;
    return placements;
}

// Sets the window to the component's real end, so entries shorter or longer than the component do
// not shift the markers of those that follow. A component that starts at 100 and is 50 long leaves
// it at 150, whatever its entries took.
void MarkerTimeline::endComponent(qint64 lengthFrames)
{
    m_position += qMax<qint64>(0, lengthFrames);
    m_windowStart = m_position;
    m_entryEnd = m_position;
}

} // namespace AafImport
