#pragma once
// The small spinning ring that says the countdown runs; stopped, it shows a red "play"
// triangle. A click asks to stop or start.

#include <QBasicTimer>
#include <QWidget>

class TActivityIndicatorC : public QWidget {
  Q_OBJECT
public:
  explicit TActivityIndicatorC(QWidget* parent = nullptr);

  bool Animate() const { return FAnimate; }
  void SetAnimate(bool on);
  int FrameDelay() const { return FFrameDelay; }
  void SetFrameDelay(int ms);
  QSize sizeHint() const override { return {32, 32}; }

Q_SIGNALS:
  void Clicked(bool wasAnimating);

protected:
  void paintEvent(QPaintEvent*) override;
  void timerEvent(QTimerEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QBasicTimer FTimer;
  bool FAnimate = false;
  int FFrameDelay = 50;
  int FFrame = 0;
};
