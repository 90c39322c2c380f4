/*
 * Keeps one process-wide factory in a function-local static, which registering overwrites and the
 * two other free functions read.
 */
#include "ingest/queue/ProjectChooser.h"

namespace Ingest {

namespace {

ProjectChooserFactory& registeredProjectChooserFactory()
{
    // Built on the first call, so even a registration during static initialisation finds it
    // constructed.
    static ProjectChooserFactory factory;
    return factory;
}

} // namespace

ProjectChooser::~ProjectChooser() = default;

void setProjectChooserFactory(ProjectChooserFactory factory)
{
    registeredProjectChooserFactory() = std::move(factory);
}

bool hasProjectChooser()
{
    return bool(registeredProjectChooserFactory());
}

std::unique_ptr<ProjectChooser> makeProjectChooser(QWidget* parent)
{
    const ProjectChooserFactory& factory = registeredProjectChooserFactory();
    // Calling an empty std::function would throw.
    return factory ? factory(parent) : nullptr;
}

} // namespace Ingest
