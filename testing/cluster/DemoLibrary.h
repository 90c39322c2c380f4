#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace Testing::DemoLibrary {

// The stand-in cluster's demo library, made by testing/cluster/make-demo-library in the build folder
// once (again only when the script changed). Empty, with the script's messages in `error`, when it fails.
QString folder(QString* error);

// One entry of a demo sequence: a range of a demo clip, frames counted from the clip's first frame.
struct SequenceEntry
{
    QString clip;
    int in = 0;
    int out = 0;
};

// The entries of "<folder>/sequences/<name>.txt"; empty when it cannot be read.
QList<SequenceEntry> sequence(const QString& name);

} // namespace Testing::DemoLibrary
