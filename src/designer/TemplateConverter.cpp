/*
 * Converts the designer's template and source files between plain text and a compressed form, in
 * place. convertTemplates walks the page templates, the object templates, the CDROM sources and
 * then the sample folders; Walk::visit reads a file, convertedBytes decides whether and how it
 * changes, and a writer stores the result. A file that cannot be read or written is listed and the
 * walk goes on, while one that cannot be expanded ends it, with the files before it already
 * converted.
 */
#include "designer/TemplateConverter.h"

#include "designer/ObjectLibrary.h"
#include "storage/TextBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

const QStringList &compressedSampleFolders()
{
    static const QStringList names{
        QStringLiteral("Sample - All Page - MouseSound"),
        QStringLiteral("Sample - MediaPlayer"),
        QStringLiteral("Sample - Open File Runing Program"),
        QStringLiteral("Sample - Send Email Print File"),
        QStringLiteral("Sample - Show SubPage Show Messages"),
        QStringLiteral("Sample - Slide Show"),
        QStringLiteral("Sample - Sound WindowsMoverHandle"),
        QStringLiteral("Sample - Visit Website Browse CdFolder"),
        QStringLiteral("Sample - CommentText GraphicComment"),
        QStringLiteral("Sample - Browser Avi Flash And all object"),
    };
    return names;
}

// Depends on the order of the other list: its first eight names are reused and three more follow,
// eleven in all. "Sample - Browser Avi Flash" appears only here, so that folder is visited when
// expanding but not when compressing.
const QStringList &textSampleFolders()
{
    static const QStringList names = [] {
        QStringList n = compressedSampleFolders().mid(0, 8);
        n << QStringLiteral("Sample - Browser Avi Flash") << QStringLiteral("Sample - Browser Avi Flash And all object")
          << QStringLiteral("Sample - CommentText GraphicComment");
        return n;
    }();
    return names;
}

// Picks the rule by file name alone, ignoring case: "Autorun.BIN" is a page template,
// "autorun.pro" is left untouched, and any other name is treated as an object template.
ConvertRule ruleOfSourceFile(const QString &fileName)
{
    if (fileName.compare(QLatin1String("autorun.pro"), Qt::CaseInsensitive) == 0)
        return ConvertRule::Never;
    if (fileName.compare(QLatin1String("autorun.bin"), Qt::CaseInsensitive) == 0)
        return ConvertRule::PageTemplate;
    return ConvertRule::ObjectTemplate;
}

bool isPlainTemplate(const QByteArray &bytes, ConvertRule rule)
{
    // Asked first, so that compressed data is not searched for text marks it might contain by
    // chance.
    if (inflateStream(bytes, nullptr))
        return false;
    const QList<QByteArray> lines = splitLines(bytes);
    if (lines.isEmpty())
        return false;
    const QByteArray &first = lines.front();
    switch (rule) {
    case ConvertRule::PageTemplate:
        return first.contains("\xAA\x55") || first.contains("\xAA\xBB\x44");
    case ConvertRule::ObjectTemplate:
        // The length test guards first(6), which needs six bytes. It asks for a seventh as well,
        // so a line of just "object" does not count while "Object A" does.
        return first.size() >= 7 && first.first(6).toLower() == "object";
    case ConvertRule::Never:
        return false;
    }
    return false;
}

// Fills *out only when it returns true. False with *error unset means the file is to be left
// alone, such as one already in the wanted form; false with *error set means the data could not be
// inflated. visit tells the two apart by whether that text is empty, and ends the walk only for
// the second.
bool convertedBytes(const QByteArray &bytes, ConvertRule rule, ConvertDirection direction, QByteArray *out,
                    QString *error)
{
    if (rule == ConvertRule::Never)
        return false;
    const QList<QByteArray> lines = splitLines(bytes);
    if (lines.isEmpty())
        return false;
    const bool plain = isPlainTemplate(bytes, rule);
    if (direction == ConvertDirection::ToCompressed) {
        if (!plain)
            return false;
        *out = deflateStream(joinLines(lines));
        return true;
    }
    if (plain)
        return false;
    QByteArray text;
    QString reason;
    if (!inflateStream(bytes, &text, &reason)) {
        *error = reason;
        return false;
    }
    // Event lines are dropped, as the object-template reader drops them.
    QList<QByteArray> kept;
    // Leading blanks are ignored but case counts: "  OnClick = x" goes, "onclick = x" stays.
    for (const QByteArray &line : splitLines(text))
        if (!line.trimmed().startsWith("On"))
            kept << line;
    *out = joinLines(kept);
    return true;
}

namespace {
// QSaveFile writes to a temporary file and replaces the target at commit, so a failed write leaves
// the old file as it was.
bool saveFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// The braces in convertTemplates fill the members in this order. progress is a reference, so the
// caller's object must outlive the walk.
struct Walk {
    ConvertDirection direction;
    const ConvertProgress &progress;
    ConvertWriter write;
    ConvertResult result;

    // False when the walk must end ("To Text" met a file it cannot expand).
    bool visit(const QString &path, ConvertRule rule)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            result.failed << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
            return true;
        }
        const QByteArray bytes = f.readAll();
        // Closed before writing, as Windows may refuse to replace a file that is still open.
        f.close();
        QByteArray out;
        QString error;
        if (!convertedBytes(bytes, rule, direction, &out, &error)) {
            if (!error.isEmpty()) {
                result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error);
                return false;
            }
            return true;
        }
        if (!write(path, out, &error)) {
            result.failed << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error);
            return true;
        }
        ++result.converted;
        return true;
    }

    // Walks two levels, the groups and then their files. The progress callbacks are optional, and
    // groups and files are reported counting from 1.
    bool templateSection(const QString &title, const QString &folder, ConvertRule rule)
    {
        if (progress.section)
            progress.section(title, true);
        const QStringList groups = ListFolderEntries(folder);
        if (progress.groupCount)
            progress.groupCount(int(groups.size()));
        for (int g = 0; g < groups.size(); ++g) {
            if (progress.group)
                progress.group(groups[g], g + 1);
            const QString groupFolder = QDir(folder).filePath(groups[g]);
            const QStringList files = ListFolderFiles(groupFolder);
            if (progress.fileCount)
                progress.fileCount(int(files.size()));
            for (int i = 0; i < files.size(); ++i) {
                if (progress.file)
                    progress.file(i + 1);
                if (!visit(QDir(groupFolder).filePath(files[i]), rule))
                    return false;
            }
        }
        return true;
    }

    bool sourceSection(const QString &title, const QString &folder)
    {
        if (progress.section)
            progress.section(title, false);
        const QStringList files = ListFolderFiles(folder);
        if (progress.fileCount)
            progress.fileCount(int(files.size()));
        for (int i = 0; i < files.size(); ++i) {
            if (progress.file)
                progress.file(i + 1);
            if (!visit(QDir(folder).filePath(files[i]), ruleOfSourceFile(files[i])))
                return false;
        }
        return true;
    }
};
} // namespace

ConvertResult convertTemplates(const QString &designerFolder, ConvertDirection direction,
                               const ConvertProgress &progress, const ConvertWriter &writer)
{
    Walk walk{direction, progress, writer ? writer : ConvertWriter(saveFile), {}};
    const QDir base(designerFolder);
    const QString source = QStringLiteral("AutoRunSrc");
    const QStringList &samples =
        direction == ConvertDirection::ToCompressed ? compressedSampleFolders() : textSampleFolders();
    // The && chain and the go flag stop at the first section that returns false, and the later
    // ones are not started.
    bool go = walk.templateSection(QStringLiteral("Pages Template"), base.filePath(QStringLiteral("Option/Pages")),
                                   ConvertRule::PageTemplate)
        && walk.templateSection(QStringLiteral("Objects Template"), base.filePath(QStringLiteral("Option/Objects")),
                                ConvertRule::ObjectTemplate)
        && walk.sourceSection(QStringLiteral("CDROM Template"), base.filePath(QStringLiteral("CDROM/AutoRunSrc")));
    for (int i = 0; go && i < samples.size(); ++i)
        go = walk.sourceSection(samples[i], QDir(base.filePath(samples[i])).filePath(source));
    return walk.result;
}
