/*
 * Checks the rules behind the wallpaper properties editor: turning a property record into text
 * lines and back, refusing bad settings, deciding which editor controls apply, and altering a
 * thumbnail for preview. UnusualProps supplies a record with values away from the defaults, so a
 * field that gets lost or wrongly reset shows up in a comparison. The tests share no state; the
 * larger ones walk a table of rows and build a fresh record for each row.
 */
#include "UnusualProps.h"
#include "render/rdPropRules.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(PropRules, EveryFieldRoundTripsThroughItsText) {
  RGraphProp odd = UnusualProps();
  odd.ZoomType = rsForceWidth;  // a zoom type the editor cannot show
  odd.Darkness = -128;
  const QStringList lines = PropsAsText(odd, true);
  // One line per entry of PropFields, plus the closing InheritProp line.
  ASSERT_EQ(lines.size(), qsizetype(PropFields().size() + 1));
  EXPECT_EQ(lines.last(), QStringLiteral("InheritProp=1"));
  EXPECT_TRUE(lines.contains(QStringLiteral("Darkness=-128")));
  EXPECT_TRUE(lines.contains(QStringLiteral("ZoomType=3")));  // a zoom type the editor cannot show survives
  RGraphProp back;
  bool inherit = false;
  QString why;
  // The InheritProp line is cut off before parsing, so the flag has to keep the false it started
  // with.
  ASSERT_TRUE(ApplyPropSettings(lines.mid(0, lines.size() - 1), back, inherit, RGraphProp(), false, &why)) << why.toStdString();
  EXPECT_EQ(back, odd);
  EXPECT_FALSE(inherit);
}

TEST(PropRules, SettingsAreAllOrNoneInsideTheEditorsRanges) {
  const RGraphProp global = UnusualProps();
  // Limits are probed from both sides: Darkness accepts 127 and -128 but refuses 128. The first
  // row also shows that a key may be given twice.
  const struct {
    QStringList Settings;
    bool Ok;
  } rows[] = {
      {{QStringLiteral("Darkness=127"), QStringLiteral("Darkness=-128")}, true},
      {{QStringLiteral("Darkness=128")}, false},
      {{QStringLiteral("Saturation=-601")}, false},
      {{QStringLiteral("Saturation=800")}, true},
      {{QStringLiteral("ZoomCustom=-100")}, false},
      {{QStringLiteral("ZoomCustom=1000")}, true},
      {{QStringLiteral("TileThreshold=100")}, false},
      {{QStringLiteral("ZoomType=8")}, false},
      {{QStringLiteral("Rotate=4")}, false},
      {{QStringLiteral("Flip=2")}, false},
      {{QStringLiteral("Flip=1"), QStringLiteral("Colour=3")}, false},  // the good one does not stay either
      {{QStringLiteral("Flip")}, false},
      {{QStringLiteral("Flip=yes")}, false},
      {{QStringLiteral("InheritProp=2")}, false},
  };
  for (const auto& row : rows) {
    RGraphProp p;
    bool inherit = false;
    QString why;
    EXPECT_EQ(ApplyPropSettings(row.Settings, p, inherit, global, false, &why), row.Ok) << row.Settings.join(' ').toStdString();
    if (!row.Ok) {
      // A refused list must leave the record as it was passed in, here a default one, and must
      // give a reason.
      EXPECT_EQ(p, RGraphProp()) << row.Settings.join(' ').toStdString();
      EXPECT_FALSE(why.isEmpty());
    }
  }
  // Customising an inheriting wallpaper starts from the global set; the global set inherits nothing.
  RGraphProp own;
  // Starting from true matters: the switch to InheritProp=0 is what copies the global record into
  // own before Flip=0 is applied on top.
  bool inherit = true;
  QString why;
  ASSERT_TRUE(ApplyPropSettings({QStringLiteral("InheritProp=0"), QStringLiteral("Flip=0")}, own, inherit, global, false, &why));
  EXPECT_FALSE(inherit);
  RGraphProp expected = global;
  expected.Flip = false;
  EXPECT_EQ(own, expected);
  bool none = false;
  EXPECT_FALSE(ApplyPropSettings({QStringLiteral("InheritProp=1")}, own, none, global, true, &why));
}

TEST(PropRules, ZoomTileAndResetRules) {
  // In these rows the mirrors and the warning follow TileAuto, whatever the zoom. One row also
  // needs Vertical to be off, and fill is lost under custom zoom or when automatic zoom is
  // limited.
  const struct {
    TResizeOpp Zoom;
    bool Limit, TileAuto, Vertical;
    TPropEditorState Want;  // custom box, limit, fill, tile visible, mirrors, one row, warning
  } rows[] = {
      {rsAutoDetect, true, true, false, {false, true, false, true, true, true, true}},
      {rsAutoDetect, false, true, false, {false, true, true, true, true, true, true}},
      {rsAutoDetect, false, true, true, {false, true, true, true, true, false, true}},
      {rsAutoDetect, false, false, false, {false, true, true, true, false, false, false}},
      {rsCustom, false, true, false, {true, false, false, false, true, true, true}},
      {rsCustom, true, false, false, {true, false, false, false, false, false, false}},
      {rsForceWidth, false, true, false, {false, false, true, false, true, true, true}},
  };
  for (const auto& r : rows) {
    RGraphProp p;
    p.ZoomType = r.Zoom;
    p.ZoomMaxEnlarge = r.Limit;
    p.TileAuto = r.TileAuto;
    p.TileType.Vertical = r.Vertical;
    EXPECT_EQ(EditorStateFor(p), r.Want) << int(r.Zoom) << r.Limit << r.TileAuto << r.Vertical;
  }
  RGraphProp p;
  // OneRow has to begin as true, otherwise finding it false after the vertical mirror is checked
  // would prove nothing.
  ASSERT_TRUE(p.TileType.OneRow);
  CheckVerticalMirror(p, true);
  EXPECT_TRUE(p.TileType.Vertical);
  EXPECT_FALSE(p.TileType.OneRow);
  CheckVerticalMirror(p, false);
  EXPECT_FALSE(p.TileType.OneRow);  // unchecking gives nothing back

  RGraphProp enhanced = UnusualProps();
  ResetEnhancement(enhanced);
  EXPECT_EQ(enhanced.Saturation, 256);  // one step from a fresh record's 255, as designed
  EXPECT_EQ(enhanced.Contrast, 0);
  EXPECT_EQ(enhanced.Brightness, 0);
  EXPECT_EQ(enhanced.Darkness, 0);
  EXPECT_FALSE(enhanced.Smooth);
  EXPECT_TRUE(enhanced.Flip);  // the rest stays
}

TEST(PropRules, PreviewEffectsTurnAndMirrorTheThumbnail) {
  // Quarters: red, lime / blue, white.
  QImage quarters(32, 24, QImage::Format_RGB32);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      quarters.setPixel(x, y, y < 12 ? (x < 16 ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) : (x < 16 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
  // Positions are fractions because a quarter turn swaps width and height: 0.2, 0.2 is pixel (6,
  // 4) at 32x24 and (4, 6) at 24x32, both inside the top left quarter.
  auto at = [](const QImage& i, double fx, double fy) { return i.pixel(int(fx * i.width()), int(fy * i.height())); };
  const struct {
    bool Flip;
    TRotateSense Rotate;
    QSize Size;
    QRgb TopLeft;
  } rows[] = {{false, roExif, {32, 24}, qRgb(255, 0, 0)},
              {true, roExif, {32, 24}, qRgb(0, 255, 0)},
              {false, roRight, {24, 32}, qRgb(0, 0, 255)},
              {false, roLeft, {24, 32}, qRgb(0, 255, 0)}};
  // Turning right brings the lower left quarter, blue, to the top left; turning left brings the
  // upper right one, lime.
  for (const auto& r : rows) {
    QImage thumb = quarters;
    RGraphProp p;
    p.Flip = r.Flip;
    p.Rotate = r.Rotate;
    ApplyPreviewEffects(thumb, p);
    EXPECT_EQ(thumb.size(), r.Size) << r.Flip << int(r.Rotate);
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(at(thumb, 0.2, 0.2) & 0xFFFFFF, r.TopLeft & 0xFFFFFF) << r.Flip << int(r.Rotate);
  }
  // Darkness and smoothing are left to the desktop; tiny thumbnails stay as they are.
  QImage dark = quarters;
  RGraphProp p;
  p.Darkness = 100;
  p.Smooth = true;
  ApplyPreviewEffects(dark, p);
  EXPECT_EQ(dark, quarters);
  QImage tiny = quarters.copy(0, 0, 12, 12);
  // QImage shares pixels until one copy is written to, so this keeps the old picture even if tiny
  // is changed.
  const QImage before = tiny;
  p.Flip = true;
  p.Contrast = 100;
  ApplyPreviewEffects(tiny, p);
  EXPECT_EQ(tiny, before);
}
