#pragma once
// One desktop program per user and state folder. The first start takes a lock and listens on a
// local socket; a later start for the same folder hands its command-line words to it and ends,
// so two windows never hold one settings file in memory each. Lock and socket are named from
// the user id and the state folder's real path and lie in the user's runtime folder: starts
// with different --program-folder values are separate programs, each with its own settings.
//
// Errors: a program that holds the lock but takes no words within a few seconds is reported on
// stderr with the folder and the reason, and the later start ends with status 1. A runtime
// folder where no lock can be made leaves the start to run on its own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>

namespace tarnvel {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  using Receiver = std::function<void(const std::vector<std::string>& words)>;

  explicit SingleInstance(const std::string& state_folder);
  ~SingleInstance() override;

  // Nothing when this start is the program for its folder; otherwise the exit status of this
  // start after handing words to the program that runs (0) or failing to (1).
  std::optional<int> ClaimOrHandOver(const std::vector<std::string>& words);

  // Words handed over by later starts, in order; those that came before a receiver was set
  // are given to it now.
  void SetReceiver(Receiver receiver);

  // The socket's path: the same for every spelling of one folder, different for two folders.
  static QString SocketPathFor(const std::string& state_folder);

 private:
  bool HandOver(const std::vector<std::string>& words, std::string& failure) const;
  void Accept();
  void Deliver(const std::vector<std::string>& words);

  std::string state_folder_;
  QString socket_path_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
  Receiver receiver_;
  std::vector<std::vector<std::string>> waiting_;
};

}  // namespace tarnvel
