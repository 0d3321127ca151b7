#pragma once
// Real, modal message boxes for the window program.

#include "common/ccMessages.h"

class TQtMessageBoxes : public IMessageBoxes {
public:
  bool ShowBox(TMsgKind kind, const QString& caption, const QString& text) override;
};
