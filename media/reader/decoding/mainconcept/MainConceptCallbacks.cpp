/*
 * Provides the memory and logging functions that the kit reaches through a table of untyped
 * pointers. The constructor fills the slots, with the object's own address as the user pointer
 * that comes back first in each call. The print functions use that pointer only as a number in the
 * log line, and cut the kit's text to a fixed buffer.
 */
#include "media/reader/decoding/mainconcept/MainConceptCallbacks.h"

#include "media/reader/decoding/mainconcept/MainConceptLogging.h"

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
    // For example, a user pointer of 0x7f0012345678 is printed as 0x12345678.
    return static_cast<unsigned long>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)));
}

void* allocate(void*, size_t size)
{
    // The three memory entries share the C heap, so a block from one may be resized or freed by
    // the others. Changing one means changing all.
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

template <size_t N> void formatKitText(char (&buffer)[N], const char* format, va_list args)
{
    // Terminated first, so that a null format gives an empty text and not uninitialised bytes.
    buffer[0] = '\0';
    if (format)
        std::vsnprintf(buffer, N, format, args);
}

// Formats a kit message into a buffer of `size` bytes, cut to fit, and logs it as the kit's line.
void logKitText(QtMsgType type, void* user, size_t size, const char* format, va_list args)
{
    char text[2048] = {};
    // The smaller limit wins, so no `size` can overrun the buffer. The terminator counts too: 256
    // keeps at most 255 characters.
    if (format)
        std::vsnprintf(text, qMin(size, sizeof(text)), format, args);
    const QString line = QString::asprintf("MainConcept(0x%lu) : %s", printedUser(user), text);
    if (type == QtCriticalMsg)
        qCCritical(lcMainConcept).noquote() << line;
    else if (type == QtWarningMsg)
        qCWarning(lcMainConcept).noquote() << line;
    else
        qCDebug(lcMainConcept).noquote() << line;
}

void errorPrint(void* user, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logKitText(QtCriticalMsg, user, 256, format, args);
    va_end(args);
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
    va_list args;
    va_start(args, format);
    logKitText(QtWarningMsg, user, 2048, format, args);
    va_end(args);
}

void debugPrint(void* user, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logKitText(QtDebugMsg, user, 1024, format, args);
    va_end(args);
}

// Drops the kit's file messages, while its slot still holds a function that can be called.
void filePrint(void*, const char*, ...)
{}

template <typename Function> void* entryOf(Function function)
{
    // The signature is lost here, so each function must keep the parameters the kit calls it with.
    return reinterpret_cast<void*>(function);
}

} // namespace MainConceptCallbacksEntries

MainConceptCallbacks::MainConceptCallbacks(const QString& name, const QString& id)
    : m_name(name)
    , m_id(id)
{
    using namespace MainConceptCallbacksEntries;
    // Slots not assigned below, such as 4 and 5, stay null because the array is value-initialised.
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
    // The width pads short addresses and never cuts long ones: 0x2a gives "0x002a".
    return QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(owner), 4, 16, QLatin1Char('0'));
}

} // namespace Media
