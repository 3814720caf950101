#include "chart/route_store.h"

#include "base/formatting.h"
#include "base/translation.h"
#include "chart/route_planning.h"
#include "platform/dialogs.h"

namespace {
TRouteStore* g_store = nullptr;
QString MapString(const char* key) { return GetUserString("TFKarte", key); }
}  // namespace

TRouteStore* RouteStore() { return g_store; }
void SetRouteStore(TRouteStore* store) { g_store = store; }

bool RouteNameTaken(const QStringList& names, const QString& name) {
  return names.contains(name, Qt::CaseInsensitive);
}

QString OtherRouteName(const QString& name) { return name.left(kStoredRouteNameLength - 1) + "1"; }

bool SaveRouteAsked() {
  if (!NameRoute()) return false;
  RouteData& route = Route();
  platform::Dialogs& dialogs = platform::GetDialogs();
  const QString caption = MapString("STR33");
  QString from = route.RouteFrom, to = route.RouteTo, name = RouteData::RouteName();
  if (!dialogs.InputText(caption, MapString("Str34"), from)) return false;
  if (!dialogs.InputText(caption, MapString("Str35"), to)) return false;
  if (!dialogs.InputText(caption, MapString("STR36"), name)) return false;
  // Names go into the settings file and the route list: one line each.
  from = SimplifiedName(from);
  to = SimplifiedName(to);
  // The name is the key of the stored route: keep what the table keeps, so that it finds it again.
  name = SimplifiedName(name).left(kStoredRouteNameLength);
  TRouteStore* store = RouteStore();
  if (!store) return false;
  const std::optional<QStringList> names = store->RouteNames();
  if (!names) return false;
  bool replace = false;
  // A taken name is written over only when the user says so; every other name asked for after
  // "No" may be taken as well and is asked about in the same way.
  while (RouteNameTaken(*names, name)) {
    const platform::MsgButton answer = ShowTranslatedMessage(
        MapString("STR32"), platform::MsgType::Confirmation, platform::mbYes | platform::mbNo | platform::mbCancel);
    if (answer == platform::mbYes) {
      replace = true;
      break;
    }
    if (answer != platform::mbNo) return false;
    QString other = OtherRouteName(name);
    if (!dialogs.InputText(caption, MapString("STR36"), other)) return false;
    name = SimplifiedName(other).left(kStoredRouteNameLength);
  }
  StoredRoute stored;
  stored.RouteName = name;
  stored.From = from;
  stored.To = to;
  stored.Count = std::min(route.RoutePointCount, kMaxRoutePoints);
  for (int i = 0; i < stored.Count; ++i) {
    stored.Lat[size_t(i)] = StoredCoordinate(route.RouteLat[size_t(i)]);
    stored.Lon[size_t(i)] = StoredCoordinate(route.RouteLon[size_t(i)]);
  }
  route.RouteFrom = from;
  route.RouteTo = to;
  RouteData::RouteName() = name;
  // A failing post is not reported: the route stays drawn and can be saved again.
  return store->SaveRoute(stored, replace);
}
