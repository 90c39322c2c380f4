#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtWidgets/QFrame>

class DropIndicatorTableView;
class SubjectModel;

// An ordered list of subjects and their descriptions, edited as a table with a running number. Rows
// are added, removed and moved with the buttons below it or moved by dragging one onto another; one
// empty row at the end is always there to type into.
class MetaDataTable : public QFrame
{
    Q_OBJECT

public:
    explicit MetaDataTable(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MetaDataTable() override;

    // Loads a value; reports no change.
    void setSubject(const QList<QPair<QString, QString>>& subjects);
    QList<QPair<QString, QString>> subjects() const;

    DropIndicatorTableView* tableView() const;
    SubjectModel* model() const;

signals:
    void dataChanged();

private:
    class MetaDataTablePrivate;
    MetaDataTablePrivate* d; // a child QObject
};
