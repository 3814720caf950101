#include "ferries/route_db.h"

TDModulef::TDModulef(QObject* parent) : QObject(parent) { setObjectName("TDModulef"); }
