#include "testing/TemporaryFolder.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace Testing {

class TemporaryFolder::Impl
{
public:
    explicit Impl(const QString& templatePath)
        : folder(templatePath)
    {}
    QTemporaryDir folder;
};

TemporaryFolder::TemporaryFolder()
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (name.isEmpty())
        name = QStringLiteral("test");
    d = std::make_unique<Impl>(QDir::temp().filePath(QStringLiteral("rizive-%1-XXXXXX").arg(name)));
    d->folder.setAutoRemove(false);
    if (!d->folder.isValid())
        qWarning() << "TemporaryFolder: could not create a temporary folder:" << d->folder.errorString();
}

TemporaryFolder::~TemporaryFolder()
{
    if (!d->folder.isValid())
        return;
    if (QTest::currentTestFailed())
        qInfo().noquote() << "TemporaryFolder: kept" << d->folder.path() << "of the failed test";
    else
        d->folder.remove();
}

bool TemporaryFolder::isValid() const
{
    return d->folder.isValid();
}

QString TemporaryFolder::path() const
{
    return d->folder.path();
}

QString TemporaryFolder::filePath(const QString& name) const
{
    return d->folder.filePath(name);
}

} // namespace Testing
