/*
 * Drives the shared input controls with simulated keys, focus events and message-box answers, and
 * checks what they show and what they report. Each test puts its control into a known state
 * through the setters and then types, steps or deletes as a user would. Signals are counted with
 * QSignalSpy, whose counts run on through a test, so a later count includes the earlier calls.
 * Colours are read through BaseOf, since the background is how the controls mark an entry they do
 * not accept. Tests that may raise a question or a warning hold a TScopedRecordingBoxes, which
 * records the texts and gives the answers.
 */
#include "support/TestSupport.h"

#include "common/ccColors.h"
#include "common/ccMessages.h"
#include "common/ui/cuEdits.h"
#include "common/ui/cuFileList.h"
#include "common/ui/cuSpinEdits.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The controls show validity through the Base role of their own palette, so the colour can be read
// without painting anything.
QColor BaseOf(QWidget* w) { return w->palette().color(QPalette::Base); }
}  // namespace

TEST(ZenloSpinEdit, OutOfRangeTurnsRedAndRaisesNoChange) {
  TZenloSpinEdit spin;
  spin.setRange(0, 12);
  spin.setValue(5);
  QSignalSpy changes(&spin, &TZenloSpinEdit::Change);
  // With the old 5 selected, the first key replaces it; otherwise the digits would be typed beside
  // it.
  spin.selectAll();
  QTest::keyClicks(&spin, QStringLiteral("13"));  // "1" is a value in range, "13" is not
  EXPECT_EQ(spin.text(), QStringLiteral("13"));
  EXPECT_EQ(spin.value(), 1);  // the red number is never the value
  EXPECT_FALSE(spin.InRange());
  EXPECT_EQ(BaseOf(&spin), QColor(Qt::red));
  // The first key made the value 1 and raised the signal; the second made 13, above 12, and raised
  // nothing. An ASSERT, because the next line indexes the recorded call.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].toInt(), 1);
  QTest::keyClick(&spin, Qt::Key_Backspace);
  EXPECT_EQ(spin.value(), 1);
  EXPECT_NE(BaseOf(&spin), QColor(Qt::red));
  EXPECT_EQ(changes.count(), 1);  // back at the value in use: nothing changed
  // 1 followed by 2 reads 12, the maximum itself, which still counts as in range.
  QTest::keyClick(&spin, Qt::Key_2);
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes[1][0].toInt(), 12);
  spin.stepBy(5);  // the arrows stay inside the range
  EXPECT_EQ(spin.value(), 12);

  // A number loaded as if typed; leaving the box shows the value in use again.
  spin.SetTypedValue(40);
  EXPECT_EQ(spin.text(), QStringLiteral("40"));
  EXPECT_EQ(spin.value(), 12);
  EXPECT_EQ(BaseOf(&spin), QColor(Qt::red));
  spin.show();
  EXPECT_EQ(spin.text(), QStringLiteral("40"));  // showing the box keeps what it holds
  // Sent by hand, so the test does not depend on the window really gaining and losing the focus.
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(&spin, &out);
  EXPECT_EQ(spin.text(), QStringLiteral("12"));
  EXPECT_NE(BaseOf(&spin), QColor(Qt::red));
  // Still the two from typing: the step held at the maximum, the loaded 40 and its replacement by
  // 12 raised nothing.
  EXPECT_EQ(changes.count(), 2);

  // The arrows step from the value by the box's own range, wherever it was designed.
  TZenloSpinEdit wide;
  wide.setRange(20, 5000);
  wide.setValue(350);
  EXPECT_NE(BaseOf(&wide), QColor(Qt::red));
  wide.stepBy(1);
  EXPECT_EQ(wide.value(), 351);
}

TEST(ZenloSpinEditD, WithoutLimitsTheArrowsGoOn) {
  TZenloSpinEditD spin;  // no maximum set: none
  spin.setValue(100);
  spin.stepBy(3);
  EXPECT_EQ(spin.value(), 103);
  spin.setMaximum(104);
  // 103 + 3 would be 106; the new maximum cuts it to 104.
  spin.stepBy(3);
  EXPECT_EQ(spin.value(), 104);
}

TEST(ZenloSpinEditD, PullsBackIntoRangeAfterTheDelayOnce) {
  TZenloSpinEditD spin;
  spin.setRange(1, 3);
  spin.setValue(2);
  QSignalSpy delayed(&spin, &TZenloSpinEditD::OnChanged);
  QSignalSpy immediate(&spin, &TZenloSpinEditD::Change);
  spin.selectAll();
  QTest::keyClicks(&spin, QStringLiteral("5"));
  EXPECT_EQ(spin.text(), QStringLiteral("5"));
  EXPECT_EQ(spin.value(), 2);
  EXPECT_EQ(BaseOf(&spin), QColor(Qt::red));
  EXPECT_EQ(immediate.count(), 0);  // outside the range: not a value yet
  EXPECT_EQ(delayed.count(), 0);
  // Brackets the delay: nothing may be reported in the first 600 ms, and the report must come
  // within a further 2000 ms.
  QTest::qWait(600);
  EXPECT_EQ(delayed.count(), 0);
  EXPECT_TRUE(delayed.wait(2000));
  EXPECT_EQ(spin.value(), 3);
  EXPECT_EQ(spin.text(), QStringLiteral("3"));
  EXPECT_NE(BaseOf(&spin), QColor(Qt::red));
  // The pull-back rewrites the text from 5 to 3. This wait shows that the rewrite does not lead to
  // a second report.
  QTest::qWait(1500);
  ASSERT_EQ(delayed.count(), 1);
  EXPECT_EQ(delayed[0][0].toInt(), 3);

  spin.setValue(1);
  // The count was 0 after typing, so the pull-back to 3 and this setValue raise one Change between
  // them.
  EXPECT_EQ(immediate.count(), 1);
  spin.StopTimer();
  QTest::qWait(1400);
  EXPECT_EQ(delayed.count(), 1);
}

TEST(FloatSpinEdit, ClampsAndFiltersTyping) {
  TFloatSpinEdit f;
  f.SetMinValue(0);
  f.SetMaxValue(10);
  f.SetIncrement(0.5);
  f.SetValue(12.5);
  EXPECT_EQ(f.Value(), 10);
  EXPECT_EQ(f.Edit()->text(), QStringLiteral("10.0"));
  f.Edit()->setFocus();
  f.Edit()->setText(QStringLiteral("4"));
  // Puts the caret behind the 4, so that the keys that follow are appended to it.
  f.Edit()->end(false);
  QTest::keyClick(f.Edit(), Qt::Key_A);
  EXPECT_EQ(f.Edit()->text(), QStringLiteral("4"));
  QTest::keyClicks(f.Edit(), QStringLiteral(".5"));
  EXPECT_EQ(f.Value(), 4.5);
  f.Edit()->setText(QString());
  QTest::keyClicks(f.Edit(), QStringLiteral("-"));
  EXPECT_EQ(f.Value(), 4.5);  // a lone minus is not a value yet
  QTest::keyClicks(f.Edit(), QStringLiteral("3"));
  // -3 is taken although the minimum is 0: while the user types, the range is not applied yet.
  EXPECT_EQ(f.Value(), -3);
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(f.Edit(), &out);
  EXPECT_EQ(f.Value(), 0);  // leaving re-applies the range
  f.StepUp();
  EXPECT_EQ(f.Value(), 0.5);
  f.SetMinValue(5);
  f.SetMaxValue(2);
  f.SetValue(3);
  EXPECT_EQ(f.Value(), 5);  // an empty range: the minimum wins
}

TEST(ZenloLabelEdit, ColoursFollowFileExistence) {
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("f.txt"), "x");
  TZenloLabelEdit edit;
  edit.setText(file);
  EXPECT_EQ(edit.Valid(), vaNone);
  // Switching the check on judges the text already in the box; no new setText is needed.
  edit.SetCheckFileExistence(true);
  EXPECT_EQ(edit.Valid(), vaValid);
  EXPECT_EQ(BaseOf(&edit), TColorToQColor(clValidGreen));
  edit.setText(file + QStringLiteral(".missing"));
  EXPECT_EQ(edit.Valid(), vaInvalid);
  EXPECT_EQ(BaseOf(&edit), QColor(0xFF, 0xD0, 0xD0));
}

TEST(ZenloPathEdit, ValidatesLengthCharactersAndExistence) {
  TScopedRecordingBoxes boxes;
  TTestDir dir;
  TZenloPathEdit box;
  const struct {
    QString path;
    QString problem;
  } cases[] = {
      {QString(), QStringLiteral("The path is empty!")},
      {dir.Path(QStringLiteral("bad\x01name")), QStringLiteral("The path has invalid characters!")},
      {dir.Path(QStringLiteral("what?")), QStringLiteral("Invalid characters in path!")},
      {dir.Path(QStringLiteral("missing")), QStringLiteral("Folder does not exist: ") + dir.Path(QStringLiteral("missing/"))},
      {dir.Path(), QString()},
  };
  // Each path is paired with the exact message expected; an empty message means that the path is
  // valid.
  for (const auto& c : cases) {
    box.SetPath(c.path);
    EXPECT_EQ(box.PathIsValid(), c.problem) << c.path.toStdString();
  }
  // 248 characters with the trailing delimiter pass the length test; 249 do not.
  const QString base = dir.Path();
  // The fill makes up the exact total: with a base of 20 characters, 20 + 227 + 1 = 248. The
  // ASSERT below catches a base too long for that.
  const QString p248 = base + QString(248 - base.length() - 1, QLatin1Char('d')) + QLatin1Char('/');
  ASSERT_EQ(p248.length(), 248);
  box.SetPath(p248);
  EXPECT_FALSE(box.PathIsValid().startsWith(QStringLiteral("Path is too long")));
  // Given without its delimiter, this is 248 characters long; SetPath adds the delimiter, and with
  // it the path is 249 long and refused.
  box.SetPath(base + QString(249 - base.length() - 1, QLatin1Char('d')));
  EXPECT_EQ(box.Path().length(), 249);
  EXPECT_TRUE(box.PathIsValid().startsWith(QStringLiteral("Path is too long: ")));

  // Colours, buttons and creation.
  box.SetPath(dir.Path(QStringLiteral("new/deep")));
  EXPECT_EQ(BaseOf(box.Edit()), QColor(0xFF, 0xD0, 0xD0));
  EXPECT_TRUE(box.CreateButton()->isEnabled());
  EXPECT_FALSE(box.ApplyButton()->isEnabled());
  QSignalSpy created(&box, &TZenloPathEdit::OnCreateFolder);
  // Neither "new" nor "deep" exists yet, so both levels have to be made by the one call.
  box.CreatePath();
  EXPECT_TRUE(QFileInfo(dir.Path(QStringLiteral("new/deep"))).isDir());
  EXPECT_EQ(created.count(), 1);
  EXPECT_EQ(BaseOf(box.Edit()), QColor(0xCC, 0xFF, 0xCC));
  EXPECT_TRUE(box.ApplyButton()->isEnabled());
  EXPECT_TRUE(box.PathIsValidMsg());
  box.SetPath(QString());
  EXPECT_FALSE(box.PathIsValidMsg());
  box.Locate();
  // One box came from the empty path and one from Locate; the valid path before them showed none.
  ASSERT_EQ(boxes->Shown().size(), 2);
  EXPECT_EQ(boxes->Shown()[1].Text, QStringLiteral("No file/folder selected!"));

  // Files: the name part must be valid; the caption says what is wanted.
  box.SetInputType(itFile);
  EXPECT_EQ(box.title(), QStringLiteral("File"));
  box.SetPath(dir.Path(QStringLiteral("dir/na|me.jpg")));
  EXPECT_EQ(box.PathIsValid(), QStringLiteral("The path has invalid characters!"));
}

TEST(ZenloFileList, DeletesToTheTrashAndKeepsASelection) {
  TScopedRecordingBoxes boxes;
  TTestDir dir;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "notes.txt"}) dir.Write(QString::fromLatin1(name), "x");
  TZenloFileList list;
  // The mask keeps notes.txt out, which is why four files give three rows.
  list.SetMask(QStringLiteral("*.jpg"));
  list.SetDirectory(dir.Path());
  ASSERT_EQ(list.count(), 3);
  list.SelectItem(QStringLiteral("c.jpg"));
  QSignalSpy before(&list, &TZenloFileList::OnBeforeDelete);
  QSignalSpy after(&list, &TZenloFileList::OnAfterDelete);

  EXPECT_FALSE(list.DeleteCurrentFile());  // the question answered No
  EXPECT_TRUE(QFileInfo::exists(dir.Path(QStringLiteral("c.jpg"))));
  // Answers the next question with Yes; with nothing queued, the first attempt was taken as No.
  boxes->QueueAnswer(true);
  EXPECT_TRUE(list.DeleteCurrentFile());
  EXPECT_FALSE(QFileInfo::exists(dir.Path(QStringLiteral("c.jpg"))));
  EXPECT_EQ(list.SelectedItem(), QStringLiteral("b.jpg"));  // the new last one
  // The signal before deleting comes with the refused attempt too, the one after it only when the
  // file has gone.
  EXPECT_EQ(before.count(), 2);
  EXPECT_EQ(after.count(), 1);
  const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/c.jpg");
  EXPECT_TRUE(QFileInfo::exists(trash)) << trash.toStdString();

  // A file that vanished is reported, not deleted.
  list.DelShowConfirm = false;
  // Removed behind the list's back: the row stays, so it can still be selected and asked to be
  // deleted.
  QFile::remove(dir.Path(QStringLiteral("a.jpg")));
  list.SelectItem(QStringLiteral("a.jpg"));
  EXPECT_FALSE(list.DeleteCurrentFile());
  EXPECT_EQ(boxes->Shown().last().Text, QStringLiteral("File does not exist!\n") + dir.Path(QStringLiteral("a.jpg")));

  QSignalSpy moved(&list, &TZenloFileList::OnChangeEx);
  list.SelectFirstItem();
  EXPECT_FALSE(list.MoveSelectionUp());
  EXPECT_TRUE(list.MoveSelectionDwn());
  // The arguments are the new row and then the old one. Row 0 was selected already, so
  // SelectFirstItem recorded nothing ahead of this move.
  EXPECT_EQ(moved[0][0].toInt(), 1);
  EXPECT_EQ(moved[0][1].toInt(), 0);
  EXPECT_FALSE(list.MoveSelectionDwn());

  list.setSelectionMode(QAbstractItemView::MultiSelection);
  list.InvertSelection();
  EXPECT_EQ(list.SelectionCount(), 1);
  list.DeleteSelectedAndFocus();
  EXPECT_EQ(list.count(), 1);
  EXPECT_TRUE(QFileInfo::exists(dir.Path(QStringLiteral("b.jpg"))));  // removed from the list only
}
