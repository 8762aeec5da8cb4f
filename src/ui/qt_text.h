#pragma once
// Conversions between the core's std::string texts (UTF-8 bytes) and QString.

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace tarnvel {

inline QString ToQt(const std::string& text) { return QString::fromUtf8(text); }
inline std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

inline QStringList ToQt(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const auto& text : texts) list.append(ToQt(text));
  return list;
}

}  // namespace tarnvel
