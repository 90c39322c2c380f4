#pragma once

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>

// Hands out the files below a folder one at a time, so that a long walk can be spread over many
// turns of the event loop. Files of a folder come in name order before those of its sub-folders;
// hidden (dot) files count like any other, so that the black list decides about them. A folder
// reached again through a link is not walked twice; with Links::StayInside links to folders are not
// entered at all, and a linked file is handed out only when its target lies below the root.
class DirTreeWalker : public QObject
{
    Q_OBJECT

public:
    enum class Links { Follow, StayInside };

    // dirBlackList: folder names never entered (case-sensitive). fileWhiteList and fileBlackList:
    // wildcard patterns matched against file names without regard to case; an empty white list
    // admits every file.
    DirTreeWalker(const QDir& root, bool recursive, const QStringList& dirBlackList, const QStringList& fileWhiteList,
                  const QStringList& fileBlackList, QObject* parent = nullptr, Links links = Links::Follow);
    ~DirTreeWalker() override;

    // True once every file has been handed out.
    bool isDone() const;
    // The absolute path of the next file; empty once done.
    QString next();

private:
    class DirTreeWalkerPrivate;
    std::unique_ptr<DirTreeWalkerPrivate> d;
};
