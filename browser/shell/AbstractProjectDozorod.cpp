#include "browser/shell/AbstractProjectDozorod.h"

AbstractProjectDozorod::~AbstractProjectDozorod() = default;

namespace {

// Stands in the "Projects" tab until the project browser lands: it holds no projects, so it
// chooses nothing and shows no entry.
class EmptyProjectDozorod : public AbstractProjectDozorod
{
public:
    using AbstractProjectDozorod::AbstractProjectDozorod;

    QList<AssetEntry> selectedEntries() const override { return {}; }
    QString currentProject() const override { return QString(); }
    void setProject(const QString&, bool, bool) override {}
    void openEntryInProject(const AssetEntry&) override {}
};

} // namespace

AbstractProjectDozorod* createProjectDozorod(QWidget* parent)
{
    return new EmptyProjectDozorod(parent);
}
