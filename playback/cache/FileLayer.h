#pragma once

#include "playback/cache/AbstractLRULayer.h"
#include "playback/cache/FileValidators.h"

#include <QtCore/QDir>
#include <QtCore/QString>

#include <map>

namespace Cache {

// Keeps blocks as one file per block in a folder, so that they outlive the program. A block file's
// name holds its use stamp, file identifier, offset and length, so a restart rebuilds the use order
// from the names alone. Block files are never reached through symbolic links. Beside the blocks, one
// file records what the server said about each cached file, so that blocks of a file regenerated on
// the server since are not used.
class FileLayer : public AbstractLRULayer
{
public:
    // Scans the folder (created when missing), adopting the block files it can trust and deleting the
    // rest.
    FileLayer(const QString& folder, qint32 blockSize, qint32 capacityBlocks);
    ~FileLayer() override;

    void removeFile(const QUuid& id) override;
    int blockCount() override;
    QByteArray loadBlock(const BlockKey& key) override;
    void saveBlock(qint64 stamp, const BlockKey& key, const QByteArray& data) override;
    void dropBlock(const BlockKey& key) override;

    // Whether any block of the file is held.
    bool holdsFile(const QUuid& id);
    // What was recorded about the file with its blocks (size -1 when nothing was).
    FileValidators validators(const QUuid& id);
    void setValidators(const QUuid& id, const FileValidators& validators);

    // The name of a block file.
    static QString blockFileName(qint64 stamp, const QUuid& id, qint64 offset, qint64 length);
    // The file beside the blocks that holds the validators.
    static QString validatorsFileName();

private:
    void scan();
    void loadValidators();
    void saveValidators();
    void deleteFile(const QString& name);

    QDir m_folder;
    std::map<BlockKey, QString> m_names;
    std::map<QUuid, FileValidators> m_validators;
};

} // namespace Cache
