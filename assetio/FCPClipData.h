/*
 * Carries the texts, timecodes, flags and markers of one clip by value, as a plain record that
 * checks nothing itself.
 */
#pragma once

#include "media/format/FrameFormat.h"
#include "media/time/Timecode.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtGui/QColor>

// A clip of an FCP 7 interchange (xmeml) file as the parser reads it.
struct FCPClipData
{
    struct Marker
    {
        Media::Timecode in;
        Media::Timecode out;
        QColor colour;
        QString name;
        QString comment;
    };

    QString name;
    QString filePath;
    QString description;
    QString scene;
    QString shotTake;
    QString logNote;
    QString label;
    QString masterComment1;
    QString masterComment2;
    QString masterComment3;
    QString masterComment4;
    QString clipCommentA;
    QString clipCommentB;
    QString reelName;
    QUuid uuid;
    Media::FrameFormat frameFormat;
    Media::Timecode start;
    Media::Timecode end;
    Media::Timecode subclipStart;
    Media::Timecode subclipEnd;
    // The flags need their initialisers: a bool member of a default-initialised record would
    // otherwise hold an indeterminate value, whereas the Qt members construct themselves.
    bool masterClip = false;
    bool goodPresent = false;
    bool good = false;
    QList<Marker> markers;
};
