#pragma once

#include <QtCore/QString>

#include <memory>

// A symbolic link to a file, made in a new temporary folder under the file's own name, for tools
// that must open the file by a path of their own. The folder and the link go with the object.
class LinkFile
{
public:
    explicit LinkFile(const QString& filePath);
    virtual ~LinkFile();

    // The link's path; empty when it could not be made.
    QString linkPath() const;

private:
    class LinkFilePrivate;
    std::unique_ptr<LinkFilePrivate> d;
};
