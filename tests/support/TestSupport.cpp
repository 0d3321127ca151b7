#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TTestDir::TTestDir() {
  if (!FDir.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString TTestDir::Path(const QString& name) const {
  return name.isEmpty() ? FDir.path() + QLatin1Char('/') : FDir.filePath(name);
}

QString TTestDir::Write(const QString& name, const QByteArray& bytes) const {
  const QString path = Path(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write a test file");
  return path;
}

QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}
