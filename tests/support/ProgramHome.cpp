/*
 * Runs the real programs against a private X server and a temporary folder, and reads back what
 * they leave in the settings file and on the root window. Each process gets the same environment,
 * built anew from the current server and folders. Settings have to be written before a program
 * starts, and a program started in the background should be waited for before it is asked for
 * anything. All waiting is done by polling or with a time limit, so a stuck program makes a test
 * fail instead of hanging it.
 */
#include "support/ProgramHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

namespace {
// Its "home" part must match the XDG_CONFIG_HOME set in ProgramEnvironment, or tests and program
// would use different files.
const QString kSettingsFile = QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini");
}

QString ColourName(QRgb p) {
  const struct {
    const char* Name;
    QRgb Value;
  } known[] = {{"red", qRgb(255, 0, 0)}, {"green", qRgb(0, 255, 0)}, {"blue", qRgb(0, 0, 255)},
               {"yellow", qRgb(255, 255, 0)}, {"magenta", qRgb(255, 0, 255)}};
  // Each channel may be off by up to 39, so (220, 30, 10) is still red. The known colours lie 255
  // apart in at least one channel, so no more than one can match.
  for (const auto& k : known)
    if (qAbs(qRed(p) - qRed(k.Value)) < 40 && qAbs(qGreen(p) - qGreen(k.Value)) < 40 && qAbs(qBlue(p) - qBlue(k.Value)) < 40)
      return QString::fromLatin1(k.Name);
  return QStringLiteral("other");
}

TProgramHome::TProgramHome(QSize root) : FXvfb(std::make_unique<TXvfb>(root)) {
  const QString run = FDir.Path(QStringLiteral("run"));
  QDir().mkpath(run);
  // The instance channel's socket lives here: the user's own folder, as on a real session.
  QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TProgramHome::~TProgramHome() {
  // Runs before the members are destroyed, so the X server and the folders still exist while the
  // processes end.
  for (const auto& p : FStarted)
    if (p->state() != QProcess::NotRunning) {
      p->kill();
      p->waitForFinished(5000);
    }
}

bool TProgramHome::NewSession(QSize root) {
  // The new server is up before the old one is released. Programs already started are not stopped
  // here.
  FXvfb = std::make_unique<TXvfb>(root);
  return FXvfb->Started();
}

bool TProgramHome::Settings(const QString& ini) const {
  QDir().mkpath(QFileInfo(FDir.Path(kSettingsFile)).absolutePath());
  // The line break in front keeps the added section apart from an `ini` that does not end with
  // one.
  return WriteWholeFile(FDir.Path(kSettingsFile), (ini + QStringLiteral("\n[frmSettingsPlst]\nspnMinFileSize=0\n")).toUtf8());
}

QString TProgramHome::SettingsText() const { return QString::fromUtf8(ReadWholeFile(FDir.Path(kSettingsFile))); }

int TProgramHome::SettingsNumber(const QString& key) const {
  // The key is escaped and must start a line; sections are ignored, so the first line with that
  // key counts.
  const QRegularExpression line(QStringLiteral("(?m)^") + QRegularExpression::escape(key) + QStringLiteral(R"(=(-?\d+))"));
  const QRegularExpressionMatch m = line.match(SettingsText());
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QProcessEnvironment ProgramEnvironment(const TXvfb& xvfb, const TTestDir& dir, const QMap<QString, QString>& extra) {
  QProcessEnvironment env = xvfb.Environment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.Path(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.Path(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.Path(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.Path(QStringLiteral("run")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
  // Comes last, so a test's own values win and can even bring back the desktop variable removed
  // above.
  for (auto it = extra.cbegin(); it != extra.cend(); ++it) env.insert(it.key(), it.value());
  return env;
}

QProcessEnvironment TProgramHome::Env() const { return ProgramEnvironment(*FXvfb, FDir, ExtraEnv); }

bool TProgramHome::Picture(const QString& name, QRgb colour) const {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(colour);
  // Saving does not create folders, so a name with a subfolder needs this first.
  QDir().mkpath(QFileInfo(FDir.Path(name)).absolutePath());
  return image.save(FDir.Path(name));
}

QString TProgramHome::MakePlaylist(const QString& name, const QStringList& files) const {
  const TRun made = Korvexctl(QStringList{QStringLiteral("playlist"), QStringLiteral("create"), FDir.Path(name)} + files);
  return made.Code == 0 ? FDir.Path(name) : QString();
}

TRun TProgramHome::Tool(const QString& program, const QStringList& args, const QString& workDir, int timeoutMs) const {
  QProcess p;
  p.setProcessEnvironment(Env());
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  p.start(program, args);
  // A program that cannot be started or runs too long ends up here with code -1; a crash gives -1
  // below.
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    return {-1, QString(), QStringLiteral("did not end in time")};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

TRun TProgramHome::Korvex(const QStringList& args, const QString& workDir) const { return Tool(QStringLiteral(KORVEX), args, workDir); }
TRun TProgramHome::Korvexctl(const QStringList& args) const { return Tool(QStringLiteral(KORVEXCTL), args); }

QProcess* TProgramHome::Start(const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  p->setProcessEnvironment(Env());
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->start(QStringLiteral(KORVEX), args);
  // The home keeps ownership. The returned pointer stays valid as the list grows, since only the
  // owning pointers move.
  FStarted.push_back(std::move(p));
  return FStarted.back().get();
}

bool TProgramHome::WaitUntilAnswering(bool quietly) const {
  const QStringList probe = quietly ? QStringList{QStringLiteral("--countdown"), QStringLiteral("off")} : QStringList{QStringLiteral("--show")};
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 60000) {
    // Code 3 means that no running program answered yet; any other code ends the wait.
    if (Korvex(probe).Code != 3) return true;
    QThread::msleep(100);
  }
  return false;
}

bool TProgramHome::Quit(QProcess* program) const {
  return Korvex({QStringLiteral("--quit")}).Code == 0 && program->waitForFinished(30000);
}

QString TProgramHome::RootColour(QPoint at) const {
  const QImage root = FXvfb->ReadRoot();
  if (root.isNull()) return QStringLiteral("none");
  // Negative coordinates count from the right and bottom edges: on 1280 by 800, (-100, -100) is
  // (1180, 700).
  const QPoint p(at.x() < 0 ? root.width() + at.x() : at.x(), at.y() < 0 ? root.height() + at.y() : at.y());
  return ColourName(root.pixel(p));
}

bool TProgramHome::RootShows(const QString& colour, int ms) const {
  QElapsedTimer clock;
  clock.start();
  while (RootColour() != colour && clock.elapsed() < ms) QThread::msleep(50);
  // Read once more after the loop, so a colour that arrives during the last pause still counts.
  return RootColour() == colour;
}
