#pragma once

#include <QtCore/QString>

#include <memory>

namespace Testing {

// A folder of its own for one test, under the system's temporary folder and named after the test function.
// It is removed with its contents when the object goes, unless the current test has failed: then it stays
// for inspection and its path is logged. Make it inside the test function it serves.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool isValid() const;
    QString path() const;
    QString filePath(const QString& name) const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Testing
