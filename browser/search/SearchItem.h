#pragma once

#include "records/custom/CustomMetaDataFieldData.h"
#include "search/description/Description.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include <memory>

class QMouseEvent;

// The header line of a search item: reports presses and double clicks.
class SearchItemHeader : public QFrame
{
    Q_OBJECT

public:
    explicit SearchItemHeader(QWidget* parent = nullptr);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// One named advanced search of the search page: a header with its name, a start and a settings button,
// and below it the criteria (one row each) with the choice whether all or any must match. Turns its
// rows into a description to run or to store and rebuilds them from a stored one. Main thread.
class SearchItem : public QFrame
{
    Q_OBJECT

public:
    // Inactive, with one empty row.
    explicit SearchItem(QWidget* parent = nullptr);
    ~SearchItem() override;

    // Replaces name, rows and rule; emits nothing.
    void setDescription(const Search::Description& description);
    // To run: rows not filled in are left out.
    Search::Description description() const;
    // To store: every row with a field is kept, with whatever value it has.
    Search::Description descriptionToSave() const;
    void setActive(bool active);
    bool isActive() const;
    // Handed to every row, in row order.
    void setTemplateFields(const QList<Quarn::CustomMetaDataFieldData>& fields);
    // Sorted locale-aware, then handed to every row.
    void setMediaSpaces(const QStringList& names);
    // The name line's text, trimmed.
    QString name() const;
    // The tooltip: the rule (with two rows or more) and the rows' texts, one a line.
    QString summary() const;

signals:
    // The header was pressed or the settings button toggled.
    void headerClicked();
    // The header was double-clicked, the start button clicked or Enter given in a row.
    void activated();
    // The user changed the search.
    void changed();

private:
    class SearchItemPrivate;
    std::unique_ptr<SearchItemPrivate> d;
};
