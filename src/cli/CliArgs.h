#pragma once
// The arguments of one korvexctl command: words in order, and "--name value" options from a
// known list (a flag takes no value; a valued option may be given more than once). Anything
// else starting with "--" is an error.

#include <QMultiHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>

struct TCliArgs {
  QStringList Words;
  QMultiHash<QString, QString> Options;  // by name without the dashes; flags hold ""
  bool Has(const char* name) const { return Options.contains(QLatin1String(name)); }
  // The last one given.
  QString Value(const char* name) const { return Options.value(QLatin1String(name)); }
  // Every one given, in order.
  QStringList Values(const char* name) const {
    QStringList all = Options.values(QLatin1String(name));
    std::reverse(all.begin(), all.end());
    return all;
  }
};

// `valued`, `flags`: option names without the dashes. On failure, the reason in *why.
std::optional<TCliArgs> ParseCliArgs(const QStringList& args, const QSet<QString>& valued, const QSet<QString>& flags,
                                     QString* why);
