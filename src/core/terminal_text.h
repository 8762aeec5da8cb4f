#pragma once
// Text bound for a terminal, made harmless. Names come from archives and file systems, and a
// hostile one can hold ESC, BEL or other control characters that would rewrite the user's
// screen; the command line and the extractor print every such character as "\xHH" instead.
// The window shows names in widgets, which interpret nothing, and does not use this.
//
// The escaping can be read back without doubt: every "\x" followed by two lowercase hex
// digits in the result is an escape. A backslash that starts such a sequence in the text
// itself is therefore written "\x5c"; any other backslash (as in "C:\Data\x.txt") stays as it
// is, so ordinary Windows paths read as they always did. Pure functions; none fails.

#include <string>
#include <string_view>

namespace tarnvel {

// Escapes, byte by byte as "\xHH": the control bytes 0x00-0x1F (tab and line breaks
// included) and 0x7F, the C1 control characters U+0080-U+009F (both bytes of their UTF-8
// form), and every byte that is not part of valid UTF-8. The result is valid UTF-8.
std::string EscapedForTerminal(std::string_view text);

// The same for a message of several lines: its line breaks ("\n" and "\r\n") stay.
std::string EscapedMessage(std::string_view text);

// The same for a line of a run's error log. The log is the run's own display text: a name that
// holds a line break is already shown there with the break as "\x0d" or "\x0a" (the window
// shows the log too), so those two escapes pass as they are instead of being escaped again.
std::string EscapedLogLine(std::string_view text);

}  // namespace tarnvel
