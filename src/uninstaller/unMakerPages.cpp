#include "uninstaller/unMakerPages.h"

#include "online/News.h"

// The build names them (CMake); a compile without it (the Windows syntax check) has none.
#ifndef KORVEX_UNINSTALL_REASON_URL
#define KORVEX_UNINSTALL_REASON_URL ""
#endif
#ifndef KORVEX_RESET_HELP_URL
#define KORVEX_RESET_HELP_URL ""
#endif
#ifndef KORVEX_CONTACT_MAIL
#define KORVEX_CONTACT_MAIL ""
#endif

TMakerPages BuiltInMakerPages() {
  TMakerPages pages;
  const QString home = MakerHomeUrl();
  if (home.isEmpty()) return pages;
  // A page the build does not name is the maker's home page.
  pages.UninstallReason = QStringLiteral(KORVEX_UNINSTALL_REASON_URL);
  pages.ResetHelp = QStringLiteral(KORVEX_RESET_HELP_URL);
  pages.ContactMail = QStringLiteral(KORVEX_CONTACT_MAIL);
  if (pages.UninstallReason.isEmpty()) pages.UninstallReason = home;
  if (pages.ResetHelp.isEmpty()) pages.ResetHelp = home;
  return pages;
}
