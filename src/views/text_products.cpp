/*
 * Keeps the text window's side bar of folders and items by edition and region, maps a folder and
 * item to a product file name, reads product files into memo lines and prints them in pages. A
 * TextBar is set up by Create once, then by Activate or Configure, and changes through
 * SwitchRegion and FolderChanged; each returns a TextProductRequest whose folder and item go
 * through TextProductBaseName and ResolveTextFileName to a file that ReadTextProductFile reads.
 * ListTextProducts replays that path to list what the window offers. The bar's calls share
 * region_, northItems_, onCurrentReports_ and activeFolder_.
 */
#include "views/text_products.h"

#include <QFile>
#include <algorithm>
#include <QFontMetricsF>
#include <QPainter>

#include "base/app_state.h"
#include "base/codepage.h"
#include "base/settings.h"
#include "base/formatting.h"
#include "base/numbers.h"
#include "base/rounding.h"
#include "base/translation.h"
#include "platform/platform.h"
#include "views/report.h"

namespace {

// User string n is looked up as "STR" followed by the number in the window's table, e.g. 20 as
// "STR20".
QString UserString(int n) { return GetUserString(kTextWindowClass, QStringLiteral("STR%1").arg(n)); }

void InsertAt(QList<TextBarItem>& items, int index, const TextBarItem& item) {
  // The index is clamped to 0..size, so inserting at 3 into a list of two items appends.
  items.insert(std::clamp<qsizetype>(index, 0, items.size()), item);
}

void RemoveAt(QList<TextBarItem>& items, int index) {
  // RemoveAt and SetItem ignore indexes outside the list, so a rule written for a fuller list does
  // nothing on a shorter one.
  if (index >= 0 && index < items.size()) items.removeAt(index);
}

void SetItem(QList<TextBarItem>& items, int index, const QString& caption, const QString& description,
             std::optional<int> icon = std::nullopt) {
  if (index < 0 || index >= items.size()) return;
  items[index].caption = caption;
  items[index].description = description;
  if (icon) items[index].icon = *icon;
}

}  // namespace

TextBar::TextBar(TEdition edition) : edition_(edition) {
  // The bar as the window is designed; Configure() translates it.
  folders_ = {
      {QStringLiteral("Aktuelle Meldungen"),
       true,
       {{QStringLiteral("Wetterlage"), QString(), 0},
        {QStringLiteral("Warnungen"), QString(), 9},
        {QStringLiteral("Wettermeldungen"), QString(), 1}}},
      {QStringLiteral("Vorhersagen"),
       true,
       {{QStringLiteral("Mittelfrist Westteil"), QString(), 5},
        {QStringLiteral("Mittelfristvorhersage Ostteil"), QString(), 4}}},
  };
}

QString TextBar::Str(int n) const { return UserString(n); }

TextBarItem TextBar::Item(int captionStr, int descriptionStr, int icon) const {
  return {Str(captionStr), Str(descriptionStr), icon};
}

void TextBar::Create(const QString& regionLetter) {
  region_ = regionLetter;
  // Torven gets a third folder of water level items, each caption used also as its description,
  // all with icon 7.
  if (edition_ == TEdition::Torven) {
    TextBarFolder levels{QStringLiteral("Wasserstand"), true, {}};
    for (const char* name : {"Nordseeküste", "Emsrevier", "Jaderevier", "Weserrevier", "Elberevier", "Nordfriesland",
                             "Ostseeküste"}) {
      const QString caption = QString::fromUtf8(name);
      levels.items << TextBarItem{caption, caption, 7};
    }
    folders_ << levels;
  } else if (edition_ == TEdition::Solwin) {
    // Solwin drops the second forecast item; in the north it appends a fourth report item from
    // STR21 and STR22.
    RemoveAt(folders_[1].items, 1);
    if (regionLetter == u"n") InsertAt(folders_[0].items, 3, Item(21, 22, 8));
  } else if (edition_ == TEdition::Kamber) {
    InsertAt(folders_[0].items, 3, Item(23, 24, 8));
  }
}

TextProductRequest TextBar::Activate(const QString& regionLetter) {
  region_ = regionLetter;
  // The region items are judged missing in the north, so that Configure adds them there.
  northItems_ = regionLetter != u"n";
  return Configure();
}

TextProductRequest TextBar::Configure() {
  QList<TextBarItem>& reports = folders_[0].items;
  QList<TextBarItem>& forecasts = folders_[1].items;
  folders_[0].caption = Str(11);
  SetItem(reports, 0, Str(7), Str(15));
  // Item 1 is captioned here only while reports holds exactly three items; the region branch below
  // captions it otherwise.
  if (reports.size() == 3) SetItem(reports, 1, Str(6), Str(3));

  if (edition_ == TEdition::Delmar) {
    folders_[1].enabled = false;
    // Delmar disables the forecasts folder and drops the third report item; the step at the end of
    // Configure puts a Delmar item back at that index.
    RemoveAt(reports, 2);
  } else {
    folders_[1].caption = Str(12);
  }

  if (edition_ == TEdition::Torven) {
    SetItem(reports, 2, Str(21), Str(22), 8);
    // Torven's forecasts folder starts with the development of the next days; it is set up once.
    if (forecasts.size() == 2) InsertAt(forecasts, 0, Item(4, 1, 3));
    // After the development item inserted at index 0, STR16 and STR17 go to indexes 1 and 2.
    SetItem(forecasts, 1, Str(16), Str(18));
    SetItem(forecasts, 2, Str(17), Str(19));
  } else {
    if (reports.size() == 3) SetItem(reports, 2, Str(13), Str(14));
    if (edition_ == TEdition::Solwin) {
      SetItem(forecasts, 0, Str(8), Str(4), 3);
    } else {
      SetItem(forecasts, 0, Str(16), Str(18));
      SetItem(forecasts, 1, Str(17), Str(19));
    }
  }

  // The region items are added only while northItems_ is false and the flag is then set, so
  // repeated calls in the north do not insert them twice; Osmara gets one more item, STR5 and
  // STR2, at index 3.
  if (region_ == u"n" && !northItems_ && edition_ != TEdition::Torven && edition_ != TEdition::Solwin) {
    InsertAt(forecasts, 2, Item(4, 1, 3));
    if (edition_ == TEdition::Osmara) InsertAt(forecasts, 3, Item(5, 2, 6));
    // Two report items means the south branch removed the third earlier: it is added again and
    // item 1 gets the warnings caption with icon 9.
    if (reports.size() == 2) {
      InsertAt(reports, 2, Item(13, 14, 1));
      SetItem(reports, 1, Str(6), Str(3), 9);
    }
    northItems_ = true;
  } else if (region_ == u"s" && northItems_) {
    if (edition_ != TEdition::Solwin && forecasts.size() > 3) {
      RemoveAt(forecasts, 3);
      RemoveAt(forecasts, 2);
    }
    RemoveAt(reports, 2);
    SetItem(reports, 1, Str(13), Str(14), 1);
    northItems_ = false;
  }

  // Whatever stands at index 2 after the steps above is replaced, so Delmar's third report item is
  // the STR23 and STR24 one after every call.
  if (edition_ == TEdition::Delmar) {
    RemoveAt(reports, 2);
    InsertAt(reports, 2, Item(23, 24, 8));
  }
  return FirstProduct();
}

TextProductRequest TextBar::FirstProduct() {
  // The first product depends on whether the bar was last opened on current reports: folder 0 item
  // 0 (STR7), else folder 1, where Torven opens on the folder's general product (item -1).
  if (onCurrentReports_) {
    activeFolder_ = 0;
    return {0, 0, Str(7), 0};
  }
  activeFolder_ = 1;
  if (edition_ == TEdition::Torven) return {1, -1, Str(1), 5};
  if (edition_ == TEdition::Solwin) return {1, 0, Str(8), 3};
  return {1, 0, Str(16), 5};
}

std::optional<TextProductRequest> TextBar::SwitchRegion(const QString& regionLetter) {
  if (regionLetter == u"n") {
    region_ = QStringLiteral("n");
    if (edition_ != TEdition::Torven) return Configure();
    // Torven in the north shows the open folder's first product without rebuilding; in the south
    // it returns nothing.
    return FirstProduct();
  }
  region_ = QStringLiteral("s");
  if (edition_ != TEdition::Torven) return Configure();
  return std::nullopt;
}

std::optional<TextProductRequest> TextBar::FolderChanged(int folder) {
  // Folder 2 opens on its general notice (item -1) without touching the region; any other folder
  // re-runs SwitchRegion with the current region.
  onCurrentReports_ = folder == 0;
  activeFolder_ = folder;
  if (folder == 2) return TextProductRequest{2, -1, QStringLiteral("Allgemeiner Hinweis"), 7};
  return SwitchRegion(region_);
}

QString TextRegionLetter(const TextNaming& naming) {
  return naming.edition == TEdition::Torven ? QStringLiteral("k") : naming.regionLetter;
}

QString TextSuffixLetter(const TextNaming& naming) {
  // For example Kamber in the south has region letter "s" and suffix "p"; Torven has "k" for both.
  return naming.edition == TEdition::Kamber ? QStringLiteral("p") : TextRegionLetter(naming);
}

QString TextProductBaseName(const TextNaming& naming, int folder, int item) {
  const TEdition e = naming.edition;
  const QString r = TextRegionLetter(naming);
  const QString s = TextSuffixLetter(naming);
  switch (folder) {
    case 0:
      switch (item) {
        case 0: return QStringLiteral("lage");
        // The choice goes by the suffix letter, so Kamber, whose suffix is always "p", always gets
        // "warn".
        case 1: return s == u"s" ? QStringLiteral("meld") : QStringLiteral("warn");
        case 2:
          // Names ending in ".txt" keep their extension when ResolveTextFileName runs.
          if (e == TEdition::Torven || (s == u"s" && (e == TEdition::Solwin || e == TEdition::Vantis)))
            return QStringLiteral("seemet.txt");
          if (e == TEdition::Delmar) return QStringLiteral("ZusatzF.txt");
          return QStringLiteral("meld");
        case 3:
          if (e == TEdition::Solwin) return QStringLiteral("seemet.txt");
          if (e == TEdition::Kamber) return QStringLiteral("zusatz.txt");
          if (e == TEdition::Delmar) return QStringLiteral("zusatzF.txt");
          return {};
        default: return {};
      }
    case 1:
      // Item -1, the general product FirstProduct asks for, gives "mifri1.xxk"; item 0 gives
      // "mifri2.xxk".
      if (e == TEdition::Torven) return QStringLiteral("mifri%1.xxk").arg(item + 2);
      // Solwin's name does not depend on the item: it is built from TwoDigits of the area number
      // with ".xxr".
      if (e == TEdition::Solwin) return QStringLiteral("mifri") + TwoDigits(naming.areaNumber) + QStringLiteral(".xxr");
      switch (item) {
        case 0: return QStringLiteral("mifrin.xx") + s;
        case 1: return QStringLiteral("Mifrio.xx") + s;
        // "Mifri" has no extension and gets ".xx" plus the suffix when resolved.
        case 2: return QStringLiteral("Mifri");
        case 3: return QStringLiteral("Kueste.xx") + r;
        default: return {};
      }
    // Folder 2's general product (item -1) gives "kestrom_wvd0.xxk", item 0 "kestrom_wvd1.xxk".
    case 2: return QStringLiteral("kestrom_wvd%1.xxk").arg(item + 1);
    default: return {};
  }
}

QString ResolveTextFileName(const TextNaming& naming, const QString& dataDir, const QString& baseName) {
  // Product names are short; one whose fourth character from the end is a full stop carries its
  // extension already.
  if (baseName.size() >= 4 && baseName.at(baseName.size() - 4) == u'.') return baseName;
  // For example "lage" in the north with English set tries "lagee.xxn" in dataDir and falls back
  // to "lage.xxn".
  const QString ext = QStringLiteral(".xx") + TextSuffixLetter(naming);
  if (naming.english) {
    const QString english = baseName + QStringLiteral("e") + ext;
    if (!platform::FindFileNoCase(dataDir, english).isEmpty()) return english;
  }
  return baseName + ext;
}

QString TextTitle(const TextNaming& naming, const QString& caption) {
  if (naming.edition == TEdition::Solwin || naming.edition == TEdition::Vantis) return caption;
  const QString r = TextRegionLetter(naming);
  // The prefix is STR9 for the north and for Torven, STR10 otherwise.
  if (r == u"n" || naming.edition == TEdition::Torven) return UserString(9) + u' ' + caption;
  return UserString(10) + u' ' + caption;
}

QString TextNotFoundMessage() { return UserString(20); }

QStringList ReadTextProduct(const QByteArray& bytes) {
  // Empty bytes give the single not-found line rather than an empty list.
  if (bytes.isEmpty()) return {TextNotFoundMessage()};
  QStringList lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    // next points past the '\n'; a last line without one ends at the array's end, and a final '\n'
    // adds no empty line because the loop stops at the size.
    const qsizetype next = end < 0 ? bytes.size() : end + 1;
    if (end < 0) end = bytes.size();
    qsizetype stop = end;
    // Only one '\r' directly before the line end is removed.
    if (stop > start && bytes.at(stop - 1) == '\r') --stop;
    // The umlaut bytes are converted line by line before the line is decoded as Windows-1252.
    QByteArray line = OemToAnsiUmlauts(bytes.mid(start, stop - start));
    // A zero byte would cut the line short in the memo; a damaged file shows it as a blank.
    line.replace('\0', ' ');
    const QString text = Cp1252ToString(line);
    // A longer line is cut into pieces: 10000 characters give lines of 4096, 4096 and 1808.
    if (text.size() <= kMaxTextLineLength) lines << text;
    else
      for (qsizetype from = 0; from < text.size(); from += kMaxTextLineLength) lines << text.mid(from, kMaxTextLineLength);
    start = next;
  }
  return lines;
}

QStringList ReadTextProductFile(const QString& dataDir, const QString& fileName, bool* found) {
  if (found) *found = false;
  const QString path = platform::FindFileNoCase(dataDir, fileName);
  if (path.isEmpty()) return {TextNotFoundMessage()};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {TextNotFoundMessage()};
  // One byte beyond the limit is read to tell a file of exactly kMaxTextBytes from a longer one;
  // only the longer one gets the STR25 line.
  QByteArray bytes = file.read(kMaxTextBytes + 1);
  // An empty file reports found as false and then shows the not-found line from ReadTextProduct.
  if (found) *found = !bytes.isEmpty();
  const bool cut = bytes.size() > kMaxTextBytes;
  if (cut) bytes.truncate(kMaxTextBytes);
  QStringList lines = ReadTextProduct(bytes);
  if (cut) lines << UserString(25);
  return lines;
}

TextNaming CurrentTextNaming(const QString& regionLetter) {
  TextNaming n;
  n.edition = App().Edition;
  n.regionLetter = regionLetter;
  // English is chosen when the Language setting is "44".
  n.english = Config().Language == u"44";
  n.areaNumber = Config().AreaNumber;
  return n;
}

QString TextProductFileName(const TextNaming& naming, const QString& dataDir, int folder, int item) {
  const QString base = TextProductBaseName(naming, folder, item);
  // An item with no base name gives an empty name, with no lookup in dataDir.
  return base.isEmpty() ? QString() : ResolveTextFileName(naming, dataDir, base);
}

QList<TextListingFolder> ListTextProducts(const TextNaming& naming, const QString& dataDir) {
  // A fresh bar is taken through the window's own setup, Create and then Activate, with the same
  // region.
  TextBar bar(naming.edition);
  bar.Create(naming.regionLetter);
  bar.Activate(naming.regionLetter);
  auto entry = [&](int folder, int item, const QString& caption, const QString& description) {
    TextListingEntry e;
    e.caption = caption;
    e.description = description;
    e.title = TextTitle(naming, caption);
    e.file = TextProductFileName(naming, dataDir, folder, item);
    // An entry exists only when it has a file name and that name is found in dataDir ignoring
    // letter case.
    e.exists = !e.file.isEmpty() && !platform::FindFileNoCase(dataDir, e.file).isEmpty();
    return e;
  };
  QList<TextListingFolder> out;
  const QList<TextBarFolder> folders = bar.Folders();
  for (int f = 0; f < folders.size(); ++f) {
    TextListingFolder lf;
    lf.caption = folders[f].caption;
    lf.enabled = folders[f].enabled;
    // Each folder is opened on a copy, so the state FolderChanged sets does not carry into the
    // listing of the next folder.
    TextBar opened = bar;
    if (const std::optional<TextProductRequest> r = opened.FolderChanged(f))
      lf.opens = entry(r->folder, r->item, r->caption, QString());
    for (int i = 0; i < folders[f].items.size(); ++i)
      lf.items << entry(f, i, folders[f].items[i].caption, folders[f].items[i].description);
    out << lf;
  }
  return out;
}

QString TextPrintHeading(const QString& title) { return QStringLiteral("Marvek Nautabt OSMARA / ") + title; }

int DrawTextPages(QPainter& painter, const TextPrintPage& page, const QString& title, const QStringList& lines,
                  const std::function<void()>& newPage) {
  const double u = page.unitsPerMm;
  const double width = page.printableMm.width(), height = page.printableMm.height();
  QFont headerFont(page.fontName);
  // The 4 mm height becomes a pixel size in painter units, at least 1.
  headerFont.setPixelSize(std::max(1, int(Nearest(4 * u))));
  headerFont.setBold(true);
  QFont lineFont = headerFont;
  lineFont.setBold(false);
  const QString heading = TextPrintHeading(title);
  // Text is placed by the top of its cell, as the lines are measured from the page top.
  auto textAt = [&](double xMm, double yMm, const QString& text) {
    // The current font's ascent is added so that yMm is the top of the text, not its baseline.
    painter.drawText(QPointF(xMm * u, yMm * u + QFontMetricsF(painter.font()).ascent()), text);
  };
  int pageNo = 0;
  double y = 0;
  auto header = [&] {
    ++pageNo;
    painter.setFont(headerFont);
    textAt(20, 20, heading);
    textAt(width - 20, 20, QStringLiteral("Seite %1").arg(pageNo));
    const QPen old = painter.pen();
    QPen rule(old);
    rule.setWidthF(0.3 * u);
    painter.setPen(rule);
    painter.drawLine(QPointF(20 * u, 28 * u), QPointF(width * u, 28 * u));
    painter.setPen(old);
    painter.setFont(lineFont);
    // The lines start 5 mm below the rule at 28 mm.
    y = 33;
  };
  header();
  // A line wider than the page goes on in the next rows, word-wrapped (the printer font is a
  // typewriter font; for another font a row holds as many of its widest letters as fit).
  const QFontMetricsF lineMetrics(lineFont, painter.device());
  const double letter = std::max(1.0, lineMetrics.horizontalAdvance(QLatin1Char('M')));
  // Columns are the width less the 20 mm margin over the advance of 'M': 190 mm at 10 units per mm
  // with an 'M' of 25 units gives 1700 / 25 = 68 columns.
  const int columns = std::max(1, int((width - 20) * u / letter));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    for (const QString& row : WrapTextLine(lines.at(i), columns)) {
      // With a height of 277 mm the rows go at 33, 38, ... 263; the next, 268, is beyond 267, so a
      // new page starts, 47 rows a page.
      if (y > height - 10) {
        // newPage runs only before the second and later headers; the first page's header is drawn
        // without it.
        if (newPage) newPage();
        header();
      }
      textAt(20, y, row);
      y += 5;
    }
  }
  // pageNo counts the headers, so an empty list of lines still returns 1.
  return pageNo;
}
