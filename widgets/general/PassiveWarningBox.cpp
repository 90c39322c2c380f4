/*
 * Makes a message box on the first warning and reuses it, with new text, while it stays open.
 */
#include "widgets/general/PassiveWarningBox.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

PassiveWarningBox::PassiveWarningBox(const QString& title, const QString& toolTip)
    : m_title(title)
    , m_toolTip(toolTip)
{}

void PassiveWarningBox::show(QWidget* window, const QString& text)
{
    // Closing deletes the box and the QPointer turns null, so the next warning makes a new one;
    // the window argument counts only then.
    if (!m_box) {
        m_box = new QMessageBox(QMessageBox::Warning, m_title, QString(), QMessageBox::Ok, window);
        m_box->setAttribute(Qt::WA_DeleteOnClose);
        m_box->setAttribute(Qt::WA_ShowWithoutActivating);
        m_box->setWindowModality(Qt::NonModal);
        m_box->setAccessibleName(m_title);
        m_box->setToolTip(m_toolTip);
        if (QAbstractButton* ok = m_box->button(QMessageBox::Ok)) {
            ok->setAccessibleName(QMessageBox::tr("OK"));
            ok->setToolTip(QMessageBox::tr("Close this message"));
        }
        // Set before the first text arrives.
        m_box->setTextFormat(Qt::PlainText);
    }
    m_box->setText(text);
    m_box->show();
}
