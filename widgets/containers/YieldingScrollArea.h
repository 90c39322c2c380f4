#pragma once

#include <QtCore/QSize>
#include <QtWidgets/QScrollArea>

// A scroll area that gives way where its window has too little room for its widget: its least size is
// its least width and height (each capped at what the widget needs), and the widget scrolls when the area
// is smaller. A least height of 0 keeps the area as tall as its widget needs, scrolling across only.
class YieldingScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    // A least width of 0 is the width the area's frame and scroll bar need.
    explicit YieldingScrollArea(QWidget* parent = nullptr, const QSize& least = QSize(0, 0));

    QSize minimumSizeHint() const override;

private:
    QSize m_least;
};
