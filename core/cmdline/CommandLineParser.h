#pragma once

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

// The process-wide command line. Each subsystem registers the options it reads, usually at static
// initialisation; the program parses once at start-up. Options are written "-name value",
// "--name value" or "--name=value"; a bool option is a flag ("--nogl"); a string-list option may be
// given several times.
class CommandLineParser
{
public:
    enum class Result { Ok, Help, Version, Error };

    static CommandLineParser* instance();
    ~CommandLineParser();

    // Registers an option with a value type (a QMetaType id), its help text and its default. A second
    // registration of a name keeps the first and warns.
    bool addOption(const QString& name, const QString& help, int type, const QVariant& defaultValue = QVariant());
    bool hasOption(const QString& name) const;
    QStringList optionNames() const;

    // Parses the arguments (the program's name first). On Error, errorText() says why.
    Result parse(const QStringList& arguments);
    QString errorText() const;
    QString helpText() const;

    // True when the option was given on the command line.
    bool isSet(const QString& name) const;
    // The value given on the command line, else the registered default, else the caller's default.
    QVariant value(const QString& name, const QVariant& defaultValue = QVariant()) const;
    QStringList positionalArguments() const;

    // Forgets the parsed values (tests parse several command lines).
    void resetParsedValues();

private:
    CommandLineParser();

    struct CommandLineParserPrivate;
    std::unique_ptr<CommandLineParserPrivate> d;
};
