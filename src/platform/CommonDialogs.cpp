#include "platform/CommonDialogs.h"

#include "platform/Colors.h"
#include "platform/FontForm.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QRegularExpression>

namespace seams {

QList<FileFilterEntry> parseFileFilter(const QString &filter)
{
    QList<FileFilterEntry> entries;
    if (filter.isEmpty())
        return entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i < parts.size(); i += 2) {
        FileFilterEntry e;
        e.description = parts[i];
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        for (const QString &p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                e.patterns << p.trimmed();
        entries << e;
    }
    return entries;
}

bool filterPatternsMatch(const QStringList &patterns, const QString &fileName)
{
    for (const QString &p : patterns) {
        // "*.*" is every file, also one without a dot, as on the desktop
        // these filters come from.
        if (p == QLatin1String("*.*") || p == QLatin1String("*"))
            return true;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                                        p, QRegularExpression::UnanchoredWildcardConversion),
                                    QRegularExpression::CaseInsensitiveOption);
        if (QRegularExpression(QRegularExpression::anchoredPattern(re.pattern()), re.patternOptions())
                .match(fileName)
                .hasMatch())
            return true;
    }
    return false;
}

namespace {

// A file dialog of Qt's own (not the native one, whose filters we cannot
// steer) that shows the descriptions exactly as given and filters by their
// patterns without regard to case.
bool runFileDialog(QWidget *parent, const QString &title, const QString &startFolder, const QString &filter,
                   bool save, QString *chosen, const QString &defaultSuffix = QString())
{
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(defaultSuffix);
    }
    const QFileInfo start(startFolder);
    if (start.isDir())
        dialog.setDirectory(startFolder);
    else {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    const QList<FileFilterEntry> entries = parseFileFilter(filter);
    if (!entries.isEmpty()) {
        QStringList descriptions;
        for (const FileFilterEntry &e : entries)
            descriptions << e.description;
        dialog.setNameFilters(descriptions);
        auto *model = dialog.findChild<QFileSystemModel *>();
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto apply = [model, entries](int index) {
            if (!model || index < 0 || index >= entries.size())
                return;
            QStringList blind;
            for (const QString &p : entries[index].patterns) {
                if (p == QLatin1String("*.*")) {
                    blind << QStringLiteral("*");
                    continue;
                }
                // QFileSystemModel matches without regard to case unless told
                // otherwise; spell it out all the same.
                QString b;
                for (QChar c : p)
                    b += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
                blind << b;
            }
            model->setNameFilters(blind);
        };
        if (combo)
            QObject::connect(combo, &QComboBox::currentIndexChanged, &dialog, apply);
        apply(0);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *chosen = dialog.selectedFiles().constFirst();
    return !chosen->isEmpty();
}

class QtCommonDialogs : public CommonDialogs {
public:
    bool openFile(QWidget *parent, const QString &title, const QString &startFolder, const QString &filter,
                  QString *chosen) override
    {
        return runFileDialog(parent, title, startFolder, filter, false, chosen);
    }
    bool saveFile(QWidget *parent, const QString &title, const QString &startPath, const QString &filter,
                  const QString &defaultSuffix, QString *chosen) override
    {
        if (filter.contains(QLatin1Char('|')))
            return runFileDialog(parent, title, startPath, filter, true, chosen, defaultSuffix);
        QFileDialog dialog(parent, title, startPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        *chosen = dialog.selectedFiles().constFirst();
        return true;
    }
    bool chooseFolder(QWidget *parent, const QString &title, const QString &startFolder,
                      QString *chosen) override
    {
        const QString folder = QFileDialog::getExistingDirectory(parent, title, startFolder);
        if (folder.isEmpty())
            return false;
        *chosen = folder;
        return true;
    }
    bool chooseColor(QWidget *parent, TColor initial, TColor *chosen) override
    {
        const QColor c = QColorDialog::getColor(toQColor(initial), parent);
        if (!c.isValid())
            return false;
        *chosen = fromQColor(c);
        return true;
    }
    bool pickSystemColor(QWidget *parent, TColor *chosen) override
    {
        // One dialog for the whole program, owned by no window so that it
        // lives as long as the program: it opens on the colour it had when
        // it was last closed.
        (void)parent;
        if (!m_colorDialog) {
            // Never freed before the end: a widget must not outlive the
            // application object in a static's destructor.
            m_colorDialog = new QColorDialog;
            m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);
            m_colorDialog->setWindowModality(Qt::ApplicationModal);
        }
        if (m_colorDialog->exec() != QDialog::Accepted)
            return false;
        *chosen = fromQColor(m_colorDialog->currentColor());
        return true;
    }
    bool chooseFont(QWidget *parent, const TFontValue &initial, TFontValue *chosen) override
    {
        TFontForm form(parent);
        return form.Execute(initial, chosen);
    }

private:
    QPointer<QColorDialog> m_colorDialog;
};

CommonDialogs *g_common = nullptr;

} // namespace

CommonDialogs &commonDialogs()
{
    if (!g_common) {
        static QtCommonDialogs real;
        g_common = &real;
    }
    return *g_common;
}

void setCommonDialogs(CommonDialogs *s) { g_common = s; }

} // namespace seams
