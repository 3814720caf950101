// osmara-tool: the program's own functions without windows, for automation and checks.
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "command.h"
#include <QDir>

#include "base/app_state.h"
#include "base/settings.h"
#include "app/startup.h"
#include "base/translation.h"
#include "platform/dialogs.h"

std::vector<ToolCommand>& ToolCommands() {
  static std::vector<ToolCommand> commands;
  return commands;
}

void PrintJson(const QJsonDocument& doc) {
  const QByteArray text = doc.toJson(QJsonDocument::Indented);
  std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

int UsageError(const char* name) {
  for (const ToolCommand& c : ToolCommands())
    if (QLatin1String(c.name) == QLatin1String(name))
      std::fprintf(stderr, "usage: osmara-tool %s %s\n", c.name, c.usage);
  return 2;
}

int Fail(const QString& message) {
  std::fprintf(stderr, "osmara-tool: %s\n", qUtf8Printable(message));
  return 1;
}

bool StartAsProgram(const QString& programDir, const QString& exeName) {
  if (!RunStartSteps(QDir(programDir).absoluteFilePath(exeName), {})) {
    Fail("no edition key in the executable name '" + exeName + "'");
    return false;
  }
  SetActiveLanguage(LanguageOfSetting(Config().Language));
  App().RegionLetter = InitialRegionLetter();
  return true;
}

std::optional<QSize> ParsePictureSize(const QString& text) {
  const QStringList wh = text.toLower().split('x');
  if (wh.size() != 2) return std::nullopt;
  bool okW = false, okH = false;
  const int width = wh[0].toInt(&okW), height = wh[1].toInt(&okH);
  if (!okW || !okH || width < 100 || height < 100 || width > 10000 || height > 10000) return std::nullopt;
  return QSize(width, height);
}

QString CallerDirectory() {
  static const QString dir = QDir::currentPath();
  return dir;
}

std::optional<QString> ToolArgs::PathOption(const QString& name) {
  const std::optional<QString> value = Option(name);
  if (!value || value->isEmpty()) return value;
  return QDir::cleanPath(QDir(CallerDirectory()).absoluteFilePath(*value));
}

bool ToolArgs::Flag(const QString& name) { return args_.removeAll(name) > 0; }

std::optional<QString> ToolArgs::Option(const QString& name) {
  const qsizetype i = args_.indexOf(name);
  if (i < 0) return std::nullopt;
  if (i + 1 >= args_.size()) {
    missingValue_ = true;
    args_.removeAt(i);
    return std::nullopt;
  }
  const QString value = args_.at(i + 1);
  args_.remove(i, 2);
  return value;
}

int main(int argc, char* argv[]) {
  // Drawing commands need fonts and images, but never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The arguments as given: Qt takes some of its own out of argv ("--reverse" among them), and
  // the commands' options must not lose theirs to it.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QGuiApplication app(argc, argv);
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  CallerDirectory();  // before any command changes the directory
  platform::RecordingDialogs quiet(false);
  platform::SetDialogs(&quiet);
  if (args.size() == 1 && args[0] == QLatin1String("--version")) {
    std::printf("osmara-tool %s\n", OSMARA_VERSION);
    return 0;
  }
  // The command list, by name; --help prints it on standard output (the manual page is made
  // from it), a call without a command on standard error.
  const bool help = args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"));
  if (args.isEmpty() || help) {
    std::vector<const ToolCommand*> sorted;
    for (const ToolCommand& c : ToolCommands()) sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(),
              [](const ToolCommand* a, const ToolCommand* b) { return std::strcmp(a->name, b->name) < 0; });
    std::FILE* out = help ? stdout : stderr;
    std::fprintf(out, "usage: osmara-tool <command> [arguments]\ncommands:\n");
    for (const ToolCommand* c : sorted) std::fprintf(out, "  %s %s\n", c->name, c->usage);
    return help ? 0 : 2;
  }
  const QString name = args.takeFirst();
  for (const ToolCommand& c : ToolCommands())
    if (name == QLatin1String(c.name)) return c.run(args);
  std::fprintf(stderr, "osmara-tool: unknown command '%s'\n", qUtf8Printable(name));
  return 2;
}
