// What is left of a shared skin before the toolkit sees it: the look, nothing that sets a
// widget's property or reads a file outside the skins folders, however it is hidden.
#include "settings/SkinSheet.h"

#include <gtest/gtest.h>

namespace {
// Stands for the skins folders: "/skins/…" without "..".
QString FolderCheck(const QString& url) { return url.startsWith(QLatin1String("/skins/")) && !url.contains(QLatin1String("..")) ? url : QString(); }

TEST(SkinSheet, PropertiesAndOutsideFilesGoTheLookStays) {
  const struct {
    const char* Sheet;
    const char* Kept;
    int Dropped;
  } cases[] = {
      // The shared skin that rewrote the settings, and the label rule that turned on links.
      {"QCheckBox { qproperty-checked: true; } QLineEdit { qproperty-text: \"/\"; }\n"
       "QLabel { qproperty-textFormat: RichText; qproperty-openExternalLinks: true; color: red; } QWidget { background: #123456; }",
       "QCheckBox { } QLineEdit { }\nQLabel { color: red; } QWidget { background: #123456; }", 4},
      // Comments and strings are text, not declarations.
      {"/* qproperty-checked: true; } */ QWidget { color: red; }", "/* qproperty-checked: true; } */ QWidget { color: red; }", 0},
      {"QLabel { font-family: \"qproperty-checked: true; }\"; }", "QLabel { font-family: \"qproperty-checked: true; }\"; }", 0},
      {"QLabel { font-family: 'it''s qproperty-x'; }", "QLabel { font-family: 'it''s qproperty-x'; }", 0},
      // A comment that never closes hides nothing from the toolkit, nor from us.
      {"/* QCheckBox { qproperty-checked: true; }", "/* QCheckBox { }", 1},
      // A string left open ends with its line.
      {"QLabel { font-family: \"open\n qproperty-text: x; }", "QLabel { }", 1},
      // Case and escapes.
      {"QCheckBox { QPROPERTY-checked: true; qpropert\\79-checked: 1; qproperty\\-text: x }", "QCheckBox {}", 3},
      // Nested braces, a declaration outside any rule, a selector that hides one.
      {"QWidget { QCheckBox { qproperty-checked: true } color: red; }", "QWidget { QCheckBox {} color: red; }", 1},
      {"qproperty-checked: true", "", 1},
      {"QCheckBox[a=qproperty-b] { color: red; } QWidget { color: blue; }", " QWidget { color: blue; }", 1},
      // An open bracket runs on, as the toolkit reads it, and takes what it covers.
      {"QWidget { color: rgb(1, 2, 3 } QCheckBox { qproperty-checked: true; }", "QWidget {", 1},
      // Files: inside the folders (written as the checked path), outside, hidden, imported.
      {"QWidget { background-image: url(/skins/a.png); }", "QWidget { background-image: url(\"/skins/a.png\"); }", 0},
      {"QWidget { image: url( '/skins/a).png' ) }", "QWidget { image: url(\"/skins/a).png\") }", 0},
      {"QWidget { background-image: url(/etc/passwd); color: red; }", "QWidget { color: red; }", 1},
      {"QWidget { image: url(/skins/../../dev/zero) }", "QWidget {}", 1},
      {"QWidget { image: URL(/etc/a;b) }", "QWidget {}", 1},
      {"QWidget { image: \\75 rl(/etc/passwd); border: 1px solid; }", "QWidget { border: 1px solid; }", 1},
      {"QWidget { image: url(/skins/a\"b) }", "QWidget {", 1},  // the quote opens a string to the end
      {"@import url(/skins/x.qss); QWidget { color: red; }", " QWidget { color: red; }", 1},
      // A word that only ends in "url" is no url.
      {"QWidget { font-family: myurl(x); }", "QWidget { font-family: myurl(x); }", 0},
  };
  for (const auto& c : cases) {
    const RCleanSkin clean = CleanSkinSheet(QString::fromUtf8(c.Sheet), FolderCheck);
    EXPECT_EQ(clean.Sheet, QString::fromUtf8(c.Kept)) << c.Sheet;
    EXPECT_EQ(clean.Dropped.size(), c.Dropped) << c.Sheet << "\n" << clean.Dropped.join(QStringLiteral("\n")).toStdString();
    // Cleaning is done once: what is left holds nothing more to drop.
    EXPECT_TRUE(CleanSkinSheet(clean.Sheet, FolderCheck).Dropped.isEmpty()) << c.Sheet;
  }
  // What goes is named as the skin wrote it.
  EXPECT_EQ(CleanSkinSheet(QStringLiteral("QCheckBox { qproperty-checked: true; }"), FolderCheck).Dropped,
            QStringList{QStringLiteral("qproperty-checked: true")});
}
}  // namespace
