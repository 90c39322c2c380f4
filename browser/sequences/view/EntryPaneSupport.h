#pragma once

#include "media/format/AspectRatio.h"

#include <QtCore/QModelIndex>
#include <QtCore/QModelIndexList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QAbstractItemModel;
class QAbstractItemView;
class QFrame;
class QObject;
class QStyleOptionViewItem;
class QTableView;
class QWidget;

// What the entry panes of sequences and restore jobs share: the thumbnail shape, the row height that
// follows the thumbnail column, the time-code editors and the texts of their menus.
namespace Browser::EntryPanes {

// The form of a pane: the name (when it has none), 446 x 679, expanding vertically, no frame, and a
// margin-less vertical layout named "paneLayout" holding the view under its name, marked as a
// sunken-bottom frame.
void setUpPaneForm(QFrame* pane, QTableView* view, const QString& paneName, const QString& viewName);
// Rows: no vertical header (default height 40), whole rows in extended selection, word wrap.
void setUpPaneRows(QTableView* view);
// The width of "00:00:00:00" in the view's font plus 12 pixels.
int timecodeColumnWidth(const QTableView* view);

// The first-column indexes of the view's selected rows, in selection order; none without a selection model.
QModelIndexList selectedRows(const QAbstractItemView* view);
// Removes the selected rows through the model one at a time, by persistent indexes taken first, so
// that earlier removals do not shift later ones.
void removeSelectedRows(QAbstractItemView* view);

// "playback/display-aspect-ratio" as a ratio value or its text; the null ratio otherwise.
Media::AspectRatio displayAspectRatio();

// Calls the receiver's slot whenever "playback/display-aspect-ratio" changes, while it lives.
void followAspectRatio(QObject* receiver, const char* slot);

// The row height of a thumbnail column of that width: (width - 16) over the ratio, 1.0 for a ratio
// that is not positive, truncated.
int rowHeightForThumbnail(int width, const Media::AspectRatio& ratio);
// Makes the height the view's default row height and resizes every row to it.
void applyRowHeight(QTableView* view, int height);

// A time-code editor for the cell, committing every change through the delegate's commit slot
// (a slot taking no arguments); null for cells that take the standard editor.
QWidget* createTimecodeEditor(QWidget* parent, const QModelIndex& index, const QList<int>& timecodeColumns,
                              QObject* delegate, const char* commitSlot);
// Fills or reads a time-code editor; false when the editor is no time-code editor.
bool setTimecodeEditorData(QWidget* editor, const QModelIndex& index);
bool setTimecodeModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index);

// A name as a menu shows it: "&" doubled, so that it stays text and makes no shortcut.
QString menuText(const QString& name);
// The remove action's text for the selected rows: namedText with the names (empty ones left out,
// each as menuText) of one to five rows joined by ", "; the plural text for more names or several
// unnamed rows; "Remove entry" for one unnamed row.
QString removeActionText(const QStringList& names, int rows, const QString& pluralText, const QString& namedText);

} // namespace Browser::EntryPanes
