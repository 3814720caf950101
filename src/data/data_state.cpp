/*
 * Holds the single process-wide DataState behind Data(). ResetDataState overwrites it with a
 * default-built one.
 */
#include "data/data_state.h"

namespace {
DataState g_data;
}

DataState& Data() { return g_data; }

void ResetDataState() { g_data = DataState(); }
