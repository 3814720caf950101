#include "access/transfer_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "base/translation_ui.h"
#include "platform/screen_image.h"

namespace {

QString SizeText(qint64 bytes) {
  if (bytes >= 1024 * 1024) return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + " MB";
  return QString::number((bytes + 1023) / 1024) + " KB";
}

QString TimeText(double seconds) {
  const qint64 s = qint64(std::ceil(seconds));
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

void ShowEncryption(QLabel* label, bool encrypted) {
  label->setPixmap(platform::PadlockIcon(!encrypted).pixmap(QSize(16, 16), label->devicePixelRatioF()));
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
  session_ = std::make_unique<TransferSession>(requestList, packageFileName, std::move(options));
  auto* layout = new QVBoxLayout(this);
  menu_ = new QMenuBar(this);
  layout->setMenuBar(menu_);
  call1_ = menu_->addMenu(QString());
  call1_->setObjectName("Call1");
  // Dial-up comes with its own connection; until then its commands have nothing to do.
  call1_->addAction(QString())->setObjectName("Waehlen");
  call1_->addAction(QString())->setObjectName("Hangup1");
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
  QMenu* phonebook = menu_->addMenu(QString());
  phonebook->setObjectName("DFEintrag1");
  phonebook->setEnabled(false);
  for (const char* name : {"NeuerEintrag1", "Eintragbearbeiten1", "Eintraglschen1"})
    phonebook->addAction(QString())->setObjectName(name);
  QAction* close = menu_->addAction(QString());
  close->setObjectName("Beenden1");
  close->setEnabled(false);

  label4_ = new QLabel(this);
  label4_->setObjectName("Label4");
  entrySelect_ = new QComboBox(this);
  entrySelect_->setObjectName("Entryselect");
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
  connect(close, &QAction::triggered, this, [this] { done(result_); });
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
  if (activated_) return;
  activated_ = true;
  const TransferOptions& o = session_->Options();
  label4_->setVisible(o.connectionKind == 1);
  entrySelect_->setVisible(o.connectionKind == 1);
  call1_->setEnabled(!o.automatic);
  ftp1_->setEnabled(!o.automatic);
  // Let the window appear before the first question or connection.
  QMetaObject::invokeMethod(session_.get(), &TransferSession::Activate, Qt::QueuedConnection);
}

void TIFtpDfue::reject() {
  if (session_->finishedEmitted) {
    QDialog::reject();
    return;
  }
  session_->Cancel();
}

void TIFtpDfue::Refresh() {
  const TransferSession& s = *session_;
  label1_->setText(s.label1);
  label2_->setText(s.label2);
  meter_->setValue(qBound(0, s.meter, 100));
  abbrechen1_->setEnabled(true);
  // One operation at a time: a second retrieve would write into the first one's file.
  ftpLogin_->setEnabled(!s.Busy());
  download1_->setEnabled(!s.Busy());
  statusBar_->showMessage(s.status);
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
