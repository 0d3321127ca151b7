/*
 * Tests how translation files are named, written, read and offered as languages. Values hold a
 * token in place of each line break, and two conversions lead from text to value and back. The
 * naming and layout tests compare strings, with real files only where a backup name must avoid
 * existing ones. The last test writes files in several encodings, then fills the user's language
 * folder, which it clears before and after because leftovers would change the list.
 */
#include "support/TestSupport.h"

#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "i18n/Translation.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(TranslationValues, LineBreakTokensBothWays) {
  const struct {
    QString Value, Text;
  } read[] = {{QStringLiteral("one CRLF two"), QStringLiteral("one\r\ntwo")},
              {QStringLiteral("oneCRLFtwo"), QStringLiteral("one\r\ntwo")},
              {QStringLiteral("a CRLF CRLF b"), QStringLiteral("a\r\n\r\nb")},
              {QStringLiteral("no break"), QStringLiteral("no break")}};
  // Blanks around the token are optional in a file, and those that are there do not reach the
  // text.
  for (const auto& r : read) EXPECT_EQ(TextFromValue(r.Value), r.Text) << r.Value.toStdString();
  // Only the pair \r\n becomes a token. A single \n or \r is dropped without a blank in its place.
  const struct {
    QString Text, Value;
  } write[] = {{QStringLiteral("one\r\ntwo"), QStringLiteral("one CRLF two")},
               {QStringLiteral("lone\nfeed\rreturn"), QStringLiteral("lonefeedreturn")},  // not a pair: dropped
               {QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442\r\n\u0645\u0631\u062D\u0628\u0627"),
                QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 CRLF \u0645\u0631\u062D\u0628\u0627")}};
  for (const auto& w : write) {
    EXPECT_EQ(ValueFromText(w.Text), w.Value) << w.Text.toStdString();
    // The row with single breaks loses them on writing, so it cannot come back as it was.
    if (!w.Text.contains(QLatin1String("lone"))) {
      EXPECT_EQ(TextFromValue(ValueFromText(w.Text)), w.Text);
    }
  }
}

TEST(TranslationFiles, TargetAndBackupNames) {
  // What the user types becomes a file name with an ini extension: "German.txt" turns into
  // "German.ini", while " de.INI " is trimmed and keeps its capitals. Names with a path in them, a
  // leading dot or no text give an empty result.
  const struct {
    QString Box, Name;
  } targets[] = {{QStringLiteral("German"), QStringLiteral("German.ini")},   {QStringLiteral("German.txt"), QStringLiteral("German.ini")},
                 {QStringLiteral(" de.INI "), QStringLiteral("de.INI")},     {QStringLiteral("../evil"), QString()},
                 {QStringLiteral("sub/de"), QString()},                      {QStringLiteral("..\\de"), QString()},
                 {QStringLiteral(".hidden"), QString()},                     {QString(), QString()}};
  for (const auto& t : targets) EXPECT_EQ(TranslationTargetName(t.Box), t.Name) << t.Box.toStdString();

  TTestDir dir;
  const QString folder = dir.Path();
  // A number at the end of the name is raised until the name is free: with v3.ini present, v2.ini
  // gives v4.ini. The width stays, so Lang007 gives Lang008, and a name without a number starts at
  // 001.
  const struct {
    QStringList Existing;
    QString File, Backup;
  } backups[] = {{{}, QStringLiteral("German.ini"), QStringLiteral("German001.ini")},
                 {{QStringLiteral("German001.ini"), QStringLiteral("German002.ini")}, QStringLiteral("German.ini"), QStringLiteral("German003.ini")},
                 {{}, QStringLiteral("Lang007.ini"), QStringLiteral("Lang008.ini")},
                 {{QStringLiteral("v3.ini")}, QStringLiteral("v2.ini"), QStringLiteral("v4.ini")},
                 {{}, QStringLiteral("x9.ini"), QStringLiteral("x10.ini")}};
  for (const auto& b : backups) {
    for (const QString& e : b.Existing) dir.Write(e, "x");
    EXPECT_EQ(BackupNameFor(folder, b.File), b.Backup) << b.File.toStdString();
    // Each row expects a folder without the files of the row before.
    for (const QString& e : b.Existing) QFile::remove(folder + e);
  }
}

TEST(TranslationFiles, ValuesOnlyAndSpacedSections) {
  // Only the first equals sign separates key and value, so "Go = now" keeps its own. Section
  // headings stay.
  EXPECT_EQ(ValuesOnly(QStringLiteral("[Authors]\r\nName=Ana\r\n[frmX]\r\nbtn.Caption=Go = now\r\n")),
            QStringLiteral("[Authors]\r\nAna\r\n[frmX]\r\nGo = now\r\n"));
  // The first section gets no empty line above it, and one that is already there is not doubled.
  EXPECT_EQ(SpacedSections(QStringLiteral("[Authors]\r\nName=Ana\r\n[frmX]\r\na=b\r\n\r\n[frmY]\r\n")),
            QStringLiteral("[Authors]\r\nName=Ana\r\n\r\n[frmX]\r\na=b\r\n\r\n[frmY]\r\n"));
  // The added line uses the line break of the text, here a bare line feed.
  EXPECT_EQ(SpacedSections(QStringLiteral("[A]\nx=1\n[B]\n")), QStringLiteral("[A]\nx=1\n\n[B]\n"));
}

TEST(TranslationFiles, EncodingsAndTheLanguagesOffered) {
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  TTestDir dir;
  // Windows-1252 from an old editor, UTF-16 with its mark, UTF-8 without.
  const QString legacy = dir.Write(QStringLiteral("fr.ini"), "[frmX]\r\nlbl.Caption=Caf\xE9 \x80\r\n");
  QByteArray utf16("\xFF\xFE", 2);
  const QString text = QStringLiteral("[frmX]\r\nlbl.Caption=\u041F\u0440\u0438\u0432\u0435\u0442\r\n");
  // size() counts 16-bit units, hence twice as many bytes. They are in the machine's own order,
  // which fits the FF FE mark on a little-endian one.
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  const QString wide = dir.Write(QStringLiteral("ru.ini"), utf16);
  const QString plain = dir.Write(QStringLiteral("ar.ini"), QStringLiteral("[frmX]\nlbl.Caption=\u0645\u0631\u062D\u0628\u0627\n").toUtf8());
  // Byte 80 tells the encodings apart: it is the euro sign in Windows-1252 but a control character
  // in Latin-1.
  EXPECT_EQ(TIniFile(legacy).ReadString(QStringLiteral("frmX"), QStringLiteral("lbl.Caption"), QString()), QStringLiteral("Caf\u00E9 \u20AC"));
  EXPECT_EQ(TIniFile(wide).ReadString(QStringLiteral("frmX"), QStringLiteral("lbl.Caption"), QString()),
            QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442"));
  EXPECT_EQ(TIniFile(plain).ReadString(QStringLiteral("frmX"), QStringLiteral("lbl.Caption"), QString()),
            QStringLiteral("\u0645\u0631\u062D\u0628\u0627"));
  EXPECT_TRUE(TIniFile(legacy).ReadAsLegacyEncoding());
  EXPECT_FALSE(TIniFile(wide).ReadAsLegacyEncoding());
  // A missing mark alone does not make a file legacy; this one is valid UTF-8.
  EXPECT_FALSE(TIniFile(plain).ReadAsLegacyEncoding());

  // A failed ASSERT leaves the test before the cleanup at its end, so the folder is cleared here
  // as well.
  QDir(UserLanguageFolder()).removeRecursively();
  // Without any files the language the program was designed in is still offered.
  EXPECT_EQ(LanguageNames(), QStringList{kDesignedLanguage});
  ASSERT_TRUE(QDir().mkpath(UserLanguageFolder() + QStringLiteral("Backups")));
  for (const char* name : {"Deutsch.ini", "english.ini", "Backups/Old.ini", "notes.txt"})
    ASSERT_TRUE(WriteWholeFile(UserLanguageFolder() + QString::fromLatin1(name), "[Authors]\r\n"));
  // Of the four files only Deutsch.ini adds a name: the subfolder is not searched and other
  // extensions do not count.
  EXPECT_EQ(LanguageNames(), (QStringList{kDesignedLanguage, QStringLiteral("Deutsch")}));
  EXPECT_EQ(LanguageFile(QStringLiteral("Deutsch")), UserLanguageFolder() + QStringLiteral("Deutsch.ini"));
  // The designed language needs no file, so its path is empty, the same result as for a missing
  // language or a name with a path in it.
  EXPECT_EQ(LanguageFile(kDesignedLanguage), QString());
  EXPECT_EQ(LanguageFile(QStringLiteral("../Deutsch")), QString());
  EXPECT_EQ(LanguageFile(QStringLiteral("Missing")), QString());
  QDir(UserLanguageFolder()).removeRecursively();
}
