#include "uninstaller/unMakerPages.h"

#include "online/News.h"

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
