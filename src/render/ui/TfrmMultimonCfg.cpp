/*
 * Lets the user choose how wallpapers spread over the monitors and hands the choice to the panel.
 * The radio buttons hold the style in force and FChoice the one the user wants; the two differ
 * while a single monitor allows only individual wallpapers. Styles reach the panel through
 * radSpanTypeChanged: a click gets there by the toggled signal, while SelectStyle and UpdateGUI
 * check the button quietly and then call it themselves.
 */
#include "render/ui/TfrmMultimonCfg.h"

#include "common/ccAppData.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "platform/DesktopWallpaper.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmMultimonCfg.h"

#include <QProcess>
#include <QStandardPaths>

TfrmMultimonCfg::TfrmMultimonCfg(TMonitorsPnl& panel, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmMultimonCfg>()), FPanel(panel) {
  ui->setupUi(this);
  for (QRadioButton* r : {ui->radSpanClone, ui->radSpanExpand, ui->radSpanIndiv})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      // Choosing another style toggles two buttons; acting only on the one switched on gives one
      // update per change.
      if (on) radSpanTypeChanged();
    });
  connect(ui->btnControlPanel, &QPushButton::clicked, this, &TfrmMultimonCfg::OpenControlPanel);
  LoadFormState(this);  // the span choice is this window's setting
  // Read from the buttons directly, because radSpanTypeChanged leaves FChoice alone during startup
  // or with one monitor.
  FChoice = ChosenStyle();
}

TfrmMultimonCfg::~TfrmMultimonCfg() {
  Show(FChoice);  // what is stored is the user's choice, not what one monitor allowed
  SaveFormState(this);
}

TDStyle TfrmMultimonCfg::ChosenStyle() const {
  if (ui->radSpanClone->isChecked()) return dsClone;
  if (ui->radSpanExpand->isChecked()) return dsExpand;
  return dsIndiv;
}

void TfrmMultimonCfg::SelectStyle(TDStyle style) {
  // Set here as well, since radSpanTypeChanged would not keep the choice while there is one
  // monitor.
  FChoice = style;
  Show(style);
  radSpanTypeChanged();
}

void TfrmMultimonCfg::Show(TDStyle style) {
  QRadioButton* r = style == dsClone ? ui->radSpanClone : style == dsExpand ? ui->radSpanExpand : ui->radSpanIndiv;
  // The button checked now stays quiet; the one unchecked says "off", which changes nothing.
  const QSignalBlocker quiet(r);
  r->setChecked(true);
}

void TfrmMultimonCfg::radSpanTypeChanged() {
  if (StartupInProgress()) return;
  const TDStyle style = ChosenStyle();
  // With one monitor the checked button may be forced by UpdateGUI and must not replace the user's
  // choice. Say dsExpand was chosen and the second monitor goes: the button moves to individual,
  // FChoice stays dsExpand, and UpdateGUI restores it when two monitors are back.
  if (FPanel.TotalMonitors() > 1) FChoice = style;
  FPanel.SetSpanStyle(style);
  if (FPanel.TotalMonitors() == 1 && style != dsIndiv)
    AppLogInfo(QStringLiteral("SpanType is ") + SpanStyleName(style) + QStringLiteral(" instead of \"Individual\"."));
}

void TfrmMultimonCfg::UpdateGUI() {
  const bool several = FPanel.TotalMonitors() > 1;
  ui->radSpanClone->setEnabled(several);
  ui->radSpanExpand->setEnabled(several);
  // One monitor has only individual wallpapers; the user's choice comes back with the second
  // monitor (a laptop taken off its dock must not forget it).
  Show(several ? FChoice : dsIndiv);
  // Show blocks the signal of the button it checks, so the panel has to be told by hand.
  radSpanTypeChanged();
  const QRect d = FPanel.Desktop();
  ui->lblMonDetails->setText(QStringLiteral("%1 monitors. Desktop area: %2x%3px")
                                 .arg(FPanel.TotalMonitors())
                                 .arg(d.left() + d.width())
                                 .arg(d.top() + d.height()));
}

// The first entry is the program and the rest are its arguments. A desktop kind missing from the
// table gives an empty list.
QStringList TfrmMultimonCfg::DisplaySettingsCommand() {
  struct TTool {
    TDesktopKind Kind;
    QStringList Command;
  };
  const TTool tools[] = {
      {dkGnome, {QStringLiteral("gnome-control-center"), QStringLiteral("display")}},
      {dkCinnamon, {QStringLiteral("cinnamon-settings"), QStringLiteral("display")}},
      {dkMate, {QStringLiteral("mate-display-properties")}},
      {dkKde, {QStringLiteral("systemsettings"), QStringLiteral("kcm_kscreen")}},
      {dkXfce, {QStringLiteral("xfce4-display-settings")}},
      {dkWlroots, {QStringLiteral("wdisplays")}},
      {dkX11Root, {QStringLiteral("arandr")}},
  };
  const TDesktopKind kind = DetectDesktop();
  for (const TTool& t : tools)
    if (t.Kind == kind) return t.Command;
  return {};
}

void TfrmMultimonCfg::OpenControlPanel() {
  const QStringList command = DisplaySettingsCommand();
  // The test for an empty list has to come first, as first() must not be called on one.
  if (command.isEmpty() || QStandardPaths::findExecutable(command.first()).isEmpty()) {
    ShowErrorBox(QStringLiteral("File does not exist!\r\n") +
                 (command.isEmpty() ? QStringLiteral("(no display settings program is known for this desktop)") : command.first()));
    return;
  }
  // The program is started detached, so it can outlive this one. For a command of one word, mid(1)
  // is simply an empty argument list.
  if (!QProcess::startDetached(command.first(), command.mid(1)))
    ShowErrorBox(QStringLiteral("Cannot start ") + command.join(QLatin1Char(' ')));
}
