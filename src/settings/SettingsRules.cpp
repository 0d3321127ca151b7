/*
 * Checks and decides on plain values handed in, so nothing here touches a window, the settings
 * file or the disk. Text input is tested for forbidden characters and then tidied, while the
 * hot-key functions supply the fixed table of pairs and map a pressed key code to what it
 * triggers. No state is kept between calls.
 */
#include "settings/SettingsRules.h"

namespace {
bool IsValidName(const QString& line) {
  if (line.isEmpty()) return false;
  for (QChar c : line)
    switch (c.unicode()) {
      case '"': case '*': case '/': case '<': case '>': case '?': case '|': return false;
      default: break;
    }
  return true;
}

// Unlike IsValidName it lets "/" through, since a path needs it. Only the characters are tested,
// not whether the folder exists.
bool IsValidFolderPath(const QString& path) {
  if (path.trimmed().isEmpty()) return false;
  for (QChar c : path)
    switch (c.unicode()) {
      case '"': case '*': case '<': case '>': case '?': case '|': return false;
      default: break;
    }
  return true;
}
}  // namespace

// All or nothing: the first bad line empties the list and returns the message. Empty text gives no
// categories and no error, but a blank line between names is refused.
TCategoriesCheck CheckCategories(const QString& text) {
  QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the newline after the last line
  TCategoriesCheck result;
  for (const QString& line : lines) {
    if (!IsValidName(line)) {
      result.Error = QStringLiteral("Invalid characters in ") + line + QStringLiteral("\r\n") +
                     QStringLiteral("The following characters cannot be used") + QStringLiteral("\r\n") +
                     QStringLiteral("< >  : \"  /  \\  |  ?  *");
      result.Categories.clear();
      return result;
    }
    QString name = line;
    // Runs after the check, which lets these two through: "C:\Art" becomes "C__Art".
    name.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    result.Categories << name;
  }
  return result;
}

QString InternalFolderFrom(const QString& stored, const QString& dataFolder) {
  QString folder = IsValidFolderPath(stored) ? stored.trimmed() : dataFolder;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// No value means the interval stays as it is: with changeOnce set, 4 gives 8 and 5 gives nothing.
std::optional<int> ChangeOnceInterval(bool changeOnce, int intervalSecs) {
  if (changeOnce && intervalSecs < 5) return 8;
  return std::nullopt;
}

const std::array<THotKeyPair, 5>& HotKeyPairs() {
  static const std::array<THotKeyPair, 5> pairs = {{
      {hkNextWall, "atomKorvexNextWall", "chkHotNextW", "hotNextWall", "Cannot register global shortcut for \"Next wallpaper\""},
      {hkHideIcons, "atomHideIcons", "chkHotHideIco", "hotHideIcons", "Cannot register global shortcut for \"HideIcons\""},
      {hkTaskBar, "atomTaskBar", "chkHotTskBr", "hotTaskBar", "Cannot register global shortcut for \"TaskBar\""},
      {hkPanic, "atomPanic", "chkHotPanic", "hotPanic", "Cannot register global shortcut for for \"Panic\""},
      {hkRestore, "atomRestore", "chkHotRestore", "hotRestore", "Cannot register global shortcut for \"Restore\""},
  }};
  return pairs;
}

THotKeyDispatch DispatchHotKey(int code, const THotKeySet& keys) {
  THotKeyDispatch d;
  // Switched-off keys are 0, so a code of 0 would otherwise match the first of them.
  if (code == 0) return d;
  if (code == keys.NextWall) d.Command = hkNextWall;
  else if (code == keys.HideIcons) d.Command = hkHideIcons;
  else if (code == keys.TaskBar) d.Command = hkTaskBar;
  else if (code == keys.Panic) d.Command = hkPanic;
  // Outside the else chain, so a key shared by Panic and Restore sets both.
  d.Restore = code == keys.Restore;
  return d;
}
