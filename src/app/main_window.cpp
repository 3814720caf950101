#include "app/main_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/translation.h"
#include "app/translation_ui.h"
#include "platform/platform.h"

TMainform::TMainform(QWidget* parent) : QWidget(parent) {
  setObjectName("TMainform");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  EinBild = new QLabel(this);
  EinBild->setObjectName("EinBild");
  EinBild->setAlignment(Qt::AlignCenter);
  layout->addWidget(EinBild);
  Label15 = new QLabel(this);
  Label15->setObjectName("Label15");
  Label15->setAlignment(Qt::AlignCenter);
  layout->addWidget(Label15);
  for (int n = 1; n <= 13; ++n) {
    auto* l = new QLabel(this);
    l->setObjectName(QString("MMlabel%1").arg(n));
    l->setAlignment(Qt::AlignCenter);
    QFont f("Arial");
    f.setBold(true);
    f.setItalic(n >= 6);
    f.setPointSize(n <= 5 ? 15 : 8);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    menuLabels_ << l;
    layout->addWidget(l);
  }
  menuLabels_[8]->hide();  // "Info vom Sysop" is never shown
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName("SpeedButton1");
  layout->addWidget(SpeedButton1, 0, Qt::AlignLeft);
  Aversion = new QLabel(this);
  Aversion->setObjectName("Aversion");
  layout->addWidget(Aversion, 0, Qt::AlignRight);

  // 1. Version label.
  Aversion->setText(VersionText(QString::fromLatin1(OSMARA_VERSION)));
  if (App().StartedWithParameters) menuLabels_[11]->setEnabled(false);
  // 2. Edition table: help files, title, picture, caption.
  PrepareHelpFile();
  const EditionInfo& info = InfoOf(App().Edition);
  QApplication::setApplicationName(QString::fromUtf8(info.title));
  const QString picture = platform::FindFileNoCase(App().ProgramDir, QString::fromLatin1(info.picture));
  if (!picture.isEmpty()) EinBild->setPixmap(QPixmap(picture));
  setWindowTitle(MainCaption(App().Edition, Aversion->text()));
  // 3. Window size: the screen, at most 1024 x 768.
  QSize size(1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) size = size.boundedTo(s->availableSize());
  resize(size);
  // 4. Language.
  InstallTranslation(this, "TMainform");
  SetActiveLanguage(LanguageOfSetting(Config().Language));
  App().ScreenScale = width() / 640.0;
  App().SymbolScale = 0.55 * App().ScreenScale;
}
