/*
 * Lays a tree of commands beside a selector and hands the id of the tree's current row to that
 * selector. Edits made in the selector go to the shared sandbox, whose change signal makes the
 * model rebuild itself. A rebuild drops the view's current row, so the id is remembered here and
 * made current again afterwards. initialize() has to run first, as it gives the sandbox to the
 * selector and the model and connects the parts.
 */
#include "browser/shell/ShortCutEditor.h"

#include "browser/shell/ShortCutSelector.h"
#include "browser/shell/ShortCutTreeModel.h"
#include "playback/shortcuts/ShortCutsSandbox.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

class ShortCutEditor::ShortCutEditorPrivate : public QObject
{
    Q_OBJECT

public:
    explicit ShortCutEditorPrivate(ShortCutEditor* editor)
        : QObject(editor)
        , q(editor)
    {
        q->setObjectName(QStringLiteral("ShortCutEditor"));
        q->resize(514, 350);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        policy.setHorizontalStretch(1);
        policy.setVerticalStretch(1);
        q->setSizePolicy(policy);
        auto* outer = new QVBoxLayout(q);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        outer->addLayout(row);
        treeView = new QTreeView(q);
        treeView->setObjectName(QStringLiteral("shortcutTree"));
        Widgets::applyControlTexts(treeView, "ShortCutEditor",
                                   {QT_TRANSLATE_NOOP("ShortCutEditor", "Commands"),
                                    QT_TRANSLATE_NOOP("ShortCutEditor",
                                                      "The program's commands and their keys: choose "
                                                      "one to change its keys below")});
        treeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        treeView->setProperty("quarn-frame", QStringLiteral("sunken"));
        selector = new ShortCutSelector(q);
        selector->setObjectName(QStringLiteral("selector"));
        row->addWidget(treeView);
        row->addWidget(selector);
        model = new ShortCutTreeModel(this);
    }

public slots:
    void resetDefaults()
    {
        if (!sandbox)
            return;
        // Changed in place, without announcing each entry: the tree is rebuilt once below.
        for (ShortCut entry : sandbox->shortCuts()) {
            entry.onToolbar = false;
            entry.keys = entry.defaultKeys;
            // The block ends with each pass, so the sandbox can signal again by the time the tree
            // is rebuilt.
            const QSignalBlocker quiet(sandbox.data());
            sandbox->addShortCut(entry);
        }
        // Setting the same sandbox again forces a rebuild without a second connection; the reset
        // then runs onModelReset(), which brings the selector up to the default keys.
        model->setSandbox(sandbox);
    }

    void tableSelectionChanged(const QModelIndex& current, const QModelIndex&) { itemSelected(current); }

    // An invalid index only forgets the id; the selector goes on showing its last command.
    void itemSelected(const QModelIndex& index)
    {
        rememberedId.clear();
        if (!index.isValid())
            return;
        rememberedId = index.data(Qt::UserRole).toString();
        selector->setShortCut(rememberedId);
    }

    void initialize(ShortCutsSandbox* newSandbox, QuarnToolbar* toolbar)
    {
        sandbox = newSandbox;
        selector->setSandbox(newSandbox);
        selector->setToolbar(toolbar);
        model->setSandbox(newSandbox);
        treeView->setModel(model);
        treeView->header()->hide();
        treeView->expandAll();
        treeView->show();
        // The selection model used here belongs to the model just set, and the connection must
        // stand before setCurrentIndex() below, or the selector would miss the first command.
        connect(treeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &ShortCutEditorPrivate::tableSelectionChanged, Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::modelReset, this, &ShortCutEditorPrivate::onModelReset,
                Qt::UniqueConnection);
        // The inner index is the first group and the outer one its first child; an empty model
        // gives an invalid index.
        treeView->setCurrentIndex(model->index(0, 0, model->index(0, 0)));
    }

    // The view's own reset clears the current index without emitting currentChanged, so
    // rememberedId still holds the command that was chosen before the rebuild.
    void onModelReset()
    {
        treeView->expandAll();
        treeView->setCurrentIndex(model->indexForId(rememberedId));
    }

public:
    ShortCutEditor* q;
    QTreeView* treeView;
    ShortCutSelector* selector;
    ShortCutTreeModel* model;
    QString rememberedId;
    QPointer<ShortCutsSandbox> sandbox;
};

ShortCutEditor::ShortCutEditor(QWidget* parent)
    : QWidget(parent)
    , d(new ShortCutEditorPrivate(this))
{}

ShortCutEditor::~ShortCutEditor() = default;

void ShortCutEditor::initialize(ShortCutsSandbox* sandbox, QuarnToolbar* toolbar)
{
    d->initialize(sandbox, toolbar);
}

void ShortCutEditor::reset()
{
    d->resetDefaults();
}

#include "ShortCutEditor.moc"
