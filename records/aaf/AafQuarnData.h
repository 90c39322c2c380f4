#pragma once

#include "media/time/FrameRate.h"
#include "media/values/Rational.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>

#include <memory>
#include <vector>

// The metadata service's parse result of one AAF file. The parts point at each other with plain
// pointers; AafQuarnData owns every part and frees them with itself, so a part lives exactly as
// long as the result that made it.

// One track of a mob.
struct AafQuarnTrack
{
    qint64 length = 0;
    // From a list of two decimal texts, numerator first; 0/1 when the list is malformed.
    Rational editrate;
    QStringList locators;
    qint32 slotid = 0;
};

// One mob: a file (essence) mob with its source mob.
struct AafQuarnMob
{
    QString mobid;
    QMap<QString, QString> metadata;
    QString sourcemobid;
    QList<AafQuarnTrack*> tracks;
    QString name;
    QVariantMap comments;
};

struct AafQuarnMarker
{
    QString user;
    QString name;
    QString comment;
    // Frames at the result's edit rate.
    qint32 position = 0;
    // Invalid when the marker has none.
    QColor color;
};

// One subclip, or one component of a sequence track.
struct AafQuarnComponent
{
    // Frames at the result's edit rate.
    qint64 starttime = 0;
    qint64 length = 0;
    // The first mob whose id equals "clip"; null when there is none.
    AafQuarnMob* clip = nullptr;
    QString clipRef;
    qint32 refcount = 0;
    QString name;
    QVariantMap comments;
};

struct AafQuarnSequence
{
    // One list of components per track.
    QList<QList<AafQuarnComponent*>> sequencecomponents;
    QString name;
};

class AafQuarnData
{
public:
    AafQuarnData();
    // Reads "editrate", "clips", "markers", "sequences" and "subclips"; a missing or malformed
    // part stays empty.
    explicit AafQuarnData(const QVariantMap& map);
    AafQuarnData(const AafQuarnData&) = delete;
    AafQuarnData& operator=(const AafQuarnData&) = delete;
    ~AafQuarnData();

    // The null rate when "editrate" was missing or malformed.
    Media::FrameRate editRate() const { return m_editRate; }
    // The mobs in reply order.
    QList<AafQuarnMob*> clips() const { return m_clips; }
    // The markers of a mob's source mob id or a sequence's key; empty for an unknown key.
    QList<AafQuarnMarker*> markers(const QString& key) const { return m_markers.value(key); }
    QMap<QString, AafQuarnSequence*> sequences() const { return m_sequences; }
    QList<AafQuarnComponent*> subClips() const { return m_subClips; }

private:
    AafQuarnMob* readMob(const QVariantMap& map);
    AafQuarnTrack* readTrack(const QVariantMap& map);
    AafQuarnMarker* readMarker(const QVariantMap& map);
    AafQuarnComponent* readComponent(const QVariantMap& map);
    AafQuarnSequence* readSequence(const QVariantMap& map);

    Media::FrameRate m_editRate;
    QList<AafQuarnMob*> m_clips;
    QMap<QString, QList<AafQuarnMarker*>> m_markers;
    QMap<QString, AafQuarnSequence*> m_sequences;
    QList<AafQuarnComponent*> m_subClips;

    std::vector<std::unique_ptr<AafQuarnMob>> m_ownedMobs;
    std::vector<std::unique_ptr<AafQuarnTrack>> m_ownedTracks;
    std::vector<std::unique_ptr<AafQuarnMarker>> m_ownedMarkers;
    std::vector<std::unique_ptr<AafQuarnComponent>> m_ownedComponents;
    std::vector<std::unique_ptr<AafQuarnSequence>> m_ownedSequences;
};
