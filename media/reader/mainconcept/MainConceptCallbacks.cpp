/*
 * Fills the table of entries through which the codec kit allocates memory and prints messages. The
 * constructor puts the object's own address in the user entry, and the print functions get a user
 * pointer back to tag their lines. They format the printf-style text into a stack buffer and log
 * it under lcMainConcept at a matching severity.
 */
#include "media/reader/mainconcept/MainConceptCallbacks.h"

#include "media/reader/mainconcept/MainConceptLogging.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Media {

namespace MainConceptCallbacksEntries {

// The kit's own messages print the user pointer with %lu, which on the kit's home platform holds
// its low 32 bits; logs keep that form.
unsigned long printedUser(void* user)
{
    // The cast through uint32_t drops the upper half of a 64-bit pointer: 0x123456789 becomes
    // 0x23456789, also where unsigned long has 64 bits.
    return static_cast<unsigned long>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)));
}

void* allocate(void*, size_t size)
{
    return std::malloc(size);
}

void release(void*, void* pointer)
{
    std::free(pointer);
}

void* reallocate(void*, void* pointer, size_t size)
{
    return std::realloc(pointer, size);
}

// The array reference carries the buffer's size in N, so vsnprintf cuts longer text to N - 1
// characters and a terminator. A null format leaves an empty string.
template <size_t N> void formatKitText(char (&buffer)[N], const char* format, va_list args)
{
    buffer[0] = '\0';
    if (format)
        std::vsnprintf(buffer, N, format, args);
}

void errorPrint(void* user, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    formatKitText(text, format, args);
    va_end(args);
    qCCritical(lcMainConcept, "MainConcept(0x%lu) : %s", printedUser(user), text);
}

void infoPrint(void* user, unsigned int code, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    formatKitText(text, format, args);
    va_end(args);
    qCDebug(lcMainConcept).noquote() << code << "-" << text;
    qCDebug(lcMainConcept, "MainConcept(0x%lu) : %u - %s", printedUser(user), code, text);
}

void warningPrint(void* user, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    formatKitText(text, format, args);
    va_end(args);
    qCWarning(lcMainConcept, "MainConcept(0x%lu) : %s", printedUser(user), text);
}

void debugPrint(void* user, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    formatKitText(text, format, args);
    va_end(args);
    qCDebug(lcMainConcept, "MainConcept(0x%lu) : %s", printedUser(user), text);
}

// Drops the kit's file messages, while the table entry still holds a callable function.
void filePrint(void*, const char*, ...)
{}

// The table stores void*, and a function pointer reaches that type by reinterpret_cast, which C++
// leaves to the platform to support.
template <typename Function> void* entryOf(Function function)
{
    return reinterpret_cast<void*>(function);
}

} // namespace MainConceptCallbacksEntries

MainConceptCallbacks::MainConceptCallbacks(const QString& name, const QString& id)
    : m_name(name)
    , m_id(id)
{
    using namespace MainConceptCallbacksEntries;
    m_table[UserEntry] = this;
    m_table[MallocEntry] = entryOf(&allocate);
    m_table[FreeEntry] = entryOf(&release);
    m_table[ReallocEntry] = entryOf(&reallocate);
    m_table[ErrorPrintEntry] = entryOf(&errorPrint);
    m_table[InfoPrintEntry] = entryOf(&infoPrint);
    m_table[WarningPrintEntry] = entryOf(&warningPrint);
    m_table[DebugPrintEntry] = entryOf(&debugPrint);
    m_table[FilePrintEntry] = entryOf(&filePrint);
}

QString MainConceptCallbacks::idFor(const void* owner)
{
    // Pads to at least four hex digits: address 0x1f gives "0x001f", and longer addresses print in
    // full.
    return QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(owner), 4, 16, QLatin1Char('0'));
}

} // namespace Media
