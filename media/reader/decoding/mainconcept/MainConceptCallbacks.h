#pragma once

#include <QtCore/QString>

#include <array>
#include <cstddef>

namespace Media {

// The record that every owner of a codec-kit object (decoder, demultiplexer, reader) hands to the
// kit: the kit gets the address of callbacks()[0] and calls the entries with that user pointer
// first. The record must stay at one address while the kit holds it, so it is neither copied nor
// moved.
class MainConceptCallbacks
{
public:
    enum Entry : std::size_t {
        UserEntry = 0,
        MallocEntry = 1,
        FreeEntry = 2,
        ReallocEntry = 3,
        ErrorPrintEntry = 6,
        InfoPrintEntry = 7,
        WarningPrintEntry = 8,
        DebugPrintEntry = 9,
        FilePrintEntry = 10,
    };
    static constexpr std::size_t EntryCount = 28;

    // `name` is the owner's class name, `id` its address as idFor() writes it.
    MainConceptCallbacks(const QString& name, const QString& id);
    MainConceptCallbacks(const MainConceptCallbacks&) = delete;
    MainConceptCallbacks& operator=(const MainConceptCallbacks&) = delete;

    // "0x" and the address in lower-case hexadecimal, at least 4 digits.
    static QString idFor(const void* owner);

    const QString& name() const { return m_name; }
    const QString& id() const { return m_id; }
    // The table the kit's creators take; entry 0 is the user pointer.
    void** callbacks() { return m_table.data(); }

private:
    QString m_name;
    QString m_id;
    std::array<void*, EntryCount> m_table{};
};

} // namespace Media
