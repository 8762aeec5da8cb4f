#pragma once
// TForm2, "Select Restore Folder": the " Location  " group chooses "Original" (each file goes
// back where it came from) or "Elsewhere" (below the folder of the folder list DL1, on the
// drive of DC1); DirLabel says which. Created once; it keeps its choices between restores.
// "Create New Folder" makes a folder inside DL1's folder; its failures are messages.

#include <optional>
#include <string>

#include <QDialog>

#include "ui/dialog_start_folder.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tarnvel {

class DriveChooser;
class FolderTree;
class UserDialogs;

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(UserDialogs& user, QWidget* parent = nullptr);

  // Where the folder list starts at the first asking (later it stays where the user left it).
  void SetStartFolder(StartFolderSource start_folder) { start_folder_ = std::move(start_folder); }
  // Runs the dialog modally. nullopt for Cancel (or Esc, or the frame); "" for "Original";
  // the folder of DL1 for "Elsewhere".
  std::optional<std::string> AskRestoreFolder();

  // The folder DL1 shows.
  QString folder() const { return folder_; }
  void SetFolder(const QString& folder);
  bool elsewhere() const;

  // Handlers.
  void RG1Click();
  void SpeedButton8Click();
  void ApplyBtnClick();

  QRadioButton* original_button() const { return original_; }
  QRadioButton* elsewhere_button() const { return elsewhere_; }
  QLabel* dir_label() const { return DirLabel; }
  FolderTree* folder_list() const { return DL1; }
  DriveChooser* drive_list() const { return DC1; }
  QToolButton* new_folder_button() const { return SpeedButton8; }
  QPushButton* apply_button() const { return apply_; }
  QPushButton* cancel_button() const { return cancel_; }

 private:
  void ShowFolder();

  UserDialogs& user_;
  StartFolderSource start_folder_;
  bool asked_ = false;
  QString folder_;
  QRadioButton* original_;
  QRadioButton* elsewhere_;
  QButtonGroup* RG1;
  FolderTree* DL1;
  DriveChooser* DC1;
  QLabel* DirLabel;
  QToolButton* SpeedButton8;
  QPushButton* apply_;
  QPushButton* cancel_;
};

}  // namespace tarnvel
