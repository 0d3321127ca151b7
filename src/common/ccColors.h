#pragma once
// Colours as the settings and logs store them: 0x00BBGGRR for plain colours, or one of the
// platform's system colours (high byte 0xFF, low byte the system colour's index).

#include <QColor>
#include <QString>
#include <QtGlobal>

using TColor = quint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The symbolic name ("clRed", "clBtnFace" …) or "$" + eight upper-case hex digits.
QString ColorToString(TColor color);
// A symbolic name or any integer text ("$000000FF", "0xFF", "255"); false when neither.
bool StringToColor(const QString& text, TColor& color);

// The colour to paint with: system colours resolve to the application palette's roles.
QColor TColorToQColor(TColor c);
TColor QColorToTColor(const QColor& c);
