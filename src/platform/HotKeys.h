#pragma once
// System-wide hot keys: a key with Shift, Ctrl and Alt that reaches us whichever window has
// the focus. Several names may share one key; the key is held while any of them is
// registered and given back to other programs when the last one goes.

#include <QKeyCombination>
#include <QObject>
#include <QString>
#include <memory>

class THotKeys : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  ~THotKeys() override = default;

  // Empty when hot keys work here, else why not ("not available on this desktop: …").
  virtual QString NotAvailable() const = 0;
  // Registers the key under id, replacing what id had. Empty on success, else the reason
  // (another program holds the key, no such key on this keyboard …); id is then free.
  virtual QString Register(int id, QKeyCombination key) = 0;
  virtual void Unregister(int id) = 0;

signals:
  // One press of a registered key, with only the Shift, Ctrl and Alt modifiers.
  void Activated(QKeyCombination key);
  // Where the desktop decides later (the Wayland portal): a key it refused after all.
  void RegistrationFailed(int id, const QString& why);
};

// The hot keys of this desktop: X11 key grabs on the display (the environment's when empty),
// RegisterHotKey on Windows; on Wayland the desktop's shortcuts portal when it offers one;
// elsewhere an object that says why there are none.
std::unique_ptr<THotKeys> CreateHotKeys(const QString& display = QString());
