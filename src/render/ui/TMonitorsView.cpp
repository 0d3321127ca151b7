/*
 * Shows the panel's monitor frames as child widgets and feeds mouse, menu and drop events back.
 * The panel drives the views through two callbacks: FramesRebuilt makes all views anew, while
 * SpanStyleChanged just places the existing ones again. Each view paints its frame's preview and
 * reports user actions as signals; TMonitorsView handles drops and hint dismissals itself and
 * passes menu requests on to its owner. Frames belong to the panel and are held here by reference.
 */
#include "render/ui/TMonitorsView.h"

#include "common/ccIniFile.h"
#include "render/ui/TfrmBorderEditor.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The y given is the top of the text, hence the ascent. The painter keeps the new font size and a
// white pen, so each call sets its own.
void ShadowText(QPainter& p, int x, int y, const QString& text, int pointSize) {
  QFont f = p.font();
  f.setPointSize(pointSize);
  p.setFont(f);
  const int baseline = y + p.fontMetrics().ascent();
  p.setPen(Qt::black);
  p.drawText(x + 2, baseline + 2, text);
  p.setPen(Qt::white);
  p.drawText(x, baseline, text);
}
}  // namespace

TMonFrameView::TMonFrameView(TMonFrame& frame, QWidget* parent) : QWidget(parent), FFrame(frame) {
  setAcceptDrops(true);
  setAutoFillBackground(false);
  FPrimary = new QLabel(QStringLiteral("P"), this);
  FPrimary->setToolTip(QStringLiteral("Primary monitor"));
  FPrimary->setVisible(frame.Primary);
  FHint = new QLabel(QStringLiteral("Hint: Right click to edit this monitor"), this);
  FHint->setStyleSheet(QStringLiteral("color: red; background: black;"));
  FHint->setToolTip(QStringLiteral("Properties of this monitor can be accessed via the pop-up menu. Right click now!"));
  // Clicks pass through the label to the view, so a right click on the hint itself also reaches
  // mousePressEvent and the menu.
  FHint->setAttribute(Qt::WA_TransparentForMouseEvents);
  // update() just queues a repaint, so several preview changes in a row can end in a single paint.
  frame.OnPreviewChanged = [this] { update(); };
}

void TMonFrameView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Without a preview only the window colour is painted; size, name and ID come with the picture.
  if (FFrame.frameBMP.isNull()) {
    p.fillRect(rect(), palette().window());
    return;
  }
  p.drawImage(0, 0, FFrame.frameBMP);
  ShadowText(p, 10, 7, QStringLiteral("%1x%2").arg(FFrame.rWidth).arg(FFrame.rHeight), 8);
  if (FFrame.ShowMonitorID) {
    ShadowText(p, 10, 21, FFrame.FriendlyName, 7);
    ShadowText(p, 10, 35, FFrame.ID, 7);
  }
  FPrimary->move(7, height() - FPrimary->height());
  // Centres the label across the view: in a view 200 wide, a hint 120 wide starts at 100 - 60 =
  // 40.
  FHint->move(width() / 2 - FHint->width() / 2, height() / 2);
}

void TMonFrameView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && FHint->isVisible()) {
    FHint->hide();
    Q_EMIT HintDismissed();
  }
  QWidget::mousePressEvent(event);
}

void TMonFrameView::contextMenuEvent(QContextMenuEvent* event) { Q_EMIT MenuRequested(&FFrame, event->globalPos()); }

// The dialog gets a pointer to the frame's own record, so Apply and Reset change it in place and
// Cancel does not take that back. This is why the frame is saved after any way of closing.
void ShowBorderSettings(TMonFrame& frame, TIniFile& settings, QWidget* parent, const std::function<void()>& applyWall) {
  TfrmBorderEditor dialog(parent);
  if (parent) dialog.setFont(parent->font());
  dialog.SetSettings(&frame.BkgColorSettings);
  if (applyWall) QObject::connect(&dialog, &TfrmBorderEditor::OnApplySettings, &dialog, applyWall);
  dialog.exec();
  frame.Save(settings);
}

void TMonFrameView::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only where the drag was accepted, so other kinds of data are turned away
  // here.
  if (event->mimeData()->hasFormat(QString::fromLatin1(KorvexWallpaperMime))) event->acceptProposedAction();
}

void TMonFrameView::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasFormat(QString::fromLatin1(KorvexWallpaperMime))) return;
  event->acceptProposedAction();
  Q_EMIT WallpaperDropped(&FFrame);
}

TMonitorsView::TMonitorsView(TMonitorsPnlEx& panel, QWidget* parent) : QWidget(parent), FPanel(panel) {
  setMinimumHeight(30);
  panel.FramesRebuilt = [this] { Rebuild(); };
  panel.SpanStyleChanged = [this] { Place(); };
  panel.ButtonFace = palette().button().color();
}

void TMonitorsView::Rebuild() {
  // Each view refers to one frame, so views made for the former frames cannot be kept when the
  // panel has built new ones.
  for (TMonFrameView* v : FViews) delete v;
  FViews.clear();
  for (int i = 0; i < FPanel.FrameCount(); ++i) {
    auto* v = new TMonFrameView(*FPanel.Frame(i), this);
    v->SetHintVisible(FPanel.HintRightClick);
    // The flag is kept in the panel because the views do not outlive a rebuild; the next set of
    // views then starts without the hint.
    connect(v, &TMonFrameView::HintDismissed, this, [this] { FPanel.HintRightClick = false; });
    connect(v, &TMonFrameView::MenuRequested, this, &TMonitorsView::MenuRequested);
    connect(v, &TMonFrameView::WallpaperDropped, this, [this](TMonFrame* frame) {
      // The drop names the playlist's current wallpaper, as the grid's drag does.
      if (PWallpaper w = FPanel.Playlist() ? FPanel.Playlist()->CurrentWallpaper() : nullptr) {
        frame->Wallpaper = w;
        FPanel.ApplyWallpaperToMonitor(w, frame);
      }
    });
    FViews.push_back(v);
  }
  // New frames have no place yet; a view already laid out gets no resize to give them one.
  if (FPanel.FrameCount() > 0 && !size().isEmpty()) FPanel.Resize(size());
  Place();
}

// Reads position, tooltip and visibility afresh from the panel and its frames, so it can be called
// again at any time. Frames not in use are hidden and keep their views, which lets a change of
// span style do without a rebuild.
void TMonitorsView::Place() {
  for (TMonFrameView* v : FViews) {
    v->setGeometry(v->Frame().PanelRect);
    v->setToolTip(v->Frame().Hint);
    v->setVisible(FPanel.IsVisible(v->Frame()));
  }
}

void TMonitorsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // With no frames there is nothing to lay out; Rebuild does the sizing once they exist.
  if (FPanel.FrameCount() == 0) return;
  FPanel.Resize(size());
  Place();
}
