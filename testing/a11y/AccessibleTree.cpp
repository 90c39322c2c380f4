#include "testing/a11y/AccessibleTree.h"

#include <QtCore/QUuid>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString tableInterface = QStringLiteral("org.a11y.atspi.Table");
constexpr int accessibleCallTimeoutMs = 5000;
// The roles whose children are model cells, read by row and column instead.
const QStringList accessibleCellHolders{QStringLiteral("table"), QStringLiteral("tree table"), QStringLiteral("tree"),
                                        QStringLiteral("list")};

// AT-SPI's states by their number (AtspiStateType), as its tools name them.
const char* const accessibleStateNames[] = {
    "invalid",         "active",
    "armed",           "busy",
    "checked",         "collapsed",
    "defunct",         "editable",
    "enabled",         "expandable",
    "expanded",        "focusable",
    "focused",         "has tooltip",
    "horizontal",      "iconified",
    "modal",           "multi line",
    "multiselectable", "opaque",
    "pressed",         "resizable",
    "selectable",      "selected",
    "sensitive",       "showing",
    "single line",     "stale",
    "transient",       "vertical",
    "visible",         "manages descendants",
    "indeterminate",   "required",
    "truncated",       "animated",
    "invalid entry",   "supports autocompletion",
    "selectable text", "is default",
    "visited",         "checkable",
    "has popup",       "read only",
};

Testing::AccessibleObject readAccessibleReference(const QDBusArgument& argument)
{
    Testing::AccessibleObject object;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> object.service >> path;
    argument.endStructure();
    object.path = path.path();
    return object;
}

} // namespace

namespace Testing {

// Keeps the object of the last focus event a program sent on the bus.
class AccessibleFocusWatcher : public QObject
{
    Q_OBJECT

public:
    AccessibleObject focused;

public slots:
    void onFocus(const QDBusMessage& message) { focused = AccessibleObject{message.service(), message.path()}; }
};

class AccessibleTree::AccessibleTreePrivate
{
public:
    explicit AccessibleTreePrivate(const QString& connectionName)
        : bus(connectionName)
    {}

    QDBusMessage call(const AccessibleObject& object, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, accessibleCallTimeoutMs);
    }

    QVariant property(const AccessibleObject& object, const QString& interface, const QString& name) const
    {
        const QDBusMessage reply
            = call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QVariant();
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    QDBusConnection bus;
    QString error;
    std::unique_ptr<AccessibleFocusWatcher> focus;
};

AccessibleTree::AccessibleTree(const QString& sessionBusAddress)
{
    const QString name = QStringLiteral("accessible-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusConnection session = QDBusConnection::connectToBus(sessionBusAddress, name + QStringLiteral("-session"));
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = session.call(ask, QDBus::Block, 20000);
    QDBusConnection::disconnectFromBus(name + QStringLiteral("-session"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        d = std::make_unique<AccessibleTreePrivate>(name);
        d->error = QStringLiteral("no accessibility bus: ") + reply.errorMessage();
        return;
    }
    d = std::make_unique<AccessibleTreePrivate>(
        QDBusConnection::connectToBus(reply.arguments().constFirst().toString(), name).name());
    if (!d->bus.isConnected())
        d->error = QStringLiteral("the accessibility bus does not answer: ") + d->bus.lastError().message();
}

AccessibleTree::~AccessibleTree()
{
    QDBusConnection::disconnectFromBus(d->bus.name());
}

bool AccessibleTree::isConnected() const
{
    return d->error.isEmpty();
}

QString AccessibleTree::errorString() const
{
    return d->error;
}

bool AccessibleTree::watchFocus()
{
    if (d->focus)
        return true;
    d->focus = std::make_unique<AccessibleFocusWatcher>();
    if (!d->bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Focus"), QStringLiteral("Focus"),
                        d->focus.get(), SLOT(onFocus(QDBusMessage)))) {
        d->error = QStringLiteral("no focus events: ") + d->bus.lastError().message();
        return false;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    ask.setArguments({QStringLiteral("focus:")});
    const QDBusMessage reply = d->bus.call(ask, QDBus::Block, accessibleCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        d->error = QStringLiteral("the registry takes no focus listener: ") + reply.errorMessage();
        return false;
    }
    return true;
}

AccessibleObject AccessibleTree::focused() const
{
    return d->focus ? d->focus->focused : AccessibleObject();
}

AccessibleObject AccessibleTree::application(const QString& name) const
{
    // Asked of every connection on the bus rather than the registry, which lists a program only
    // once it has heard of it.
    const QDBusMessage names = d->bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")));
    const QStringList connections
        = names.arguments().isEmpty() ? QStringList() : names.arguments().constFirst().toStringList();
    for (const QString& connection : connections) {
        if (!connection.startsWith(QLatin1Char(':')) || connection == d->bus.baseService())
            continue;
        const AccessibleObject root{connection, QStringLiteral("/org/a11y/atspi/accessible/root")};
        if (this->name(root) == name && !children(root).isEmpty())
            return root;
    }
    return AccessibleObject();
}

QString AccessibleTree::name(const AccessibleObject& object) const
{
    return d->property(object, accessibleInterface, QStringLiteral("Name")).toString();
}

QString AccessibleTree::description(const AccessibleObject& object) const
{
    return d->property(object, accessibleInterface, QStringLiteral("Description")).toString();
}

QString AccessibleTree::text(const AccessibleObject& object) const
{
    const QDBusMessage reply
        = d->call(object, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
    return reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
        ? QString()
        : reply.arguments().constFirst().toString();
}

QString AccessibleTree::roleName(const AccessibleObject& object) const
{
    const QDBusMessage reply = d->call(object, accessibleInterface, QStringLiteral("GetRoleName"));
    return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
}

QList<AccessibleObject> AccessibleTree::children(const AccessibleObject& object) const
{
    const QDBusMessage reply = d->call(object, accessibleInterface, QStringLiteral("GetChildren"));
    QList<AccessibleObject> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd())
        found.append(readAccessibleReference(list));
    list.endArray();
    return found;
}

AccessibleObject AccessibleTree::parent(const AccessibleObject& object) const
{
    const QVariant reference = d->property(object, accessibleInterface, QStringLiteral("Parent"));
    return reference.canConvert<QDBusArgument>() ? readAccessibleReference(reference.value<QDBusArgument>())
                                                 : AccessibleObject();
}

QRect AccessibleTree::extents(const AccessibleObject& object) const
{
    // Coordinate type 0: the screen's.
    const QDBusMessage reply
        = d->call(object, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {0u});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QRect();
    const QDBusArgument box = reply.arguments().constFirst().value<QDBusArgument>();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return QRect(x, y, width, height);
}

QStringList AccessibleTree::states(const AccessibleObject& object) const
{
    // Two words of 32 bits, the state of number n at bit n % 32 of word n / 32.
    const QDBusMessage reply = d->call(object, accessibleInterface, QStringLiteral("GetState"));
    QStringList found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const QDBusArgument words = reply.arguments().constFirst().value<QDBusArgument>();
    QList<uint> bits;
    words.beginArray();
    while (!words.atEnd()) {
        uint word = 0;
        words >> word;
        bits.append(word);
    }
    words.endArray();
    const int known = int(sizeof(accessibleStateNames) / sizeof(accessibleStateNames[0]));
    for (int state = 0; state < known; ++state) {
        if (state / 32 < bits.size() && (bits.at(state / 32) >> (state % 32)) & 1u)
            found.append(QLatin1String(accessibleStateNames[state]));
    }
    return found;
}

bool AccessibleTree::hasState(const AccessibleObject& object, const QString& state) const
{
    return states(object).contains(state);
}

QStringList AccessibleTree::actionNames(const AccessibleObject& object) const
{
    const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
    const int count = d->property(object, actionInterface, QStringLiteral("NActions")).toInt();
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QDBusMessage name = d->call(object, actionInterface, QStringLiteral("GetName"), {i});
        names.append(name.arguments().isEmpty() ? QString() : name.arguments().constFirst().toString());
    }
    return names;
}

bool AccessibleTree::doAction(const AccessibleObject& object, const QString& actionName) const
{
    const int index = actionNames(object).indexOf(actionName);
    if (index < 0)
        return false;
    const QDBusMessage done
        = d->call(object, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index});
    return done.type() == QDBusMessage::ReplyMessage && !done.arguments().isEmpty()
        && done.arguments().constFirst().toBool();
}

QList<AccessibleObject> AccessibleTree::findAll(const AccessibleObject& from, const QString& roleName,
                                                const QString& name) const
{
    QList<AccessibleObject> found;
    QList<AccessibleObject> pending = children(from);
    while (!pending.isEmpty()) {
        const AccessibleObject object = pending.takeFirst();
        const QString role = this->roleName(object);
        if ((roleName.isEmpty() || role == roleName) && (name.isNull() || this->name(object) == name))
            found.append(object);
        if (!accessibleCellHolders.contains(role))
            pending = children(object) + pending;
    }
    return found;
}

int AccessibleTree::rowCount(const AccessibleObject& table) const
{
    return d->property(table, tableInterface, QStringLiteral("NRows")).toInt();
}

int AccessibleTree::columnCount(const AccessibleObject& table) const
{
    return d->property(table, tableInterface, QStringLiteral("NColumns")).toInt();
}

QStringList AccessibleTree::columnHeaders(const AccessibleObject& table) const
{
    QStringList headers;
    for (int column = 0; column < columnCount(table); ++column) {
        const QDBusMessage reply = d->call(table, tableInterface, QStringLiteral("GetColumnHeader"), {column});
        headers.append(reply.arguments().isEmpty()
                           ? QString()
                           : name(readAccessibleReference(reply.arguments().constFirst().value<QDBusArgument>())));
    }
    return headers;
}

AccessibleObject AccessibleTree::cell(const AccessibleObject& table, int row, int column) const
{
    const QDBusMessage reply = d->call(table, tableInterface, QStringLiteral("GetAccessibleAt"), {row, column});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return AccessibleObject();
    return readAccessibleReference(reply.arguments().constFirst().value<QDBusArgument>());
}

QStringList AccessibleTree::rowTexts(const AccessibleObject& table, int row) const
{
    QStringList texts;
    for (int column = 0; column < columnCount(table); ++column)
        texts.append(name(cell(table, row, column)));
    return texts;
}

} // namespace Testing

#include "AccessibleTree.moc"
