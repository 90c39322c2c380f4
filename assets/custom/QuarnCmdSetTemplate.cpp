/*
 * Switches the current custom-metadata template as an undoable step. The constructor checks the
 * target and remembers the template in force; redo and undo then each set an id on the shared
 * CustomUI and announce it through QuarnSignals.
 */
#include "assets/custom/QuarnCmdSetTemplate.h"

#include "assets/custom/CustomConfiguration.h"
#include "assets/custom/CustomUI.h"
#include "logentries/undo/QuarnSignals.h"

#include <QtCore/QCoreApplication>

QuarnCmdSetTemplate::QuarnCmdSetTemplate(int templateId)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Set Template"), KindSetTemplate, templateId)
    , m_templateId(templateId)
{
    // Id 0 needs no loading, while other ids must load as a valid configuration.
    setValid(templateId == 0 || Quarn::CustomConfiguration(templateId).isValid());
    if (!isValid())
        return;
    const Quarn::CustomConfiguration& current = CustomUI::instance()->currentConfiguration();
    if (current.isValid()) {
        m_previousId = current.id();
        if (m_previousId == templateId)
            setValid(false);
    } else if (templateId == 0) {
        // No template now and none asked for.
        setValid(false);
    }
}

QuarnCmdSetTemplate::~QuarnCmdSetTemplate() = default;

int QuarnCmdSetTemplate::previousTemplateId() const
{
    return m_previousId;
}

bool QuarnCmdSetTemplate::redoStep()
{
    // Set before announcing, so a receiver that asks CustomUI finds the new template.
    CustomUI::instance()->setCurrentTemplate(m_templateId);
    QuarnSignals::instance()->emitTemplateChanged(m_templateId);
    return true;
}

void QuarnCmdSetTemplate::undoStep()
{
    CustomUI::instance()->setCurrentTemplate(m_previousId);
    QuarnSignals::instance()->emitTemplateChanged(m_previousId);
}
