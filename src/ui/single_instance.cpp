#include "ui/single_instance.h"

#include <unistd.h>

#include <iostream>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include "ui/qt_text.h"

namespace tarnvel {

namespace {

// A hand-over is the words in UTF-8, each ended by a NUL, after their length as four bytes
// (big-endian); the program answers with one byte once it has them all. The length is
// checked before anything is read: a command line is never near this size.
constexpr quint32 kMaxMessageBytes = 64 * 1024;
constexpr char kTaken = '\x06';
constexpr int kAnswerMilliseconds = 5000;

QByteArray Frame(const std::vector<std::string>& words) {
  QByteArray body;
  for (const auto& word : words) {
    body.append(word.data(), static_cast<qsizetype>(word.size()));
    body.append('\0');
  }
  QByteArray frame(4, '\0');
  const auto length = static_cast<quint32>(body.size());
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
  return frame + body;
}

std::vector<std::string> Words(const QByteArray& body) {
  std::vector<std::string> words;
  qsizetype start = 0;
  for (qsizetype i = 0; i < body.size(); ++i) {
    if (body[i] != '\0') continue;
    words.emplace_back(body.constData() + start, static_cast<size_t>(i - start));
    start = i + 1;
  }
  return words;
}

// The length a frame declares in its first four bytes.
quint32 DeclaredLength(const QByteArray& received) {
  quint32 length = 0;
  for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<quint8>(received[i]);
  return length;
}

}  // namespace

QString SingleInstance::SocketPathFor(const std::string& state_folder) {
  const QFileInfo info(ToQt(state_folder));
  const QString real =
      info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
  const QByteArray digest =
      QCryptographicHash::hash(real.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  return runtime + "/tarnvel-" + QString::number(::getuid()) + "-" + QString::fromLatin1(digest);
}

SingleInstance::SingleInstance(const std::string& state_folder)
    : state_folder_(state_folder), socket_path_(SocketPathFor(state_folder)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

SingleInstance::~SingleInstance() { server_.close(); }

std::optional<int> SingleInstance::ClaimOrHandOver(const std::vector<std::string>& words) {
  lock_ = std::make_unique<QLockFile>(socket_path_ + ".lock");
  // The lock lasts as long as its program, however long that runs; a lock whose program has
  // died is taken over.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    // A socket left by a program that died would refuse the name.
    QLocalServer::removeServer(socket_path_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socket_path_)) {
      std::cerr << "Cannot listen on " << FromQt(socket_path_) << " for later starts: "
                << FromQt(server_.errorString()) << "\n";
    }
    return std::nullopt;
  }
  if (lock_->error() != QLockFile::LockFailedError) {
    std::cerr << "Cannot make the lock file " << FromQt(socket_path_ + ".lock")
              << "; this start runs on its own.\n";
    return std::nullopt;
  }
  std::string failure;
  if (HandOver(words, failure)) return 0;
  std::cerr << "Tarn Vel! Backup is already running for the program folder " << state_folder_
            << " but did not answer: " << failure << "\n";
  return 1;
}

bool SingleInstance::HandOver(const std::vector<std::string>& words, std::string& failure) const {
  // The running program may still be starting: it takes the lock before it listens.
  QLocalSocket socket;
  const QDeadlineTimer deadline(kAnswerMilliseconds);
  for (;;) {
    socket.connectToServer(socket_path_);
    if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
    if (deadline.hasExpired()) {
      failure = FromQt(socket.errorString());
      return false;
    }
    QThread::msleep(100);
  }
  socket.write(Frame(words));
  if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())) ||
      !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
    failure = FromQt(socket.errorString());
    return false;
  }
  if (socket.read(1) != QByteArray(1, kTaken)) {
    failure = "it gave an unexpected answer";
    return false;
  }
  return true;
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
      received->append(socket->readAll());
      if (received->size() < 4) return;
      const quint32 length = DeclaredLength(*received);
      if (length > kMaxMessageBytes) {
        socket->abort();
        return;
      }
      if (received->size() < 4 + static_cast<qsizetype>(length)) return;
      const QByteArray body = received->mid(4, length);
      socket->write(QByteArray(1, kTaken));
      socket->flush();
      socket->disconnectFromServer();
      Deliver(Words(body));
    });
  }
}

void SingleInstance::Deliver(const std::vector<std::string>& words) {
  if (receiver_) {
    receiver_(words);
  } else {
    waiting_.push_back(words);
  }
}

void SingleInstance::SetReceiver(Receiver receiver) {
  receiver_ = std::move(receiver);
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (const auto& words : waiting) receiver_(words);
}

}  // namespace tarnvel
