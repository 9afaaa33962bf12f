/*
 * Recognises the registration switches and the bus's embedding argument, and joins arguments into
 * one text. For a switch, each argument is walked through its leading prefix characters; after
 * each of them the name table is tried, and a name counts only if its token ends there. The first
 * hit in argument order wins and later arguments are not looked at.
 */
#include "shell/command_line.h"

#include "shell/plugin_ids.h"

#include <array>

namespace shell {
namespace {

struct SwitchName {
    QLatin1String name;
    ServerSwitch value;
};

// Compared in this order; each must end where the token ends.
const std::array<SwitchName, 4> kSwitches{{
    {QLatin1String("UnregServer"), ServerSwitch::UnregServer},
    {QLatin1String("RegServer"), ServerSwitch::RegServer},
    {QLatin1String("UnregServerPerUser"), ServerSwitch::UnregServerPerUser},
    {QLatin1String("RegServerPerUser"), ServerSwitch::RegServerPerUser},
}};

bool EndsToken(const QString& text, int at)
{
    // The size test must come first: at() may not be called with an index equal to the size.
    return at == text.size() || text.at(at) == QLatin1Char(' ') || text.at(at) == QLatin1Char('\t');
}

ServerSwitch MatchAt(const QString& text, int tokenStart)
{
    for (const SwitchName& s : kSwitches) {
        if (QStringView(text).mid(tokenStart).startsWith(s.name, Qt::CaseInsensitive) &&
            EndsToken(text, tokenStart + s.name.size()))
            return s.value;
    }
    return ServerSwitch::None;
}

bool IsPrefix(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/');
}

// A switch follows the prefixes that begin the argument: a path such as "notes/regserver" is none.
ServerSwitch FindInArgument(const QString& argument)
{
    // For "--RegServer" the try at index 1 sees "-RegServer" and fails; the second dash leads to
    // the match at index 2.
    for (int i = 0; i < argument.size() && IsPrefix(argument.at(i)); ++i) {
        if (const ServerSwitch found = MatchAt(argument, i + 1); found != ServerSwitch::None) return found;
    }
    return ServerSwitch::None;
}

}  // namespace

ServerSwitch FindServerSwitch(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (const ServerSwitch found = FindInArgument(argument); found != ServerSwitch::None) return found;
    }
    return ServerSwitch::None;
}

bool StartedByBus(const QStringList& arguments)
{
    // Only a whole argument counts, in any letter case.
    return arguments.contains(kEmbeddingArgument, Qt::CaseInsensitive);
}

QString JoinCommandText(const QStringList& arguments)
{
    return arguments.join(QLatin1Char('|'));
}

}  // namespace shell
