/*
 * Reads and sets the desktop's background colour by running the gsettings tool. Both public
 * functions first let SchemaOfThisDesktop pick the schema and key, then run the tool through
 * RunGsettings, and convert between 0x00BBGGRR and the "#rrggbb" text the setting holds.
 */
#include "platform/DesktopColor.h"

#include <QColor>
#include <QProcess>
#include <QStandardPaths>

namespace {
struct TSchema {
  const char* Desktop;  // a word of XDG_CURRENT_DESKTOP
  const char* Schema;
  const char* Key;
};

// Desktops whose background colour lives in GSettings.
constexpr TSchema kSchemas[] = {
    {"GNOME", "org.gnome.desktop.background", "primary-color"},
    {"Unity", "org.gnome.desktop.background", "primary-color"},
    {"Budgie", "org.gnome.desktop.background", "primary-color"},
    {"Cinnamon", "org.cinnamon.desktop.background", "primary-color"},
    {"X-Cinnamon", "org.cinnamon.desktop.background", "primary-color"},
    {"MATE", "org.mate.background", "primary-color"},
};

// XDG_CURRENT_DESKTOP may hold several words, as in "ubuntu:GNOME"; the first one found in the
// table decides. The result points into the static table and is not to be freed.
const TSchema* SchemaOfThisDesktop(QString* why) {
  const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  for (const QString& d : desktops)
    for (const TSchema& s : kSchemas)
      if (d.compare(QLatin1String(s.Desktop), Qt::CaseInsensitive) == 0) {
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) {
          if (why) *why = QStringLiteral("The desktop colour cannot be set: the gsettings tool is not installed.");
          return nullptr;
        }
        return &s;
      }
  if (why) *why = QStringLiteral("Setting the desktop colour is not available on this desktop.");
  return nullptr;
}

bool RunGsettings(const QStringList& args, QString* output, QString* why) {
  QProcess p;
  p.start(QStringLiteral("gsettings"), args);
  // A tool that cannot start also makes waitForFinished return false. One still running after ten
  // seconds is killed when p is destroyed.
  if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (why) *why = QStringLiteral("gsettings failed: ") + QString::fromUtf8(p.readAllStandardError()).trimmed();
    return false;
  }
  if (output) *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  return true;
}
}  // namespace

bool SetDesktopColor(quint32 color, QString* why) {
  const TSchema* s = SchemaOfThisDesktop(why);
  if (!s) return false;
  // Red is the lowest byte: 0x00FF8000 has red 00, green 80 and blue FF, and is set as "#0080ff".
  const QColor c(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
  return RunGsettings({QStringLiteral("set"), QString::fromLatin1(s->Schema), QString::fromLatin1(s->Key),
                       c.name(QColor::HexRgb)},
                      nullptr, why);
}

// color is written only on success; after a failure the caller's value is unchanged.
bool GetDesktopColor(quint32& color, QString* why) {
  const TSchema* s = SchemaOfThisDesktop(why);
  if (!s) return false;
  QString text;
  if (!RunGsettings({QStringLiteral("get"), QString::fromLatin1(s->Schema), QString::fromLatin1(s->Key)}, &text, why))
    return false;
  // gsettings prints a string in single quotes, which QColor would not accept.
  text.remove(QLatin1Char('\''));
  const QColor c(text);
  if (!c.isValid()) {
    if (why) *why = QStringLiteral("The desktop colour is not a colour: ") + text;
    return false;
  }
  color = quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
  return true;
}
