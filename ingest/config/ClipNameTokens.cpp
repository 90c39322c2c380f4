#include "ingest/config/ClipNameTokens.h"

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
        if (token.valueText().isEmpty() && !token.defaultValue().isEmpty())
            token.setValue(token.defaultValue());
        break;
    }
}

} // namespace Ingest
