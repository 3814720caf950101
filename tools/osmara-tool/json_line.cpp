// One JSON object per line with its members in a fixed order.
#include <QJsonArray>
#include <cstdio>

#include "command.h"

void PrintOrderedJsonLine(const QList<QPair<QString, QJsonValue>>& members) {
  // Each member is written by QJsonDocument itself (as the only element of an array), so that
  // strings are escaped and numbers written exactly as everywhere else.
  auto text = [](const QJsonValue& v) {
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
  };
  QByteArray line = "{";
  for (qsizetype i = 0; i < members.size(); ++i) {
    if (i) line += ", ";
    line += text(members[i].first) + ": " + text(members[i].second);
  }
  line += "}\n";
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
}
