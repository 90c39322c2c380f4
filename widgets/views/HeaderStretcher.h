#pragma once

#include <QtWidgets/QHeaderView>

// A horizontal table header that gives one chosen column all the width the other visible columns
// leave, never less than 80 pixels, so that a text column grows and shrinks with its view while the
// other columns keep their sizes. The view installs it with setHorizontalHeader.
class HeaderStretcher : public QHeaderView
{
    Q_OBJECT

public:
    // Column -1 stretches nothing: the header then behaves as a plain QHeaderView.
    HeaderStretcher(QWidget* parent, int column);
    ~HeaderStretcher() override;

    int stretchedColumn() const { return m_column; }
    // Stretches another column from the next geometry update on (-1: none).
    void setStretchColumn(int column);

    static constexpr int minimumStretchedWidth = 80;

public slots:
    // Called by the item view framework whenever the header's geometry needs recomputing; callers
    // also call it after resizing rows or columns themselves.
    void updateGeometries() override;

private:
    int m_column;
};
