#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

// The operations a storage supports, one bit each; the JSON form names every bit.
class StorageCapabilities
{
public:
    enum Capability : int {
        Scan = 1,
        Ingest = 2,
        EditWhileCapture = 4,
        FullCopy = 8,
        PartialCopy = 16,
        Upload = 32,
        Download = 64,
        DeleteFile = 128,
        All = 255
    };

    // What a storage kind offers by default, with its display text and a note for users.
    struct KindInfo
    {
        int storageKind = 0;
        QString displayText;
        int capabilities = 0;
        QString note;
        bool listed = false;
    };

    StorageCapabilities() = default;
    explicit StorageCapabilities(int bits)
        : m_bits(bits)
    {}

    int bits() const { return m_bits; }
    bool testFlag(Capability capability) const { return (m_bits & capability) == capability; }

    // Each known key whose value converts to true sets its bit; an empty object warns and gives 0.
    static StorageCapabilities fromJSON(const QVariant& value);
    // All eight keys, each true or false.
    static QVariantMap toJSON(StorageCapabilities capabilities);
    // "scan", "ingest", ...; "unknown" for anything but a single known bit.
    static QString capabilityName(int bit);
    // The empty value (kind 0) for kinds that have no defaults.
    static KindInfo defaultsForStorageKind(int storageKind);

    bool operator==(StorageCapabilities other) const { return m_bits == other.m_bits; }
    bool operator!=(StorageCapabilities other) const { return m_bits != other.m_bits; }

private:
    int m_bits = 0;
};
