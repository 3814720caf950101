#pragma once
// The file dialog for one existing file, asked through the Dialogs in force: the windows' own
// Dialogs also offer the file dialog (FileChooser); any other (the recording one of tests and the
// command-line tool) is asked for the path as a line of text, the filter as its prompt.
#include <QString>

namespace platform {

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Opens in `directory`, or at `path` when it names a file; `filter` as "PEM (*.pem);;* (*)".
  // False when the user cancels; else `path` is the file chosen.
  virtual bool OpenFileName(const QString& caption, const QString& directory, const QString& filter,
                            QString& path) = 0;
};

bool ChooseOpenFile(const QString& caption, const QString& directory, const QString& filter, QString& path);

}  // namespace platform
