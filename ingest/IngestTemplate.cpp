/*
 * Chooses the custom-metadata registry that ingest uses and derives the current template and its
 * audio-channel mask from it. Both go through templateRegistry(), so an override reaches them too.
 */
#include "ingest/IngestTemplate.h"

#include "assets/custom/CustomConfiguration.h"
#include "assets/custom/CustomUI.h"

#include <QtCore/QPointer>

namespace Ingest {

namespace {

// A QPointer turns null when its object is destroyed, so a deleted override falls back to the
// process-wide instance.
QPointer<CustomUI> templateRegistryOverride;

} // namespace

CustomUI& templateRegistry()
{
    if (templateRegistryOverride)
        return *templateRegistryOverride;
    return *CustomUI::instance();
}

void setTemplateRegistry(CustomUI* registry)
{
    templateRegistryOverride = registry;
}

Quarn::CustomConfiguration* currentTemplate()
{
    Quarn::CustomConfiguration& current = templateRegistry().editableConfiguration();
    return current.isValid() ? &current : nullptr;
}

QBitArray templateAudioChannels(const QBitArray& channels)
{
    const Quarn::CustomConfiguration* current = currentTemplate();
    if (!current || !current->data().filters().hasAudioChannels)
        return channels;
    return channels & current->data().filters().audioChannels;
}

} // namespace Ingest
