/*
 * Shows a colour grid above a line edit and reports both values when the popup closes. Finishing
 * in either child queues a close and the keys close at once; both paths end in closeEvent(), which
 * calls the receiver directly if it is a timeline interface and then emits the signals. The
 * receiver is held as a plain pointer and read at close, so it has to outlive the popup.
 */
#include "widgets/timeline/MarkerPopup.h"

#include "interchange/NleLabelColours.h"
#include "widgets/colour/ColorGrid.h"
#include "widgets/timeline/AbstractTimelineInterface.h"

#include <QtCore/QMetaObject>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

MarkerPopup::MarkerPopup(QWidget* parent, QObject* receiver, int mark_id, const QColor& colour, const QString& comment)
    : QWidget(parent, Qt::Popup)
    , m_edit(new QLineEdit(comment, this))
    , m_grid(new ColorGrid(this, 1, 10))
    , m_receiver(receiver)
    , m_markId(mark_id)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid->setColors(nleLabelColours());
    m_grid->setColor(colour);
    m_edit->setMaximumHeight(50);
    m_edit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_grid);
    layout->addWidget(m_edit);
    if (receiver) {
        // The receiver is known only as a QObject, so its signals are matched by name at run time,
        // and it re-emits these as its own.
        connect(this, SIGNAL(markerCommentChanged(QString, int)), receiver, SIGNAL(markerCommentChanged(QString, int)));
        connect(this, SIGNAL(markerColorChanged(QColor, int)), receiver, SIGNAL(markerColorChanged(QColor, int)));
    }
    connect(m_grid, &ColorGrid::editingFinished, this, &MarkerPopup::onEditingFinished);
    connect(m_edit, &QLineEdit::editingFinished, this, &MarkerPopup::onEditingFinished);
    adjustSize();
    m_edit->setFocus();
}

void MarkerPopup::onEditingFinished()
{
    // Queued, so the child finishes emitting its signal before the popup closes.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MarkerPopup::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Escape does not discard the edit: it closes, and so reports, just like Return.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MarkerPopup::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_reported)
        return;
    // Set before the calls below, so that a close triggered by one of them does not report again.
    m_reported = true;
    const QColor colour = m_grid->color();
    const QString text = m_edit->text();
    if (auto* timeline = qobject_cast<AbstractTimelineInterface*>(m_receiver))
        timeline->setMarkComment(m_markId, text, colour);
    if (colour.isValid())
        emit markerColorChanged(colour, m_markId);
    emit markerCommentChanged(text, m_markId);
}
