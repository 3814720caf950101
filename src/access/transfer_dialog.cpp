/*
 * Builds the modal transfer dialog and binds it to a TransferSession that does the work. The
 * dialog forwards menu actions to the session and redraws itself from the session's public fields
 * whenever changed is emitted. It has two modes: the normal transfer, started by a queued Activate
 * on first show, and an entry-choice mode in which only the phonebook menu and Close are usable.
 * finished closes it as accepted for result 1 and rejected otherwise. Dial entries are edited in a
 * small form built per call.
 */
#include "access/transfer_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "base/translation.h"
#include "base/translation_ui.h"
#include "platform/screen_image.h"

namespace {

// Below 1 MB, sizes round up to whole KB: 1 byte gives 1 KB and 1025 bytes give 2 KB. From 1048576
// bytes on, the size is shown in MB with one decimal, so 1572864 gives 1.5 MB.
QString SizeText(qint64 bytes) {
  if (bytes >= 1024 * 1024) return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + " MB";
  return QString::number((bytes + 1023) / 1024) + " KB";
}

// Seconds are rounded up and then split into minutes and two-digit seconds: 61.2 gives 62, shown
// as 1:02. Minutes are not carried into hours.
QString TimeText(double seconds) {
  const qint64 s = qint64(std::ceil(seconds));
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

void ShowEncryption(QLabel* label, bool encrypted) {
  label->setPixmap(platform::PadlockIcon(!encrypted).pixmap(QSize(16, 16), label->devicePixelRatioF()));
  // The tooltip and accessible name carry the state as text, so it is not given by the icon alone.
  // show() is needed because the label starts hidden.
  label->setToolTip(EncryptionText(encrypted));
  label->setAccessibleName(EncryptionText(encrypted));
  label->show();
}

TIFtpDfue::TIFtpDfue(const QStringList& requestList, const QString& packageFileName, TransferOptions options,
                     QWidget* parent)
    : QDialog(parent) {
  setObjectName("TIFtpDfue");
  setModal(true);
  resize(320, 297);
  // The dialog owns the session; the connections below use its raw pointer, which is valid for the
  // dialog's lifetime.
  session_ = std::make_unique<TransferSession>(requestList, packageFileName, std::move(options));
  auto* layout = new QVBoxLayout(this);
  menu_ = new QMenuBar(this);
  layout->setMenuBar(menu_);
  call1_ = menu_->addMenu(QString());
  call1_->setObjectName("Call1");
  QAction* waehlen = call1_->addAction(QString());
  waehlen->setObjectName("Waehlen");
  QAction* hangup1 = call1_->addAction(QString());
  hangup1->setObjectName("Hangup1");
  ftp1_ = menu_->addMenu(QString());
  ftp1_->setObjectName("FTP1");
  ftpLogin_ = ftp1_->addAction(QString());
  ftpLogin_->setObjectName("FTPLogin");
  download1_ = ftp1_->addAction(QString());
  download1_->setObjectName("Download1");
  QAction* logout = ftp1_->addAction(QString());
  logout->setObjectName("FTPLoggOut");
  abbrechen1_ = menu_->addAction(QString());
  abbrechen1_->setObjectName("Abbrechen1");
  phonebook_ = menu_->addMenu(QString());
  phonebook_->setObjectName("DFEintrag1");
  // Phonebook and Close start disabled. SetEntryChoiceMode enables them, and showEvent, reject and
  // Refresh read the phonebook's enabled state as the entry-choice flag.
  phonebook_->setEnabled(false);
  QAction* newEntry = phonebook_->addAction(QString());
  newEntry->setObjectName("NeuerEintrag1");
  QAction* editEntry = phonebook_->addAction(QString());
  editEntry->setObjectName("Eintragbearbeiten1");
  QAction* deleteEntry = phonebook_->addAction(QString());
  deleteEntry->setObjectName("Eintraglschen1");
  close_ = menu_->addAction(QString());
  close_->setObjectName("Beenden1");
  close_->setEnabled(false);

  label4_ = new QLabel(this);
  label4_->setObjectName("Label4");
  entrySelect_ = new QComboBox(this);
  entrySelect_->setObjectName("Entryselect");
  entrySelect_->setEditable(true);
  // Typed text is sent to the session but never added to the list, which Refresh rebuilds from the
  // session's entries.
  entrySelect_->setInsertPolicy(QComboBox::NoInsert);
  label1_ = new QLabel(this);
  label1_->setObjectName("Label1");
  label2_ = new QLabel(this);
  label2_->setObjectName("Label2");
  // They show names from the settings and the server: never read as markup.
  label1_->setTextFormat(Qt::PlainText);
  label2_->setTextFormat(Qt::PlainText);
  label2_->setWordWrap(true);
  meter_ = new QProgressBar(this);
  meter_->setObjectName("OvcMeter1");
  meter_->setRange(0, 100);
  meter_->setValue(0);
  meter_->setTextVisible(true);
  animate_ = new QLabel(this);
  animate_->setObjectName("Animate1");
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar1");
  statusBar_->setSizeGripEnabled(false);
  // Whether the login went encrypted, once the server has said so.
  padlock_ = new QLabel(statusBar_);
  padlock_->setObjectName("TlsPadlock");
  padlock_->hide();
  statusBar_->addPermanentWidget(padlock_);
  for (QWidget* w : std::initializer_list<QWidget*>{label4_, entrySelect_, label1_, label2_, meter_, animate_})
    layout->addWidget(w);
  layout->addStretch(1);
  layout->addWidget(statusBar_);
  InstallTranslation(this, "TIFtpDfue");

  TransferSession* s = session_.get();
  connect(ftpLogin_, &QAction::triggered, s, &TransferSession::FtpLogin);
  connect(download1_, &QAction::triggered, s, &TransferSession::Download);
  connect(logout, &QAction::triggered, s, &TransferSession::Logout);
  connect(abbrechen1_, &QAction::triggered, s, &TransferSession::Cancel);
  // Close ends the dialog with the session's last result code rather than Accepted or Rejected.
  connect(close_, &QAction::triggered, this, [this] { done(result_); });
  connect(waehlen, &QAction::triggered, s, &TransferSession::DialUp);
  connect(hangup1, &QAction::triggered, s, &TransferSession::Hangup1Click);
  connect(newEntry, &QAction::triggered, this, &TIFtpDfue::neuerEintrag1Click);
  connect(editEntry, &QAction::triggered, this, &TIFtpDfue::Eintragbearbeiten1Click);
  connect(deleteEntry, &QAction::triggered, this, &TIFtpDfue::Eintraglschen1Click);
  // Also while the user types: the entry named is the one in the settings.
  connect(entrySelect_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    // refreshing_ is set while Refresh writes the list and text itself, so those changes are not
    // sent back as user choices.
    if (!refreshing_) session_->EntryselectChange(text);
  });
  connect(s, &TransferSession::changed, this, &TIFtpDfue::Refresh);
  connect(s, &TransferSession::encryptionKnown, this, [this](bool encrypted) { ShowEncryption(padlock_, encrypted); });
  connect(s, &TransferSession::finished, this, [this](int result) {
    result_ = result;
    done(result == 1 ? QDialog::Accepted : QDialog::Rejected);
  });
}

TIFtpDfue::~TIFtpDfue() = default;

QString TIFtpDfue::StatusText() const { return statusBar_->currentMessage(); }

void TIFtpDfue::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent runs on every show; activated_ limits the setup to the first one.
  if (activated_) return;
  activated_ = true;
  const TransferOptions& o = session_->Options();
  label4_->setVisible(o.connectionKind == 1);
  entrySelect_->setVisible(o.connectionKind == 1);
  // Entry-choice mode must be set before the first show. In that mode no transfer is activated,
  // and the call, FTP and cancel menus stay off.
  if (phonebook_->isEnabled()) {
    // Entry-choice mode: the phonebook only.
    session_->ActivateEntryChoice();
    call1_->setEnabled(false);
    ftp1_->setEnabled(false);
    abbrechen1_->setEnabled(false);
    return;
  }
  // In automatic mode the call and FTP menus are disabled, so no step can be started by hand.
  call1_->setEnabled(!o.automatic);
  ftp1_->setEnabled(!o.automatic);
  // Let the window appear before the first question or connection.
  QMetaObject::invokeMethod(session_.get(), &TransferSession::Activate, Qt::QueuedConnection);
}

void TIFtpDfue::reject() {
  // After finished, closing the window ends the dialog plainly and keeps the result_ already set.
  if (session_->finishedEmitted) {
    QDialog::reject();
    return;
  }
  // Entry-choice mode, or a dial-up dialog whose cancel has hung up a line that never came up:
  // the window's close ends it with the cancel result.
  if (phonebook_->isEnabled() || (session_->Options().connectionKind == 1 && session_->cancelRequested)) {
    result_ = 2;
    QDialog::reject();
    return;
  }
  // Otherwise the close only asks the session to cancel. The dialog stays open until the session
  // emits finished.
  session_->Cancel();
}

void TIFtpDfue::Refresh() {
  const TransferSession& s = *session_;
  label1_->setText(s.label1);
  label2_->setText(s.label2);
  // Clamped to the bar's range of 0..100.
  meter_->setValue(qBound(0, s.meter, 100));
  abbrechen1_->setEnabled(!phonebook_->isEnabled());
  if (s.Options().connectionKind == 1) {
    refreshing_ = true;
    QStringList items;
    for (int i = 0; i < entrySelect_->count(); ++i) items << entrySelect_->itemText(i);
    // Rebuilt only when the session's entries differ, so an unchanged list is not cleared on every
    // refresh.
    if (items != s.entries) {
      entrySelect_->clear();
      entrySelect_->addItems(s.entries);
    }
    if (entrySelect_->currentText() != s.entryText) entrySelect_->setEditText(s.entryText);
    refreshing_ = false;
  }
  // One operation at a time: a second retrieve would write into the first one's file.
  ftpLogin_->setEnabled(!s.Busy());
  download1_->setEnabled(!s.Busy());
  statusBar_->showMessage(s.status);
  // 524288 of 2097152 bytes at 102400 B/s shows "512 KB / 2.0 MB   100 KB/s", followed by the time
  // left when one is known and animation is on. With no bytes yet, the line is cleared.
  if (s.bytes > 0) {
    QString text = SizeText(s.bytes);
    if (s.ExpectedSize > 0) text += " / " + SizeText(s.ExpectedSize);
    if (s.bytesPerSecond > 0) text += "   " + SizeText(qint64(s.bytesPerSecond)) + "/s";
    if (s.secondsLeft >= 0 && s.animation) text += "   " + TimeText(s.secondsLeft);
    animate_->setText(text);
  } else {
    animate_->clear();
  }
}

void TIFtpDfue::SetEntryChoiceMode(bool on) {
  // Enabling the phonebook is what marks entry-choice mode; the progress label and meter are
  // hidden in it.
  phonebook_->setEnabled(on);
  close_->setEnabled(on);
  label1_->setVisible(!on);
  meter_->setVisible(!on);
}

// A single form function held in a static and returned by reference, so a caller can assign
// another in its place. Each call builds a modal form; Cancel returns false and leaves the
// arguments unchanged, while OK overwrites them with the trimmed fields.
std::function<bool(QWidget*, bool, QString&, platform::DialEntry&)>& TIFtpDfue::EntryForm() {
  static std::function<bool(QWidget*, bool, QString&, platform::DialEntry&)> f =
      [](QWidget* parent, bool isNew, QString& name, platform::DialEntry& entry) {
        auto str = [](const char* key) { return GetUserString("TIFtpDfue", QString::fromLatin1(key)); };
        QDialog form(parent);
        form.setObjectName("DialEntryForm");
        form.setWindowTitle(str(isNew ? "ENTRYNEW" : "ENTRYEDIT"));
        auto* layout = new QFormLayout(&form);
        auto* nameEdit = new QLineEdit(name, &form);
        nameEdit->setObjectName("EntryName");
        // The name is editable only for a new entry.
        nameEdit->setEnabled(isNew);
        auto* phone = new QLineEdit(entry.phoneNumber, &form);
        phone->setObjectName("EntryPhone");
        auto* user = new QLineEdit(entry.userName, &form);
        user->setObjectName("EntryUser");
        auto* device = new QLineEdit(entry.device, &form);
        device->setObjectName("EntryDevice");
        device->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
        layout->addRow(str("ENTRYNAME"), nameEdit);
        layout->addRow(str("ENTRYPHONE"), phone);
        layout->addRow(str("ENTRYUSER"), user);
        layout->addRow(str("ENTRYDEVICE"), device);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
        layout->addRow(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
        if (form.exec() != QDialog::Accepted) return false;
        name = nameEdit->text().trimmed();
        entry.phoneNumber = phone->text().trimmed();
        entry.userName = user->text().trimmed();
        entry.device = device->text().trimmed();
        return true;
      };
  return f;
}

void TIFtpDfue::neuerEintrag1Click() {
  QString name;
  platform::DialEntry entry;
  // The session gets the new entry only when the form was confirmed.
  if (EntryForm()(this, true, name, entry)) session_->NewEntry(name, entry);
}

void TIFtpDfue::Eintragbearbeiten1Click() {
  platform::DialUp* dialer = session_->Dialer();
  // With no dialer there is no current entry to edit.
  if (!dialer) return;
  QString name = dialer->params.entryName;
  platform::DialEntry entry;
  // A non-zero code from ReadEntry is shown as a message, and the form is not opened.
  if (const int rc = dialer->ReadEntry(name, entry)) {
    ShowTranslatedMessage(DialUpErrorText(rc), platform::MsgType::Plain, platform::mbOK);
    return;
  }
  // Only the entry is passed on; the name field was read-only here.
  if (EntryForm()(this, false, name, entry)) session_->EditEntry(entry);
}

// Deletion opens no form and is left to the session.
void TIFtpDfue::Eintraglschen1Click() { session_->DeleteEntry(); }
