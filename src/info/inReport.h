#pragma once
// The System page's report and what "Copy all" puts on the clipboard.

#include <QString>
#include <functional>

// "Initializing: …", the internal folder, the screen report and the monitors panel's text.
// A failure while building ends the report with "!!! " + its kind + ": " + its message.
QString SelfReport(bool initializing, const QString& internalPath, const std::function<QString()>& screenReport,
                   const std::function<QString()>& panelText);

// The report, a rule, and the settings file's text as it is on disk. A stored mail password
// ("edtPsw") never goes along, even scrambled.
QString CopyAllText(const QString& report, const QByteArray& iniText);
