#pragma once

#include "devices/structure/Structure.h"

#include <QtCore/QStringList>

#include <memory>

class DirTreeWalker;

// One folder tree walked with file filters. Walks do not follow links to folders, and linked files
// whose target lies off the root are not handed out.
class LeafStructure : public Structure
{
public:
    explicit LeafStructure(const QDir& root, int recursive = 1);
    LeafStructure();
    ~LeafStructure() override;

    void createWalker() override;
    bool hasMoreLocations() const override;
    StructureLocation nextLocation() override;
    // A leaf has none: asking is a programming error.
    StructurePtr substructures() const override;
    void setFilters(const QStringList& fileWhiteList, const QStringList& fileBlackList,
                    const QStringList& directoryBlackList) override;

    QVariant toVariant() const override;
    bool fromVariant(const QVariant& form) override;
    QString typeName() const override;

    const QStringList& fileWhiteList() const { return m_fileWhiteList; }
    const QStringList& fileBlackList() const { return m_fileBlackList; }
    const QStringList& directoryBlackList() const { return m_directoryBlackList; }

private:
    std::unique_ptr<DirTreeWalker> m_walker;
    int m_recursive = 1;
    QStringList m_fileWhiteList;
    QStringList m_fileBlackList;
    QStringList m_directoryBlackList;
};
