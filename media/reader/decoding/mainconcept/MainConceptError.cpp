#include "media/reader/decoding/mainconcept/MainConceptError.h"

#include "core/util/Exceptions.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"

#include <cstring>

namespace Media {

namespace {

// The build's absolute path says nothing to a reader of the log; the path inside the tree does.
QString mainConceptSourceName(const char* file)
{
    const char* inTree = std::strstr(file, "media/reader/");
    return QString::fromUtf8(inTree ? inTree : file);
}

[[noreturn]] void logAndThrowMainConceptText(const QString& text)
{
    qCWarning(lcMainConcept).noquote() << text;
    throw Exceptions::QuarnError(text);
}

} // namespace

QString mainConceptPlace(int line, const char* file)
{
    return QStringLiteral(" at: %1 %2").arg(line).arg(mainConceptSourceName(file));
}

void raiseMainConceptError(const QString& text, int line, const char* file)
{
    logAndThrowMainConceptText(text + mainConceptPlace(line, file));
}

void failMainConceptAssertion(int line, const char* file)
{
    logAndThrowMainConceptText(QStringLiteral("Quarn Assertion at: %1 %2").arg(line).arg(mainConceptSourceName(file)));
}

} // namespace Media
