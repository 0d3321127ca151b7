#pragma once
// Facts about this computer for the hardware column drawn over wallpapers. Each one that
// cannot be read comes out empty (or as its fallback text); reading never fails.
// Linux: /proc, /sys, os-release, getifaddrs, statvfs; Windows: the services of its API.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TSystemFacts {
  QString LocalIP;        // "No IP Address" when there is none
  QString FreeSpaceLabel;  // "/ free space: " or "C:\ free space: "
  qint64 FreeSpace = -1;   // bytes, -1 unknown
  QString UpTimeLabel;     // "Up time: " or "Windows up time: "
  qint64 UpTimeMs = 0;     // 64-bit: no wrap after 49.7 days
  QString VersionLabel;    // "OS version: " or "Windows version: "
  QString OsVersion;
  QString CpuIdentifier, CpuVendor, CpuMHz;
  qint64 PhysicalMemory = 0;  // bytes
  QString UserName, ComputerName;
  QString DomainName;  // the DNS domain of the canonical host name; empty when none
};

// Everything at once. Processor, memory, system and user are read once per process; address,
// free space and up time at each call.
TSystemFacts ReadSystemFacts();
// The DNS domain of this computer (a name lookup, so only the corporate column asks).
QString ReadDomainName();

// Parsers of the texts the Linux facts come from (public for tests).
// The first line's value for `key` (the first processor's).
QString CpuinfoValue(const QByteArray& cpuinfo, const char* key);
QString OsReleasePrettyName(const QByteArray& osRelease);
// The interface of the default route in a /proc/net/route text; empty when there is none.
QString DefaultRouteInterface(const QByteArray& procNetRoute);
qint64 MemTotalBytes(const QByteArray& meminfo);
// The processor's vendor from CPUID on x86; empty elsewhere.
QString CpuidVendor();

// At most `maxLines` lines of a text file, reading no further than they need (a memo of
// thousands of lines costs what shows).
QStringList ReadFirstLines(const QString& file, int maxLines);
