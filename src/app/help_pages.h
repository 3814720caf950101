#pragma once
// The program's own help: HTML pages embedded in the resources, one file per topic and language,
// ":/help/de/<topic>.html" and ":/help/en/<topic>.html", with the style sheet ":/help/help.css".
// The editions' help files (".chm", see PrepareHelpFile) keep their names, but that format cannot
// be shown here, so the viewer always shows these pages. A topic is a page name, optionally with
// an anchor inside it ("karte#zoom"); "inhalt" is the contents page.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <utility>

#include "base/edition.h"
#include "base/translation.h"

// The contents page, shown for an empty or unknown topic.
inline constexpr const char* kHelpContents = "inhalt";

// Every page of the help, the contents page first.
const QStringList& HelpTopics();

// Window class names and control object names, each with the topic that explains it. F1 and the
// help buttons walk from the control in use up through its parents and take the first name found.
const QList<std::pair<QString, QString>>& HelpTopicsByName();
// The topic for one class or object name; empty when the name has no page of its own.
QString HelpTopicForName(const QString& name);

// "de" or "en": the folder of the pages in that language.
QString HelpLanguageFolder(Language language);
// The language the pages are shown in: the setting "Language" ("49" German, else English).
// Torven has its one German help for either language.
Language HelpLanguage();

// A page as the help window shows it in `edition`: the program is called by the edition's name
// ("%EDITION%" in the page), and passages written for some editions only are kept or dropped:
//   <!--only Torven Delmar--> ... <!--end-->   kept in the editions named,
//   <!--not Torven--> ... <!--end-->           kept in all others;
// a passage may hold further passages.
// Empty when the page does not exist.
QString HelpPageHtml(const QString& page, Language language, TEdition edition);
// The same for a page's own address ("qrc:/help/de/karte.html"); empty for other addresses.
QString HelpPageHtml(const QUrl& url, TEdition edition);

// The address of a topic's page ("qrc:/help/en/karte.html#zoom"); an empty topic or one whose
// page does not exist gives the contents page.
QUrl HelpPageUrl(const QString& topic, Language language);
