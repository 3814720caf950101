/*
 * Loads observations or forecasts according to ForecastMode, and reports NotFound, or
 * CoastlineMissing when map preparation fails.
 */
#include "app/view_data.h"

#include "base/app_state.h"
#include "chart/map_view.h"
#include "data/forecast_loading.h"
#include "data/obs_loading.h"

ViewLoad LoadViewData() {
  const AppState& app = App();
  const bool loaded = app.ForecastMode ? LoadForecastData(app.OutlookMode) : LoadObservations();
  if (!loaded) return ViewLoad::NotFound;
  return PrepareMap() == PrepareResult::Ok ? ViewLoad::Loaded : ViewLoad::CoastlineMissing;
}
