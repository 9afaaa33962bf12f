/*
 * Checks how the program's arguments are searched for a registration switch and how they are
 * joined into one text. The search is driven by a table in which each row becomes a test of its
 * own. The rows hold the rule that a run of dashes or slashes must open the argument and that the
 * switch name must reach to its end, a blank or a tab, so that file paths are not taken for
 * switches.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

using shell::ServerSwitch;

namespace {

struct SwitchCase {
    const char* name;
    QStringList arguments;
    ServerSwitch expected;
};

// GoogleTest finds this overload when it prints a parameter; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* out)
{
    *out << c.name;
}

class ServerSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ServerSwitchTest, FindsTheSwitchOrNone)
{
    EXPECT_EQ(shell::FindServerSwitch(GetParam().arguments), GetParam().expected);
}

// Upper and lower case count as equal. "-RegServerPerUser" begins with "RegServer" too, so a match
// on the beginning alone would give the wrong switch. In "/home/user/notes/regserver" the leading
// slash passes as a prefix, but "home" follows it, so the result is None.
const SwitchCase kSwitchCases[] = {
    {"DashMixedCase", {"-RegServer"}, ServerSwitch::RegServer},
    {"SlashLowerCase", {"/regserver"}, ServerSwitch::RegServer},
    {"UpperCase", {"-REGSERVER"}, ServerSwitch::RegServer},
    {"Unregister", {"/UnregServer"}, ServerSwitch::UnregServer},
    {"PerUserIsNotPlainRegister", {"-RegServerPerUser"}, ServerSwitch::RegServerPerUser},
    {"UnregisterPerUser", {"-unregserverperuser"}, ServerSwitch::UnregServerPerUser},
    {"SwitchThatContinuesIsNone", {"-RegServerX"}, ServerSwitch::None},
    {"NoPrefixIsNone", {"RegServer"}, ServerSwitch::None},
    {"DoubledPrefix", {"--RegServer"}, ServerSwitch::RegServer},
    {"MixedPrefixRun", {"/-RegServer"}, ServerSwitch::RegServer},
    {"EndsAtBlank", {"-RegServer y"}, ServerSwitch::RegServer},
    {"PrefixInsideAnArgumentIsNone", {"x -RegServer y"}, ServerSwitch::None},
    {"EndsAtTab", {"-RegServer\tmore"}, ServerSwitch::RegServer},
    {"NoArguments", {}, ServerSwitch::None},
    {"PathArgument", {"/home/user/Pictures/photo.jpg"}, ServerSwitch::None},
    {"PathEndingInRegServer", {"/home/user/notes/regserver"}, ServerSwitch::None},
    {"PathEndingInUnregServer", {"notes/UnregServer"}, ServerSwitch::None},
    {"PathEndingInRegServerPerUser", {"../RegServerPerUser"}, ServerSwitch::None},
    {"PathEndingInUnregServerPerUser", {"a-b/unregserverperuser"}, ServerSwitch::None},
    {"BusStartArgument", {"-Embedding"}, ServerSwitch::None},
    {"AfterOtherArguments", {"/CaptureVideo", "/RegServer"}, ServerSwitch::RegServer},
};

// The names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ServerSwitchTest, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bar stands only between arguments, and an argument with a blank in it gets no quotes.
TEST(CommandText, JoinsArgumentsWithBars)
{
    EXPECT_EQ(shell::JoinCommandText({}), QString());
    EXPECT_EQ(shell::JoinCommandText({"/CaptureVideo"}), "/CaptureVideo");
    EXPECT_EQ(shell::JoinCommandText({"/CaptureVideo", "two words", "b"}), "/CaptureVideo|two words|b");
}

}  // namespace
