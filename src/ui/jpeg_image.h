#pragma once
// JPEG pictures for the windows (the splash picture), decoded with libjpeg into a QImage.
// A damaged or unreadable picture gives a null image, never a crash: libjpeg's fatal errors
// are turned into a return instead of its default exit().

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tarnvel {

QImage DecodeJpeg(const QByteArray& bytes);

// Reads a file or a Qt resource (":/...") and decodes it.
QImage LoadJpeg(const QString& path);

}  // namespace tarnvel
