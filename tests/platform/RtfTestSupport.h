#pragma once
// Helpers of the RTF tests: fixtures, and a description of a document's
// text and formats that two documents can be compared by.
#include <QFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QByteArray rtfFixture(const char *name)
{
    QFile f(QStringLiteral(MENULOOM_FIXTURES "/rtf/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The format of the first character of the first occurrence of `needle`.
inline QTextCharFormat formatOf(const QTextDocument &doc, const QString &needle)
{
    QTextCursor found = doc.find(needle);
    if (found.isNull())
        return {};
    QTextCursor at(const_cast<QTextDocument *>(&doc));
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

inline QStringList blockTexts(const QTextDocument &doc)
{
    QStringList texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        texts << b.text();
    return texts;
}

inline QString describeFormat(const QTextCharFormat &f)
{
    return QStringLiteral("%1 %2pt%3%4%5%6 fg:%7 bg:%8")
        .arg(f.property(QTextFormat::FontFamilies).toStringList().value(0))
        .arg(f.fontPointSize())
        .arg(f.fontWeight() > QFont::Medium ? " b" : "")
        .arg(f.fontItalic() ? " i" : "")
        .arg(f.fontUnderline() ? " u" : "")
        .arg(f.fontStrikeOut() ? " s" : "")
        .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : "-")
        .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : "-");
}

// One line per paragraph: its alignment, indents and list, then its runs of
// equally formatted text.
inline QString describe(const QTextDocument &doc)
{
    QStringList lines;
    QList<const QTextList *> lists;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        const char *align = (a & Qt::AlignJustify) ? "justify"
                            : (a & Qt::AlignHCenter) ? "center"
                            : (a & Qt::AlignRight)   ? "right"
                                                     : "left";
        QString list = QStringLiteral("-");
        if (const QTextList *l = b.textList()) {
            if (!lists.contains(l))
                lists << l;
            list = QStringLiteral("list%1").arg(lists.indexOf(l));
        }
        QString line = QStringLiteral("[%1 fi%2 li%3 ri%4 %5 mark:%6]")
                           .arg(align)
                           .arg(bf.textIndent())
                           .arg(bf.leftMargin())
                           .arg(bf.rightMargin())
                           .arg(list, describeFormat(b.charFormat()));
        QString last;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString d = describeFormat(it.fragment().charFormat());
            if (d != last)
                line += QStringLiteral(" {") + d + QStringLiteral("}");
            line += it.fragment().text();
            last = d;
        }
        lines << line;
    }
    return lines.join(u'\n');
}

// The document's structure: one line per paragraph outside tables, and per
// table "[rows x columns] " then its rows, cells split by "|" and rows by
// " / "; the paragraphs of one cell are joined by "+".
// The empty paragraph a document keeps before a table at its start, between
// two tables and after a table at its end is left out.
inline QString describeTables(const QTextDocument &doc)
{
    QStringList lines;
    QList<bool> isTable;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        isTable << (it.currentFrame() != nullptr);
        if (QTextFrame *frame = it.currentFrame()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (!table) {
                lines << QStringLiteral("[frame]");
                continue;
            }
            QStringList rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    QStringList paragraphs;
                    for (auto b = cell.begin(); !b.atEnd(); ++b)
                        paragraphs << b.currentBlock().text();
                    cells << paragraphs.join(u'+');
                }
                rows << cells.join(u'|');
            }
            lines << QStringLiteral("[%1 x %2] ").arg(table->rows()).arg(table->columns()) + rows.join(QStringLiteral(" / "));
        } else {
            lines << it.currentBlock().text();
        }
    }
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool tableBefore = i > 0 && isTable[i - 1], tableAfter = i + 1 < lines.size() && isTable[i + 1];
        const bool keeper = !isTable[i] && lines[i].isEmpty() &&
                            ((tableAfter && (i == 0 || tableBefore)) || (tableBefore && i + 1 == lines.size()));
        if (!keeper)
            kept << lines[i];
    }
    return kept.join(u'\n');
}
