/*
 * Switches template files between plain text and compressed form across the designer folder.
 * convertTemplates picks the folders and drives a Walk, which reads each file, lets convertedBytes
 * decide and compute the new content, and gathers counts and failures in one result. Template
 * groups are rewritten file by file, while a project folder is replaced as a whole. A file that
 * cannot be read or written is noted and the walk goes on, but one that cannot be expanded ends
 * it.
 */
#include "designer/library/TemplateConverter.h"

#include "designer/library/ObjectLibrary.h"
#include "storage/SafeFolder.h"
#include "storage/TextBytes.h"

#include <QDir>
#include <QFile>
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

const QStringList &textSampleFolders()
{
    static const QStringList names = [] {
        // Takes the first eight names of the other list by position, so inserting or reordering
        // names there changes this list too.
        QStringList n = compressedSampleFolders().mid(0, 8);
        n << QStringLiteral("Sample - Browser Avi Flash") << QStringLiteral("Sample - Browser Avi Flash And all object")
          << QStringLiteral("Sample - CommentText GraphicComment");
        return n;
    }();
    return names;
}

ConvertRule ruleOfSourceFile(const QString &fileName)
{
    // Names are compared without regard to case, so "AUTORUN.PRO" is left alone as well. Any name
    // other than these two is taken for an object template.
    if (fileName.compare(QLatin1String("autorun.pro"), Qt::CaseInsensitive) == 0)
        return ConvertRule::Never;
    if (fileName.compare(QLatin1String("autorun.bin"), Qt::CaseInsensitive) == 0)
        return ConvertRule::PageTemplate;
    return ConvertRule::ObjectTemplate;
}

bool isPlainTemplate(const QByteArray &bytes, ConvertRule rule)
{
    // This test has to come first: compressed bytes could happen to contain a marker and would
    // then be compressed a second time.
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
        // At least one character must follow the word, so "Object1" passes and a bare "object"
        // does not. Letter case is ignored.
        return first.size() >= 7 && first.first(6).toLower() == "object";
    case ConvertRule::Never:
        return false;
    }
    return false;
}

// Returning false has two meanings that callers tell apart by the error text: empty means leave
// the file alone, filled means it could not be expanded. The error pointer must not be null when
// expanding, because the reason is written through it unchecked.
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
        // Bytes that fail the plain test stay as they are, whether they are compressed already or
        // of an unknown kind.
        if (!plain)
            return false;
        *out = deflateStream(joinLines(lines));
        return true;
    }
    // Plain files leave here, so whatever goes on must inflate. A text without the expected marker
    // therefore ends in an error and is not skipped.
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
    // The line is trimmed for the test only, so an indented "  OnClick" is dropped while the lines
    // kept retain their indentation. The match is case-sensitive.
    for (const QByteArray &line : splitLines(text))
        if (!line.trimmed().startsWith("On"))
            kept << line;
    *out = joinLines(kept);
    return true;
}

namespace {
bool saveFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // The steps stop at the first failure, so commit, which puts the new content in place of the
    // old, runs only after every byte was accepted.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    saveStep("wrote", path);
    return true;
}

// Holds what one run shares between its sections. The progress callbacks are held by reference, so
// they must live as long as the walk.
struct Walk {
    ConvertDirection direction;
    const ConvertProgress &progress;
    ConvertWriter write;
    bool customWriter; // a writer of the caller's, else the files' own
    ConvertResult result;

    // False when the walk must end ("To Text" met a file it cannot expand).
    bool visit(const QString &path, ConvertRule rule)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            result.failed << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
            // An unreadable file is recorded and answered with true, because false would end the
            // whole walk.
            return true;
        }
        const QByteArray bytes = f.readAll();
        f.close();
        QByteArray out;
        QString error;
        if (!convertedBytes(bytes, rule, direction, &out, &error)) {
            // An empty error means that there was nothing to convert, so the file counts neither
            // as converted nor as failed.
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

    bool templateSection(const QString &title, const QString &folder, ConvertRule rule)
    {
        // Each callback is tested before use, since calling an empty std::function throws.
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
                // False is passed straight up, which also keeps the later groups and sections from
                // being visited.
                if (!visit(QDir(groupFolder).filePath(files[i]), rule))
                    return false;
            }
        }
        return true;
    }

    // A project folder is one whole: its files are converted in memory and
    // the folder takes them in one step, so that it holds the project as it
    // was or as converted, never half of each. What else it holds (a
    // sub-folder, a link) comes along as it is. A file that cannot be read
    // or written leaves the whole folder as it was.
    bool sourceSection(const QString &title, const QString &folder)
    {
        if (progress.section)
            progress.section(title, false);
        const QStringList files = ListFolderFiles(folder);
        if (progress.fileCount)
            progress.fileCount(int(files.size()));
        // Collects every file of the folder, changed or not, because the replacement is built from
        // this list.
        QList<FolderFile> whole;
        int changed = 0;
        bool readable = true;
        for (int i = 0; i < files.size(); ++i) {
            if (progress.file)
                progress.file(i + 1);
            const QString path = QDir(folder).filePath(files[i]);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                result.failed << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
                // The loop goes on after a read failure so that the other unreadable files are
                // reported too; the flag then prevents the replacement.
                readable = false;
                continue;
            }
            FolderFile file{files[i], f.readAll()};
            f.close();
            QByteArray out;
            QString error;
            if (convertedBytes(file.bytes, ruleOfSourceFile(files[i]), direction, &out, &error)) {
                file.bytes = out;
                ++changed;
            } else if (!error.isEmpty()) {
                result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error);
                // Leaving here drops the conversions made in memory so far, and nothing in this
                // folder has been written yet.
                return false;
            }
            whole.append(file);
        }
        // Without a change there is no reason to rebuild the folder, and with an unread file the
        // rebuilt one would lack it.
        if (!readable || changed == 0)
            return true;
        // The entries that are not the files converted stay as they are.
        QStringList kept =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // What remains after this is passed on by name as entries to keep. Hidden and system
        // entries were listed above so that they are among them.
        for (const FolderFile &file : whole)
            kept.removeOne(file.name);
        struct Through : FolderFileWriter {
            const ConvertWriter &write;
            explicit Through(const ConvertWriter &w) : write(w) {}
            bool writeFile(const QString &path, const QByteArray &bytes, QString *error) override
            {
                return write(path, bytes, error);
            }
        } through(write);
        QString error;
        // The caller's writer is handed on through the adapter; with null, replaceFolder gets no
        // writer from here.
        if (!replaceFolder(folder, whole, &error, customWriter ? &through : nullptr, kept)) {
            result.failed << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), error);
            return true;
        }
        // Counted only now, because a failed replacement leaves none of these files converted.
        result.converted += changed;
        return true;
    }
};
} // namespace

ConvertResult convertTemplates(const QString &designerFolder, ConvertDirection direction,
                               const ConvertProgress &progress, const ConvertWriter &writer)
{
    // An empty writer is replaced by saveFile, so the walk's own writer is never empty and the
    // flag has to record whether the caller gave one.
    Walk walk{direction, progress, writer ? writer : ConvertWriter(saveFile), bool(writer), {}};
    const QDir base(designerFolder);
    const QString source = QStringLiteral("AutoRunSrc");
    const QStringList &samples =
        direction == ConvertDirection::ToCompressed ? compressedSampleFolders() : textSampleFolders();
    // The && chain stops at the first section that returns false, and the loop below then does not
    // start. Sections finished before that stay converted and counted.
    bool go = walk.templateSection(QStringLiteral("Pages Template"), base.filePath(QStringLiteral("Option/Pages")),
                                   ConvertRule::PageTemplate)
        && walk.templateSection(QStringLiteral("Objects Template"), base.filePath(QStringLiteral("Option/Objects")),
                                ConvertRule::ObjectTemplate)
        && walk.sourceSection(QStringLiteral("CDROM Template"), base.filePath(QStringLiteral("CDROM/AutoRunSrc")));
    for (int i = 0; go && i < samples.size(); ++i)
        go = walk.sourceSection(samples[i], QDir(base.filePath(samples[i])).filePath(source));
    return walk.result;
}
