// The extractor stub "selfex.dat". A self-extracting executable is this program followed by an
// archive; run, it finds the archive right after its own ELF image, asks for the PIN of a
// protected archive and writes every file below the folder the user names (by default the
// current folder), or lists them. Names and messages are printed escaped for the terminal.

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/terminal_text.h"
#include "selfex/elf_image.h"
#include "selfex/embedded_archive.h"
#include "selfex/extract_entry.h"
#include "selfex/extract_path.h"

namespace tarnvel::selfex {
namespace {

// Exit status: 0 for success, 1 when something failed, 2 for a wrong command line.
constexpr int kDone = 0;
constexpr int kFailures = 1;
constexpr int kUsage = 2;

void PrintUsage(const char* program, std::ostream& out) {
  out << "Usage: " << program << " [--list] [--pin N] [FOLDER]\n"
      << "Extracts every file of the archive in this program below FOLDER (default: the\n"
      << "current folder), or lists them with --list. A protected archive asks for its PIN\n"
      << "unless --pin gives it.\n";
}

std::optional<int32_t> ParsePin(const std::string& text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a leading minus but no "+" or spaces. "12a" stops early and a value beyond
  // int32 is out of range; both give nullopt.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Asks on the terminal, without echo. No terminal, an empty answer or end of input is Cancel,
// which is the PIN 0.
int32_t AskPin() {
  // The terminal is opened directly, so the prompt works even when standard input or output is
  // redirected.
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) return 0;
  termios saved{};
  const bool quiet = ::tcgetattr(tty, &saved) == 0;
  if (quiet) {
    termios hidden = saved;
    // Only echo is cleared; line editing stays, so the answer still arrives a line at a time.
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(tty, TCSANOW, &hidden);
  }
  int32_t pin = 0;
  for (;;) {
    const std::string prompt = "Please enter your PIN number: ";
    if (::write(tty, prompt.data(), prompt.size()) < 0) break;
    std::string line;
    char c = 0;
    ssize_t got = 0;
    while ((got = ::read(tty, &c, 1)) == 1 && c != '\n') line += c;
    if (::write(tty, "\n", 1) < 0) break;
    // An empty answer is Cancel and leaves pin at 0.
    if (line.empty()) break;
    if (const auto value = ParsePin(line)) {
      pin = *value;
      break;
    }
    const std::string refusal = "Not A Number\n";
    // A non-number asks again, unless input has ended, so a closed terminal cannot loop forever.
    if (::write(tty, refusal.data(), refusal.size()) < 0 || got != 1) break;
  }
  // The saved settings are restored on every way out of the loop.
  if (quiet) ::tcsetattr(tty, TCSANOW, &saved);
  ::close(tty);
  return pin;
}

int Run(int argc, char** argv) {
  bool list = false;
  std::optional<int32_t> pin;
  std::optional<std::string> folder;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      PrintUsage(argv[0], std::cout);
      return kDone;
    } else if (word == "--list") {
      list = true;
    } else if (word == "--pin" && i + 1 < argc) {
      pin = ParsePin(argv[++i]);
      if (!pin) {
        std::cerr << "Not A Number" << std::endl;
        return kUsage;
      }
    } else if (!folder && (word.rfind("--", 0) != 0 || word.size() == 2)) {
      folder = word;
    } else {
      PrintUsage(argv[0], std::cerr);
      return kUsage;
    }
  }

  // The running program's own file; the archive lies after its ELF image.
  const int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (self < 0 || ::fstat(self, &st) != 0) {
    std::cerr << "This program cannot read its own file." << std::endl;
    return kFailures;
  }
  const auto image_end = ElfImageEnd(self, st.st_size);
  if (!image_end) {
    std::cerr << "This program cannot read its own headers." << std::endl;
    return kFailures;
  }
  auto archive = EmbeddedArchive::Read(self, *image_end, st.st_size);
  if (!archive) {
    std::cerr << EscapedMessage(archive.error().what()) << std::endl;
    return kFailures;
  }
  // For an unprotected archive any given --pin is dropped, so Entries never deciphers paths. A
  // cancelled prompt tries PIN 0.
  if (archive->IsProtected()) {
    if (!pin) pin = AskPin();
    if (!archive->PinOpens(*pin)) {
      std::cerr << "Incorrect Password" << std::endl;
      return kFailures;
    }
  } else {
    pin.reset();
  }
  const auto entries = archive->Entries(pin);
  if (!entries) {
    std::cerr << EscapedMessage(entries.error().what()) << std::endl;
    return kFailures;
  }

  if (list) {
    for (const auto& entry : *entries) {
      std::cout << entry.size << '\t' << EscapedForTerminal(DisplayPath(entry.path)) << '\n';
    }
    std::cout << entries->size() << " file(s)." << std::endl;
    return kDone;
  }

  const std::string base = folder ? *folder : std::string(".");
  std::error_code made;
  // Creation errors are ignored; whether base is a folder afterwards decides.
  std::filesystem::create_directories(base, made);
  if (!std::filesystem::is_directory(base)) {
    std::cerr << "Cannot create directory " << EscapedForTerminal(base) << std::endl;
    return kFailures;
  }
  const std::string prefix = base.back() == '/' ? base : base + "/";
  size_t written = 0;
  size_t failed = 0;
  for (const auto& entry : *entries) {
    // A refused path is still shown, with its leading slashes removed, under the chosen folder.
    const auto relative = RelativeExtractPath(entry.path);
    std::string shown = DisplayPath(entry.path);
    while (!shown.empty() && shown.front() == '/') shown.erase(0, 1);
    const std::string destination = prefix + (relative ? *relative : shown);
    const std::string reason =
        relative ? ExtractEntry(self, entry, base, *relative) : "its path leaves the chosen folder";
    if (reason.empty()) {
      std::cout << EscapedForTerminal(destination) << '\n';
      ++written;
    } else {
      // Flushing stdout first keeps the success and error lines in order on a shared terminal.
      std::cout.flush();
      std::cerr << "File " << EscapedForTerminal(destination) << " not created" << '\n'
                << "  (" << EscapedMessage(reason) << ")" << std::endl;
      ++failed;
    }
  }
  std::cout << written << " file(s) extracted to "
            << EscapedForTerminal(std::filesystem::absolute(base).lexically_normal().string())
            << "." << std::endl;
  if (failed > 0) std::cerr << failed << " file(s) not extracted." << std::endl;
  // One failed file is enough for a failure status, though every other file is still tried.
  return failed == 0 ? kDone : kFailures;
}

}  // namespace
}  // namespace tarnvel::selfex

int main(int argc, char** argv) { return tarnvel::selfex::Run(argc, argv); }
