/*
 * Maps topics and names to help pages and builds each page's text and address. Names are resolved
 * through a fixed list, where the first exact, case-sensitive key match wins. A page is read from
 * the resources for one language folder. Its edition passages are resolved from the innermost
 * outward, and the edition name is filled in. Addresses use the qrc scheme; an empty page or one
 * missing from the resources falls back to the contents page.
 */
#include "app/help_pages.h"

#include <QFile>
#include <QRegularExpression>

#include "base/app_state.h"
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

Language HelpLanguage() {
  // Torven gets German whatever its language setting says.
  if (App().Edition == TEdition::Torven) return Language::German;
  return LanguageOfSetting(Config().Language);
}

QString HelpPageHtml(const QString& page, Language language, TEdition edition) {
  QFile f(":/help/" + HelpLanguageFolder(language) + '/' + page + ".html");
  // An empty page name returns before any file is opened.
  if (page.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
  QString html = QString::fromUtf8(f.readAll());
  // Innermost passages first, so that passages may hold passages.
  static const QRegularExpression block(
      QStringLiteral("<!--(only|not) ([A-Za-z ]+)-->((?:(?!<!--(?:only|not) ).)*?)<!--end-->"),
      QRegularExpression::DotMatchesEverythingOption);
  const QString name = QString::fromLatin1(InfoOf(edition).name);
  QString out = html;
  for (bool again = true; again;) {
    again = false;
    QString next;
    qsizetype at = 0;
    for (auto it = block.globalMatch(out); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      next += out.mid(at, m.capturedStart() - at);
      // The edition names in a marker are separated by spaces and compared with the edition's name
      // without regard to case.
      const bool named = m.captured(2).split(' ', Qt::SkipEmptyParts).contains(name, Qt::CaseInsensitive);
      // The body is kept when the edition is named in an "only" passage, or not named in a "not"
      // passage; otherwise the whole passage, markers included, is dropped.
      if (named == (m.captured(1) == QLatin1String("only"))) next += m.captured(3);
      at = m.capturedEnd();
      // Each match removes its markers, so the passes stop once a pass finds no more passages.
      again = true;
    }
    next += out.mid(at);
    out = next;
  }
  out.replace(QLatin1String("%EDITION%"), name);
  return out;
}

QString HelpPageHtml(const QUrl& url, TEdition edition) {
  if (url.scheme() != QLatin1String("qrc")) return {};
  const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);  // help, de, karte.html
  if (parts.size() != 3 || parts[0] != QLatin1String("help") || !parts[2].endsWith(QLatin1String(".html")))
    return {};
  const Language language = parts[1] == QLatin1String("de") ? Language::German : Language::English;
  // Any folder other than "de" is read as English and must then be "en", so "fr", for example, is
  // rejected.
  if (HelpLanguageFolder(language) != parts[1]) return {};
  return HelpPageHtml(parts[2].chopped(5), language, edition);
}

QUrl HelpPageUrl(const QString& topic, Language language) {
  const QString folder = QStringLiteral("/help/") + HelpLanguageFolder(language) + '/';
  const qsizetype hash = topic.indexOf('#');
  const QString page = hash < 0 ? topic : topic.left(hash);
  const QString anchor = hash < 0 ? QString() : topic.mid(hash + 1);
  QUrl url;
  url.setScheme(QStringLiteral("qrc"));
  // Falling back to the contents page also drops the anchor.
  if (page.isEmpty() || !QFile::exists(':' + folder + page + ".html")) {
    url.setPath(folder + QString::fromLatin1(kHelpContents) + ".html");
    return url;
  }
  url.setPath(folder + page + ".html");
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}
