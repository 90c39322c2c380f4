#pragma once

#include <QtCore/QDebug>
#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDataStream;

// The space of a volume: total, used and free bytes and the share used. The two texts (the
// volume's label and path) are for display only and do not travel in the stream form.
class DiskInfo
{
public:
    DiskInfo() = default;
    // Free bytes are total minus used (0 when used exceeds total); the share used is
    // used * 100 / total, 100 when total is 0.
    DiskInfo(quint64 totalBytes, quint64 usedBytes);

    quint64 totalBytes() const { return m_totalBytes; }
    quint64 usedBytes() const { return m_usedBytes; }
    quint64 freeBytes() const { return m_freeBytes; }
    int percentUsed() const { return m_percentUsed; }

    QString label() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    QString path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // A total that is not 0 and a share that is not negative.
    bool isValid() const { return m_totalBytes != 0 && m_percentUsed >= 0; }

    bool operator==(const DiskInfo& other) const;
    bool operator!=(const DiskInfo& other) const { return !(*this == other); }

private:
    friend QDataStream& operator>>(QDataStream& stream, DiskInfo& info);

    quint64 m_totalBytes = 0;
    quint64 m_usedBytes = 0;
    quint64 m_freeBytes = 0;
    int m_percentUsed = 0;
    QString m_label;
    QString m_path;
};

// Three qint64 (total, used, free) and one qint32 (the share used), as the servers send them.
QDataStream& operator<<(QDataStream& stream, const DiskInfo& info);
QDataStream& operator>>(QDataStream& stream, DiskInfo& info);
QDebug operator<<(QDebug debug, const DiskInfo& info);

Q_DECLARE_METATYPE(DiskInfo)
