#include "browser/projects/ProjectModelItemDelegate.h"

#include "EntryListsFixture.h"
#include "ProjectModelFixture.h"
#include "browser/projects/EntryItemBase.h"
#include "browser/projects/SequenceItem.h"
#include "testing/TestRegistry.h"

#include <QtCore/QEvent>
#include <QtCore/QModelIndex>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>

using namespace ProjectModelTests;

namespace ProjectModelItemDelegateTests {

// The delegate with its style option filling open to the test.
class OpenDelegate : public ProjectModelItemDelegate
{
public:
    using ProjectModelItemDelegate::initStyleOption;
};

} // namespace ProjectModelItemDelegateTests

// The size pictures are drawn at, and the lock column's clicks: a release on the padlock asks the model
// for the lock, a release beside it in the same cell changes nothing, a double click on it is taken
// without a change; the column has no editor.
class ProjectModelItemDelegateTest : public QObject
{
    Q_OBJECT

private slots:
    // A picture larger than the tree's icon size is drawn shrunk into it, keeping its shape; a small
    // one at its own size.
    void pictureSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("full thumbnail") << QSize(320, 180) << QSize(48, 27);
        QTest::newRow("wide strip") << QSize(96, 20) << QSize(48, 10);
        QTest::newRow("tall picture") << QSize(20, 108) << QSize(5, 27);
        QTest::newRow("small icon") << QSize(16, 16) << QSize(16, 16);
        QTest::newRow("exactly the icon size") << QSize(48, 27) << QSize(48, 27);
    }

    void pictureSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, drawn);
        QPixmap pixmap(picture);
        pixmap.fill(Qt::darkBlue);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), pixmap, Qt::DecorationRole);
        model.setData(model.index(0, 0), QStringLiteral("clip"), Qt::DisplayRole);
        ProjectModelItemDelegateTests::OpenDelegate delegate;
        QStyleOptionViewItem option;
        delegate.initStyleOption(&option, model.index(0, 0));
        QCOMPARE(option.decorationSize, drawn);
        QCOMPARE(option.text, QStringLiteral("clip"));
    }

    void padlockClicks_data()
    {
        QTest::addColumn<int>("eventType");
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("stateAfter");
        QTest::newRow("release on the padlock") << int(QEvent::MouseButtonRelease) << 5 << true << 2;
        QTest::newRow("release beside it") << int(QEvent::MouseButtonRelease) << 60 << false << 0;
        QTest::newRow("double click on it") << int(QEvent::MouseButtonDblClick) << 5 << true << 0;
    }

    void padlockClicks()
    {
        QFETCH(int, eventType);
        QFETCH(int, x);
        QFETCH(bool, taken);
        QFETCH(int, stateAfter);
        ProjectFixture f;
        if (!f.ready(false))
            return;
        auto model = f.makeModel();
        model->fetchMore(model->index(0, 0));
        const QModelIndex name
            = model->indexForItem(ProjectModel::findSequenceItem(model->rootItem(), f.freeSequenceId));
        QVERIFY(name.isValid());
        const QModelIndex lock = name.siblingAtColumn(TreeItem::LockColumn);
        QCOMPARE(lock.data(Qt::SizeHintRole).toSize(), QSize(20, 20));
        ProjectModelItemDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 100, 20);
        QMouseEvent event(QEvent::Type(eventType), QPointF(x, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCOMPARE(delegate.editorEvent(&event, model.get(), option, lock), taken);
        const auto* item = static_cast<const EntryItemBase*>(model->itemForIndex(name));
        QCOMPARE(int(item->lockState()), stateAfter);
        QWidget parent;
        QVERIFY(!delegate.createEditor(&parent, option, lock));
        QVERIFY(delegate.createEditor(&parent, option, name));
    }
};

RIZIVE_TEST(ProjectModelItemDelegateTest)
#include "ProjectModelItemDelegateTest.moc"
