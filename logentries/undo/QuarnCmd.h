#pragma once

#include <QtCore/QString>
#include <QtWidgets/QUndoCommand>

#include <memory>

// Base of every undoable edit of a log entry, a marker or the current template. The real work of a
// kind goes into undoStep() and redoStep(); undo() and redo() run it only for a valid command and
// hold the undo-redo guard meanwhile, so that the models it updates cannot push further commands.
class QuarnCmd : public QUndoCommand
{
public:
    // The command kinds; id() returns one, so QUndoStack only tries merges within a kind.
    enum Kind {
        KindBase = 0,
        KindAddLog = 1,
        KindRemoveLog = 2,
        KindUpdateLog = 3,
        KindAddSequenceMarker = 4,
        KindRemoveSequenceMarker = 5,
        KindUpdateSequenceMarker = 6,
        KindSetTemplate = 7,
    };

    // A valid command with the given undo text, kind and entity id (-1: not yet known).
    explicit QuarnCmd(const QString& text, int kind = KindBase, int entityId = -1);
    ~QuarnCmd() override;

    void undo() override;
    void redo() override;
    // The kind.
    int id() const override;

    // The id of the log entry, marker or template the command works on.
    int entityId() const;
    void setEntityId(int entityId);
    // A command whose constructor found that it would change nothing clears this; the stack
    // refuses it and undo()/redo() do nothing.
    bool isValid() const;
    void setValid(bool valid);

    // True while some command's undoStep() or redoStep() runs.
    static bool inUndoRedo();
    // Whether a command was refused on its first redo since the last call, which clears it: the stack
    // has deleted such a command by the time its push returns.
    static bool takeFirstRedoRefused();

protected:
    virtual void undoStep();
    // Makes the change; false when the list refused it. A command refused on its first redo marks
    // itself obsolete, so the stack drops it rather than keep a step that undoes nothing.
    virtual bool redoStep();

private:
    class QuarnCmdPrivate;
    std::unique_ptr<QuarnCmdPrivate> d;
};
