/*
 * Hides the concrete pane, so that callers need only the abstract type.
 */
#include "browser/projects/view/AbstractProjectDozorod.h"

#include "browser/projects/view/ProjectDozorod.h"

AbstractProjectDozorod::~AbstractProjectDozorod() = default;

AbstractProjectDozorod* createProjectDozorod(QWidget* parent)
{
    return new ProjectDozorod(parent);
}
