#include "core/terminal_text.h"

#include <gtest/gtest.h>

namespace tarnvel {
namespace {

struct EscapeCase {
  const char* name;
  std::string text;
  std::string for_terminal;
  std::string as_message;
};

// Failure messages name the case: its text is exactly what must not reach a terminal raw.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class TerminalText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalText, ControlCharactersBecomeHexEscapes) {
  EXPECT_EQ(EscapedForTerminal(GetParam().text), GetParam().for_terminal);
  EXPECT_EQ(EscapedMessage(GetParam().text), GetParam().as_message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalText,
    ::testing::Values(
        EscapeCase{"PlainUtf8", "plain caf\xC3\xA9 \xE2\x82\xAC.txt",
                   "plain caf\xC3\xA9 \xE2\x82\xAC.txt", "plain caf\xC3\xA9 \xE2\x82\xAC.txt"},
        EscapeCase{"TitleSequence", "\x1b]0;owned\x07name", "\\x1b]0;owned\\x07name",
                   "\\x1b]0;owned\\x07name"},
        EscapeCase{"TabDeleteAndC0", "a\tb\x7f\x01", "a\\x09b\\x7f\\x01", "a\\x09b\\x7f\\x01"},
        // Line breaks of a message stay; a lone carriage return could overwrite its line.
        EscapeCase{"LineBreaks", "one\r\ntwo\nthree\rfour", "one\\x0d\\x0atwo\\x0athree\\x0dfour",
                   "one\r\ntwo\nthree\\x0dfour"},
        // C1 controls (U+009B is a one-character escape sequence) and bytes that are not UTF-8.
        EscapeCase{"C1ControlsAndBrokenUtf8", "\xC2\x9B" "2J \xC2\xA0 \x9B \xC3",
                   "\\xc2\\x9b2J \xC2\xA0 \\x9b \\xc3", "\\xc2\\x9b2J \xC2\xA0 \\x9b \\xc3"},
        // Only a backslash that would read as an escape is itself escaped.
        EscapeCase{"BackslashBeforeX", "C:\\x.txt\\xAB\\x1b.txt\\", "C:\\x.txt\\xAB\\x5cx1b.txt\\",
                   "C:\\x.txt\\xAB\\x5cx1b.txt\\"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run's log line keeps the break escapes the run made, and escapes what it did not.
TEST(TerminalText, ALogLineKeepsTheRunsOwnBreakEscapes) {
  EXPECT_EQ(EscapedLogLine("Not backing up /s/Icon\\x0d... name holds a line break"),
            "Not backing up /s/Icon\\x0d... name holds a line break");
  EXPECT_EQ(EscapedLogLine("Failed to backup /s/a\\x0a\x1b\\x1b\nreason"),
            "Failed to backup /s/a\\x0a\\x1b\\x5cx1b\nreason");
}

}  // namespace
}  // namespace tarnvel
