// Saving, listing and deleting the map's routes in the route table, with the questions the user
// is asked on the way.
#include <QFile>
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/route_store.h"
#include "chart/station_plots.h"
#include "ferries/route_db.h"
#include "platform/dialogs.h"
#include "support/test_env.h"

namespace {

// Records the text each input box proposes; an answer "=" takes the proposal.
class ProposalDialogs : public platform::RecordingDialogs {
 public:
  // Copies the incoming text before the base call, which may overwrite value, so that an answer of
  // "=" can put it back; the proposal is recorded even when the box is cancelled, and false is
  // passed on unchanged.
  bool InputText(const QString& caption, const QString& prompt, QString& value) override {
    proposals << value;
    const QString proposed = value;
    if (!RecordingDialogs::InputText(caption, prompt, value)) return false;
    if (value == "=") value = proposed;
    return true;
  }
  // One entry per input box opened, in order: From, To, the route name, then one more for each
  // name box that follows a "No", so index 3 holds the first proposal after a "No".
  QStringList proposals;
};

// Every test starts from reset global state with a three-point route and a configured route name,
// and runs with the recording dialogs installed for the fixture's lifetime.
class RouteSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    ResetConfig();
    ResetRoute();
    ResetPlotState();
    Plots().Selection = {0};  // a station along the route: the route lies in the data area
    RouteData& route = Route();
    route.RoutePointCount = 3;
    // Chosen to show the two-decimal rounding: 54.3333 gives 54.33, 55.005 gives 55.01, 56.999
    // gives 57, and -3.456 on the next line gives -3.46.
    route.RouteLat = {54.3333, 55.005, 56.999};
    route.RouteLon = {10.1449, -3.456, 7.0};
    route.RouteFrom = "Kiel";
    route.RouteTo = "Oslo";
    // This name is what the third input box proposes.
    Config().Strecke = "KielOslo";
  }
  // Opens its own read-only cursor on the module's connection and renders each row as
  // name|from|to|count, followed by lat,lon for point columns 1 to 4; a table that cannot be
  // opened yields an empty list.
  QStringList StoredRows(TDModulef& module) {
    TDbTable t(module.ConnectionName(), WegpkteTableDef());
    t.SetReadOnly(true);
    QStringList rows;
    if (!t.Open()) return rows;
    for (t.First(); !t.Eof(); t.Next()) {
      QString row = t.AsText("RouteName") + "|" + t.AsText("From") + "|" + t.AsText("To") + "|" +
                    QString::number(t.AsInteger("Anzahl"));
      // Only the first four point columns are compared, so a three-point route ends with an unused
      // 0,0 pair.
      for (int i = 1; i <= 4; ++i)
        row += "|" + QString::number(t.AsReal("Lat_" + QString::number(i))) + "," +
               QString::number(t.AsReal("Lon_" + QString::number(i)));
      rows << row;
    }
    return rows;
  }
  TempDir dir;
  ProposalDialogs dialogs;
  // Declared last so it is destroyed first, removing the dialog hook before the recorder it points
  // to goes away.
  platform::ScopedDialogs scoped{&dialogs};
};

TEST_F(RouteSaveTest, NewRouteIsAppendedWithItsPointsRoundedToTwoDecimals) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  // The store is reachable only while a module opened with CreateMissing exists.
  ASSERT_EQ(RouteStore() != nullptr, true);
  // Answers go to the boxes in order: keep From, type a To with quotes and an apostrophe to check
  // they reach the table unchanged, keep the name.
  dialogs.inputAnswers = {"=", "O'slo \"fjord\"", "="};
  ASSERT_TRUE(SaveRouteAsked());
  EXPECT_EQ(dialogs.proposals, (QStringList{"Kiel", "Oslo", "KielOslo"}));
  EXPECT_EQ(StoredRows(module), QStringList{"KielOslo|Kiel|O'slo \"fjord\"|3|54.33,10.14|55.01,-3.46|57,7|0,0"});
  // The typed To is also written back into the route in memory.
  EXPECT_EQ(Route().RouteTo, "O'slo \"fjord\"");
}

TEST_F(RouteSaveTest, AnExistingNameIsReplacedOrSavedUnderTheNameFollowedByOne) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  dialogs.inputAnswers = {"=", "=", "="};
  ASSERT_TRUE(SaveRouteAsked());
  // Fetched once so that the messages can be counted against it at the end.
  const QString replaceQuestion = GetUserString("TFKarte", "STR32");

  // No: one more question for the name, proposing "KielOslo1"; a row of its own.
  Route().RouteLat[0] = 54.5;
  // The changed first latitude identifies the row this save writes; proposals are cleared so that
  // last() belongs to this round.
  dialogs.proposals.clear();
  // "kieloslo" differs from the stored name only in letter case and still counts as taken; after
  // "No" the fourth box proposes the typed name plus 1, which "=" accepts.
  dialogs.inputAnswers = {"=", "=", "kieloslo", "="};
  dialogs.answers = {platform::mbNo};
  ASSERT_TRUE(SaveRouteAsked());
  // The proposal keeps the letter case as typed.
  EXPECT_EQ(dialogs.proposals.last(), "kieloslo1");
  EXPECT_EQ(dialogs.messages.last().text, GetUserString("TFKarte", "STR36"));
  QStringList rows = StoredRows(module);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[1].startsWith("kieloslo1|Kiel|Oslo|3|54.5,10.14")) << rows[1].toStdString();
  // The configured route name follows the name actually saved.
  EXPECT_EQ(Config().Strecke, "kieloslo1");

  // Yes: the row of that name (letter case ignored) is written over.
  Route().RouteLat[0] = 53.25;
  dialogs.inputAnswers = {"=", "=", "KIELOSLO"};
  // Yes overwrites the first row in place, so the count stays at two and the stored name takes the
  // new letter case.
  dialogs.answers = {platform::mbYes};
  ASSERT_TRUE(SaveRouteAsked());
  rows = StoredRows(module);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith("KIELOSLO|Kiel|Oslo|3|53.25,10.14")) << rows[0].toStdString();

  // Cancel, or a cancelled input box: nothing is stored.
  dialogs.inputAnswers = {"=", "=", "KielOslo"};
  // Cancel on the replace question returns false with nothing written.
  dialogs.answers = {platform::mbCancel};
  EXPECT_FALSE(SaveRouteAsked());
  // With a single queued answer the save fails before the name is asked, so no replace question is
  // counted for it.
  dialogs.inputAnswers = {"="};
  EXPECT_FALSE(SaveRouteAsked());
  EXPECT_EQ(StoredRows(module), rows);
  int questions = 0;
  for (const auto& m : dialogs.messages) questions += m.text == replaceQuestion;
  // Three questions in all: the No, Yes and Cancel rounds; the first save used a free name.
  EXPECT_EQ(questions, 3);
}

TEST_F(RouteSaveTest, AfterNoEveryTakenNameIsAskedAboutAgain) {
  // A name shorter than the limit gets 1 appended.
  EXPECT_EQ(OtherRouteName("Crossing"), "Crossing1");
  // At the 15-character limit the last character gives way to the 1, so the proposal is
  // NorthSeaCrossi1 rather than a 16-character name.
  const QString full = "NorthSeaCrossin";  // as long as a stored name can be
  struct Case {
    const char* what;
    QString typed;
    std::deque<platform::MsgButton> answers;
    std::deque<QString> moreNames;  // typed after "No" ("=" takes the proposal)
    QString proposal;               // the name proposed after the first "No"
    int questions;                  // times "replace?" is asked
    QStringList names;              // the stored routes afterwards
    QString written;                // the route written ("" = none)
  } cases[] = {
      {"the proposal for a full-length name is a name of its own", full, {platform::mbNo}, {"="}, "NorthSeaCrossi1",
       1, {full, "Bravo", "NorthSeaCrossi1"}, "NorthSeaCrossi1"},
      {"a taken name after No is asked about again and kept on Cancel", full, {platform::mbNo, platform::mbCancel},
       {"Bravo"}, "NorthSeaCrossi1", 2, {full, "Bravo"}, ""},
      {"a taken name after No is replaced on Yes", "bravo", {platform::mbNo, platform::mbYes}, {full},
       "bravo1", 2, {full, "Bravo"}, full},
      {"No, No, then a free name", full, {platform::mbNo, platform::mbNo}, {"bravo", "="}, "NorthSeaCrossi1", 2,
       {full, "Bravo", "bravo1"}, "bravo1"},
      {"No and a cancelled name box store nothing", "Bravo", {platform::mbNo}, {}, "Bravo1", 1, {full, "Bravo"},
       ""},
  };
  // Walking the fourth case: the full name is taken, No; the user types bravo, also taken, so
  // replace is asked again, No; the box now proposes bravo1 and "=" stores it as a third row, two
  // questions in all.
  const QString replaceQuestion = GetUserString("TFKarte", "STR32");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory and module for each case, so rows from earlier cases cannot be seen.
    TempDir caseDir;
    TDModulef module(caseDir.path(), TDModulef::TAccess::CreateMissing);
    StoredRoute old;
    old.From = "Old";
    old.Count = 2;
    old.Lat = {54, 55};
    old.Lon = {8, 8};
    // Two existing rows with From "Old", so the rows the map writes can be told apart by their
    // From of Kiel.
    for (const QString& name : {full, QString("Bravo")}) {
      old.RouteName = name;
      ASSERT_TRUE(module.SaveRoute(old, false));
    }
    dialogs.messages.clear();
    dialogs.proposals.clear();
    dialogs.answers = c.answers;
    dialogs.inputAnswers = {"=", "=", c.typed};
    // Queued after the From, To and name boxes, in the order the later name boxes open.
    for (const QString& n : c.moreNames) dialogs.inputAnswers.push_back(n);
    EXPECT_EQ(SaveRouteAsked(), !c.written.isEmpty());
    // value() gives an empty string when fewer than four boxes were opened.
    EXPECT_EQ(dialogs.proposals.value(3), c.proposal);
    int questions = 0;
    for (const auto& m : dialogs.messages) questions += m.text == replaceQuestion;
    EXPECT_EQ(questions, c.questions);
    QStringList names, written;
    // Names keep stored order; written gathers the names of rows whose From is Kiel, the rows this
    // save produced or replaced.
    for (const QString& row : StoredRows(module)) {
      names << row.section('|', 0, 0);
      if (row.section('|', 1, 1) == "Kiel") written << row.section('|', 0, 0);
    }
    EXPECT_EQ(names.size(), c.names.size()) << names.join(',').toStdString();
    for (int i = 0; i < std::min(names.size(), c.names.size()); ++i)
      EXPECT_EQ(names[i].compare(c.names[i], Qt::CaseInsensitive), 0) << names[i].toStdString();
    EXPECT_EQ(written.join(',').compare(c.written, Qt::CaseInsensitive), 0) << written.join(',').toStdString();
  }
}

// Uses the store's own interface, with no dialogs involved.
TEST_F(RouteSaveTest, ListDeleteAndLoadThroughTheStore) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  TRouteStore* store = RouteStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->RouteNames(), QStringList());
  StoredRoute a;
  a.RouteName = "Rost-Gedser";
  a.Count = 2;
  a.Lat = {54.18, 54.57};
  a.Lon = {12.09, 11.93};
  ASSERT_TRUE(store->SaveRoute(a, false));
  a.RouteName = "Kiel-Oslo";
  ASSERT_TRUE(store->SaveRoute(a, false));
  EXPECT_EQ(store->RouteNames(), (QStringList{"Rost-Gedser", "Kiel-Oslo"}));
  // Deleting matches the name regardless of letter case; an unknown name returns false.
  EXPECT_TRUE(store->DeleteRoute("ROST-GEDSER"));
  EXPECT_FALSE(store->DeleteRoute("nowhere"));
  EXPECT_EQ(store->RouteNames(), QStringList{"Kiel-Oslo"});
  // The route is reset first so the loaded values cannot be leftovers; LoadRoute picks the row
  // named in the configuration, given here in lower case.
  Config().Strecke = "kiel-oslo";
  ResetRoute();
  ASSERT_TRUE(store->LoadRoute());
  EXPECT_EQ(Route().RoutePointCount, 2);
  EXPECT_DOUBLE_EQ(Route().RouteLat[1], 54.57);
}

TEST_F(RouteSaveTest, TheFerryFormsCursorSeesRoutesTheMapStores) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  TDbTable& cursor = *module.TblStrecke;  // open beside the map, as the ferry form keeps it
  ASSERT_TRUE(cursor.Active());
  dialogs.inputAnswers = {"=", "=", "="};
  ASSERT_TRUE(SaveRouteAsked());
  // The cursor that was already open sees the row written through the map's store.
  EXPECT_EQ(cursor.RecordCount(), 1);
  EXPECT_EQ(cursor.AsText("RouteName"), "KielOslo");
  // While the form edits a record of its own, the map's write does not disturb it.
  ASSERT_TRUE(cursor.Edit());
  ASSERT_TRUE(cursor.SetText("From", "Kiel Hbf"));
  StoredRoute other;
  other.RouteName = "Other";
  other.Count = 2;
  other.Lat = {54, 55};
  other.Lon = {8, 8};
  ASSERT_TRUE(RouteStore()->SaveRoute(other, false));
  // The pending edit survives the store's write and still posts; afterwards the edited From is in
  // the first row and the other route is the second.
  EXPECT_EQ(cursor.State(), TDbTable::TState::Edit);
  ASSERT_TRUE(cursor.Post()) << cursor.LastError().toStdString();
  EXPECT_EQ(StoredRows(module).value(0).section('|', 0, 1), "KielOslo|Kiel Hbf");
  EXPECT_EQ(StoredRows(module).size(), 2);
}

TEST_F(RouteSaveTest, ADamagedDatabaseStoresNothingAndStaysAsItWas) {
  const QByteArray text(4096, '\0');  // a zero-filled file where the database should be
  dir.write("RouteDB.sqlite", text);
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  TRouteStore* store = RouteStore();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->RouteNames());
  dialogs.inputAnswers = {"=", "=", "="};
  EXPECT_FALSE(SaveRouteAsked());
  EXPECT_FALSE(store->DeleteRoute("KielOslo"));
  EXPECT_FALSE(store->LoadRoute());
  // Comparing the bytes shows that no failed operation rewrote or repaired the file.
  QFile f(dir.file("RouteDB.sqlite"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), text);
}

TEST_F(RouteSaveTest, OutsideTheDataAreaNothingIsAsked) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  Plots().Selection.clear();
  EXPECT_FALSE(SaveRouteAsked());
  // With the selection cleared the save refuses at once: one message and no input box.
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, GetUserString("TFKarte", "Str38"));
  EXPECT_TRUE(dialogs.proposals.isEmpty());
}

TEST_F(RouteSaveTest, TheStoreGoesWithTheDataModule) {
  {
    TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
    EXPECT_TRUE(RouteStore());
  }
  // The store goes away with the module that created it.
  EXPECT_FALSE(RouteStore());
  // A module opened ReadOnly on the same directory does not set up a store.
  TDModulef inspection(dir.path(), TDModulef::TAccess::ReadOnly);
  EXPECT_FALSE(RouteStore());  // looking at a database never serves the map
}

}  // namespace
