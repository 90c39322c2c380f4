/*
 * Gives controls their accessible names and tool tips in the user's language. Callers pass a
 * control's own texts to applyControlTexts, while an event filter on the application covers
 * standard dialog buttons and the scroll buttons of tab bars, which Qt creates itself. The filter
 * acts when such a control is shown and fills in only empty tool tips, so texts set earlier win.
 * Texts are translated when they are set, so translators have to be installed before that.
 */
#include "widgets/general/ControlTexts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

namespace {

// Must equal the context spelled out in the QT_TRANSLATE_NOOP entries below; with another name the
// lookup finds no translation and returns the English text. The entries repeat it as a literal
// because the translation tools read the source, not the constant.
const char* const builtInContext = "Widgets::BuiltInControlTexts";

// One row of the table: a standard button with its untranslated texts for the two places it can
// appear in.
struct StandardButtonTexts
{
    QDialogButtonBox::StandardButton button;
    // In a message box, where the button answers the message above it.
    const char* inMessage;
    // In a dialog of ours, unless the dialog says more.
    const char* inDialog;
};

// The macro only marks the strings for translation and leaves them as they are; the lookup happens
// when a tool tip is set. A standard button without a row here gets no tool tip from this code.
const StandardButtonTexts standardButtonTexts[] = {
    {QDialogButtonBox::Ok, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Close this message"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Take what the dialog shows and close it")},
    {QDialogButtonBox::Cancel, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Close this message and do nothing"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Close the dialog and change nothing")},
    {QDialogButtonBox::Close, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Close this message"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Close the dialog")},
    {QDialogButtonBox::Yes,
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Answer yes: go ahead as the message asks"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Answer yes")},
    {QDialogButtonBox::YesToAll,
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Answer yes for this one and every one after it"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Answer yes for this one and every one after it")},
    {QDialogButtonBox::No, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Answer no: leave things as they are"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Answer no")},
    {QDialogButtonBox::NoToAll,
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Answer no for this one and every one after it"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Answer no for this one and every one after it")},
    {QDialogButtonBox::Save, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Save the changes"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Save the changes")},
    {QDialogButtonBox::Discard, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Throw the changes away"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Throw the changes away")},
    {QDialogButtonBox::Apply, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Apply the changes"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Apply the changes and keep the dialog open")},
    {QDialogButtonBox::Reset, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Set everything back"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Set the fields back to what they were")},
    {QDialogButtonBox::RestoreDefaults, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Go back to the defaults"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Set every field to its default")},
    {QDialogButtonBox::Open, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Open it"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Open the chosen file")},
    {QDialogButtonBox::Retry, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Try again"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Try again")},
    {QDialogButtonBox::Ignore, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Go on regardless of the problem"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Go on regardless of the problem")},
    {QDialogButtonBox::Abort, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Stop what is under way"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Stop what is under way")},
    {QDialogButtonBox::Help, QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Show help on this message"),
     QT_TRANSLATE_NOOP("Widgets::BuiltInControlTexts", "Show help on this dialog")},
};

// Fills the empty tool tips of a button box. In a message box, Cancel reads "Close this message
// and do nothing"; in another dialog, "Close the dialog and change nothing".
void explainStandardButtons(QDialogButtonBox* box)
{
    // Only the direct parent is looked at, so a box nested deeper inside a message box gets the
    // dialog texts.
    const bool inMessage = qobject_cast<QMessageBox*>(box->parentWidget()) != nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (!button->toolTip().isEmpty())
            continue;
        // A button added with a text or role of its own gives NoButton here; no row matches it,
        // and its tool tip stays empty.
        const QDialogButtonBox::StandardButton kind = box->standardButton(button);
        for (const StandardButtonTexts& texts : standardButtonTexts) {
            if (texts.button == kind) {
                button->setToolTip(
                    QCoreApplication::translate(builtInContext, inMessage ? texts.inMessage : texts.inDialog));
                break;
            }
        }
    }
}

// A tab bar's scroll buttons point the way they scroll.
void explainTabScrollButton(QToolButton* button)
{
    if (!button->toolTip().isEmpty())
        return;
    switch (button->arrowType()) {
    case Qt::LeftArrow:
        button->setToolTip(QCoreApplication::translate(builtInContext, "Show the tabs further left"));
        break;
    case Qt::RightArrow:
        button->setToolTip(QCoreApplication::translate(builtInContext, "Show the tabs further right"));
        break;
    case Qt::UpArrow:
        button->setToolTip(QCoreApplication::translate(builtInContext, "Show the tabs further up"));
        break;
    case Qt::DownArrow:
        button->setToolTip(QCoreApplication::translate(builtInContext, "Show the tabs further down"));
        break;
    // A tool button without an arrow, such as one placed on a tab, is no scroll button and stays
    // as it is.
    case Qt::NoArrow:
        break;
    }
}

// Watches the events of the whole application. It needs no Q_OBJECT, as it only overrides a
// virtual function and has no signals or slots.
class BuiltInControlTexts : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application filter sees the events of every object in the main thread, so the cheap
        // type test comes before the casts. By the time of Show, a dialog has had the chance to
        // set its own tool tips; when shown again, the filled ones are skipped.
        if (event->type() != QEvent::Show)
            return false;
        if (auto* box = qobject_cast<QDialogButtonBox*>(watched)) {
            explainStandardButtons(box);
        } else if (auto* button = qobject_cast<QToolButton*>(watched)) {
            // Qt makes the scroll buttons direct children of the tab bar, which tells them from
            // tool buttons elsewhere.
            if (qobject_cast<QTabBar*>(button->parentWidget()))
                explainTabScrollButton(button);
        }
        // False lets the event go on to its receiver; true would swallow it and the control would
        // miss its Show.
        return false;
    }
};

} // namespace

namespace Widgets {

// Sets the name and tool tip that the texts hold; a null entry leaves the control's present value
// alone. The context must be the one the strings were marked with. The results are fixed strings,
// so a change of language needs another call.
void applyControlTexts(QWidget* control, const char* context, const ControlTexts& texts)
{
    if (texts.name)
        control->setAccessibleName(QCoreApplication::translate(context, texts.name));
    if (texts.toolTip) {
        const QString toolTip = QCoreApplication::translate(context, texts.toolTip);
        control->setToolTip(toolTip);
        // An item view gets the tool tip as its accessible description too; for other controls the
        // description is not touched.
        if (qobject_cast<QAbstractItemView*>(control))
            control->setAccessibleDescription(toolTip);
    }
}

// Needs an existing application and does nothing without one, so it has to be called after the
// application is made. Further calls change nothing while the filter lives.
void installBuiltInControlTexts()
{
    // The application owns the filter and deletes it. The guarded pointer is null from then on, so
    // a later application in the same process gets a filter of its own.
    static QPointer<QObject> installed;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || installed)
        return;
    installed = new BuiltInControlTexts(application);
    application->installEventFilter(installed);
}

} // namespace Widgets
