// Lays out the material that ships beside the designer, from the plain-text
// sources of the repository, and makes its thumbnails.
//
//   menuloom_material layout SOURCE FOLDER
//       writes into FOLDER (the designer's folder) the template libraries,
//       the sample CD root, the sample projects, "Info.rtf" and the help,
//       all text in its plain form with CR LF line ends. A line
//       "Key.Data = @name" of a source becomes the stored picture `name`
//       drawn by the generator; the files that SOURCE/generated.txt lists
//       ("path = generator") are drawn too. The program's converter mode
//       compresses the text afterwards. FOLDER/.menuloom-material lists
//       what was written, so that the next layout takes away only what the
//       sources dropped.
//   menuloom_material thumbnails FOLDER
//       reads every compressed page and object template of FOLDER through
//       the designer's own readers and writes its thumbnail into the
//       group's "ICONS" folder with the designer's own thumbnail code.
//
// Any message the designer would show is printed instead and fails the
// run, so that a template that does not read stops the build.
#include "Pictures.h"

#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/library/ObjectLibrary.h"
#include "designer/library/ObjectLibraryPane.h"
#include "designer/library/PageTemplateCommands.h"
#include "designer/library/ObjectThumbnails.h"
#include "designer/library/PageGroupForm.h"
#include "designer/library/PageTemplateLibrary.h"
#include "designer/surface/Resizer.h"
#include "objects/ImageBase.h"
#include "platform/Picture.h"
#include "objects/ObjectClasses.h"
#include "platform/BuiltInSounds.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/MediaPlayback.h"
#include "platform/Seams.h"
#include "storage/PictureData.h"
#include "storage/ProjectModel.h"
#include "storage/TextBytes.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabWidget>

#include <cstdio>

namespace {

int g_failures = 0;

void fail(const QString &text)
{
    std::fprintf(stderr, "menuloom_material: %s\n", qPrintable(text));
    ++g_failures;
}

// Every message box of the designer becomes a line on the error stream.
class PrintedBoxes : public seams::MessageBoxes {
public:
    seams::Answer show(const QString &text, const QString &caption, seams::Icon, seams::Buttons,
                       QWidget *) override
    {
        fail(caption + QStringLiteral(": ") + text);
        return seams::Answer::Cancel;
    }
};

class NoDialogs : public seams::DialogRunner {
public:
    int run(QWidget *, const QString &name) override
    {
        // The first showing of the designer brings its splash and, without
        // a project, the wizard: both are simply closed.
        if (name == QLatin1String("SplashForm") || name == QLatin1String("NewProjectForm"))
            return 0;
        fail(QStringLiteral("the dialog %1 would open").arg(name));
        return 0;
    }
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        fail(QStringLiteral("cannot make the folder of %1").arg(path));
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1").arg(path));
        return {};
    }
    return f.readAll();
}

// The lines of a stored picture value: the key with the opening brace and
// the hexadecimal bytes, 32 a line, one level deeper than the key.
QList<QByteArray> pictureLines(const QByteArray &indent, const QByteArray &key, const QString &name)
{
    QString graphicClass;
    const QByteArray file = material::pictureFile(name, &graphicClass);
    if (file.isEmpty()) {
        fail(QStringLiteral("no picture is called %1").arg(name));
        return {};
    }
    const QByteArray data = StoredPicture{graphicClass, file}.toData();
    QList<QByteArray> lines{indent + key + " = {"};
    for (qsizetype at = 0; at < data.size(); at += 32)
        lines << indent + "  " + data.mid(at, 32).toHex().toUpper();
    lines.last() += '}';
    return lines;
}

QByteArray readFileIfThere(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text source as it is stored: Windows-1252, CR LF, pictures filled in.
QByteArray storedText(const QByteArray &source, const QString &sourcePath)
{
    static const QRegularExpression picture(QStringLiteral("^(\\s*)([A-Za-z][A-Za-z.]*\\.Data) = @([A-Za-z0-9-]+)$"));
    QList<QByteArray> out;
    QByteArray text = source;
    text.replace("\r\n", "\n");
    if (text.endsWith('\n'))
        text.chop(1);
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QRegularExpressionMatch m = picture.match(line);
        if (m.hasMatch()) {
            const QList<QByteArray> lines = pictureLines(m.captured(1).toLatin1(), m.captured(2).toLatin1(), m.captured(3));
            if (lines.isEmpty())
                fail(QStringLiteral("in %1").arg(sourcePath));
            out << lines;
            continue;
        }
        out << encode1252(line);
    }
    return joinLines(out);
}

bool isTextSource(const QString &relative)
{
    return relative.startsWith(QLatin1String("Option/")) || relative.contains(QLatin1String("/AutoRunSrc/"));
}

int layout(const QString &source, const QString &folder)
{
    const QDir out(folder);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << QDir(source).relativeFilePath(it.next());
    files.sort();
    // What an earlier layout wrote and the sources no longer hold goes,
    // with the thumbnail of a template; what an author added beside it
    // (templates stored from the designer) stays.
    const QString manifestPath = out.filePath(QStringLiteral(".menuloom-material"));
    QStringList written;
    for (const QByteArray &raw : readFileIfThere(manifestPath).split('\n')) {
        const QString relative = QString::fromUtf8(raw.trimmed());
        if (relative.isEmpty() || relative.contains(QLatin1String("..")) || files.contains(relative))
            continue;
        QFile::remove(out.filePath(relative));
        const QFileInfo info(relative);
        if (relative.startsWith(QLatin1String("Option/")))
            QFile::remove(out.filePath(QDir(info.path()).filePath(QStringLiteral("ICONS/")) + info.fileName()));
    }
    for (const QString &relative : std::as_const(files)) {
        if (relative == QLatin1String("generated.txt") || relative == QLatin1String("README.md"))
            continue;
        const QString from = QDir(source).filePath(relative);
        const QString to = out.filePath(relative);
        const QByteArray bytes = readFile(from);
        if (isTextSource(relative))
            writeFile(to, storedText(bytes, relative));
        else
            writeFile(to, bytes);
        if (relative.endsWith(QLatin1String(".sh")))
            QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                          QFileDevice::ExeOther);
    }
    // The generated files of the CD roots.
    const QByteArray manifest = readFile(QDir(source).filePath(QStringLiteral("generated.txt")));
    for (const QByteArray &raw : manifest.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf(" = ");
        if (eq < 0) {
            fail(QStringLiteral("generated.txt: no \" = \" in %1").arg(QString::fromUtf8(line)));
            continue;
        }
        const QString path = QString::fromUtf8(line.left(eq).trimmed());
        const QString generator = QString::fromUtf8(line.mid(eq + 3).trimmed());
        if (path.contains(QLatin1String("..")) || QDir::isAbsolutePath(path)) {
            fail(QStringLiteral("generated.txt: %1 lies outside the folder").arg(path));
            continue;
        }
        const QByteArray bytes = material::generatedFile(generator);
        if (bytes.isEmpty()) {
            fail(QStringLiteral("generated.txt: nothing makes %1").arg(generator));
            continue;
        }
        writeFile(out.filePath(path), bytes);
        written << path;
    }
    written << files;
    written.removeAll(QStringLiteral("generated.txt"));
    written.removeAll(QStringLiteral("README.md"));
    written.sort();
    writeFile(manifestPath, written.join(QLatin1Char('\n')).toUtf8() + '\n');
    return g_failures ? 1 : 0;
}

bool saveBitmap(const QImage &image, const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "BMP")) {
        fail(QStringLiteral("cannot write the thumbnail %1").arg(path));
        return false;
    }
    return true;
}

// The page as the designer shows it after "Load From Template...":
// without grid and design outlines.
void hideDesignMarks(TEditForm *form)
{
    designer().settings.DisplayGrid = false;
    if (form && form->Resizer1)
        for (TMover *m : std::as_const(form->Resizer1->Movers))
            if (m)
                m->DesignPage = false;
    if (form)
        form->repaintBackground();
}

int thumbnails(const QString &folder)
{
    appState().Role = AppRole::Designer;
    appState().DesignerFolder = folder;
    TMainForm main;
    main.resize(1200, 900);
    // Shown (offscreen), so that the pages paint as the author sees them.
    main.show();
    QCoreApplication::processEvents();
    designer().settings.DisplayGrid = false;
    TPageGroupForm *pages = main.dialogs().pageGroup();
    const QRgb pageFrame = pages->palette().color(QPalette::Button).rgb();

    int count = 0;
    QString someTemplate;
    for (const QString &group : pageGroupNames()) {
        const QString groupFolder = pageGroupFolder(folder, group);
        for (const mt_PageBack &entry : listPageTemplates(folder, group)) {
            main.CloseProject();
            if (!main.pageTemplateCommands().AddPageFromTemplate(entry.FilePath, QStringLiteral("Template"), QStringLiteral("MainPage"))) {
                fail(QStringLiteral("the page template %1 does not read").arg(entry.FilePath));
                continue;
            }
            main.PageControl1->setCurrentIndex(0);
            main.PageControl1Change();
            hideDesignMarks(main.currentPageForm());
            QCoreApplication::processEvents();
            const QImage thumbnail = framedPageThumbnail(pages->MakePageThumbnail(), pageFrame);
            saveBitmap(thumbnail, pageThumbnailPath(groupFolder, entry.ItemName));
            ++count;
            if (someTemplate.isEmpty())
                someTemplate = entry.FilePath;
        }
    }

    // Object templates are dropped onto a plain page, as the library's drag
    // does, and thumbnailed from the object made.
    main.CloseProject();
    if (someTemplate.isEmpty() ||
        !main.pageTemplateCommands().AddPageFromTemplate(someTemplate, QStringLiteral("Template"), QStringLiteral("MainPage"))) {
        fail(QStringLiteral("no page to drop the object templates onto"));
        return 1;
    }
    main.PageControl1->setCurrentIndex(0);
    main.PageControl1Change();
    TEditForm *page = main.currentPageForm();
    for (const QString &group : ListFolderEntries(objectLibraryFolder(folder))) {
        const QString groupFolder = objectGroupFolder(folder, group);
        for (const QString &name : ListFolderFiles(groupFolder)) {
            const QString path = QDir(groupFolder).filePath(name);
            QList<QByteArray> lines;
            QString reason;
            if (!LoadObjectTemplate(path, &lines, &reason) || lines.isEmpty()) {
                fail(QStringLiteral("the object template %1 does not read: %2").arg(path, reason));
                continue;
            }
            const QList<QWidget *> before = page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            page->ImageDesignDragDrop(lines, QPoint(0, 0));
            QWidget *made = nullptr;
            for (QWidget *w : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (!before.contains(w) && !qobject_cast<TMover *>(w) && main.GetObjectKind(w) != 0)
                    made = w;
            // A page background dropped onto a page becomes that page's
            // background picture.
            if (!made && lines.first().startsWith("object BackImage:") && page->BackImage &&
                !page->BackImage->Picture().isEmpty())
                made = page->BackImage;
            if (!made) {
                fail(QStringLiteral("the object template %1 made no object").arg(path));
                continue;
            }
            QImage thumbnail = main.library().MakeObjectThumbnail(made);
            {
                QPainter p(&thumbnail);
                p.setPen(toQColor(Colors::clBtnFace));
                p.setBrush(Qt::NoBrush);
                p.drawRect(0, 0, kThumbnailWidth - 1, kThumbnailHeight - 1);
            }
            saveBitmap(thumbnail, QDir(QDir(groupFolder).filePath(QStringLiteral("ICONS"))).filePath(name));
            ++count;
        }
    }
    main.CloseProject();
    std::printf("menuloom_material: %d thumbnails\n", count);
    return g_failures ? 1 : 0;
}

int usage()
{
    std::fprintf(stderr, "usage: menuloom_material layout SOURCE FOLDER | thumbnails FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    seams::chooseMediaBackend();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    PrintedBoxes boxes;
    NoDialogs dialogs;
    seams::setMessageBoxes(&boxes);
    seams::setDialogs(&dialogs);
    if (args.size() == 3 && args[0] == QLatin1String("layout"))
        return layout(QFileInfo(args[1]).absoluteFilePath(), QFileInfo(args[2]).absoluteFilePath());
    if (args.size() == 2 && args[0] == QLatin1String("thumbnails")) {
        registerObjectClasses();
        initBuiltInSounds();
        installFontSubstitutes();
        return thumbnails(QFileInfo(args[1]).absoluteFilePath());
    }
    return usage();
}
