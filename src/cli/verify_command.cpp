// tarnvel-cli verify ARCHIVE [--threads N]: expands every entry (on N threads) and reports
// each whose stream is damaged or whose length differs from its catalogue size.

#include <iostream>

#include "cli/search_session.h"
#include "cli/threads_option.h"
#include "maintenance/archive_maintenance.h"
#include "maintenance/archive_verifier.h"
#include "platform/file_system.h"

namespace tarnvel::cli {

namespace {

int Verify(Context& context, Arguments& arguments) {
  PinAnsweringUser user(context.user, TakePin(arguments));
  const int threads = TakeThreads(arguments);
  const auto words = arguments.Positional(1);
  ArchiveMaintenance window(user, context.progress);
  if (!window.OpenArchive(AbsolutePath(words[0]))) return kExitFailures;
  const auto problems = ArchiveVerifier(window.catalogue(), context.progress, threads).Run();
  for (const auto& problem : problems) user.Show(MessageKind::kError, problem.text);
  const int32_t count = window.catalogue().EntryCount();
  std::cout << count << " entries checked, " << problems.size() << " with problems" << std::endl;
  return problems.empty() ? kExitDone : kExitFailures;
}

const RegisterCommand kVerify({"verify", "ARCHIVE [--threads N] [--pin N]",
                               "expand every entry and report damaged or mis-sized ones", Verify});

}  // namespace

}  // namespace tarnvel::cli
