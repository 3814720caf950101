#pragma once
// The demo's ships, routes and weekly timetables for the edition Delmar.
#include <QString>

// Writes the demo routes and ships into the ship and route tables of `programDir` when the ship
// table holds no ship yet. The number of ships written (0 when the table had ships), or -1 with
// `error` set.
int WriteDemoFerries(const QString& programDir, QString* error);
// The route the demo settings start with.
QString DemoFerryRoute();
