#pragma once
// Loading the data a map view shows: observations or forecasts (as the view mode flags say),
// then preparing the map for them.
enum class ViewLoad { Loaded, NotFound, CoastlineMissing };

// Loads observations (forecast mode off) or forecasts/outlook, with the loaders' messages, and
// prepares the map. CoastlineMissing: the user has been told; the program must end with 1.
ViewLoad LoadViewData();
