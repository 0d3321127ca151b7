#include "platform/DesktopTheme.h"

#include <QtGui/private/qgenericunixservices_p.h>
#include <QtGui/private/qgenericunixthemes_p.h>
#include <QtGui/qpa/qplatformtheme.h>
#include <QtGui/qpa/qplatformthemefactory_p.h>

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace {
// The names the xcb plug-in tries. The offscreen platform's own list knows no desktop, so the
// desktop is found as the xcb plug-in finds it and named the same way.
QStringList ThemeNamesOfTheDesktop() {
  QStringList names;
  const QString asked = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
  if (!asked.isEmpty()) names << asked;
  if (QGuiApplication::desktopSettingsAware()) {
    const QByteArray desktop = QGenericUnixServices().desktopEnvironment();
    static const QList<QByteArray> kGtkBased = {"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"};
    for (const QByteArray& part : desktop.split(':')) {
      if (desktop == "KDE") {
        names << QStringLiteral("kde");  // the toolkit does not export its KDE theme's name
      } else if (kGtkBased.contains(part)) {
        names << QStringLiteral("gtk3") << QString::fromLatin1(QGnomeTheme::name);
      } else {
        const QString lower = QString::fromLatin1(part.toLower());
        names << (lower.startsWith(QLatin1String("x-")) ? lower.mid(2) : lower);
      }
    }
  }
  names << QString::fromLatin1(QGenericUnixTheme::name);
  return names;
}
}  // namespace

void AdoptDesktopTheme() {
  // Kept for the process's life: the application's palette and font may refer to its resources.
  static QPlatformTheme* theme = nullptr;
  if (theme) return;
  // The toolkit's own order: the asked-for theme, then the desktop's; plug-ins first, then the
  // built-in ones.
  const QStringList names = ThemeNamesOfTheDesktop();
  for (const QString& name : names)
    if ((theme = QPlatformThemeFactory::create(name))) break;
  for (const QString& name : names)
    if (!theme && (theme = QGenericUnixTheme::createUnixTheme(name))) break;
  if (!theme) return;
  if (const QPalette* palette = theme->palette()) QGuiApplication::setPalette(*palette);
  if (const QFont* font = theme->font()) QGuiApplication::setFont(*font);
}
