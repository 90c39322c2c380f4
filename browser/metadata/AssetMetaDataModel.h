#pragma once

#include "assets/entry/AssetEntry.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QSortFilterProxyModel>

#include <memory>

namespace AssetMetaData {

// The technical metadata of one asset as 35 rows of label (column 0) and value (column 1). The
// item number of a cell is its row. Names, project, tape, scene, take and comment can be edited:
// an edit goes to the live asset at once (source 1). Rows 17 (frame rate), 26 (duration) and 29
// (in-out) carry a display mode as their value cell's check state. Main thread; the model does not
// follow the asset by itself.
class Model : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Row {
        RowName = 0,
        RowProject = 1,
        RowTape = 2,
        RowScene = 3,
        RowTake = 4,
        RowCaptured = 5,
        RowStatus = 10,
        RowRelated = 11,
        RowVideoFormat = 12,
        RowFrameResolution = 15,
        RowAspectRatio = 16,
        RowFrameRate = 17,
        RowVideoTrack = 18,
        RowAudioFileType = 19,
        RowAudioTracks = 22,
        RowDataTracks = 23,
        RowStartTimecode = 24,
        RowDuration = 26,
        RowMarkIn = 27,
        RowInOut = 29,
        RowComment = 30,
        RowCount = 35
    };

    explicit Model(QObject* parent = nullptr);
    ~Model() override;

    // Shows a copy of the entry and rebuilds the related formats and the data-track count; resets.
    void setAsset(const AssetEntry& entry);
    const AssetEntry& asset() const;
    // Read-only refuses edits but still takes the display modes; no signal.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // The row of a cell, the number the tables and the panel go by.
    static int itemNumber(const QModelIndex& index);
    // Whether the row's value may be edited now: clip rows need a clip, and the clip name and tape also
    // the user's "update_all_meta_data"; the comment needs an asset record of its own (no sequence).
    bool isEditableRow(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The classification of a frame size and rate ("HD", "PAL", "4K", ...).
    static QString videoFormatText(const Media::FrameFormat& format);

private:
    class ModelPrivate;
    ModelPrivate* d; // a child QObject
};

// The rows of some of the panel's tables (a set of the table bits), without the rows that mean nothing
// for the kind of asset shown.
class FilteredModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum Table { FileTable = 1, VideoTable = 2, AudioTable = 4, TimecodeTable = 8, OtherTable = 16 };

    FilteredModel(Model* source, int tables, QObject* parent = nullptr);
    // The comment-search flag widens the other table by the two rows the searchable editor needs.
    FilteredModel(Model* source, int tables, bool commentSearch, QObject* parent);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_tables = 0;
    bool m_commentSearch = false;
};

} // namespace AssetMetaData
