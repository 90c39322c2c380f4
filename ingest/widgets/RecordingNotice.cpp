#include "ingest/widgets/RecordingNotice.h"

#include <QtWidgets/QLabel>

namespace Ingest {
namespace Dialogs {

RecordingNotice::RecordingNotice(const QString& title)
    : QMessageBox(QMessageBox::Information, title, QString(), QMessageBox::Ok, nullptr,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(false);
    // A notice beside the window: the keys stay where the user is typing or playing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Server texts (failure messages, media-space names) are shown as they are, never as markup.
    setTextFormat(Qt::PlainText);
}

void RecordingNotice::done(int r)
{
    m_entries.clear();
    forget();
    QMessageBox::done(r);
}

void RecordingNotice::gather(const QString& entry)
{
    if (!m_entries.contains(entry))
        m_entries.append(entry);
    setText(mainText());
    setInformativeText(detailText());
    // The informative label is made on first use and would read markup in a server's message.
    if (auto* detail = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        detail->setTextFormat(Qt::PlainText);
    show();
    raise();
}

QString RecordingNotice::entriesText(const QString& one, const QString& several, const QString& separator) const
{
    if (m_entries.size() == 1)
        return one.arg(m_entries.first());
    return several.arg(m_entries.mid(0, m_entries.size() - 1).join(separator), m_entries.last());
}

} // namespace Dialogs
} // namespace Ingest
