#pragma once
// The maker's addresses the uninstaller offers: why people uninstall, how to reset the
// settings, where to write. A build that names no maker has none, and their buttons stay hidden.

#include <QString>

struct TMakerPages {
  QString UninstallReason;  // the web page asking why the program was uninstalled
  QString ResetHelp;        // the help page on resetting the settings
  QString ContactMail;      // the e-mail address for feedback
};

// As the build names them; without the maker's home address, none.
TMakerPages BuiltInMakerPages();
