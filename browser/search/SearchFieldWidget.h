#pragma once

#include "records/custom/CustomMetaDataFieldData.h"
#include "search/description/Filter.h"
#include "search/description/SearchField.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include <memory>

// One criterion of an advanced search: the field, the operator and an editor for the value suited to
// the field's type, with buttons to add and remove rows. The fixed fields of the records plus the
// fields of the custom-metadata template in use; a stored filter on another template's field is shown
// too. Main thread.
class SearchFieldWidget : public QFrame
{
    Q_OBJECT

public:
    // One entry of the field chooser.
    struct FieldChoice
    {
        QString name;
        Search::SearchField field;
        // A QVariant type code: decides editor and operators.
        int editorType = 0;
        QStringList values;
        // Shown for the values; the values themselves when empty.
        QStringList labels;
        int minimum = -1;
        int maximum = -1;
    };

    explicit SearchFieldWidget(QWidget* parent = nullptr);
    ~SearchFieldWidget() override;

    // Both store what they get and rebuild the field list once the row is initialised.
    void setTemplateFields(const QList<Quarn::CustomMetaDataFieldData>& fields);
    void setMediaSpaces(const QStringList& names);
    // Builds the field list for the first time and shows the current filter (the first field when none).
    void initialize();
    // The row's criterion. Without complete, a value not filled in gives an invalid filter (rows left out
    // of a search to run); with it every row with a field is kept (a search to store).
    Search::Filter filter(bool complete) const;
    // Shows the filter without reporting a change; a field of another template is appended to the list.
    void setFilter(const Search::Filter& filter);
    // "<field> <operator> <value>" for tooltips; empty when the value is not filled in.
    QString text() const;
    // The fields offered, in the chooser's order.
    QList<FieldChoice> choices() const;

signals:
    void addClicked();
    void removeClicked();
    void activated();
    void changed();

private:
    class SearchFieldWidgetPrivate;
    std::unique_ptr<SearchFieldWidgetPrivate> d;
};
