/*
 * Sets up the frame and table view of an entry pane and supplies the row removal, timecode
 * editing, row sizing and menu text that go with it. The functions keep no state but a settings
 * key and reach the model through the view or index they are given. Row heights follow a chain: a
 * change of the aspect ratio setting calls the receiver's slot, and the ratio read back gives a
 * height for a thumbnail width, which is then applied to the view.
 */
#include "browser/sequences/view/EntryPaneSupport.h"

#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "widgets/time/TimecodeEdit.h"
#include "widgets/views/HeaderStretcher.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace Browser::EntryPanes {

namespace {

// One key for reading and following, so both functions refer to the same setting.
const Key entryPaneAspectRatioKey = registerSettingsKey("playback/display-aspect-ratio");

} // namespace

void setUpPaneForm(QFrame* pane, QTableView* view, const QString& paneName, const QString& viewName)
{
    // A name the caller has already given is kept.
    if (pane->objectName().isEmpty())
        pane->setObjectName(paneName);
    pane->resize(446, 679);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    policy.setVerticalStretch(1);
    pane->setSizePolicy(policy);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setFrameShadow(QFrame::Plain);
    auto* layout = new QVBoxLayout(pane);
    layout->setObjectName(QStringLiteral("paneLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    view->setObjectName(viewName);
    QSizePolicy viewPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewPolicy.setVerticalStretch(1);
    view->setSizePolicy(viewPolicy);
    view->setProperty("quarn-frame", QCoreApplication::translate("EntryPanes", "sunken-bottom"));
    layout->addWidget(view);
    // Must come last: it matches slots to children by object name, and the view becomes a named
    // child of the pane only above.
    QMetaObject::connectSlotsByName(pane);
}

void setUpPaneRows(QTableView* view)
{
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(40);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setWordWrap(true);
}

QModelIndexList selectedRows(const QAbstractItemView* view)
{
    // A view without a model has no selection model, which gives an empty list.
    return view->selectionModel() ? view->selectionModel()->selectedRows(0) : QModelIndexList();
}

void removeSelectedRows(QAbstractItemView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    // Persistent indexes follow the rows as others go: with rows 2 and 5 selected, removing 2
    // turns 5 into 4. A model reset in between invalidates them, hence the check below.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& row : selectedRows(view))
        rows << QPersistentModelIndex(row);
    for (const QPersistentModelIndex& row : rows)
        if (row.isValid())
            model->removeRow(row.row(), row.parent());
}

int timecodeColumnWidth(const QTableView* view)
{
    // Measured in the view's current font, plus 12 pixels of room.
    return view->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00")) + 12;
}

// Accepts the setting as a ratio or as text; anything else gives the default ratio.
Media::AspectRatio displayAspectRatio()
{
    const QVariant value = Settings::instance()->value(entryPaneAspectRatioKey);
    if (value.userType() == qMetaTypeId<Media::AspectRatio>())
        return value.value<Media::AspectRatio>();
    if (value.canConvert<QString>() && !value.toString().isEmpty())
        return Media::AspectRatio::fromString(value.toString());
    return Media::AspectRatio();
}

void followAspectRatio(QObject* receiver, const char* slot)
{
    Settings::instance()->connectToChange(entryPaneAspectRatioKey, receiver, slot);
}

int rowHeightForThumbnail(int width, const Media::AspectRatio& ratio)
{
    // A ratio of zero or less counts as square, which avoids dividing by zero. Width 176 gives 80
    // at ratio 2.0 and 160 at ratio 0; width 16 gives 0, which applyRowHeight() ignores.
    const double shape = ratio.toDouble() > 0 ? ratio.toDouble() : 1.0;
    return int((width - 16) / shape);
}

void applyRowHeight(QTableView* view, int height)
{
    if (height < 1)
        return;
    // The default serves rows added later; existing rows are set one by one below.
    view->verticalHeader()->setDefaultSectionSize(height);
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    auto* stretcher = qobject_cast<HeaderStretcher*>(view->horizontalHeader());
    const int rows = model->rowCount();
    for (int row = 0; row < rows; ++row) {
        view->setRowHeight(row, height);
        if (stretcher)
            stretcher->updateGeometries();
    }
}

// Null for other columns lets the delegate fall back to its usual editor.
QWidget* createTimecodeEditor(QWidget* parent, const QModelIndex& index, const QList<int>& timecodeColumns,
                              QObject* delegate, const char* commitSlot)
{
    if (!index.isValid() || !timecodeColumns.contains(index.column()))
        return nullptr;
    auto* editor = new TimecodeEdit(parent);
    // The string form of connect matches by spelling, so commitSlot must come from SLOT() and name
    // the type as Media::Timecode.
    QObject::connect(editor, SIGNAL(timecodeChanged(Media::Timecode)), delegate, commitSlot);
    return editor;
}

bool setTimecodeEditorData(QWidget* editor, const QModelIndex& index)
{
    auto* timecodeEdit = qobject_cast<TimecodeEdit*>(editor);
    if (!timecodeEdit)
        return false;
    // The edit role carries a timecode value; one that cannot be converted shows as the default
    // timecode.
    const QVariant value = index.data(Qt::EditRole);
    timecodeEdit->setTimecode(value.canConvert<Media::Timecode>() ? value.value<Media::Timecode>() : Media::Timecode());
    return true;
}

bool setTimecodeModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index)
{
    auto* timecodeEdit = qobject_cast<TimecodeEdit*>(editor);
    if (!timecodeEdit)
        return false;
    model->setData(index, QVariant::fromValue(timecodeEdit->timecode()), Qt::EditRole);
    // True means that the editor was a timecode editor, not that the model took the value.
    return true;
}

QString menuText(const QString& name)
{
    QString text = name;
    // Menus read a single ampersand as a shortcut mark, so "R&D" becomes "R&&D".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Up to five names are listed; six or more give the plural text. namedText needs a %1 for the
// joined names.
QString removeActionText(const QStringList& names, int rows, const QString& pluralText, const QString& namedText)
{
    if (names.isEmpty())
        return rows == 1 ? QCoreApplication::translate("EntryPanes", "Remove entry") : pluralText;
    if (names.size() > 5)
        return pluralText;
    QStringList shown;
    for (const QString& name : names)
        shown << menuText(name);
    return namedText.arg(shown.join(QStringLiteral(", ")));
}

} // namespace Browser::EntryPanes
