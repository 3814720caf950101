#include "app/help_pages.h"

#include <QFile>

#include "base/settings.h"

const QStringList& HelpTopics() {
  static const QStringList topics = {
      QString::fromLatin1(kHelpContents), "hauptmenue", "karte", "zeitsteuerung", "stationsdaten",
      "streckenplanung", "meteogramm", "punkttext", "texte", "bilder", "download", "einstellungen",
      "faehren"};
  return topics;
}

const QList<std::pair<QString, QString>>& HelpTopicsByName() {
  // The walk from a control meets the control's name before its window's, so a control listed
  // here wins over the page of the window it sits in.
  static const QList<std::pair<QString, QString>> names = {
      {"TMainform", "hauptmenue"},
      {"TFKarte", "karte"},
      {"OvcLtimes", "zeitsteuerung"},
      {"Memwerte", "stationsdaten"},
      {"OVCSList", "stationsdaten"},
      {"LbStation", "streckenplanung"},
      {"LBStrecke", "streckenplanung#speichern"},
      {"ATDEdit", "streckenplanung#abfahrt"},
      {"TRoutenform", "streckenplanung#stationen"},
      {"TFSrSSMoon", "karte#sonne"},
      {"TFMeteogr", "meteogramm"},
      {"Tfrmpkttxt", "punkttext"},
      {"TFtexte", "texte"},
      {"TFPics", "bilder"},
      {"TFmailer", "download"},
      {"TIFtpDfue", "download#uebertragung"},
      {"TFEinstel", "einstellungen"},
      {"TFerries", "faehren"},
      {"Tpreview", "faehren#reisevorhersage"},
  };
  return names;
}

QString HelpTopicForName(const QString& name) {
  for (const auto& [key, topic] : HelpTopicsByName())
    if (key == name) return topic;
  return {};
}

QString HelpLanguageFolder(Language language) {
  return language == Language::German ? QStringLiteral("de") : QStringLiteral("en");
}

Language HelpLanguage() { return LanguageOfSetting(Config().Language); }

QUrl HelpPageUrl(const QString& topic, Language language) {
  const QString folder = QStringLiteral("/help/") + HelpLanguageFolder(language) + '/';
  const qsizetype hash = topic.indexOf('#');
  const QString page = hash < 0 ? topic : topic.left(hash);
  const QString anchor = hash < 0 ? QString() : topic.mid(hash + 1);
  QUrl url;
  url.setScheme(QStringLiteral("qrc"));
  if (page.isEmpty() || !QFile::exists(':' + folder + page + ".html")) {
    url.setPath(folder + QString::fromLatin1(kHelpContents) + ".html");
    return url;
  }
  url.setPath(folder + page + ".html");
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}
