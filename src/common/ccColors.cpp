/*
 * Converts colours between three forms: the 32-bit number with red in the low byte, its text form,
 * and the QColor used for painting. One name table serves both text directions, so a colour
 * written by name reads back as the same value. For painting, system colours are looked up in the
 * palette at the moment of the call, so converting the result back yields a plain colour, not the
 * system one.
 */
#include "common/ccColors.h"

#include "common/ccIniFile.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
struct TColorName {
  TColor Value;
  const char* Name;
};

// The standard, extended and system colours with the names settings files use.
constexpr TColorName kColorNames[] = {
    {0x000000, "clBlack"},      {0x000080, "clMaroon"},   {0x008000, "clGreen"},     {0x008080, "clOlive"},
    {0x800000, "clNavy"},       {0x800080, "clPurple"},   {0x808000, "clTeal"},      {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},     {0x0000FF, "clRed"},      {0x00FF00, "clLime"},      {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},       {0xFF00FF, "clFuchsia"},  {0xFFFF00, "clAqua"},      {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"},  {0xF0FBFF, "clCream"},     {0xA4A0A0, "clMedGray"},
    {0xFF000000, "clScrollBar"},          {0xFF000001, "clBackground"},
    {0xFF000002, "clActiveCaption"},      {0xFF000003, "clInactiveCaption"},
    {0xFF000004, "clMenu"},               {0xFF000005, "clWindow"},
    {0xFF000006, "clWindowFrame"},        {0xFF000007, "clMenuText"},
    {0xFF000008, "clWindowText"},         {0xFF000009, "clCaptionText"},
    {0xFF00000A, "clActiveBorder"},       {0xFF00000B, "clInactiveBorder"},
    {0xFF00000C, "clAppWorkSpace"},       {0xFF00000D, "clHighlight"},
    {0xFF00000E, "clHighlightText"},      {0xFF00000F, "clBtnFace"},
    {0xFF000010, "clBtnShadow"},          {0xFF000011, "clGrayText"},
    {0xFF000012, "clBtnText"},            {0xFF000013, "clInactiveCaptionText"},
    {0xFF000014, "clBtnHighlight"},       {0xFF000015, "cl3DDkShadow"},
    {0xFF000016, "cl3DLight"},            {0xFF000017, "clInfoText"},
    {0xFF000018, "clInfoBk"},             {0xFF00001A, "clHotLight"},
    {0xFF00001B, "clGradientActiveCaption"}, {0xFF00001C, "clGradientInactiveCaption"},
    {0xFF00001D, "clMenuHighlight"},      {0xFF00001E, "clMenuBar"},
    {0x1FFFFFFF, "clNone"},               {0x20000000, "clDefault"},
};

// Only the low byte, the system colour's index, picks the role, and several indexes share one.
// Index 25, which the name table lacks too, ends in the default, the window colour.
QColor PaletteColor(TColor c) {
  // Without a GUI application, as in a console run, a default-built palette stands in, so the
  // lookup still returns a colour.
  const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                                        : QPalette();
  switch (c & 0xFF) {
    case 0: return palette.color(QPalette::Button);
    case 1: case 12: return palette.color(QPalette::Window);
    case 2: case 13: case 27: case 29: return palette.color(QPalette::Highlight);
    case 3: case 28: return palette.color(QPalette::Inactive, QPalette::Highlight);
    case 4: case 30: return palette.color(QPalette::Window);
    case 5: return palette.color(QPalette::Base);
    case 6: case 21: return palette.color(QPalette::Shadow);
    case 7: return palette.color(QPalette::WindowText);
    case 8: return palette.color(QPalette::Text);
    case 9: case 14: return palette.color(QPalette::HighlightedText);
    case 10: case 11: case 16: return palette.color(QPalette::Mid);
    case 15: return palette.color(QPalette::Button);
    case 17: case 19: return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: return palette.color(QPalette::ButtonText);
    case 20: return palette.color(QPalette::Light);
    case 22: return palette.color(QPalette::Midlight);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    case 26: return palette.color(QPalette::Link);
    default: return palette.color(QPalette::Window);
  }
}
}  // namespace

QString ColorToString(TColor color) {
  for (const auto& n : kColorNames)
    if (n.Value == color) return QString::fromLatin1(n.Name);
  // An unnamed value such as 0x000080FF becomes "$000080ff" and then "$000080FF"; the zero fill
  // keeps it at eight digits.
  return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

// Names are tried before numbers, and color keeps its old value when neither fits.
bool StringToColor(const QString& text, TColor& color) {
  const QString t = text.trimmed();
  for (const auto& n : kColorNames) {
    if (t.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
      color = n.Value;
      return true;
    }
  }
  int value = 0;
  if (!ParseIniInteger(t, value)) return false;
  // The cast keeps the bit pattern, so a negative value can stand for a system colour: -16777211
  // becomes 0xFF000005, clWindow.
  color = TColor(value);
  return true;
}

QColor TColorToQColor(TColor c) {
  if ((c & 0xFF000000) == clSystemColor) return PaletteColor(c);
  if (c == clNone || c == clDefault) return QColor(Qt::transparent);
  // Red sits in the low byte: 0x000080FF gives red 255, green 128, blue 0. Any other high byte is
  // ignored.
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Alpha is dropped, so the transparent colour made from clNone comes back as 0, clBlack, not as
// clNone.
TColor QColorToTColor(const QColor& c) {
  return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}
