#pragma once

#include <QtCore/QIODevice>
#include <QtCore/QUuid>

namespace Cache {

class Cache;

// A read-only device over one file of a cache, for the media readers. A read that fails inside the
// file is an error (-1), never the end of the file.
class IODevice : public QIODevice
{
    Q_OBJECT

public:
    // Registers the file with the cache, which must outlive the device.
    IODevice(Cache* cache, const QUuid& id, const QString& url, QObject* parent = nullptr);
    // Releases the file.
    ~IODevice() override;

    bool open(OpenMode mode) override;
    qint64 size() const override;
    QUuid fileId() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    Cache* m_cache;
    QUuid m_id;
};

} // namespace Cache
