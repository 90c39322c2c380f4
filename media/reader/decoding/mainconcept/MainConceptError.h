#pragma once

#include <QtCore/QString>

namespace Media {

// The codec binding's failed checks: the text, " at: ", the line and the source file (from
// "media/" on) is logged as a warning and thrown as Exceptions::QuarnError.
[[noreturn]] void raiseMainConceptError(const QString& text, int line, const char* file);
// " at: ", the line and the source file, for warnings that go on.
QString mainConceptPlace(int line, const char* file);
// "Quarn Assertion at: " with the line and the source file, logged and thrown.
[[noreturn]] void failMainConceptAssertion(int line, const char* file);

} // namespace Media

#define MAINCONCEPT_AT ::Media::mainConceptPlace(__LINE__, __FILE__)
#define MAINCONCEPT_RAISE(text) ::Media::raiseMainConceptError((text), __LINE__, __FILE__)
#define MAINCONCEPT_ASSERT(condition)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::Media::failMainConceptAssertion(__LINE__, __FILE__);                                                     \
    } while (false)
