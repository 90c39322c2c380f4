/*
 * Listens for system messages and shows the import's progress on a bar and a label. The
 * constructor adds the object to the dispatcher and the destructor removes it, so the dispatcher
 * isn't left with a destroyed handler.
 */
#include "browser/aafimport/ProgressUpdater.h"

#include "browser/aafimport/AafImportPlan.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

ProgressUpdater::ProgressUpdater(QProgressBar* bar, QLabel* label, const QString& text,
                                 SystemMessageHandler* dispatcher)
    : QObject(bar)
    , m_bar(bar)
    , m_label(label)
    , m_text(text)
    , m_dispatcher(dispatcher)
{
    if (m_dispatcher)
        m_dispatcher->addHandler(this);
}

ProgressUpdater::~ProgressUpdater()
{
    // The QPointer turns null if the dispatcher was destroyed first.
    if (m_dispatcher)
        m_dispatcher->removeHandler(this);
}

bool ProgressUpdater::handleMessage(const QString& subject, const QVariant& payload)
{
    if (subject != QLatin1String("aaf:import"))
        return false;
    const QPair<int, QString> progress = AafImport::parseProgress(payload.toString());
    m_bar->setValue(progress.first);
    m_label->setText(progress.second + QLatin1Char(' ') + m_text);
    return true;
}
