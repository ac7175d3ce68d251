#pragma once
// The reports the test pages of a disc make through their titles: the
// player's test hook prints each title a page takes as a line
// "title: <row> <tag> <hex>", and each such line, once whole, is the report
// "<tag> <hex>" of its row.
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Adds to `reports` the reports of the whole title lines of the output
// `out` from `from` on: where the line that was last read began, whole or
// not. A line not yet whole is read again the next time.
inline void readTitleReports(const QString &out, qsizetype from, QHash<QString, QStringList> *reports)
{
    static const QRegularExpression title(QStringLiteral("^title: (\\S+) (\\S+) ?([0-9a-f]*)$"),
                                          QRegularExpression::MultilineOption);
    for (auto it = title.globalMatch(out.mid(from)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!out.mid(from + m.capturedEnd(0)).contains(QLatin1Char('\n')))
            break; // the line is not whole yet
        (*reports)[m.captured(1)] << m.captured(2) + QLatin1Char(' ') + m.captured(3);
    }
}
