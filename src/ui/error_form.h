#pragma once
// TErrorForm, "Error Log": lists the files a backup run left out, and saves the list as a
// text file or prints it on the default printer, one printer line per line. Saving goes
// through UserDialogs (the save dialog asks before replacing a file) and writes the file in
// full before it takes the chosen name; a printing failure shows "Error Printing text.".

#include <string>
#include <vector>

#include <QMainWindow>

class QAction;
class QPlainTextEdit;
class QPrinter;

namespace tarnvel {

class UserDialogs;

class TErrorForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TErrorForm(UserDialogs& user, QWidget* parent = nullptr);

  void SetLines(const std::vector<std::string>& lines);
  std::vector<std::string> Lines() const;

  void Save1Click();
  void Print1Click();
  void Exit1Click() { close(); }

  // Prints the memo on printer; false (after "Error Printing text.") when printing failed.
  // An empty memo prints nothing.
  bool PrintOn(QPrinter& printer);

  QPlainTextEdit* Memo1;
  QAction* Save1;
  QAction* Print1;
  QAction* Exit1;

 private:
  UserDialogs& user_;
};

// The memo's lines written as text, each followed by CR LF, replacing path only once the
// whole text is on disk. Throws FileError naming the path.
void SaveLinesAsText(const std::vector<std::string>& lines, const std::string& path);

}  // namespace tarnvel
