#pragma once
// Cabinet archives (MS-ZIP compressed) of one file, through libgcab. Kept apart from every Qt
// header: glib's headers use words that Qt defines as macros.
#include <string>

// Writes a cabinet at `cabinetPath` that holds the file at `filePath` under the name
// `nameInside`. The archive is written aside and put in place when it is complete; false (and
// nothing replaced) when the file cannot be read or the archive cannot be written.
bool WriteCabinetOfOneFile(const std::string& filePath, const std::string& nameInside, const std::string& cabinetPath);
