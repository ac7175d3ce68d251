#pragma once
// A profile file ("name.ini"): section lines "[Name]" followed by key lines
// "Key=Value". Section and key names are compared without regard to case.
// The file is read whole; writing changes a value in place where its key
// already stands, adds a new key at the end of its section and a new
// section at the end of the file. Lines that are neither (comments, blank
// lines, foreign text) and keys and sections nobody asked about are kept
// as they were. Lines are written with CR LF; the file is made by the first
// save. Names and values are UTF-8 text.
#include <QByteArray>
#include <QList>
#include <QString>

class IniFile {
public:
    // Reads `path`; a missing or unreadable file starts empty.
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }

    // The value of a key, or `fallback` when the section or key is missing.
    QString readString(const QString &section, const QString &key, const QString &fallback = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    // A number as the profile functions read one: decimal with an optional
    // sign, or hexadecimal after "$", "0x" or "0X" (the 32-bit pattern);
    // anything else, a missing key included, gives `fallback`.
    qint32 readInteger(const QString &section, const QString &key, qint32 fallback) const;
    // A switch stored as a number: not 0 is on. A word such as "True" is no
    // number, so it gives `fallback`.
    bool readBool(const QString &section, const QString &key, bool fallback) const;
    // Sets a value in memory; save() writes it.
    void writeString(const QString &section, const QString &key, const QString &value);

    // Writes the whole file through a sibling and a swap, so that a failed
    // write leaves the old file as it was. False with `error` set.
    bool save(QString *error = nullptr) const;

    // The text as save() writes it.
    QByteArray bytes() const;

private:
    struct Line {
        QByteArray raw;     // the line as read, without its end
        QString section;    // for a section line: its name
        QString key;        // for a key line: its name
        QString value;      // for a key line: its value
        enum Kind { Other, Section, Key } kind = Other;
    };
    // Index of the section line, or -1.
    int findSection(const QString &section) const;
    // Index of the key line within the section starting at `sectionLine`.
    int findKey(int sectionLine, const QString &key) const;
    int endOfSection(int sectionLine) const;

    QString m_path;
    QList<Line> m_lines;
};
