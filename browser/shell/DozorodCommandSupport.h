#pragma once

#include "media/time/Timecode.h"
#include "services/metadata/MetadataJSONClient.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QComboBox;
class QWidget;

namespace Shell {

// Pastes the text at the cursor of the focus widget when it is a line edit, a text edit or a plain
// text edit (tested in that order), through the clipboard, which keeps the text. Any other widget, or
// none, gets nothing and the clipboard stays as it was; false then.
bool pasteIntoTextWidget(QWidget* focus, const QString& text);

// The player's time as the insert-timecode command types it; empty for the null timecode.
QString insertedTimecodeText(const Media::Timecode& time);

enum class TextZoom { In, Out };

// Walks from the widget up through its parents: the first widget with the text-zoom interface (not
// excluded) that takes the step zooms (the log-entry and marker panels' pages hand it to their panels);
// true then.
// Null or a walk to the top without a taker: false.
bool zoomTextAround(QWidget* focus, TextZoom direction);

// The same walk for the refresh interface; true when a pane refreshed.
bool refreshAround(QWidget* focus);

// Fills the box: "None Available" alone without templates, else "None" and the templates sorted by
// name (plain, case-sensitive order), each with its id as data; selects the current id, else the
// first item. The box's signals are left as they were.
void fillTemplateBox(QComboBox* box, QList<CustomMetaDataConfigurationBasicDetails> templates, int currentId);
// Selects the item whose data is the id (the first item when none), with the box's signals blocked.
void selectTemplateInBox(QComboBox* box, int id);
// The id of the box's current item; 0 for "None" and for no item.
int templateIdInBox(const QComboBox* box);

// "Undo" or "Redo" (translated), a blank and the stack's text.
QString undoActionText(const char* verb, const QString& stackText);

} // namespace Shell
