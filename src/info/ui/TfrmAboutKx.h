#pragma once
// The information window: about, credits, the system report (copied with the settings file),
// the memory figures and, for beta testers, the keyboard-shortcut conflicts. Opened modally
// on one of its pages.

#include <QDialog>
#include <QKeySequence>
#include <functional>
#include <memory>

namespace Ui {
class frmAboutKx;
}

struct TInfoWindowHost {
  std::function<QString()> InternalPath;
  std::function<QString()> ScreenReport;
  std::function<QString()> PanelText;
  std::function<void()> SaveSettings;   // "Copy all" and the settings-file label save first
  std::function<void()> ResetAndQuit;   // the settings file is gone: end the program, writing nothing
  std::function<bool()> FullLayout;     // the System and Mem info pages only in the full layout
  std::function<QList<QWidget*>()> Windows;            // for the conflict report
  std::function<QList<QKeySequence>()> GlobalHotKeys;  // ditto
  std::function<void()> ShowLog;                        // the conflict report is read there
};

// The system folder's about picture is shown only when its size is the one the build knows.
bool AboutPictureWanted(const QString& file, qint64 expectedBytes);

class TfrmAboutKx : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAboutKx(TInfoWindowHost host, QWidget* parent = nullptr);
  ~TfrmAboutKx() override;

  Ui::frmAboutKx* Controls() const { return FUi.get(); }
  // Makes the named page ("tabAbout", "tabSysInfo", "tabMemInfo" …, any case) the current one;
  // an unknown name is an internal error.
  void ShowPage(const QString& pageName);
  // ShowPage, then modally.
  void OpenOnPage(const QString& pageName);

  void Refresh();           // the system report
  void ShowMemStatus();     // the memory labels
  void ShowAboutPicture();  // once, and only the build's own picture
  bool CopyAll();           // false when the clipboard stayed busy
  void ResetSettings();
  void ShowKeyboardConflicts();

private:
  bool LayoutShows(const QWidget* page) const;

  std::unique_ptr<Ui::frmAboutKx> FUi;
  TInfoWindowHost FHost;
};

// The conflict report's lines for some windows: every action with its shortcut, every menu
// item of its own (no action behind it) that has a shortcut, and the warnings this program adds: two
// actions of one window with the same shortcut (neither would fire) and an action whose
// shortcut is also a global hot key.
struct TConflictLine {
  enum TKind { clForm, clInfo, clWarning } Kind;
  QString Text;
};
QList<TConflictLine> ShortcutConflicts(const QList<QWidget*>& windows, const QList<QKeySequence>& globalHotKeys);
