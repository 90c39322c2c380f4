#include "widgets/general/FocusOrder.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <initializer_list>

namespace FocusOrderTests {

QStringList namesOf(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << widget->objectName();
    return names;
}

template <typename Widget> Widget* named(const char* name, QWidget* parent)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace FocusOrderTests

using namespace FocusOrderTests;

// Tab's reading order: the layouts' order, not the order the widgets were made in.
class FocusOrderTest : public QObject
{
    Q_OBJECT

private slots:
    // A pane made after the row below it, a splitter's parts, a spin box as one stop, a tab widget's tabs
    // before its page, and no hidden or disabled widget.
    void followsTheLayouts()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* bottom = named<QWidget>("bottomRow", &window);
        auto* bottomLayout = new QHBoxLayout(bottom);
        auto* right = named<QPushButton>("right", bottom);
        auto* left = named<QPushButton>("left", bottom);
        bottomLayout->addWidget(left);
        bottomLayout->addWidget(right);
        auto* splitter = named<QSplitter>("splitter", &window);
        named<QLineEdit>("second", splitter);
        auto* first = named<QLineEdit>("first", splitter);
        splitter->insertWidget(0, first);
        auto* spin = named<QSpinBox>("spin", &window);
        auto* tabs = named<QTabWidget>("tabs", &window);
        auto* page = named<QWidget>("page", nullptr);
        auto* inPage = named<QPushButton>("inPage", page);
        new QVBoxLayout(page);
        page->layout()->addWidget(inPage);
        tabs->addTab(page, QStringLiteral("Page"));
        auto* hidden = named<QPushButton>("hidden", &window);
        auto* disabled = named<QPushButton>("disabled", &window);
        // Laid out top to bottom in another order than made.
        for (QWidget* part : std::initializer_list<QWidget*>{splitter, spin, tabs, hidden, disabled, bottom})
            layout->addWidget(part);
        hidden->hide();
        disabled->setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(namesOf(Widgets::readingOrder(&window)),
                 QStringList({"first", "second", "spin", "tabs", "inPage", "left", "right"}));
    }

    // Tab from the focus goes to the next widget of the order, from its end round to its start; focus
    // inside a compound widget counts as the compound's.
    void movesAlongTheOrder()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* spin = named<QSpinBox>("spin", &window);
        auto* last = named<QPushButton>("last", &window);
        layout->addWidget(spin);
        layout->addWidget(last);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        const QList<QWidget*> order = Widgets::readingOrder(&window);
        spin->setFocus();
        QVERIFY(Widgets::focusNextInOrder(order, true));
        QCOMPARE(QApplication::focusWidget(), last);
        QVERIFY(Widgets::focusNextInOrder(order, true));
        QVERIFY(spin->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == spin);
        QVERIFY(Widgets::focusNextInOrder(order, false));
        QCOMPARE(QApplication::focusWidget(), last);
        QVERIFY(!Widgets::focusNextInOrder({}, true));
    }
};

RIZIVE_TEST(FocusOrderTest)
#include "FocusOrderTest.moc"
