#pragma once

#include "assets/entry/AssetEntry.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QWidget>

#include <memory>

class EditTableView;

namespace AssetMetaData {

// The holder of one generated form of the panel: its four tables.
class UIWrapper
{
public:
    virtual ~UIWrapper();
    virtual EditTableView* fileTableView() const = 0;
    virtual EditTableView* videoAudioTableView() const = 0;
    virtual EditTableView* timecodeTableView() const = 0;
    virtual EditTableView* otherTableView() const = 0;

    // The four views in that order.
    QList<EditTableView*> tableViews() const;
    // Whether an editor is open in any of them.
    bool isEditing() const;
};

// The technical metadata of one asset in four small tables ("File Information", "Video and Audio",
// "Timecode", "Other"). Starts in the tray form (mode 2: three columns, no headings); mode 1 is the
// panel form of two rows of two headed tables. The display modes of frame rate, duration and in-out
// are kept in the settings and shared by all assets.
class Panel : public QWidget, public AbstractTextZoomInterface
{
    Q_OBJECT

public:
    explicit Panel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Panel() override;

    // 1 the panel form, anything else the tray form; the current mode does nothing.
    void setMode(int mode);
    int mode() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // The entry of the current model, or an empty one.
    const AssetEntry& asset() const;
    // The current form's tables; empty before the first layout.
    QList<EditTableView*> tableViews() const;

public slots:
    // An empty entry shows the labels only.
    void setAsset(const AssetEntry& asset);

private:
    class PanelPrivate;
    PanelPrivate* d; // a child QObject
};

} // namespace AssetMetaData
