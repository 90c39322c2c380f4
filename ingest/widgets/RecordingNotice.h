#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QMessageBox>

namespace Ingest {
namespace Dialogs {

// A process-wide, non-modal message box that gathers the channels or media spaces of one kind of
// recording trouble while it is open, and forgets them when the user closes it.
class RecordingNotice : public QMessageBox
{
    Q_OBJECT

public:
    // What is listed now, each once, in order of first arrival.
    QStringList entries() const { return m_entries; }

public slots:
    // Empties the gathered lists, then closes the box.
    void done(int r) override;

protected:
    explicit RecordingNotice(const QString& title);

    // The one box of a kind. Made on the heap and left to the end of the process: a widget must not
    // outlive the application object, which a static's destruction would make it do.
    template <typename Box> static Box* processBox()
    {
        static Box* const box = new Box;
        return box;
    }

    // Adds the entry unless listed already, sets the texts and shows the box in front.
    void gather(const QString& entry);
    // One entry: `one` with %1 = the entry; several: `several` with %1 = all but the last joined by
    // `separator` and %2 = the last.
    QString entriesText(const QString& one, const QString& several, const QString& separator) const;
    // The main and informative texts for the entries gathered.
    virtual QString mainText() const = 0;
    virtual QString detailText() const = 0;
    // Empties the lists of the subclass beside the entries.
    virtual void forget() {}

private:
    QStringList m_entries;
};

} // namespace Dialogs
} // namespace Ingest
