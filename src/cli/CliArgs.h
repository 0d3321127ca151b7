#pragma once
// The arguments of one korvexctl command: words in order, and "--name value" options from a
// known list (a flag takes no value). Anything else starting with "--" is an error.

#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

struct TCliArgs {
  QStringList Words;
  QHash<QString, QString> Options;  // by name without the dashes; flags hold ""
  bool Has(const char* name) const { return Options.contains(QLatin1String(name)); }
  QString Value(const char* name) const { return Options.value(QLatin1String(name)); }
};

// `valued`, `flags`: option names without the dashes. On failure, the reason in *why.
std::optional<TCliArgs> ParseCliArgs(const QStringList& args, const QSet<QString>& valued, const QSet<QString>& flags,
                                     QString* why);
