#pragma once

#include "assets/entry/AssetEntry.h"

#include <QtWidgets/QDialog>

class QLabel;
class QProgressBar;

// Sets metadata on many assets at once: one row per settable field (the comment, the clip name,
// project, scene, take and tape of clips, and every custom asset field of the current template). A
// ticked and edited row applies; text rows replace, append or prepend and may carry a running number
// ("%n"). "Set" asks for confirmation, then updates one asset per timer tick with a progress bar until
// all are done or the user cancels; the end names the assets whose writes failed.
class MetaDataUpdateDialog : public QDialog
{
    Q_OBJECT

public:
    enum UpdateField { ClipName = 0, Project = 1, Tape = 2, Scene = 3, Take = 4, Comment = 30, Custom = 34 };
    enum UpdateMode { Replace = 0, Append = 1, Prepend = 2 };

    explicit MetaDataUpdateDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MetaDataUpdateDialog() override;

    // Takes the assets (each asset once) and builds the rows.
    void setAssets(const QList<AssetEntry>& assets);
    // The assets whose writes failed in the last run, by name.
    QStringList failedAssets() const;
    // What the last run ended with: empty until one ended.
    QString resultText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class MetaDataUpdateDialogPrivate;
    MetaDataUpdateDialogPrivate* d; // a child QObject
};
