#pragma once

#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QString>

// Folders before everything else, names in the locale's order; rows filtered by the project model's
// rule for a text and three kind switches. Rows of any other source model are all hidden.
class ProjectSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ProjectSortModel(QObject* parent = nullptr);
    ~ProjectSortModel() override;

    QString filterText() const { return m_filterText; }
    bool showSequences() const { return m_showSequences; }
    bool showFiles() const { return m_showFiles; }
    bool showClips() const { return m_showClips; }
    // Each setter leaves invalidating the filter to the caller.
    void setFilterText(const QString& text) { m_filterText = text; }
    void setShowSequences(bool show) { m_showSequences = show; }
    void setShowFiles(bool show) { m_showFiles = show; }
    void setShowClips(bool show) { m_showClips = show; }
    // All at once, then the filter is invalidated.
    void setFilter(const QString& text, bool showSequences, bool showClips, bool showFiles);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString m_filterText;
    bool m_showSequences = true;
    bool m_showFiles = true;
    bool m_showClips = true;
};
