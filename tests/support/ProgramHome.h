#pragma once
// The window program as a user runs it: a private X server, a throwaway home (settings, data,
// cache and runtime folders), the programs started in it and what they leave behind.

#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TProgramHome {
public:
  explicit TProgramHome(QSize root = QSize(1280, 800));
  ~TProgramHome();  // what was started and still runs is killed

  bool Ready() const { return FXvfb && FXvfb->Started(); }
  TXvfb& Xvfb() const { return *FXvfb; }
  // A new X server (a new session: nothing on the desktop); the home stays.
  bool NewSession(QSize root = QSize(1280, 800));
  QString Path(const QString& name = QString()) const { return FDir.Path(name); }

  // The settings file: `ini`, plus the small-file filter off (the tests' pictures are tiny).
  bool Settings(const QString& ini) const;
  QString SettingsText() const;
  // A stored "Main Form"-style number, -1 when absent.
  int SettingsNumber(const QString& key) const;

  QProcessEnvironment Env() const;
  QMap<QString, QString> ExtraEnv;

  // A solid picture large enough for the BMP size rule.
  bool Picture(const QString& name, QRgb colour) const;
  // korvexctl playlist create NAME FILES…; the playlist's path.
  QString MakePlaylist(const QString& name, const QStringList& files) const;

  TRun Tool(const QString& program, const QStringList& args, const QString& workDir = QString(), int timeoutMs = 120000) const;
  TRun Korvex(const QStringList& args, const QString& workDir = QString()) const;
  TRun Korvexctl(const QStringList& args) const;

  // The program started with `args`, not waited for.
  QProcess* Start(const QStringList& args);
  // Once it answers a later start (its start-up is over); `quietly` probes without showing it.
  bool WaitUntilAnswering(bool quietly = false) const;
  // Asks it to end and waits until it has.
  bool Quit(QProcess* program) const;

  // The named colour (red, green, blue, yellow, magenta) the root shows at a pixel, "other"
  // when it is none of them, "none" without a picture. By default away from the program's window.
  QString RootColour(QPoint at = QPoint(-100, -100)) const;
  bool RootShows(const QString& colour, int ms) const;

private:
  std::unique_ptr<TXvfb> FXvfb;
  TTestDir FDir;
  std::vector<std::unique_ptr<QProcess>> FStarted;
};

// The program's environment on that server with that home's folders, and `extra` on top.
QProcessEnvironment ProgramEnvironment(const TXvfb& xvfb, const TTestDir& dir, const QMap<QString, QString>& extra = {});

// The name of the colour among the tests' pure colours, "other" when none is close.
QString ColourName(QRgb p);
