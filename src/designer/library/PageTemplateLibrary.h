#pragma once
// The page-template library on disk: one group folder per page kind under
// the designer folder's "Option/Pages", one template file per stored page
// (one zlib stream of its page block and objects) and one 128 x 128
// thumbnail bitmap per template in the group's "ICONS" folder. Everything
// here works without widgets; the dialog and the main window's commands
// are built on it.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One listed template.
struct mt_PageBack {
    QString GroupName;
    QString ItemName; // the file name
    QString FilePath; // the group folder's file of that name
};

// The seven groups, in tab order; index 7 (a sub page) shows group 0.
inline constexpr int kPageGroupCount = 7;
const QStringList &pageGroupNames();
int pageGroupIndexOfKind(int kind);
// The kind index of a page by its TabName: the seven kinds compared
// exactly, a sub page 7, anything else 0.
int pageKindOfTabName(const QString &tabName);

QString pageLibraryFolder(const QString &designerFolder);
// The folder of a group; empty when the group is no plain name.
QString pageGroupFolder(const QString &designerFolder, const QString &group);
QString pageTemplatePath(const QString &groupFolder, const QString &name);
QString pageThumbnailPath(const QString &groupFolder, const QString &name);

// One record per listed name.
QList<mt_PageBack> listPageTemplates(const QString &designerFolder, const QString &group);

// The first of 001 .. 999 that no entry of the group has and that names no
// file (template or thumbnail) in the group folder; empty when all are in
// use.
QString newPageTemplateName(const QString &group, const QList<mt_PageBack> &entries, const QString &groupFolder);

// Where a page picture of `size` lies in the thumbnail: unscaled when it
// fits into 128 x 128, else scaled to fit keeping its ratio; centred.
// Sizes and places are rounded half to even.
QRect pageThumbnailPlacement(const QSize &size);
// The page picture as the thumbnail shows it: pixels outside the shape and
// (when `transparent`) pixels of `transparentValue` made white. `shape` is
// the shape picture already stretched to the page's size, or null.
QImage shapedPageImage(const QImage &pageImage, const QImage &shape, bool transparent, QRgb transparentValue);
// The 128 x 128 thumbnail of a shaped page picture: white, the picture
// scaled and centred.
QImage makePageThumbnail(const QImage &shapedPage);
// The thumbnail as stored: a one-pixel frame of `frame` along its edge.
QImage framedPageThumbnail(const QImage &thumbnail, QRgb frame);

// Writes a template: the thumbnail (creating "ICONS" with every missing
// parent), then the compressed text, each through a file that replaces the
// target only when complete. False with the reason.
bool writePageTemplateFiles(const QString &groupFolder, const QString &name, const QByteArray &text,
                            const QImage &thumbnail, QString *error);

// Renames a template and its thumbnail. Refused with a reason: a new name
// that is no plain name, or that names an existing file (template or
// thumbnail), or a rename the file system refuses; the template is
// renamed first and put back when the thumbnail's rename fails. `rename`
// is the file system's (tests put a failing one in).
using FileRenamer = std::function<bool(const QString &from, const QString &to)>;
bool renamePageTemplate(const QString &groupFolder, const QString &oldName, const QString &newName,
                        QString *error, const FileRenamer &rename = {});
// Deletes a template and its thumbnail where they exist.
void deletePageTemplate(const QString &groupFolder, const QString &name);
