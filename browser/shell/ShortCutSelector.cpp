/*
 * Shows one sandbox entry, found by its id, and turns clicks on its controls into changes of the
 * sandbox. Each edit follows the same path: fetch a copy of the entry, change the copy, and write
 * it back with addShortCut(). Writing back can lead, through the sandbox's signal and the editor's
 * tree, to show() being called again before the edit has returned, so the edits work on copies and
 * not on the widgets' contents. The sandbox and the tool bar should be set before an entry is
 * shown, because setting them does not redraw it.
 */
#include "browser/shell/ShortCutSelector.h"

#include "browser/shell/ShortCutLineEdit.h"
#include "playback/shortcuts/ShortCutsSandbox.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/toolbar/QuarnToolbar.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

// A QObject so that the buttons can be connected to its slots; as a child of the selector it is
// deleted along with it.
class ShortCutSelector::ShortCutSelectorPrivate : public QObject
{
    Q_OBJECT

public:
    explicit ShortCutSelectorPrivate(ShortCutSelector* selector);

    // Reads the entry anew on each call, so an edit starts from the sandbox's present state;
    // without a sandbox the result is a default-built entry.
    ShortCut shownEntry() const { return sandbox ? sandbox->shortCut(id) : ShortCut(); }
    void show(const QString& shownId);
    void updateEnabled();
    // Whether the sequence may be given to the entry shown; asks the user about taking it over.
    bool mayAssign(const QKeySequence& sequence, const ShortCut& shown) const;

public slots:
    void assign(bool checked);
    void remove(bool checked);
    void onAddToToolbar(bool checked);

public:
    ShortCutSelector* q;
    QPointer<ShortCutsSandbox> sandbox;
    // Only tested for being there, to decide whether the tool bar box is shown; it turns null by
    // itself when the tool bar is destroyed.
    QPointer<QuarnToolbar> toolbar;
    QString id;

    QFrame* frame;
    QLabel* iconLabel;
    QLabel* nameLabel;
    QLabel* descLabel;
    QCheckBox* addToButton;
    QFrame* keysFrame;
    ShortCutLineEdit* scLineEdit;
    QPushButton* assignButton;
    QListWidget* listWidget;
    QPushButton* removeButton;
};

ShortCutSelector::ShortCutSelectorPrivate::ShortCutSelectorPrivate(ShortCutSelector* selector)
    : QObject(selector)
    , q(selector)
{
    q->setObjectName(QStringLiteral("ShortCutSelector"));
    q->resize(444, 419);
    auto* grid = new QGridLayout(q);
    grid->setContentsMargins(0, 0, 0, 0);

    frame = new QFrame(q);
    frame->setObjectName(QStringLiteral("commandFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setMinimumHeight(150);
    frame->setProperty("quarn-frame", QStringLiteral("sunken"));
    auto* infoGrid = new QGridLayout(frame);
    infoGrid->setSpacing(4);
    infoGrid->setContentsMargins(4, 4, 4, 4);
    iconLabel = new QLabel(frame);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setMinimumHeight(25);
    iconLabel->setMaximumSize(30, 30);
    nameLabel = new QLabel(frame);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    descLabel = new QLabel(frame);
    descLabel->setObjectName(QStringLiteral("descLabel"));
    descLabel->setWordWrap(true);
    descLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    descLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    infoGrid->addWidget(iconLabel, 0, 0);
    infoGrid->addWidget(nameLabel, 0, 1);
    infoGrid->addWidget(descLabel, 1, 0, 1, 2);
    grid->addWidget(frame, 0, 0, 1, 2);

    // The expanding spacer shares the row with the check box and takes the spare width, which
    // keeps the box at the right.
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    addToButton = new QCheckBox(ShortCutSelector::tr("Show on the toolbar"), q);
    addToButton->setObjectName(QStringLiteral("addToButton"));
    grid->addWidget(addToButton, 1, 1);

    keysFrame = new QFrame(q);
    keysFrame->setObjectName(QStringLiteral("keysFrame"));
    keysFrame->setFrameShape(QFrame::StyledPanel);
    keysFrame->setFrameShadow(QFrame::Sunken);
    keysFrame->setProperty("quarn-frame", QStringLiteral("sunken"));
    auto* keyGrid = new QGridLayout(keysFrame);
    scLineEdit = new ShortCutLineEdit(keysFrame);
    scLineEdit->setObjectName(QStringLiteral("scLineEdit"));
    scLineEdit->setAccessibleName(ShortCutSelector::tr("New key"));
    scLineEdit->setToolTip(ShortCutSelector::tr("Press the keys to add to the command"));
    assignButton = new QPushButton(ShortCutSelector::tr("Add"), keysFrame);
    assignButton->setObjectName(QStringLiteral("assignButton"));
    listWidget = new QListWidget(keysFrame);
    listWidget->setObjectName(QStringLiteral("keyList"));
    Widgets::applyControlTexts(listWidget, "ShortCutSelector",
                               {QT_TRANSLATE_NOOP("ShortCutSelector", "Keys of the command"),
                                QT_TRANSLATE_NOOP("ShortCutSelector",
                                                  "The keys that give the chosen command: choose "
                                                  "one to remove it")});
    listWidget->setMinimumSize(100, 100);
    listWidget->setFrameShape(QFrame::NoFrame);
    listWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    listWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    removeButton = new QPushButton(ShortCutSelector::tr("Remove"), keysFrame);
    removeButton->setObjectName(QStringLiteral("removeButton"));
    auto* removeColumn = new QVBoxLayout;
    removeColumn->addWidget(removeButton);
    // Takes up the height left beside the list, so that the button stays at the top of its column.
    removeColumn->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    keyGrid->addWidget(scLineEdit, 0, 0);
    keyGrid->addWidget(assignButton, 0, 1);
    keyGrid->addWidget(listWidget, 1, 0);
    keyGrid->addLayout(removeColumn, 1, 1);
    grid->addWidget(keysFrame, 2, 0, 1, 2);

    addToButton->setToolTip(ShortCutSelector::tr("Put a button for the command on the tool bar"));
    assignButton->setToolTip(ShortCutSelector::tr("Give the command the key typed beside"));
    removeButton->setToolTip(ShortCutSelector::tr("Take the chosen key from the command"));
    connect(assignButton, &QPushButton::clicked, this, &ShortCutSelectorPrivate::assign);
    connect(removeButton, &QPushButton::clicked, this, &ShortCutSelectorPrivate::remove);
    // clicked comes from the user and not from setChecked(), so show() can set the box without
    // writing to the sandbox. With toggled, merely choosing another command could change an entry.
    connect(addToButton, &QCheckBox::clicked, this, &ShortCutSelectorPrivate::onAddToToolbar);
    addToButton->setVisible(false);
    updateEnabled();
}

// Redraws everything from the entry of the given id, and also serves as the refresh after an edit.
// The list is emptied first, which deletes its items: no pointer to a row may be kept across a
// call.
void ShortCutSelector::ShortCutSelectorPrivate::show(const QString& shownId)
{
    listWidget->clear();
    id = shownId;
    const ShortCut entry = shownEntry();
    for (const QKeySequence& key : entry.keys) {
        auto* row = new QListWidgetItem(key.toString(QKeySequence::NativeText), listWidget);
        // The row carries the sequence itself, so remove() need not parse the displayed text back.
        row->setData(Qt::UserRole, QVariant::fromValue(key));
    }
    nameLabel->setText(entry.text);
    descLabel->setText(entry.description);
    if (entry.action)
        iconLabel->setPixmap(entry.action->icon().pixmap(25, 25, QIcon::Normal, QIcon::Off));
    else
        iconLabel->clear();
    addToButton->setChecked(entry.onToolbar);
    addToButton->setVisible(entry.toolbarAllowed && toolbar);
    // Has to come after the list is filled, because the number of rows decides whether the Remove
    // button is visible.
    updateEnabled();
}

// Sets the key controls by whether the entry may be edited. The tool bar box is left out on
// purpose of the rule: a command with fixed keys can still be put on the tool bar.
void ShortCutSelector::ShortCutSelectorPrivate::updateEnabled()
{
    removeButton->setVisible(listWidget->count() > 0);
    const ShortCut entry = shownEntry();
    const bool editable = entry.isValid() && entry.editable;
    // The casts give the braced list a single element type; the four pointer types differ, so it
    // could not be deduced without them.
    for (QWidget* control : {static_cast<QWidget*>(scLineEdit), static_cast<QWidget*>(assignButton),
                             static_cast<QWidget*>(removeButton), static_cast<QWidget*>(listWidget)})
        control->setEnabled(editable);
}

// Needs a sandbox, which assign() has checked. The order of the tests matters: a key of a command
// that is not editable is refused before anything else about its owner is looked at, so the user
// is never offered to replace it. Only a key held by another, editable command leads to the
// question.
bool ShortCutSelector::ShortCutSelectorPrivate::mayAssign(const QKeySequence& sequence, const ShortCut& shown) const
{
    if (sequence.isEmpty())
        return false;
    // An owner with an empty id means that no command holds the key, and it can be given without
    // asking.
    const ShortCut& owner = sandbox->shortCutForKeySequence(sequence);
    const QString keyText = sequence.toString(QKeySequence::NativeText);
    if (owner.id.isEmpty())
        return true;
    if (!owner.editable) {
        QMessageBox::warning(q, ShortCutSelector::tr("Reserved"),
                             ShortCutSelector::tr("%1 is a reserved shortcut key. It cannot be used").arg(keyText),
                             QMessageBox::Ok);
        return false;
    }
    if (owner.id == shown.id) {
        QMessageBox::warning(q, ShortCutSelector::tr("In use"),
                             ShortCutSelector::tr("%1 is already used by \"%2\"").arg(keyText, shown.text),
                             QMessageBox::Ok);
        return false;
    }
    const QMessageBox::StandardButton answer
        = QMessageBox::warning(q, ShortCutSelector::tr("In use"),
                               ShortCutSelector::tr("%1 is currently assigned to \"%2\".\nDo you want to replace it? ")
                                   .arg(keyText, owner.text),
                               QMessageBox::Yes | QMessageBox::No);
    // Esc counts as No here, since No is the only button of the box with a rejecting role.
    return answer != QMessageBox::No;
}

// Moves or adds a key. For example, with F5 typed, an owner holding F5 and Ctrl+R and a shown
// command holding F9, a Yes leaves the owner with Ctrl+R and the shown command with F9 and F5.
void ShortCutSelector::ShortCutSelectorPrivate::assign(bool)
{
    ShortCut shown = shownEntry();
    if (!shown.isValid() || !sandbox)
        return;
    // The line edit writes native text, so it must be read back in the same format. An empty field
    // gives an empty sequence, which mayAssign() refuses.
    const QKeySequence sequence = QKeySequence::fromString(scLineEdit->text(), QKeySequence::NativeText);
    if (!mayAssign(sequence, shown))
        return;
    // The key is taken from its owner before it is given to the shown command, so that two
    // commands do not hold it at once. The copy in shown stays good across this write, as
    // mayAssign() has ruled out that both are the same entry.
    ShortCut owner = sandbox->shortCutForKeySequence(sequence);
    if (owner.isValid()) {
        owner.keys.removeAll(sequence);
        sandbox->addShortCut(owner);
    }
    shown.keys.append(sequence);
    sandbox->addShortCut(shown);
    scLineEdit->clear();
    show(shown.id);
}

void ShortCutSelector::ShortCutSelectorPrivate::remove(bool)
{
    // Every change of the sandbox rebuilds the list shown, so the rows are read before the first one.
    QList<QKeySequence> chosen;
    for (const QListWidgetItem* row : listWidget->selectedItems())
        chosen.append(row->data(Qt::UserRole).value<QKeySequence>());
    for (const QKeySequence& sequence : qAsConst(chosen)) {
        // Fetched again for each key, so that a later pass builds on the removal already written
        // and does not bring the earlier key back.
        ShortCut shown = shownEntry();
        if (!shown.isValid())
            continue;
        shown.keys.removeAll(sequence);
        sandbox->addShortCut(shown);
    }
    // Redraws the list even when no row was chosen or nothing else reacts to the sandbox's change.
    show(id);
}

void ShortCutSelector::ShortCutSelectorPrivate::onAddToToolbar(bool checked)
{
    ShortCut shown = shownEntry();
    if (!sandbox || shown.id.isEmpty())
        return;
    shown.onToolbar = checked;
    sandbox->addShortCut(shown);
}

ShortCutSelector::ShortCutSelector(QWidget* parent)
    : QFrame(parent)
    , d(new ShortCutSelectorPrivate(this))
{}

ShortCutSelector::~ShortCutSelector() = default;

void ShortCutSelector::setShortCut(const QString& id)
{
    d->show(id);
}

void ShortCutSelector::setSandbox(ShortCutsSandbox* sandbox)
{
    d->sandbox = sandbox;
    // Only the enabled state follows the new sandbox at once; name, picture and keys stay as they
    // are until setShortCut() is called.
    d->updateEnabled();
}

void ShortCutSelector::setToolbar(QuarnToolbar* toolbar)
{
    d->toolbar = toolbar;
}

#include "ShortCutSelector.moc"
