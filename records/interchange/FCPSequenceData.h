#pragma once

#include "records/interchange/FCPClipData.h"

// A multiclip; the first angle is the one shown and active.
struct FCPMultiClipData
{
    QString name;
    QList<FCPClipData> angles;

    // The first angle's start; 00:00:00:00 at 1/1 without angles.
    Media::Timecode start() const;
    // The longest angle's duration, the first of equally long ones.
    Media::Timecode duration() const;
};

struct FCPSequenceData
{
    QString name;
    QList<FCPClipData> clips;
    QList<FCPMarkerData> markers;
    bool premiereStyle = false;
};

struct FCPMultiClipSequenceData
{
    QString name;
    QList<FCPMultiClipData> multiClips;
    QList<FCPMarkerData> markers;
    bool premiereStyle = false;

    // The first angles' frames summed, end frames included, in the first angle's media rate; null
    // without multiclips or with one without angles.
    Media::Timecode duration() const;
    // A sequence of every multiclip's first angle, without markers; empty when a multiclip has no angle.
    FCPSequenceData flatten() const;
};

// One item of a project folder: one of the three parts is filled.
struct FCPFolderItemData
{
    FCPSequenceData sequence;
    FCPClipData clip;
    FCPMultiClipData multiClip;
};

struct FCPFolderData
{
    QString name;
    QList<FCPFolderData> folders;
    QList<FCPFolderItemData> items;
};
