/*
 * Accepts three sequence subjects and turns each into one call on the asset register, using the
 * sequence_id of the payload map. Other subjects are answered with false; a known one is answered
 * with true even if nothing could be done.
 */
#include "assets/messages/SequenceMessageHandler.h"

#include "assets/register/AssetRegister.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtCore/QVariantMap>

SequenceMessageHandler::SequenceMessageHandler(QObject* parent)
    : SequenceMessageHandler(SystemMessageHandler::systemMessages(), parent)
{}

SequenceMessageHandler::SequenceMessageHandler(SystemMessageHandler* dispatcher, QObject* parent)
    : QObject(parent)
    , m_registration(dispatcher, this)
{}

SequenceMessageHandler::~SequenceMessageHandler() = default;

bool SequenceMessageHandler::handleMessage(const QString& subject, const QVariant& payload)
{
    const bool refresh = subject == QLatin1String("sequence:refresh");
    const bool lock = subject == QLatin1String("sequence:lock") || subject == QLatin1String("sequence:release");
    if (!refresh && !lock)
        return false;
    const QVariantMap map = payload.toMap();
    const auto found = map.constFind(QStringLiteral("sequence_id"));
    Quarn::AssetRegister* assetRegister = Quarn::AssetRegister::instance();
    // A missing or non-numeric id, which reads as 0, ends here, as does a null register.
    if (found == map.constEnd() || found->toInt() <= 0 || !assetRegister)
        return true;
    if (refresh)
        assetRegister->refreshSequence(found->toInt());
    else
        assetRegister->setSequenceOwner(found->toInt(), map.value(QStringLiteral("owner_name")).toString());
    return true;
}
