#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

namespace Media {

// The kind of an ancillary or caption data stream, from a fixed registry keyed by id.
class DataKind
{
public:
    DataKind() = default;
    DataKind(int id, int bitDepth, const QString& name)
        : m_id(id)
        , m_bitDepth(bitDepth)
        , m_name(name)
    {}

    // The registered kind; id 0, bit depth 0 and the name "null" for an id that is not registered.
    static DataKind fromId(int id);

    int id() const { return m_id; }
    int bitDepth() const { return m_bitDepth; }
    const QString& name() const { return m_name; }

private:
    int m_id = 0;
    int m_bitDepth = 0;
    QString m_name = QStringLiteral("null");
};

} // namespace Media

Q_DECLARE_METATYPE(Media::DataKind)
