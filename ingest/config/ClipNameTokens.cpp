/*
 * Completes clip-name tokens from the clock, their own counter or their default, and looks up a
 * metadata token's value among an output's typed fields. Neither function keeps state.
 */
#include "ingest/config/ClipNameTokens.h"

#include "records/search/SearchFields.h"

#include <QtCore/QDateTime>

namespace Ingest {

void completeClipNameToken(StringToken& token)
{
    switch (token.type()) {
    case StringToken::Time:
        token.setValue(QDateTime::currentDateTime().toString(token.format()));
        break;
    case StringToken::AutoIncrement:
        token.setValue(token.counterText());
        break;
    case StringToken::Metadata:
        break;
    default:
        // A value already present wins over the default, and without a default the token stays
        // empty.
        if (token.valueText().isEmpty() && !token.defaultValue().isEmpty())
            token.setValue(token.defaultValue());
        break;
    }
}

std::optional<QString> typedFieldValue(const JobOutputData& output, const StringToken& token)
{
    switch (fieldFromString(token.format(), false)) {
    case Search::PROJECT:
        return output.project;
    case Search::SCENE:
        return output.scene;
    case Search::TAKE:
        return output.take;
    case Search::TAPE:
        return output.tape;
    case Search::COMMENTS:
        return output.comment;
    case Search::NO_FIELD:
        // A custom field yields text, perhaps empty, and never nullopt, so the caller takes it as
        // typed.
        if (token.isCustomMetadata())
            return output.customValue(token.format()).toString();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace Ingest
