/*
 * Turns the nested variant map of one AAF parse result into linked mobs, tracks, markers,
 * components and sequences. The constructor walks the map; each read function allocates one part,
 * puts it in the owning vector for its type and returns a plain pointer for the lists. Growing a
 * vector moves the unique_ptrs but not the parts, so those pointers hold until the AafQuarnData
 * goes. Malformed input does not stop the reading: a wrong element is skipped or a field falls
 * back to a fixed value, in several cases with a warning.
 */
#include "records/aaf/AafQuarnData.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>

#include <limits>

namespace Records::AafQuarnDataRead {

// Elements that are no maps are dropped, so the result can be shorter than the input and positions
// can shift: a map, a number and a map give two maps.
QList<QVariantMap> maps(const QVariant& value, const char* what)
{
    QList<QVariantMap> result;
    if (value.userType() != QMetaType::QVariantList) {
        // A missing key arrives here as a null variant and counts as an empty list, without a
        // warning.
        if (!value.isNull())
            qCWarning(Records::lcInterchange) << "AafQuarnData: not a list:" << what << Records::quoted(value);
        return result;
    }
    const QVariantList list = value.toList();
    for (const QVariant& element : list) {
        if (element.userType() == QMetaType::QVariantMap)
            result.append(element.toMap());
        else
            qCWarning(Records::lcInterchange) << "AafQuarnData: not a map in" << what << Records::quoted(element);
    }
    return result;
}

// Unlike maps(), keeps one text per element, an empty one where the element has no text form, and
// gives an empty list without a warning when the value is no list.
QStringList texts(const QVariant& value)
{
    QStringList result;
    const QVariantList list = value.toList();
    for (const QVariant& element : list)
        result.append(element.toString());
    return result;
}

} // namespace Records::AafQuarnDataRead

AafQuarnData::AafQuarnData() = default;
AafQuarnData::~AafQuarnData() = default;

AafQuarnData::AafQuarnData(const QVariantMap& map)
{
    const auto editRate = map.constFind(QStringLiteral("editrate"));
    if (editRate != map.constEnd())
        m_editRate = Media::FrameRate::fromRationalString(editRate->toString());

    // Mobs first: components resolve their "clip" against them.
    for (const QVariantMap& mob : Records::AafQuarnDataRead::maps(map.value(QStringLiteral("clips")), "clips"))
        m_clips.append(readMob(mob));

    const QVariantMap markers = map.value(QStringLiteral("markers")).toMap();
    for (auto it = markers.constBegin(); it != markers.constEnd(); ++it) {
        // The key is entered even when its list turns out empty. The reference stays good through
        // the loop because readMarker() does not touch m_markers.
        QList<AafQuarnMarker*>& list = m_markers[it.key()];
        for (const QVariantMap& marker : Records::AafQuarnDataRead::maps(it.value(), "markers"))
            list.append(readMarker(marker));
    }

    const QVariantMap sequences = map.value(QStringLiteral("sequences")).toMap();
    for (auto it = sequences.constBegin(); it != sequences.constEnd(); ++it) {
        if (it.value().userType() == QMetaType::QVariantMap)
            m_sequences.insert(it.key(), readSequence(it.value().toMap()));
        else
            qCWarning(Records::lcInterchange) << "AafQuarnData: not a map in sequences:" << it.key();
    }

    for (const QVariantMap& subclip :
         Records::AafQuarnDataRead::maps(map.value(QStringLiteral("subclips")), "subclips"))
        m_subClips.append(readComponent(subclip));
}

// sourcemobid stays a text and is not resolved to a mob, so the order of the mobs does not matter
// here.
AafQuarnMob* AafQuarnData::readMob(const QVariantMap& map)
{
    m_ownedMobs.push_back(std::make_unique<AafQuarnMob>());
    AafQuarnMob* mob = m_ownedMobs.back().get();
    mob->mobid = map.value(QStringLiteral("mobid")).toString();
    const QVariantMap metadata = map.value(QStringLiteral("metadata")).toMap();
    for (auto it = metadata.constBegin(); it != metadata.constEnd(); ++it)
        mob->metadata.insert(it.key(), it.value().toString());
    mob->sourcemobid = map.value(QStringLiteral("sourcemobid")).toString();
    for (const QVariantMap& track : Records::AafQuarnDataRead::maps(map.value(QStringLiteral("tracks")), "tracks"))
        mob->tracks.append(readTrack(track));
    mob->name = map.value(QStringLiteral("name")).toString();
    mob->comments = map.value(QStringLiteral("comments")).toMap();
    return mob;
}

AafQuarnTrack* AafQuarnData::readTrack(const QVariantMap& map)
{
    m_ownedTracks.push_back(std::make_unique<AafQuarnTrack>());
    AafQuarnTrack* track = m_ownedTracks.back().get();
    track->length = map.value(QStringLiteral("length")).toLongLong();
    const QVariantList rate = map.value(QStringLiteral("editrate")).toList();
    // The list must hold exactly two whole numbers. Both pass through toString(), so the number 25
    // and the text "25" read alike. 30000 and 1001 give 30000/1001; a missing list, a single
    // number, 25.5 or a zero denominator leaves the rate at its default and warns.
    bool ok = rate.size() == 2;
    int numerator = 0;
    int denominator = 0;
    if (ok) {
        bool numeratorOk = false;
        bool denominatorOk = false;
        numerator = rate.at(0).toString().toInt(&numeratorOk, 10);
        denominator = rate.at(1).toString().toInt(&denominatorOk, 10);
        ok = numeratorOk && denominatorOk && denominator != 0;
    }
    if (ok)
        track->editrate = Rational(numerator, denominator, true);
    else
        qCWarning(Records::lcInterchange)
            << "Problem serialising AafQuarnTrack" << Records::quoted(map.value(QStringLiteral("editrate")));
    track->locators = Records::AafQuarnDataRead::texts(map.value(QStringLiteral("locators")));
    track->slotid = map.value(QStringLiteral("slotid")).toInt();
    return track;
}

AafQuarnMarker* AafQuarnData::readMarker(const QVariantMap& map)
{
    m_ownedMarkers.push_back(std::make_unique<AafQuarnMarker>());
    AafQuarnMarker* marker = m_ownedMarkers.back().get();
    marker->user = map.value(QStringLiteral("user")).toString();
    marker->name = map.value(QStringLiteral("name")).toString();
    marker->comment = map.value(QStringLiteral("comment")).toString();
    // A position beyond 32 bits would wrap to an unrelated frame and a text would read as frame 0; -1
    // marks either for the import to leave out.
    const QVariant positionValue = map.value(QStringLiteral("position"), 0);
    bool positionOk = false;
    const qlonglong position = positionValue.toLongLong(&positionOk);
    // The range is checked in 64 bits before the cast: 2147483647 is kept, 2147483648 becomes -1.
    // A missing position defaults to 0 and passes without a warning. Negative frames in range pass
    // too, so an input of -1 looks the same as a rejected one.
    if (positionOk && position >= std::numeric_limits<qint32>::min()
        && position <= std::numeric_limits<qint32>::max()) {
        marker->position = qint32(position);
    } else {
        qCWarning(Records::lcInterchange)
            << "AafQuarnMarker: position is no 32-bit frame number" << Records::quoted(positionValue);
        marker->position = -1;
    }
    // Without a text, or with a name Qt does not know, the color stays invalid.
    const QString color = map.value(QStringLiteral("color")).toString();
    if (!color.isEmpty())
        marker->color = QColor(color);
    return marker;
}

AafQuarnComponent* AafQuarnData::readComponent(const QVariantMap& map)
{
    m_ownedComponents.push_back(std::make_unique<AafQuarnComponent>());
    AafQuarnComponent* component = m_ownedComponents.back().get();
    component->starttime = map.value(QStringLiteral("starttime")).toLongLong();
    component->length = map.value(QStringLiteral("length")).toLongLong();
    // The key's presence is tested first, because a missing "clip" would read as an empty text and
    // match a mob that has no mobid.
    const auto clip = map.constFind(QStringLiteral("clip"));
    if (clip != map.constEnd()) {
        const QString mobID = clip->toString();
        for (AafQuarnMob* mob : qAsConst(m_clips)) {
            if (mob->mobid == mobID) {
                component->clip = mob;
                break;
            }
        }
    }
    component->clipRef = map.value(QStringLiteral("clipRef")).toString();
    component->refcount = map.value(QStringLiteral("refcount")).toInt();
    component->name = map.value(QStringLiteral("name")).toString();
    component->comments = map.value(QStringLiteral("comments")).toMap();
    return component;
}

// Builds one component list per track map. A track without clips still adds an empty list, so
// later tracks keep their index: three components, then none, then one give lists of 3, 0 and 1.
// The "clips" of a track are components, unlike the mobs under the same key at the top level.
AafQuarnSequence* AafQuarnData::readSequence(const QVariantMap& map)
{
    m_ownedSequences.push_back(std::make_unique<AafQuarnSequence>());
    AafQuarnSequence* sequence = m_ownedSequences.back().get();
    for (const QVariantMap& track :
         Records::AafQuarnDataRead::maps(map.value(QStringLiteral("sequencecomponents")), "sequencecomponents")) {
        QList<AafQuarnComponent*> components;
        for (const QVariantMap& component :
             Records::AafQuarnDataRead::maps(track.value(QStringLiteral("clips")), "clips"))
            components.append(readComponent(component));
        sequence->sequencecomponents.append(components);
    }
    sequence->name = map.value(QStringLiteral("name")).toString();
    return sequence;
}
