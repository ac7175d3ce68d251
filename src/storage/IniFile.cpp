/*
 * Keeps a profile file as a list of lines, each with its raw bytes and, for sections and keys, the
 * parsed names and value. Reads search the parsed fields: first the section line, then the key
 * lines up to the next section. Writes change the list in memory only, and save() puts the raw
 * bytes of all lines on disk. So whatever changes a parsed field must rebuild the raw bytes too.
 */
#include "storage/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace {
// The file is UTF-8, so that any path of this system survives a save; lines
// nobody changes keep their bytes whatever they hold.
QByteArray toBytes(const QString &text) { return text.toUtf8(); }

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    QList<QByteArray> raw = data.split('\n');
    // A final line break leaves an empty piece after it; kept, it would add a blank line to the
    // file with each save.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    for (QByteArray text : raw) {
        if (text.endsWith('\r'))
            text.chop(1);
        Line line;
        line.raw = text;
        const QByteArray trimmed = text.trimmed();
        if (trimmed.startsWith('[')) {
            const int close = trimmed.indexOf(']');
            // A line with "[" but no "]" stays of kind Other and does not end the section before
            // it.
            if (close > 0) {
                line.kind = Line::Section;
                line.section = QString::fromUtf8(trimmed.mid(1, close - 1)).trimmed();
            }
        } else if (const int eq = text.indexOf('='); eq > 0 && !trimmed.startsWith(';')) {
            // Only the first "=" divides, so "a=b=c" gives key "a" and value "b=c". A line that
            // begins with "=" has no name and is no key.
            line.kind = Line::Key;
            line.key = QString::fromUtf8(text.left(eq)).trimmed();
            line.value = QString::fromUtf8(text.mid(eq + 1)).trimmed();
        }
        m_lines.append(line);
    }
}

int IniFile::findSection(const QString &section) const
{
    // The first match wins; a later section of the same name is kept in the file but not searched.
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].section, section))
            return i;
    return -1;
}

int IniFile::endOfSection(int sectionLine) const
{
    // Gives the index of the next section line, or the size of the list for the last section, so
    // it also serves as a place to insert.
    int i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    const int end = endOfSection(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].key, key))
            return i;
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const int s = findSection(section);
    if (s < 0)
        return fallback;
    const int k = findKey(s, key);
    return k < 0 ? fallback : m_lines[k].value;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Line keyLine;
    keyLine.kind = Line::Key;
    keyLine.key = key;
    keyLine.value = value;
    keyLine.raw = toBytes(key) + '=' + toBytes(value);
    int s = findSection(section);
    if (s < 0) {
        Line sectionLine;
        sectionLine.kind = Line::Section;
        sectionLine.section = section;
        sectionLine.raw = '[' + toBytes(section) + ']';
        m_lines.append(sectionLine);
        m_lines.append(keyLine);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // The key keeps its place and the spelling it has in the file.
        keyLine.key = m_lines[k].key;
        // The raw line is rebuilt from the trimmed name, so blanks around "=" go: "Size = 1" set
        // to 2 becomes "Size=2".
        keyLine.raw = toBytes(m_lines[k].key) + '=' + toBytes(value);
        m_lines[k] = keyLine;
        return;
    }
    // After the section's last key, before any blank lines that close it.
    int at = endOfSection(s);
    // For "[A]", "x=1", a blank line and "[B]" the end is 3 and `at` moves back to 2. The section
    // line itself is the lower limit.
    while (at - 1 > s && m_lines[at - 1].kind == Line::Other && m_lines[at - 1].raw.trimmed().isEmpty())
        --at;
    m_lines.insert(at, keyLine);
}

QByteArray IniFile::bytes() const
{
    QByteArray out;
    // The stored lines have no ends, so a file read with plain LF is written with CR LF
    // throughout.
    for (const Line &line : m_lines)
        out += line.raw + "\r\n";
    return out;
}

bool IniFile::save(QString *error) const
{
    const QByteArray data = bytes();
    // A file that already holds these bytes stays as it is: writing it
    // again would only wait for the disk.
    {
        QFile present(m_path);
        // The size is compared first, so that a file of another length is not read. A missing file
        // fails to open and is therefore created even when there are no bytes to write.
        if (present.size() == data.size() && present.open(QIODevice::ReadOnly) && present.readAll() == data &&
            present.error() == QFileDevice::NoError)
            return true;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Unable to write to %1").arg(m_path);
        return false;
    }
    return true;
}

qint32 IniFile::readInteger(const QString &section, const QString &key, qint32 fallback) const
{
    // A missing key reads as empty text, which fails the conversion below and so gives the
    // fallback.
    const QString t = readString(section, key).trimmed();
    bool ok = false;
    const bool dollar = t.startsWith(QLatin1Char('$'));
    if (dollar || t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
        const QString digits = t.mid(dollar ? 1 : 2);
        // The sign is refused here because toUInt would accept a plus.
        if (digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
            return fallback;
        // Read unsigned so that all 32 bits fit: "$FFFFFFFF" gives -1.
        const quint32 bits = digits.toUInt(&ok, 16);
        return ok ? qint32(bits) : fallback;
    }
    // A decimal number outside the 32-bit range also fails and gives the fallback.
    const qint32 v = t.toInt(&ok, 10);
    return ok ? v : fallback;
}

bool IniFile::readBool(const QString &section, const QString &key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}
