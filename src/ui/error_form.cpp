/*
 * Builds the Error Log window, whose read-only memo holds the lines; Lines reads them back block
 * by block, and both Save and Print work from that copy. Saving writes to the path plus ".~sav",
 * syncs and closes that file, then moves it over the chosen name, and it deletes the working file
 * on any failure. Printing draws each line at the left edge in a 10-point fixed font and starts a
 * new page when the next line would pass the bottom.
 */
#include "ui/error_form.h"

#include <cerrno>

#include <QFontDatabase>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>

#include "core/user_dialogs.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/qt_text.h"

namespace tarnvel {

TErrorForm::TErrorForm(UserDialogs& user, QWidget* parent) : QMainWindow(parent), user_(user) {
  setObjectName("TErrorForm");
  setWindowTitle("Error Log");
  resize(640, 420);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setCentralWidget(Memo1);

  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("File1");
  Save1 = file->addAction("&Save", this, &TErrorForm::Save1Click);
  Save1->setObjectName("Save1");
  Print1 = file->addAction("&Print", this, &TErrorForm::Print1Click);
  Print1->setObjectName("Print1");
  file->addSeparator();
  Exit1 = file->addAction("E&xit", this, &TErrorForm::Exit1Click);
  Exit1->setObjectName("Exit1");
}

void TErrorForm::SetLines(const std::vector<std::string>& lines) {
  Memo1->clear();
  Memo1->setPlainText(ToQt(lines).join('\n'));
}

std::vector<std::string> TErrorForm::Lines() const {
  std::vector<std::string> lines;
  const QTextDocument* document = Memo1->document();
  // A QTextDocument always holds at least one block, so without this check an empty memo would
  // read back as one empty line.
  if (document->isEmpty()) return lines;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    lines.push_back(FromQt(block.text()));
  }
  return lines;
}

void SaveLinesAsText(const std::vector<std::string>& lines, const std::string& path) {
  // Written under a working name first, so a failed write never leaves half a file where a
  // good one was.
  const std::string working = path + ".~sav";
  try {
    FileStream out(working, FileStream::Mode::kCreate);
    std::string text;
    for (const auto& line : lines) {
      text += line;
      text += "\r\n";
    }
    size_t written = 0;
    while (written < text.size()) {
      // Write takes an int32_t count, so the text goes in pieces of at most 1 MiB (1 << 20 bytes);
      // a 2.5 MiB log, for example, takes three writes.
      const auto piece = static_cast<int32_t>(std::min<size_t>(text.size() - written, 1 << 20));
      written += static_cast<size_t>(out.Write(text.data() + written, piece));
    }
    // Sync and Close come before the move, so the chosen name only ever gets the finished file.
    out.Sync();
    out.Close();
  } catch (...) {
    DeleteFile(working);
    throw;
  }
  // When the move fails, the file already at path stays as it was, the working copy is removed,
  // and the error carries errno as the move left it.
  if (!MoveFile(working, path)) {
    DeleteFile(working);
    throw FileError("Cannot write " + path, path, errno);
  }
}

void TErrorForm::Save1Click() {
  FileQuestion question;
  question.mode = FileQuestion::Mode::kSave;
  question.title = "Save Error Log";
  question.filter = "Text File (*.txt)|*.txt";
  question.default_extension = ".txt";
  const auto chosen = user_.ChooseFile(question);
  if (!chosen) return;
  std::string path = *chosen;
  // A name typed without an extension gets ".txt", so "log" becomes "log.txt".
  if (ExtensionPart(path).empty()) path += ".txt";
  try {
    SaveLinesAsText(Lines(), path);
  } catch (const std::exception& error) {
    user_.Error(error.what());
  }
}

bool TErrorForm::PrintOn(QPrinter& printer) {
  const std::vector<std::string> lines = Lines();
  // An empty memo counts as printed and starts no print job.
  if (lines.empty()) return true;
  QPainter painter;
  bool printed = painter.begin(&printer);
  if (printed) {
    painter.setFont(QFont(QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), 10));
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect page = painter.viewport();
    const int line_height = metrics.lineSpacing();
    // y is the baseline of the line about to be drawn, so the first line sits one ascent below the
    // top of the page.
    int y = metrics.ascent();
    for (const auto& line : lines) {
      // When a line's descent would cross the bottom of the page, a new page starts and y goes
      // back to the first baseline; a failed newPage stops the printing and reports the error.
      if (y + metrics.descent() > page.height()) {
        if (!printer.newPage()) {
          printed = false;
          break;
        }
        y = metrics.ascent();
      }
      painter.drawText(0, y, ToQt(line));
      y += line_height;
    }
  }
  // The job is ended whatever happened.
  if (painter.isActive() && !painter.end()) printed = false;
  if (!printed) user_.Error("Error Printing text.");
  return printed;
}

void TErrorForm::Print1Click() {
  const QPrinterInfo default_printer = QPrinterInfo::defaultPrinter();
  // A null QPrinterInfo means there is no default printer, so no job is started.
  if (default_printer.isNull()) {
    user_.Error("No printer is set up on this computer, so the error log cannot be printed. "
                "Use File, Save to keep it as a text file.");
    return;
  }
  QPrinter printer(default_printer, QPrinter::HighResolution);
  printer.setDocName("Tarn Vel! Backup - Error Log");
  PrintOn(printer);
}

}  // namespace tarnvel
