#pragma once

#include <QtCore/QBitArray>

class CustomUI;

namespace Quarn {
class CustomConfiguration;
}

namespace Ingest {

// The custom-metadata registry whose current template shapes ingest: the process-wide one unless a
// test set its own (null gives the process-wide one back). Main thread.
CustomUI& templateRegistry();
void setTemplateRegistry(CustomUI* registry);

// The current template when it is valid, else null: a template that is not valid counts as none.
Quarn::CustomConfiguration* currentTemplate();

// The channels as the current template lets them be recorded: AND-ed with its audio-channel filter
// when it sets one (the longer length wins, missing bits counting as off), else unchanged.
QBitArray templateAudioChannels(const QBitArray& channels);

} // namespace Ingest
