// The first run's "Preparation" dialog, driven by the keyboard as a user would.
#include "app/TfrmIntro.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {
// Finds a control at any depth by its object name. It throws instead of returning null, so callers
// can use the result at once; googletest reports the exception as a failure of that test.
template <class T>
T* Named(QWidget& form, const char* name) {
  T* child = form.findChild<T*>(QString::fromLatin1(name));
  if (!child) throw std::runtime_error(std::string("no control ") + name);
  return child;
}
}  // namespace

TEST(Intro, ReturnFillsThePlaylistThenChoosingALayoutActsAtOnceAndOkFinishes) {
  TfrmIntro intro;
  // Optional, so that "never called" can be told from "called with false".
  std::optional<bool> filled;
  std::vector<TGUIType> layouts;
  int onlineAdded = 0;
  intro.FillPlaylist = [&](bool myPictures) { filled = myPictures; };
  intro.ChooseLayout = [&](TGUIType t) { layouts.push_back(t); };
  intro.AddOnlineImages = [&] { ++onlineAdded; };
  intro.SetOnlineImagesAvailable(true);
  intro.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&intro));
  auto* pages = Named<QStackedWidget>(intro, "pages");
  EXPECT_EQ(pages->currentWidget(), Named<QWidget>(intro, "pagPlaylist"));

  Named<QCheckBox>(intro, "chkMyPictures")->setChecked(false);
  QTest::keyClick(&intro, Qt::Key_Return);  // "Next" is the default button
  ASSERT_TRUE(filled.has_value());
  EXPECT_FALSE(*filled);
  EXPECT_EQ(pages->currentWidget(), Named<QWidget>(intro, "pagGUI"));
  // Turning to the second page must not choose a layout by itself.
  EXPECT_TRUE(layouts.empty());

  auto* simple = Named<QRadioButton>(intro, "radSimpleGUI");
  // Space on the focused radio button picks it as a user would, and ChooseLayout is called at
  // once, before OK.
  simple->setFocus();
  QTest::keyClick(simple, Qt::Key_Space);
  EXPECT_EQ(layouts, std::vector<TGUIType>{gtSimple});
  EXPECT_EQ(Named<QGroupBox>(intro, "grpGUI")->title(), QStringLiteral("Excellent choice!"));

  Named<QCheckBox>(intro, "chkOnlineImages")->setChecked(true);
  QTest::keyClick(&intro, Qt::Key_Return);  // now "OK"
  EXPECT_EQ(onlineAdded, 1);
  // The second entry comes from OK, which passes the chosen layout on once more.
  EXPECT_EQ(layouts, (std::vector<TGUIType>{gtSimple, gtSimple}));
  EXPECT_EQ(intro.result(), QDialog::Accepted);
  EXPECT_FALSE(intro.isVisible());
}

// Here no radio button is touched, so neither page may call ChooseLayout.
TEST(Intro, WithoutOnlineImagesTheBoxIsNotOfferedAndNoLayoutIsForced) {
  TfrmIntro intro;
  int onlineAdded = 0, layouts = 0;
  intro.AddOnlineImages = [&] { ++onlineAdded; };
  intro.ChooseLayout = [&](TGUIType) { ++layouts; };
  intro.SetOnlineImagesAvailable(false);
  intro.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&intro));
  QTest::keyClick(&intro, Qt::Key_Return);
  // Checked only after Return has turned to the second page: a control on a page that is not
  // showing is invisible anyway, which would prove nothing.
  EXPECT_FALSE(Named<QCheckBox>(intro, "chkOnlineImages")->isVisible());
  QTest::keyClick(&intro, Qt::Key_Return);
  EXPECT_EQ(onlineAdded, 0);
  EXPECT_EQ(layouts, 0);  // the layout stays as it was
  EXPECT_EQ(intro.result(), QDialog::Accepted);
}
