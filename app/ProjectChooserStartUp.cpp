/*
 * Passes the queue a function pointer only, so registering makes no dialog yet.
 */
#include "app/ProjectChooserStartUp.h"

#include "browser/projects/view/ProjectChooserDialog.h"
#include "ingest/queue/ProjectChooser.h"

namespace ProjectChooserStartUp {

void registerChooser()
{
    Ingest::setProjectChooserFactory(&makeProjectChooserDialog);
}

} // namespace ProjectChooserStartUp
