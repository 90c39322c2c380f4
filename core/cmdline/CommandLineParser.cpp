#include "core/cmdline/CommandLineParser.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QMutex>

namespace {

bool isFlag(int type)
{
    return type == QMetaType::Bool;
}

bool isList(int type)
{
    return type == QMetaType::QStringList;
}

QString typeDescription(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("a whole number");
    case QMetaType::Double:
        return QStringLiteral("a number");
    default:
        return QStringLiteral("a %1").arg(QLatin1String(QMetaType::typeName(type)));
    }
}

} // namespace

struct CommandLineParser::CommandLineParserPrivate
{
    struct Option
    {
        QString name;
        QString help;
        int type;
        QVariant defaultValue;
    };

    mutable QMutex lock;
    QList<Option> options;
    QHash<QString, QVariant> given;
    QStringList positional;
    QString error;
    QString help;

    const Option* find(const QString& name) const
    {
        for (const Option& option : options) {
            if (option.name == name)
                return &option;
        }
        return nullptr;
    }
};

CommandLineParser* CommandLineParser::instance()
{
    static CommandLineParser parser;
    return &parser;
}

CommandLineParser::CommandLineParser()
    : d(new CommandLineParserPrivate)
{}

CommandLineParser::~CommandLineParser() = default;

bool CommandLineParser::addOption(const QString& name, const QString& help, int type, const QVariant& defaultValue)
{
    QMutexLocker locker(&d->lock);
    if (d->find(name)) {
        qCWarning(Core::lcCmdline) << "CommandLineParser::addOption: duplicate add of option named:" << name;
        return false;
    }
    d->options.append({name, help, type, defaultValue});
    return true;
}

bool CommandLineParser::hasOption(const QString& name) const
{
    QMutexLocker locker(&d->lock);
    return d->find(name) != nullptr;
}

QStringList CommandLineParser::optionNames() const
{
    QMutexLocker locker(&d->lock);
    QStringList names;
    for (const auto& option : qAsConst(d->options))
        names.append(option.name);
    return names;
}

CommandLineParser::Result CommandLineParser::parse(const QStringList& arguments)
{
    QMutexLocker locker(&d->lock);
    d->given.clear();
    d->positional.clear();
    d->error.clear();

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::applicationName());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    for (const auto& option : qAsConst(d->options)) {
        QString help = option.help;
        if (!isFlag(option.type) && option.defaultValue.isValid() && !option.defaultValue.toString().isEmpty())
            help += QStringLiteral(" (default: %1)").arg(option.defaultValue.toString());
        QCommandLineOption qtOption(option.name, help);
        if (!isFlag(option.type))
            qtOption.setValueName(isList(option.type) ? QStringLiteral("value...") : QStringLiteral("value"));
        parser.addOption(qtOption);
    }
    d->help = parser.helpText();

    if (!parser.parse(arguments)) {
        d->error = parser.errorText();
        return Result::Error;
    }
    if (parser.isSet(helpOption))
        return Result::Help;
    if (parser.isSet(versionOption))
        return Result::Version;

    for (const auto& option : qAsConst(d->options)) {
        if (!parser.isSet(option.name))
            continue;
        if (isFlag(option.type)) {
            d->given.insert(option.name, true);
            continue;
        }
        if (isList(option.type)) {
            d->given.insert(option.name, parser.values(option.name));
            continue;
        }
        QVariant value(parser.value(option.name));
        if (option.type != QMetaType::QString && !value.convert(option.type)) {
            d->error = QStringLiteral("Invalid value for option '%1': '%2' is not %3.")
                           .arg(option.name, parser.value(option.name), typeDescription(option.type));
            d->given.clear();
            return Result::Error;
        }
        d->given.insert(option.name, value);
    }
    d->positional = parser.positionalArguments();
    return Result::Ok;
}

QString CommandLineParser::errorText() const
{
    QMutexLocker locker(&d->lock);
    return d->error;
}

QString CommandLineParser::helpText() const
{
    QMutexLocker locker(&d->lock);
    return d->help;
}

bool CommandLineParser::isSet(const QString& name) const
{
    QMutexLocker locker(&d->lock);
    return d->given.contains(name);
}

QVariant CommandLineParser::value(const QString& name, const QVariant& defaultValue) const
{
    QMutexLocker locker(&d->lock);
    const auto given = d->given.constFind(name);
    if (given != d->given.constEnd())
        return *given;
    const auto* option = d->find(name);
    if (option && !option->defaultValue.isNull())
        return option->defaultValue;
    return defaultValue;
}

QStringList CommandLineParser::positionalArguments() const
{
    QMutexLocker locker(&d->lock);
    return d->positional;
}

void CommandLineParser::resetParsedValues()
{
    QMutexLocker locker(&d->lock);
    d->given.clear();
    d->positional.clear();
    d->error.clear();
}
