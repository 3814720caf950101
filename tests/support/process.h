#pragma once
#include <QByteArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProcessResult {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
  QJsonDocument json() const { return QJsonDocument::fromJson(out); }
};

// Runs a program of the build (e.g. "osmara-tool") with the test's environment plus `extraEnv`.
ProcessResult RunBuiltProgram(const QString& name, const QStringList& args,
                              const QProcessEnvironment& extraEnv = {}, int timeoutMs = 60000);
