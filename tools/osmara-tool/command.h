#pragma once
// Subcommands of osmara-tool register themselves here; each lives in its own source file.
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <functional>
#include <vector>

struct ToolCommand {
  const char* name;
  const char* usage;  // argument synopsis, for the usage text
  std::function<int(const QStringList& args)> run;
};

std::vector<ToolCommand>& ToolCommands();

struct ToolCommandRegistrar {
  explicit ToolCommandRegistrar(ToolCommand c) { ToolCommands().push_back(std::move(c)); }
};

// Prints a JSON document (object or array) on standard output.
void PrintJson(const QJsonDocument& doc);
// Prints "usage: osmara-tool <name> <usage>" on standard error and returns 2.
int UsageError(const char* name);
// Prints a message on standard error and returns 1.
int Fail(const QString& message);

// Runs the start steps for the program `exeName` in `programDir` and sets up what the main window
// sets up when it is created (interface language, map region). False when the name holds no
// edition key (the message is printed; return 1).
bool StartAsProgram(const QString& programDir, const QString& exeName);

// A picture size "WIDTHxHEIGHT" (each 100 to 10000); no value when the text is not one.
std::optional<QSize> ParsePictureSize(const QString& text);

class ToolArgs;

// Starts the program directory for a route command: the stored route `routeName` (or the points
// already in lat/lon) into the route in memory, the forecast loaded as the map loads it, the full
// map fitted into `size` and the stations along the legs collected and the route named as the
// map does. 0, or the exit code after the message.
int LoadRouteForTool(const QString& programDir, const QString& exeName, const std::optional<QString>& routeName,
                     std::vector<double>& lat, std::vector<double>& lon, QSize size);

// The options of the commands that show the map as its window does (render-map, print-map).
struct MapToolOptions {
  QString programDir, exeName;
  bool forecast = false, outlook = false;
  std::optional<QString> slot, element, density;
  QSize size{869, 489};
};
// Takes --program-dir, --exe-name, --forecast, --outlook, --slot, --element, --density and
// --size from `args`; the message when a value is bad, else empty.
QString TakeMapToolOptions(ToolArgs& args, MapToolOptions& options);
// Starts the program directory, loads the data as the main window does and prepares the map and
// its plots in that state. 0, or the exit code after the message.
int LoadMapForTool(const MapToolOptions& options);

// The directory osmara-tool was started in, as it was at start.
QString CallerDirectory();

// Reads "--name value" options and bare flags from an argument list.
class ToolArgs {
 public:
  explicit ToolArgs(QStringList args) : args_(std::move(args)) {}
  bool Flag(const QString& name);                     // removes it when present
  std::optional<QString> Option(const QString& name);  // removes it and its value
  // An option naming a file: a relative path is taken from the directory osmara-tool was
  // started in, whatever directory the command changes to later (the program directory).
  std::optional<QString> PathOption(const QString& name);
  QStringList Rest() const { return args_; }          // what is left
  bool MissingValue() const { return missingValue_; }

 private:
  QStringList args_;
  bool missingValue_ = false;
};

// Prints one JSON object on one line with its members in the order given (QJsonObject would
// sort them).
void PrintOrderedJsonLine(const QList<QPair<QString, QJsonValue>>& members);
