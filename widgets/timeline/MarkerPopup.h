#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class ColorGrid;
class QLineEdit;

// The small editor of a marker's colour and comment, opened above the timeline. Closing it, by any
// way, hands the receiver the comment and, when one is chosen, the colour.
class MarkerPopup : public QWidget
{
    Q_OBJECT

public:
    MarkerPopup(QWidget* parent, QObject* receiver, int mark_id, const QColor& colour, const QString& comment);

    ColorGrid* grid() const { return m_grid; }
    QLineEdit* lineEdit() const { return m_edit; }

signals:
    void markerCommentChanged(QString comment, int mark_id);
    void markerColorChanged(QColor colour, int mark_id);

public slots:
    void onEditingFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_edit;
    ColorGrid* m_grid;
    QObject* m_receiver;
    int m_markId;
    // A queued close may follow a close by key: the marker is reported once.
    bool m_reported = false;
};
