// tarnvel-cli run-scheduler: the schedule trigger without a window. Checks the schedule every
// 30 seconds and runs due backups (with the upload a row asks for) until SIGINT or SIGTERM;
// a stop during a run cancels it as "Cancel Backup?" answered Yes would.

#include <sys/select.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>

#include "backup/backup_session.h"
#include "cli/command.h"
#include "cli/interrupt_answering_user.h"

namespace tarnvel::cli {

namespace {

std::atomic<bool> stop_requested{false};
Progress* stop_progress = nullptr;

void OnStopSignal(int) {
  stop_requested.store(true);
  if (stop_progress != nullptr) stop_progress->RequestCancel();
}

// Waits up to milliseconds with SIGINT and SIGTERM let through only while waiting, so a stop
// that arrives just before the wait is not missed.
void WaitForTickOrStop(int64_t milliseconds, const sigset_t& waiting_mask) {
  if (milliseconds <= 0) return;
  timespec timeout{static_cast<time_t>(milliseconds / 1000),
                   static_cast<long>((milliseconds % 1000) * 1000000)};
  ::pselect(0, nullptr, nullptr, nullptr, &timeout, &waiting_mask);
}

int Run(Context& context, Arguments& arguments) {
  arguments.Positional(0);
  InterruptAnsweringUser user(context.user, [] { return stop_requested.load(); });
  JobStateObserver no_window;
  // The settings are shared with the window and other commands: what they store is taken
  // over at each tick and before each save, and a run's save keeps their edits.
  BackupSession session(context.program_folder, user, context.progress, no_window,
                        Environment::Real());
  session.Load();
  const BackupJob& job = session.job();

  stop_progress = &context.progress;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  sigset_t stop_signals, running_mask;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &stop_signals, &running_mask);
  sigset_t waiting_mask = running_mask;
  sigdelset(&waiting_mask, SIGINT);
  sigdelset(&waiting_mask, SIGTERM);

  using Clock = std::chrono::steady_clock;
  auto next_tick = Clock::now();
  while (!stop_requested.load()) {
    session.TakeStoredChanges();  // a damaged file is reported; the settings in use stay
    // A stop during the run reaches it as Cancel.
    ::sigprocmask(SIG_SETMASK, &waiting_mask, nullptr);
    try {
      const std::string archive_before = job.archive_path();
      if (session.Tick() == ScheduleTrigger::TickOutcome::kFired &&
          job.archive_path() != archive_before && !job.archive_path().empty()) {
        std::cout << job.archive_path() << std::endl;
      }
    } catch (const std::exception& error) {
      user.Error(error.what());  // the general error display; the scheduler goes on
    }
    ::sigprocmask(SIG_BLOCK, &stop_signals, nullptr);

    next_tick += std::chrono::milliseconds(kScheduleTickMilliseconds);
    const auto now = Clock::now();
    if (next_tick < now) next_tick = now;  // a long run: the next tick comes at once
    while (!stop_requested.load() && Clock::now() < next_tick) {
      WaitForTickOrStop(std::chrono::duration_cast<std::chrono::milliseconds>(
                            next_tick - Clock::now()).count(),
                        waiting_mask);
    }
  }
  ::sigprocmask(SIG_SETMASK, &running_mask, nullptr);
  stop_progress = nullptr;
  return kExitDone;
}

const RegisterCommand kRegistration({
    "run-scheduler",
    "[--yes]",
    "run due schedule rows every 30 s until stopped (SIGINT or SIGTERM); --yes answers the "
    "upload question",
    Run,
});

}  // namespace

}  // namespace tarnvel::cli
