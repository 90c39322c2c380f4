#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/time/Timecode.h"

#include <QtCore/QList>
#include <QtCore/QString>

// One item of a project handed to editing applications: a clip or clip range, a group of clips
// recorded together, or a sequence.
struct ExportFolderItem
{
    QString name;
    Quarn::SequencePtr sequence;
    Quarn::ClipPtr clip;
    Quarn::ClipPtrList clips;
    Media::Timecode in;
    Media::Timecode out;
    QString comment;
};

// A folder of a project: its sub-folders and items in order.
struct ExportFolder
{
    QString name;
    QList<ExportFolder> folders;
    QList<ExportFolderItem> items;
};
