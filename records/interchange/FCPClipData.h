#pragma once

#include "media/format/AudioInfo.h"
#include "media/format/FourCC.h"
#include "media/format/FrameFormat.h"
#include "media/time/Timecode.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>

// One marker of a clip or sequence; times are absolute, in the time base of the clip's media start.
struct FCPMarkerData
{
    Media::Timecode in;
    // Null for a marker without end.
    Media::Timecode out;
    QColor color;
    QString name;
    QString comment;
};

// One custom metadata value, written as a key and value pair.
struct FCPMetadataValue
{
    QString key;
    QVariant value;
};

// One clip, a range of one, or one angle of a multiclip, as the interchange writers read it.
struct FCPClipData
{
    QString path;
    QString fileName;
    QString name;
    QString masterClipName;
    FourCC fourcc;
    Media::FrameFormat frameFormat;
    Media::AudioInfo audioInfo;
    QList<int> audioTracks;
    Media::Timecode mediaStart;
    // The media's last frame.
    Media::Timecode mediaEnd;
    Media::Timecode inPoint;
    // The range's last frame.
    Media::Timecode outPoint;
    // The whole media is meant; inPoint and outPoint are then ignored.
    bool isMasterClip = false;
    bool anamorphic = true;
    QString description;
    QString scene;
    QString shotTake;
    QString logNote;
    bool hasGood = false;
    bool good = false;
    QString label2;
    QString masterComment1;
    QString masterComment2;
    QString masterComment3;
    QString masterComment4;
    QString clipCommentA;
    QString clipCommentB;
    QString angle;
    QString reel;
    bool premiereStyle = false;
    bool selfContained = false;
    QList<FCPMarkerData> markers;
    QList<FCPMetadataValue> customMetadata;
    qint32 clipId = 1;

    // mediaStart for a master clip, else inPoint.
    Media::Timecode start() const;
    // Frames of the meant range, end excluded, as a timecode in the start's rate.
    Media::Timecode duration() const;
    // The same over mediaStart to mediaEnd.
    Media::Timecode mediaDuration() const;
    bool isSubClip() const;
    // Whether the timecodes the record's range needs are present.
    bool hasTimes() const;
    QString displayName() const;
    // "fileName-clipId"
    QString fileId() const;
    // "name-clipId"
    QString masterClipId() const;
};

Q_DECLARE_METATYPE(FCPClipData)
