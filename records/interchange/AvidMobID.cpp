#include "records/interchange/AvidMobID.h"

namespace Records::AvidMobIDText {

QUuid uuidOfDigits(const QString& digits)
{
    const QString grouped = digits.mid(0, 8) + QLatin1Char('-') + digits.mid(8, 4) + QLatin1Char('-')
        + digits.mid(12, 4) + QLatin1Char('-') + digits.mid(16, 4) + QLatin1Char('-') + digits.mid(20, 12);
    return QUuid(grouped);
}

} // namespace Records::AvidMobIDText

namespace Avid {

bool MobID::fromString(const QString& text)
{
    m_first = QUuid();
    m_second = QUuid();
    if (text.startsWith(QLatin1Char('{')) && text.size() == 38) {
        m_first = QUuid(text);
        return true;
    }
    if (text.size() != 68)
        return false;
    QString digits = text;
    digits.remove(QLatin1Char('-'));
    m_second = Records::AvidMobIDText::uuidOfDigits(digits.mid(0, 32));
    m_first = Records::AvidMobIDText::uuidOfDigits(digits.mid(32, 32));
    return true;
}

QString MobID::toString() const
{
    if (m_first.isNull())
        return QString();
    const QString digits = QString::fromLatin1(m_second.toByteArray(QUuid::Id128) + m_first.toByteArray(QUuid::Id128));
    return digits.mid(0, 26) + QLatin1Char('-') + digits.mid(26, 6) + QLatin1Char('-') + digits.mid(32, 16)
        + QLatin1Char('-') + digits.mid(48, 12) + QLatin1Char('-') + digits.mid(60, 4);
}

} // namespace Avid
