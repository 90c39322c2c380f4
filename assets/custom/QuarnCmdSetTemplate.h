#pragma once

#include "logentries/undo/QuarnCmd.h"

// "Set Template": makes a custom-metadata template current (0: none); undo goes back to the one that
// was current. Invalid for a template that cannot be loaded and for the one already current.
class QuarnCmdSetTemplate : public QuarnCmd
{
public:
    explicit QuarnCmdSetTemplate(int templateId);
    ~QuarnCmdSetTemplate() override;

    int previousTemplateId() const;

protected:
    void undoStep() override;
    bool redoStep() override;

private:
    int m_templateId;
    int m_previousId = -1;
};
