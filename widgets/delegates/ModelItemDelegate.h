#pragma once

#include "media/format/AspectRatio.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QStyledItemDelegate>

namespace Quarn {

// The delegate of tables and trees of assets and jobs: one column may be painted as a thumbnail tile,
// one as a progress bar (Qt::UserRole, 0 to 100) with the display text above it; the rest as usual.
class ModelItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ModelItemDelegate(QObject* parent = nullptr);

    // -1 paints no column that way.
    void setProgressColumn(int column);
    void setThumbnailColumn(int column);
    // Whether tiles show the row's status badges; on by default.
    void setShowStatusFlags(bool show);
    void setDisplayAspectRatio(Media::AspectRatio ratio);

    int progressColumn() const { return m_progressColumn; }
    int thumbnailColumn() const { return m_thumbnailColumn; }
    bool showStatusFlags() const { return m_showStatusFlags; }
    Media::AspectRatio displayAspectRatio() const { return m_aspectRatio; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintProgress(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                       int value) const;

    int m_progressColumn = -1;
    int m_thumbnailColumn = -1;
    bool m_showStatusFlags = true;
    Media::AspectRatio m_aspectRatio;
    QPixmap m_backgroundLeft;
    QPixmap m_backgroundMiddle;
    QPixmap m_backgroundRight;
    QPixmap m_foregroundLeft;
    QPixmap m_foregroundMiddle;
    QPixmap m_foregroundRight;
};

} // namespace Quarn
