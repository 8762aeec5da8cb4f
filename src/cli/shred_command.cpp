// tarnvel-cli shred [--secure] [--yes] FILE...: deletes archives and their ".aio"/".SSZ"
// companions after overwriting them with zeros (nine passes with --secure), asking first as
// the deletion panel does.

#include "cli/command.h"
#include "maintenance/shredder.h"

namespace tarnvel::cli {

namespace {

int Shred(Context& context, Arguments& arguments) {
  const bool secure = arguments.TakeFlag("--secure");
  const auto files = arguments.Positional();
  if (files.empty()) throw UsageError("name at least one file");
  ShredJob job(context.user, context.progress);
  return job.Run("", files, secure) == ShredOutcome::kAllDeleted ? kExitDone : kExitFailures;
}

const RegisterCommand kShred({"shred", "[--secure] [--yes] FILE...",
                              "overwrite with zeros (9 passes with --secure) and delete archives "
                              "with their .aio/.SSZ companions",
                              Shred});

}  // namespace

}  // namespace tarnvel::cli
