#include <libgcab.h>

#include "access/cabinet.h"

bool WriteCabinetOfOneFile(const std::string& filePath, const std::string& nameInside, const std::string& cabinetPath) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(filePath.c_str(), &contents, &length, nullptr)) return false;
  GBytes* bytes = g_bytes_new_take(contents, length);
  GCabCabinet* cabinet = gcab_cabinet_new();
  GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
  GCabFile* file = gcab_file_new_with_bytes(nameInside.c_str(), bytes);
  bool ok = gcab_folder_add_file(folder, file, FALSE, nullptr, nullptr) &&
            gcab_cabinet_add_folder(cabinet, folder, nullptr);
  if (ok) {
    // g_file_replace writes into a file beside the target and renames it over the target only
    // when the stream is closed without error.
    GFile* target = g_file_new_for_path(cabinetPath.c_str());
    GFileOutputStream* out = g_file_replace(target, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr);
    ok = out != nullptr;
    if (ok) {
      ok = gcab_cabinet_write_simple(cabinet, G_OUTPUT_STREAM(out), nullptr, nullptr, nullptr, nullptr);
      GCancellable* cancel = g_cancellable_new();
      // A failed write must not replace the previous archive: cancelling the close drops the copy.
      if (!ok) g_cancellable_cancel(cancel);
      const bool closed = g_output_stream_close(G_OUTPUT_STREAM(out), cancel, nullptr);
      ok = ok && closed;
      g_object_unref(cancel);
      g_object_unref(out);
    }
    g_object_unref(target);
  }
  g_object_unref(file);
  g_object_unref(folder);
  g_object_unref(cabinet);
  g_bytes_unref(bytes);
  return ok;
}
