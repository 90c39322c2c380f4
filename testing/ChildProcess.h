#pragma once

#include <QtCore/QProcess>

namespace Testing {

// A process of the test's own that ends with the test, however the test ends: the kernel kills it when the
// test process goes (a hang watch's exit and ctest's kill included), so that it never holds ctest's output
// open after the test. It leads a process group of its own, which killGroup() ends with all it started.
class ChildProcess : public QProcess
{
public:
    explicit ChildProcess(QObject* parent = nullptr);
    void killGroup();

protected:
    void setupChildProcess() override;

private:
    qint64 m_parent;
};

} // namespace Testing
