#pragma once
// What the search commands share: the archive opened as the Archive Maintenance window opens
// it, with "--pin N" answering the PIN question of a protected archive (without it the PIN is
// asked on the terminal, or taken as Cancel when there is none), and the ids of rows printed
// one per line on stdout.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "core/forwarding_user_dialogs.h"
#include "maintenance/archive_maintenance.h"

namespace tarnvel::cli {

// "--pin N" taken from arguments, when given.
std::optional<int32_t> TakePin(Arguments& arguments);

// Answers the PIN question with a given PIN; everything else goes to the terminal user. The
// archive commands (list, info, restore, verify, save-selected, delete-items) use it too.
class PinAnsweringUser : public ForwardingUserDialogs {
 public:
  PinAnsweringUser(UserDialogs& inner, std::optional<int32_t> pin)
      : ForwardingUserDialogs(inner), pin_(pin) {}
  std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                     bool masked) override;

 private:
  std::optional<int32_t> pin_;
};

class SearchSession {
 public:
  // Takes "--pin N" from arguments.
  SearchSession(Context& context, Arguments& arguments);
  // Opens the archive; false when it could not be opened (the message is shown).
  bool Open(const std::string& archive);

  ArchiveMaintenance& window() { return window_; }
  UserDialogs& user() { return user_; }

 private:
  PinAnsweringUser user_;
  ArchiveMaintenance window_;
};

void PrintIds(const std::vector<int32_t>& entries);

}  // namespace tarnvel::cli
