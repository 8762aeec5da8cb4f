/*
 * Decodes JPEG bytes with libjpeg into an RGB888 QImage. libjpeg's handler that exits on fatal
 * errors is replaced by a longjmp back into DecodeJpeg, so any fatal decoder error returns a null
 * image. Pictures with a zero or very large size, or with anything other than three colour
 * components, are refused before any pixels are allocated. LoadJpeg reads a whole file through
 * QFile and hands the bytes to DecodeJpeg.
 */
#include "ui/jpeg_image.h"

#include <csetjmp>
#include <cstdio>

#include <QFile>

#include <jpeglib.h>

namespace tarnvel {

namespace {

// base must be the first member: libjpeg keeps a pointer to base, and LeaveOnError casts that
// pointer back to the whole struct to reach jump.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void LeaveOnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  // Never returns to libjpeg: control resumes at the setjmp in DecodeJpeg, which then sees 1.
  std::longjmp(manager->jump, 1);
}

// Warnings and trace messages are dropped instead of printed.
void IgnoreMessage(j_common_ptr) {}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = LeaveOnError;
  errors.base.output_message = IgnoreMessage;
  // Declared before setjmp so the jump leaves it in a defined state.
  QImage image;
  // setjmp returns 0 on the way in and 1 when LeaveOnError jumps back; that second path frees the
  // decoder's memory and returns a null image.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Asks for RGB output, so each row has three bytes per pixel to match Format_RGB888.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The picture's size comes from the file: refuse anything far beyond a window picture
  // before allocating for it.
  if (info.output_width == 0 || info.output_height == 0 || info.output_width > 8192 ||
      info.output_height > 8192 || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                 QImage::Format_RGB888);
  while (info.output_scanline < info.output_height) {
    // Each scanline is written straight into the image's row; scanLine accounts for any padding at
    // the end of a QImage row.
    JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

QImage LoadJpeg(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives a null image, just like undecodable bytes.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return DecodeJpeg(file.readAll());
}

}  // namespace tarnvel
