/*
 * Asks for one existing file through the Dialogs in force, with their file dialog when they offer
 * one, otherwise as a line of text.
 */
#include "platform/file_dialog.h"

#include "platform/dialogs.h"

namespace platform {

bool ChooseOpenFile(const QString& caption, const QString& directory, const QString& filter, QString& path) {
  Dialogs& dialogs = GetDialogs();
  if (auto* chooser = dynamic_cast<FileChooser*>(&dialogs)) return chooser->OpenFileName(caption, directory, filter, path);
  return dialogs.InputText(caption, filter, path);
}

}  // namespace platform
