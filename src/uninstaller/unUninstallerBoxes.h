#pragma once
// The uninstaller's boxes carry its own name, not the main program's: "Uninstaller",
// "Uninstaller - Warning", "Uninstaller - Error".

#include "common/ccMessages.h"

class TUninstallerBoxes : public IMessageBoxes {
public:
  // Shows through the boxes in use until now; they are back when this one goes.
  TUninstallerBoxes();
  ~TUninstallerBoxes() override;
  TUninstallerBoxes(const TUninstallerBoxes&) = delete;
  TUninstallerBoxes& operator=(const TUninstallerBoxes&) = delete;

  bool ShowBox(TMsgKind kind, const QString& caption, const QString& text) override;

private:
  IMessageBoxes& FShown;
};
