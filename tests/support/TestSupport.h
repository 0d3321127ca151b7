#pragma once
// Helpers shared by the test programs.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private temporary folder for one test; removed afterwards.
class TTestDir {
public:
  TTestDir();
  QString Path(const QString& name = QString()) const;
  QString Write(const QString& name, const QByteArray& bytes) const;

private:
  QTemporaryDir FDir;
};

QByteArray ReadWholeFile(const QString& path);

// Readable QString values in failure messages.
#include <ostream>
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }
