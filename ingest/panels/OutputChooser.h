#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

namespace Ingest {

class Configuration;
class OutputItem;

// The output column of the ingest settings panel: one OutputItem per output of the channel, row i
// bound to output i. Starts with two rows; rows are added for channels with more outputs and never
// removed. The configuration is not owned.
class OutputChooser : public QWidget
{
    Q_OBJECT

public:
    explicit OutputChooser(QWidget* parent = nullptr);
    ~OutputChooser() override;

    void setConfiguration(Ingest::Configuration* configuration);
    QList<OutputItem*> items() const;

signals:
    // All rows, in output order.
    void itemsChanged(QList<QWidget*> items);

private:
    class OutputChooserPrivate;
    OutputChooserPrivate* d; // a child QObject
};

} // namespace Ingest
