#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace Testing {

// One object of a program's accessibility tree: the bus name of the program and the object's path.
struct AccessibleObject
{
    QString service;
    QString path;

    bool isNull() const { return service.isEmpty() || path.isEmpty() || path == QLatin1String("/org/a11y/atspi/null"); }
};

// The widgets of a running program as assistive technologies read them (AT-SPI over the accessibility
// bus that the session bus names): what a test of the real program finds its windows, tabs, trees and
// tables by, with their texts and their places on the screen. The program makes its tree when it
// finds the accessibility bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 makes it do so unasked).
class AccessibleTree
{
public:
    // Connects to the accessibility bus of the session bus at the address.
    explicit AccessibleTree(const QString& sessionBusAddress);
    ~AccessibleTree();

    // False, with the reason, when there is no accessibility bus.
    bool isConnected() const;
    QString errorString() const;

    // The root of the program registered under the name (its application name); null when none is.
    AccessibleObject application(const QString& name) const;

    QString name(const AccessibleObject& object) const;
    // The object's longer text: its description, or its tool tip when it has none.
    QString description(const AccessibleObject& object) const;
    // The whole text of a text field; empty for other objects.
    QString text(const AccessibleObject& object) const;
    // The role as AT-SPI names it: "page tab", "table", "table cell", "tree table", "push button", …
    QString roleName(const AccessibleObject& object) const;
    QList<AccessibleObject> children(const AccessibleObject& object) const;
    AccessibleObject parent(const AccessibleObject& object) const;
    // The object's rectangle in screen coordinates; empty when it has none.
    QRect extents(const AccessibleObject& object) const;
    // The states the object is in, by their AT-SPI names: "checked", "pressed", "enabled", "focusable",
    // "focused", "selected", "expanded", "showing", …
    QStringList states(const AccessibleObject& object) const;
    bool hasState(const AccessibleObject& object, const QString& state) const;
    // The names of the object's actions ("Press", "Toggle", "SetFocus", …).
    QStringList actionNames(const AccessibleObject& object) const;

    // Does the object's action of the name ("Press" for buttons and tabs), as a keyboard user would;
    // false when it has none of that name.
    bool doAction(const AccessibleObject& object, const QString& actionName) const;

    // The objects below `from` of the role (of any role when it is empty) and of the name (when one is
    // given), depth first; the cells
    // of tables and trees are not walked (they are read through the table operations below).
    QList<AccessibleObject> findAll(const AccessibleObject& from, const QString& roleName,
                                    const QString& name = QString()) const;

    // Follows the focus from now on, as assistive technologies do: once a listener has asked the bus's
    // registry for focus events, the programs announce each object that takes the focus. A menu's items are
    // found so, from the item that takes the focus first: Qt leaves its popups out of a program's windows.
    // False, with the reason, when the registry refuses.
    bool watchFocus();
    // The object that took the focus last since watchFocus() (the events are read while the caller's event
    // loop runs); null when none has.
    AccessibleObject focused() const;

    // Tables and trees, by the rows and columns of their model.
    int rowCount(const AccessibleObject& table) const;
    int columnCount(const AccessibleObject& table) const;
    QStringList columnHeaders(const AccessibleObject& table) const;
    AccessibleObject cell(const AccessibleObject& table, int row, int column) const;
    // The display texts of a row's cells, column by column.
    QStringList rowTexts(const AccessibleObject& table, int row) const;

private:
    class AccessibleTreePrivate;
    std::unique_ptr<AccessibleTreePrivate> d;
};

} // namespace Testing
