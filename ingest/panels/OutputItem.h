#pragma once

#include <QtWidgets/QFrame>

namespace Ingest {

class Configuration;

// One row of the output chooser: the codec, media space and directory, chunking, and audio and data
// channels of one output of a channel, each control bound to that output of the configuration. The
// configuration is not owned.
class OutputItem : public QFrame
{
    Q_OBJECT

public:
    explicit OutputItem(QWidget* parent = nullptr);
    ~OutputItem() override;

    void setConfiguration(Ingest::Configuration* configuration, int outputIndex);
    Ingest::Configuration* configuration() const;
    int outputIndex() const;

private:
    class OutputItemPrivate;
    OutputItemPrivate* d; // a child QObject
};

} // namespace Ingest
