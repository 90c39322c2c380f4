// The command line: arguments given by users, scripts and desktop launchers.
#include "FuzzSupport.h"
#include "core/cmdline/CommandLineParser.h"

#include <QtCore/QMetaType>

namespace {

// The option types the program registers, under names an input can reach with few bytes.
CommandLineParser* parser()
{
    static CommandLineParser* const instance = [] {
        auto* parser = CommandLineParser::instance();
        parser->addOption(QStringLiteral("log"), QStringLiteral("Log file"), QMetaType::QString,
                          QStringLiteral("auto"));
        parser->addOption(QStringLiteral("reset"), QStringLiteral("Clear all settings"), QMetaType::Bool);
        parser->addOption(QStringLiteral("n"), QStringLiteral("A number"), QMetaType::Int, 3);
        parser->addOption(QStringLiteral("d"), QStringLiteral("A double"), QMetaType::Double);
        parser->addOption(QStringLiteral("l"), QStringLiteral("A list"), QMetaType::QStringList);
        parser->addOption(QStringLiteral("u"), QStringLiteral("An unsigned number"), QMetaType::UInt);
        parser->addOption(QStringLiteral("b"), QStringLiteral("A flag"), QMetaType::Bool, true);
        return parser;
    }();
    return instance;
}

} // namespace

FUZZ_TARGET(cmdline)(const uint8_t* data, size_t size)
{
    // Arguments are separated by NUL bytes, as the system hands them over.
    Fuzz::Input input(data, size);
    QStringList arguments{QStringLiteral("rizive")};
    while (!input.atEnd())
        arguments << QString::fromLocal8Bit(input.field());
    CommandLineParser* const options = parser();
    options->resetParsedValues();
    if (options->parse(arguments) == CommandLineParser::Result::Error)
        options->errorText();
    for (const QString& name : options->optionNames()) {
        options->isSet(name);
        options->value(name);
    }
    options->positionalArguments();
    return 0;
}
