/*
 * Holds the table of stored settings, with section, key, kind and default for each, and answers
 * lookups and checks on it. SettingsKeys copies the table once into a shared vector, which
 * SettingsKeysOf and FindSettingKey scan in table order without regard to case. CheckSettingValue
 * takes one such row and a raw text and says whether the text fits the row's kind and range.
 * Nothing here reads or writes a settings file; the functions only describe what may stand in one.
 */
#include "settings/SettingsKeys.h"

#include "common/ccAppData.h"
#include "common/ccColors.h"

namespace {
// In the rows below, C goes with the sections named after a window ("frm...", in either case), and
// V with "@App", "MRU List", "Main Form" and "@Monitor". A new row has to keep its names in plain
// ASCII, because the lookups decode them once as UTF-8 and once as Latin-1, and the two agree only
// there.
constexpr bool C = true;   // control value
// Some rows repeat limits that other code also holds: the hours, minutes and seconds of frmTimer
// end at 999, 60 and 60 like TTimerCore::kFieldMax, and spnMaxCPU runs 2..101 like
// TPowerRules::MaxCpu. Change both together, or the check here and the running program disagree
// about a value. The sound file, the editor and the reminder's path have a default per platform,
// but both branches name the same keys, so the set of keys does not depend on the system.
constexpr bool V = false;  // single value written by code

// clang-format off
const TSettingKey kKeys[] = {
  // General section
  {"@App", "PlaylistFont", skFont, "", V},
  {"@App", "PlaylistColor", skColor, "clBtnFace", V},
  {"@App", "ShowHintDragDrop", skInteger, "0", V},
  {"@App", "LastPlaylist", skText, "", V},
  {"@App", "LastAddedFolders", skText, "@Pictures", V},
  {"@App", "Last_Language", skText, "", V},
  {"@App", "LastSkin", skText, "", V},
  {"@App", "Last_Update", skDate, "-1", V},
  {"@App", "AutoBkg.ShowInfo", skBoolean, "1", V},
  {"@App", "WallProp7.ShowInfo", skBoolean, "1", V},
  // Recent playlists, in the order of their menu; an empty value ends the list.
  {"MRU List", "1", skText, "", V},
  {"MRU List", "2", skText, "", V},
  {"MRU List", "3", skText, "", V},
  {"MRU List", "4", skText, "", V},
  {"MRU List", "5", skText, "", V},
  {"MRU List", "6", skText, "", V},
  {"MRU List", "7", skText, "", V},
  {"MRU List", "8", skText, "", V},
  {"MRU List", "9", skText, "", V},
  {"MRU List", "10", skText, "", V},
  {"MRU List", "11", skText, "", V},
  {"MRU List", "12", skText, "", V},
  // Main window values and font
  {"Main Form", "Last_Run", skDate, "0", V},
  {"Main Form", "Version", skText, "", V},
  {"Main Form", "SocialShown", skBoolean, "0", V},
  {"Main Form", "EsterEggShown", skBoolean, "0", V},
  {"Main Form", "Monitors.HintsDragDrop", skBoolean, "1", V},
  {"Main Form", "Monitors.HintRightClick", skBoolean, "1", V},
  {"Main Form", "Monitors.TotalChanged", skInteger, "0", V},
  // Main window controls
  {"frmKorvex", "MainPage", skPageIndex, "0", C},
  {"frmKorvex", "actStayOnTop", skBoolean, "0", C},
  {"frmKorvex", "mnuGUISimple", skBoolean, "0", C},
  {"frmKorvex", "mnuGUIFull", skBoolean, "0", C},
  {"frmKorvex", "actSlideShow", skBoolean, "1", C},
  {"frmKorvex", "actPhotoPile", skBoolean, "0", C},
  {"frmKorvex", "actTimedWall", skBoolean, "0", C},
  {"frmKorvex", "actDayNight", skBoolean, "0", C},
  {"frmKorvex", "actClockOnD", skBoolean, "0", C},
  {"frmKorvex", "actMatrixAnim", skBoolean, "0", C},
  {"frmKorvex", "actLockOnFolder", skBoolean, "0", C},
  {"frmKorvex", "actDispTime", skBoolean, "1", C},
  {"frmKorvex", "actDispPreview", skBoolean, "1", C},
  {"frmKorvex", "actDispMonitors", skBoolean, "1", C},
  // Global settings window
  {"frmSettings", "pgSettings", skPageIndex, "12", C},
  {"frmSettings", "chkBlank", skCheckState, "1", C},
  {"frmSettings", "radGifDelayAuto", skBoolean, "1", C},
  {"frmSettings", "radGifDelayUser", skBoolean, "0", C},
  {"frmSettings", "spnGifDelay", skInteger, "120", C, 1, 50000, 2},
  {"frmSettings", "radMagNone", skBoolean, "1", C},
  {"frmSettings", "radMagPercent", skBoolean, "0", C},
  {"frmSettings", "radMagFullScr", skBoolean, "0", C},
  {"frmSettings", "spnMagnification", skInteger, "1", C, 1, 800, 10},
  {"frmSettings", "chkCloseToTray", skCheckState, "0", C},
  {"frmSettings", "chkTrayMinimize", skCheckState, "1", C},
  {"frmSettings", "chkAnimTrayIcon", skBoolean, "1", C},
  {"frmSettings", "chkTextTrayIcon", skBoolean, "0", C},
  {"frmSettings", "radChangeInstant", skBoolean, "0", C},
  {"frmSettings", "radStartCntdwn", skBoolean, "1", C},
  {"frmSettings", "radDontChange", skBoolean, "0", C},
  {"frmSettings", "radChangeAndClose", skBoolean, "0", C},
  {"frmSettings", "chkStartMinim", skCheckState, "0", C},
  {"frmSettings", "chkHotHideIco", skCheckState, "1", C},
  {"frmSettings", "hotHideIcons", skShortcut, "49225", C},
  {"frmSettings", "chkHotNextW", skCheckState, "1", C},
  {"frmSettings", "hotNextWall", skShortcut, "49230", C},
  {"frmSettings", "chkHotTskBr", skCheckState, "1", C},
  {"frmSettings", "hotTaskBar", skShortcut, "49236", C},
  {"frmSettings", "chkHotPanic", skCheckState, "1", C},
  {"frmSettings", "hotPanic", skShortcut, "49232", C},
  {"frmSettings", "chkHotRestore", skCheckState, "1", C},
  {"frmSettings", "hotRestore", skShortcut, "49234", C},
  {"frmSettings", "spnOpacity", skInteger, "250", C, 120, 255, 5},
  {"frmSettings", "chkShowTips", skCheckState, "1", C},
  {"frmSettings", "chkShowTipsBar", skCheckState, "0", C},
  {"frmSettings", "spnHintsDelay", skInteger, "1800", C, 1, 500000000, 50},
  {"frmSettings", "spnHintHideAfter", skInteger, "10", C, 1, 9000},
  {"frmSettings", "chkVistaGlass", skCheckState, "0", C},
  {"frmSettings", "FontDialog", skFont, "Tahoma", C},
  {"frmSettings", "chkMakeSound", skCheckState, "0", C},
#ifdef _WIN32
  {"frmSettings", "edtSndFile", skText, "c:\\WINDOWS\\Media\\Ding.wav", C},
  {"frmSettings", "edtExtEditor", skText, "c:\\WINDOWS\\System32\\mspaint.exe", C},
#else
  // The desktop theme's sound; no editor: the desktop's image application opens pictures.
  {"frmSettings", "edtSndFile", skText, "/usr/share/sounds/freedesktop/stereo/complete.oga", C},
  {"frmSettings", "edtExtEditor", skText, "", C},
#endif
  {"frmSettings", "chkUseCache", skCheckState, "1", C},
  {"frmSettings", "trkPriority", skInteger, "2", C, 1, 3},
  {"frmSettings", "edtTempFolder", skPath, "", C},
  {"frmSettings", "edtCategFolder", skPath, "", C},
  {"frmSettings", "chkKeepInPlaylist", skCheckState, "1", C},
  {"frmSettings", "chkMoveFile", skCheckState, "1", C},
  {"frmSettings", "chkUsePassword", skCheckState, "0", C},
  {"frmSettings", "spn_SSInterval", skInteger, "3", C, 1, 777},
  // Playlist settings window
  {"frmSettingsPlst", "chkIgnoreFolder", skCheckState, "0", C},
  {"frmSettingsPlst", "chkIgnoreFile", skCheckState, "0", C},
  {"frmSettingsPlst", "chkRejInvalidFiles", skCheckState, "0", C},
  {"frmSettingsPlst", "chkDelInvalidFiles", skCheckState, "0", C},
  {"frmSettingsPlst", "chkAutoCheckDupe", skCheckState, "1", C},
  {"frmSettingsPlst", "spnMaxFileSize", skInteger, "50000", C, 1, 2097151, 500},
  {"frmSettingsPlst", "spnMinFileSize", skInteger, "15", C, 0, 100000, 2},
  {"frmSettingsPlst", "chkDeleteConfirm", skCheckState, "0", C},
  {"frmSettingsPlst", "chkDelToRecycle", skCheckState, "1", C},
  {"frmSettingsPlst", "chkPlayJustOnce", skCheckState, "0", C},
  {"frmSettingsPlst", "chkAutoSavePlst", skCheckState, "1", C},
  {"frmSettingsPlst", "chkacquireImgRes", skCheckState, "1", C},
  {"frmSettingsPlst", "chkRangeSelect", skCheckState, "0", C},
  {"frmSettingsPlst", "spnWidth", skInteger, "192", C, 16, 2000},
  {"frmSettingsPlst", "spnHeight", skInteger, "128", C, 16, 2000},
  {"frmSettingsPlst", "chkThumbPerRow", skCheckState, "0", C},
  {"frmSettingsPlst", "ColorDlg", skColor, "$00EBF525", C},
  {"frmSettingsPlst", "FontDialog", skFont, "Tahoma", C},
  // Other windows
  {"frmTimer", "spnHours", skInteger, "0", C, 0, 999},
  {"frmTimer", "spnMin", skInteger, "0", C, 0, 60},
  {"frmTimer", "spnSec", skInteger, "59", C, 0, 60},
  {"frmTimer", "actStartTimer", skBoolean, "0", C},
  {"frmTimer", "actStopTimer", skBoolean, "0", C},
  {"frmTimer", "actCountDwnSett", skBoolean, "0", C},
  {"frmPlaylist", "SearchBox", skText, "", C},
  {"frmPlaylist", "actShowName", skBoolean, "1", C},
  {"frmPlaylist", "actShowThumbs", skBoolean, "1", C},
  {"frmPlaylist", "OpenDialog", skText, "", C},
  {"frmPlaylist", "SaveDialog", skText, "", C},
  {"frmPlaylist", "OpenPictureDlg", skText, "", C},
  {"frmPlstModifiers", "chkLockOnFld", skCheckState, "0", C},
  {"frmPlstModifiers", "edtTrackPath", skPath, "PathEdit\\", C},
  {"frmPlstModifiers", "spnSunriseH", skInteger, "7", C, 0, 12},
  {"frmPlstModifiers", "spnSunriseM", skInteger, "0", C, 0, 59},
  {"frmPlstModifiers", "spnSunsetH", skInteger, "20", C, 0, 23},
  {"frmPlstModifiers", "spnSunsetM", skInteger, "0", C, 0, 59},
  {"frmPlstModifiers", "chkTimedIgnoreMin", skCheckState, "1", C},
  {"frmPlstModifiers", "chkSunFromLocation", skCheckState, "0", C},
  {"frmPlstModifiers", "edtLatitude", skText, "", C},
  {"frmPlstModifiers", "edtLongitude", skText, "", C},
  {"frmPlstModifiers", "mnuRecentFolders", skBoolean, "0", C},
  {"frmPhotoPile", "spnFuzzy", skCheckState, "1", C},
  {"frmPhotoPile", "PathBkgFile", skPath, "", C},
  {"frmPhotoPile", "radUsePlaylist", skBoolean, "1", C},
  {"frmPhotoPile", "radUseExternal", skBoolean, "0", C},
  {"frmPhotoPile", "spnFrameSize", skInteger, "3", C, 0, 120},
  {"frmPhotoPile", "spnSpacing", skInteger, "6", C, -100, 300},
  {"frmPhotoPile", "spnPhotoSize", skInteger, "300", C, 32, 800, 5},
  {"frmPhotoPile", "spnPileFuzzy", skInteger, "1", C, 0, 30},
  {"frmPhotoPile", "spnRotRand", skInteger, "15", C, 0, 90},
  {"frmPhotoPile", "PhotoPileClrDlg", skColor, "$009D9D9D", C},
  {"frmMultimonCfg", "radSpanClone", skBoolean, "0", C},
  {"frmMultimonCfg", "radSpanExpand", skBoolean, "0", C},
  {"frmMultimonCfg", "radSpanIndiv", skBoolean, "1", C},
  {"frmClockDsk", "radAmPm", skBoolean, "0", C},
  {"frmClockDsk", "rad24h", skBoolean, "1", C},
  {"frmPower", "spnMaxCPU", skInteger, "95", C, 2, 101},
  {"frmPower", "chkOutOfJuice", skCheckState, "0", C},
  {"frmPower", "chkBatteries", skCheckState, "0", C},
  {"frmReminder", "chkMakeNoise", skCheckState, "1", C},
#ifdef _WIN32
  {"frmReminder", "edtPath", skPath, "c:\\My music\\Wake me up.mp3", C},
#else
  {"frmReminder", "edtPath", skPath, "~/Music/Wake me up.mp3", C},
#endif
  {"frmReminder", "spnTime", skInteger, "60", C, 1, 60000},
  {"frmReminder", "chkRunFile", skBoolean, "0", C},
  {"frmReminder", "radSleep", skBoolean, "1", C},
  {"frmReminder", "radShutDown", skBoolean, "0", C},
  {"frmReminder", "chkRunOnce", skCheckState, "1", C},
  {"FrmUpdater", "pgControl", skPageIndex, "0", C},
  {"FrmUpdater", "chkForceNewsFound", skCheckState, "0", C},
  {"FrmUpdater", "chkEveryStart", skCheckState, "1", C},
  {"FrmUpdater", "spnInterval", skInteger, "1", C, 1, 60},
  {"FrmUpdater", "chkShowConnectFail", skCheckState, "1", C},
  {"frmAddUrls", "pgControl", skPageIndex, "0", C},
  {"frmAddUrls", "edtFakeURL", skText, "", C},
  {"frmAddUrls", "chkDynamicImg", skCheckState, "0", C},
  {"frmSmtpSettings", "ledHost", skText, "", C},
  {"frmSmtpSettings", "spnPort", skInteger, "587", C, 0, 65535},  // 110 is POP3
  {"frmSmtpSettings", "edtUserName", skText, "", C},
  {"frmSmtpSettings", "radTslNone", skBoolean, "0", C},
  {"frmSmtpSettings", "radTslImplic", skBoolean, "0", C},
  {"frmSmtpSettings", "radTslExpl", skBoolean, "0", C},
  {"frmSmtpSettings", "radTslRequire", skBoolean, "0", C},
  {"frmComposer", "edtSubject", skText, "", C},
  {"frmComposer", "ledFrom", skText, "", C},
  {"frmComposer", "edtTo", skText, "", C},
  {"frmComposer", "edtBcc", skText, "", C},
  {"frmComposer", "edtAttachment", skPath, "", C},
  {"frmComposer", "chkSendAsHtml", skCheckState, "0", C},
  {"frmComposer", "chkInternalSMTP", skCheckState, "0", C},  // no built-in account is shipped
  {"frmTranslator", "chkParseCtrlsAction", skCheckState, "0", C},
  {"frmTranslator", "chkDontSaveEmpty", skCheckState, "1", C},
  {"frmTranslator", "chkOverwrite", skCheckState, "1", C},
  {"frmTranslator", "edtFileName", skText, "NewLanguage", C},
  {"frmTranslator", "edtAuthor", skText, "", C},
  {"frmTranslator", "Splitter1", skInteger, "", C},
  {"frmLog", "chkAutoOpen", skCheckState, "1", C},
  {"frmLog", "trkLogVerb", skInteger, "3", C, 1, 6},
  {"frmAboutKx", "pageInfo", skPageIndex, "0", C},
  {"frmWallpaperList", "FileList", skText, "", C},
  // One section per monitor
  {"@Monitor", "Calendar.Show", skBoolean, "0", V},
  {"@Monitor", "Calendar.X", skInteger, "-7", V},
  {"@Monitor", "Calendar.Y", skInteger, "-7", V},
  {"@Monitor", "Calendar.Width", skInteger, "-7", V},
  {"@Monitor", "Calendar.DateInHeader", skBoolean, "0", V},
  {"@Monitor", "Calendar.UseLongDate", skBoolean, "1", V},
  {"@Monitor", "Calendar.WkStartMonday", skBoolean, "1", V},
  {"@Monitor", "Calendar.ShowWeeks", skBoolean, "1", V},
  {"@Monitor", "Calendar.SolidBkg", skBoolean, "1", V},
  {"@Monitor", "OverlayText CustomText", skText, "", V},
  {"@Monitor", "OverlayText ShowWallName", skBoolean, "0", V},
  {"@Monitor", "OverlayText UseShadowText", skBoolean, "1", V},
  {"@Monitor", "OverlayText ShowExifDate", skBoolean, "0", V},
  {"@Monitor", "OverlayText OverlayPos", skInteger, "0", V},
  {"@Monitor", "HardwSpecs.Font", skFont, "", V},
  {"@Monitor", "HardwSpecs.Show", skBoolean, "0", V},
  {"@Monitor", "HardwSpecs.Distance", skInteger, "350", V, 20, 5000},
  {"@Monitor", "HardwSpecs.DropShadow", skBoolean, "1", V},
  {"@Monitor", "Border.Color", skInteger, "2199362", V},
  {"@Monitor", "Border.FillType", skInteger, "0", V},
  {"@Monitor", "Border.EffectShape", skInteger, "0", V},
  {"@Monitor", "Border.EffectColor", skInteger, "0", V},
  {"@Monitor", "Border.EdgeSmear", skInteger, "0", V, 0, 100},
  {"@Monitor", "Border.NeighborDist", skInteger, "2", V, 0, 8},
  {"@Monitor", "Border.Tolerance", skInteger, "8", V, 1, 200},
  {"@Monitor", "Border.FadeSpd", skFloat, "2", V},
  {"@Monitor", "Border.NeighborWeigt", skFloat, "1", V},
};
// clang-format on
}  // namespace

// The vector is filled on the first call, and C++ guarantees that this happens once even if
// threads arrive together. Later calls return the same object, so its order is the table's order
// and the address of a row holds until the program's static objects are destroyed.
const QVector<TSettingKey>& SettingsKeys() {
  // Being const, the vector does not detach when a loop walks it; a detach would move the rows and
  // leave the pointers from FindSettingKey behind.
  static const QVector<TSettingKey> keys(std::begin(kKeys), std::end(kKeys));
  return keys;
}

// The whole name is compared, in any case: "FRMPLAYLIST" gives true, "frmPlaylist2" and an empty
// name give false.
bool KeepsAllActions(const QString& section) { return section.compare(QLatin1String("frmPlaylist"), Qt::CaseInsensitive) == 0; }

// Turns a section as the table writes it into the name used outside. "@App" becomes the
// application's name, asked for at each call; every other name comes back unchanged, "@Monitor"
// included, so the caller has to deal with the monitor sections itself.
QString SettingsSectionName(const char* section) {
  const QString name = QString::fromUtf8(section);
  // This comparison is exact, unlike those of the lookups: a row written "@app" would not be
  // translated.
  return name == QLatin1String("@App") ? AppName() : name;
}

// Collects copies of the rows of one section. The names are compared after translation, so the
// caller asks for the general section by the application's name and not by "@App". "mru list"
// gives the twelve rows "1" to "12" in that order; an unknown section gives an empty vector.
QVector<TSettingKey> SettingsKeysOf(const QString& section) {
  QVector<TSettingKey> result;
  // Each call walks the whole table and builds a string for each row, so a caller with many
  // questions does better to keep the result.
  for (const TSettingKey& k : SettingsKeys())
    if (SettingsSectionName(k.Section).compare(section, Qt::CaseInsensitive) == 0) result << k;
  return result;
}

// Finds one row by section and key. Here the section is compared as the table writes it, so
// general settings are found under "@App" and not under the application's name, the opposite of
// SettingsKeysOf. The first match wins, and a second row with the same two names would never be
// reached.
const TSettingKey* FindSettingKey(const QString& section, const QString& key) {
  // The loop variable must stay a reference: its address is returned, and the address of a copy
  // would be dead as soon as the function ends.
  for (const TSettingKey& k : SettingsKeys())
    if (QLatin1String(k.Section).compare(section, Qt::CaseInsensitive) == 0 &&
        QLatin1String(k.Key).compare(key, Qt::CaseInsensitive) == 0)
      return &k;
  // A null pointer is the normal answer for an unknown key, so callers test it before use, as the
  // reminder window does when it fetches its default path.
  return nullptr;
}

// Returns an empty string when the text fits and a message when it does not. For spnMaxCPU, whose
// range is 2..101, " 95 " passes, "1" gives "1 is outside 2..101", and "abc" gives "abc is not a
// valid value for spnMaxCPU". The text itself is not changed, so a caller that accepts " 95 "
// still holds the blanks.
QString CheckSettingValue(const TSettingKey& key, const QString& value) {
  // Starts as true, so a kind that has no test below passes.
  bool ok = true;
  // The tests and the range message use the trimmed text; the last message quotes the text as it
  // was given.
  const QString v = value.trimmed();
  switch (key.Kind) {
    case skBoolean:
      // Only the two digits count; words such as "true" are refused.
      ok = v == QLatin1String("0") || v == QLatin1String("1");
      break;
    case skCheckState:
      // A check state knows a third value: "2" passes for chkBlank but not for a Boolean such as
      // actStayOnTop.
      ok = v == QLatin1String("0") || v == QLatin1String("1") || v == QLatin1String("2");
      break;
    case skInteger:
    // The braces are needed: without them the later case labels would jump past the initialization
    // of n, which C++ does not allow. The page rows in the table carry no range, so for them only
    // the number format is tested.
    case skPageIndex: {
      // Reads a decimal int. An empty text, "12.5" and a number too large for int, such as
      // "3000000000", all clear ok and end in the last message, not in the range message.
      const int n = v.toInt(&ok);
      // ok is tested first because a failed conversion leaves n at 0, and "abc" would then be
      // reported as outside 2..101. Both ends belong to the range: for spnSpacing, -100..300, the
      // value -100 passes and -101 does not. The chained arg calls cannot mix up their places,
      // since v is known to be a plain number here.
      if (ok && key.HasRange() && (n < key.Min || n > key.Max))
        return QStringLiteral("%1 is outside %2..%3").arg(v).arg(key.Min).arg(key.Max);
      break;
    }
    case skFloat:
      v.toDouble(&ok);
      break;
    case skColor: {
      // StringToColor needs somewhere to put its result; the colour is not used further.
      // Border.Color does not come this way: its row is an integer, so it has to be a plain
      // decimal number.
      TColor color = 0;
      ok = StringToColor(v, color);
      break;
    }
    // Texts, fonts, paths, dates and shortcuts arrive here and pass with any content, even none. A
    // kind added later does the same until it gets its own case.
    default:
      break;
  }
  // Both values go into one arg call, which fills the places in a single pass, so a value that
  // itself contains "%2" is quoted as it stands. The message names the key without its section,
  // and names such as pgControl and FontDialog occur in two sections, so a caller that reports
  // many settings has to add the section.
  return ok ? QString() : QStringLiteral("%1 is not a valid value for %2").arg(value, QLatin1String(key.Key));
}
