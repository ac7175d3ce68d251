// What a test expects of thread priorities on this machine, worked out from
// the limits and capabilities the kernel reports.
#pragma once

#include <QFile>
#include <QString>

#include <algorithm>
#include <sys/resource.h>

// The lowest nice value this process may give a thread whose nice is base:
// any with CAP_SYS_NICE, else down to 20 - RLIMIT_NICE (never below base
// when that allows nothing lower).
inline int lowestNiceAllowed(int base)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("CapEff:"))
                continue;
            bool ok = false;
            const qulonglong caps = line.mid(7).trimmed().toULongLong(&ok, 16);
            if (ok && (caps >> 23) & 1) // CAP_SYS_NICE
                return -20;
        }
    }
    rlimit limit {};
    if (::getrlimit(RLIMIT_NICE, &limit) != 0)
        return base;
    const long long cur = limit.rlim_cur == RLIM_INFINITY ? 40 : std::min<long long>(limit.rlim_cur, 40);
    return std::min(base, std::max(-20, int(20 - cur)));
}
