#pragma once

#include "assets/entry/AssetEntry.h"

#include <QtCore/QList>
#include <QtWidgets/QDialog>

// Makes one new capture out of several clips: lists them by start timecode with the gaps between them,
// takes the new capture's source, project and tape, and moves the clips with their log entries and
// markers into it when accepted. Callers call setEntries, updateClipList, then exec(); an accepted dialog
// means that the new capture exists.
class MergeClipsDialog : public QDialog
{
    Q_OBJECT

public:
    class MergeClipsDialogPrivate;

    explicit MergeClipsDialog(QWidget* parent = nullptr);
    ~MergeClipsDialog() override;

    // Each clip once, in the order given; entries without a clip are ignored. The first clip gives the
    // start timecode and the capture's source, project and tape.
    void setEntries(const QList<AssetEntry>& entries);
    // Orders the clips from the start timecode on, through midnight, and rebuilds the table and message.
    void updateClipList();

public slots:
    // Merges; the dialog closes as accepted only when the new capture was made.
    void accept() override;

private:
    MergeClipsDialogPrivate* d;
};
