/*
 * Puts itself in front of the message boxes in use, gives them the uninstaller's captions and
 * passes kind and text on.
 */
#include "uninstaller/unUninstallerBoxes.h"

namespace {
const QString kName = QStringLiteral("Uninstaller");
}

// FShown is bound before the switch; afterwards it would refer to this object and ShowBox would
// call itself without end.
TUninstallerBoxes::TUninstallerBoxes() : FShown(MessageBoxes()) { SetMessageBoxes(this); }

TUninstallerBoxes::~TUninstallerBoxes() {
  // Boxes set by someone else in the meantime stay.
  if (&MessageBoxes() == this) SetMessageBoxes(&FShown);
}

bool TUninstallerBoxes::ShowBox(TMsgKind kind, const QString& caption, const QString& text) {
  switch (kind) {
    case TMsgKind::mkInfo:
    case TMsgKind::mkQuestion: return FShown.ShowBox(kind, kName, text);
    case TMsgKind::mkWarning: return FShown.ShowBox(kind, kName + QStringLiteral(" - Warning"), text);
    case TMsgKind::mkError: return FShown.ShowBox(kind, kName + QStringLiteral(" - Error"), text);
    case TMsgKind::mkInternalError: break;  // "Error in " + where: the place matters
  }
  return FShown.ShowBox(kind, caption, text);
}
