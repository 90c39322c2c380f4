#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class QVBoxLayout;
class QWidget;

namespace Ingest {

class CaptureConfiguration;
class Server;

// What the chooser columns of the ingest settings panel (sources, router inputs, crops) share behind
// their widget: the column's layout of rows, the channel it edits and, for the columns that show the
// channel's sources, the server whose sources it follows. A column's private part derives from it and
// has the slot onConfigurationChanged(Channel::Configuration::Field). The channel is not owned.
class ChooserColumn : public QObject
{
    Q_OBJECT

public:
    // Lays the rows out on the column widget, which owns this, with the spacing between them; the
    // column grows in height with its rows.
    ChooserColumn(QWidget* column, int spacing);
    ~ChooserColumn() override;

    // Points the column at the channel: the old one's changes are no longer heard, the new one's reach
    // onConfigurationChanged. False, changing nothing, when the column edits that channel already.
    bool takeConfiguration(CaptureConfiguration* configuration);
    // Whether the user may change the rows: the channel is active, its server connected, not recording.
    bool isEditable() const;
    // From now on a change of the server's sources, or of those it has in use, calls sourcesChanged;
    // nothing when it is the server followed already. Null follows none.
    void followServer(Server* server);

    // The rows as the widgets the panel lines up beside the other columns.
    template <typename Item> static QList<QWidget*> widgets(const QList<Item*>& items)
    {
        QList<QWidget*> list;
        for (Item* item : items)
            list.append(item);
        return list;
    }
    // Each row enabled, and editable or not.
    template <typename Item> static void setRowsEditable(const QList<Item*>& items, bool editable)
    {
        for (Item* item : items) {
            item->setEnabled(true);
            item->setEditable(editable);
        }
    }

    QVBoxLayout* const layout;
    QPointer<CaptureConfiguration> configuration;
    // Set while the column writes its rows from the channel, so that the rows' signals write nothing back.
    bool updating = false;

protected:
    virtual void sourcesChanged() {}

private:
    QPointer<Server> m_followedServer;
};

} // namespace Ingest
