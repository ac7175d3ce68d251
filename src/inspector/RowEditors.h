#pragma once
// The "..." editors of the rows. A row record carries its editor
// (RowSpec::editor): what it reads to preset the dialog, what it writes
// when the dialog is accepted and what the row shows afterwards. The
// dialogs themselves belong to the program around the inspector, which
// hands them in as a RowEditorHost; the inspector links no dialog.
#include "storage/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <climits>
#include <functional>

class InspectorWorkspace;
class QObject;
class QWidget;
class TMyRichTextBox;
class TPictureValue;
struct A_CForm;

// A file chosen for a file row.
struct ChosenFile {
    QString stored;     // relative to the CD root, for the row
    QString chosenPath; // the file as the author chose it
};

// The dialogs the row editors open. Each is preset with the current value
// and answers true when it is accepted, with the choice.
class RowEditorHost {
public:
    virtual ~RowEditorHost() = default;
    // Where the editors' message boxes and dialogs stand.
    virtual QWidget *dialogParent() const = 0;
    // The CD root the file and folder rows choose in.
    virtual QString cdRoot() const = 0;
    virtual bool chooseColor(TColor current, TColor *chosen) = 0;
    virtual bool chooseFont(const TFontValue &current, TFontValue *chosen) = 0;
    // `current` is null for an empty picture; `mode` 1 takes any picture,
    // 0 an icon. `chosen` is empty when the picture was cleared.
    virtual bool choosePicture(const TPictureValue *current, int mode, TPictureValue *chosen) = 0;
    virtual bool editLines(const QStringList &lines, int alignment, QStringList *edited) = 0;
    virtual bool editText(const QString &text, QString *edited) = 0;
    // The rich text of `box`, edited as RTF.
    virtual bool editRichText(TMyRichTextBox *box, QByteArray *rtf) = 0;
    // A file below the CD root (one outside is copied in), with `filter`
    // as the open dialog takes it, preset with the file `current` names.
    virtual bool chooseCdFile(const QString &filter, const QString &current, ChosenFile *choice) = 0;
    // A folder below the CD root, "\" for the root itself.
    virtual bool chooseCdFolder(QString *stored) = 0;
    // The main page's icon is the disc's: the CD icon follows it (null
    // clears it).
    virtual void setDiscIcon(const TPictureValue *picture) = 0;
};

// What one editor works on.
struct RowEditContext {
    RowEditorHost *host = nullptr;
    InspectorWorkspace *ws = nullptr;
    QWidget *object = nullptr; // null for the page
    QObject *frame = nullptr;
    A_CForm *page = nullptr;
    QString className; // "page" for the page
    QString key, value;
    int row = 0;
    QString root; // the CD root
    std::function<void(const QString &)> setRowText;
};

// A row's "..." editor; it counts in grid rows firstRow to lastRow only.
struct RowEditor {
    std::function<void(RowEditContext &)> run;
    int firstRow = 1, lastRow = INT_MAX;
    explicit operator bool() const { return bool(run); }
    bool countsIn(int row) const { return run && row >= firstRow && row <= lastRow; }
};

namespace rows {

// The colour editor, preset with the row's colour; the choice goes into
// each stored property in turn and into the row.
RowEditor colorEditor(QStringList properties);
// The same for a page row: `write` takes the choice.
RowEditor pageColorEditor(std::function<void(RowEditContext &, TColor)> write);
// The font dialog preset with the font `preset`; the choice goes into each
// of `properties`. A font row (`fontRow`) then shows the dialog's face,
// accepted or not, and an auto-sized text is laid out anew; the other font
// rows keep their text.
RowEditor fontEditor(const char *preset, QStringList properties, bool fontRow);
// The picture editor preset with the picture `preset`; the choice goes into
// each of `properties`, `after` runs and the row shows the picture's class.
RowEditor pictureEditor(const char *preset, QStringList properties,
                        std::function<void(RowEditContext &)> after = nullptr);
// The text editor on the lines `lines` with their alignment; accepted, the
// lines and the object's TextBack are written and the row shows "[None]"
// or "[Text]". A text object is laid out anew either way.
RowEditor linesEditor(const char *lines, const char *alignment);
// The rich-text editor; the box keeps the edited RTF as its DataString and
// the row stays as it was.
RowEditor richTextEditor();
// The comment text editor over CommentText.
RowEditor commentTextEditor();
// The file choice with `filter`; the row shows the stored name and `write`
// (if any) takes the choice.
RowEditor fileEditor(const QString &filter, std::function<void(RowEditContext &, const ChosenFile &)> write);
// The folder choice; the row's own change handling applies it.
RowEditor folderEditor();
// The cursor files a cursor row offers.
QString cursorFileFilter();

// An auto-sizing object takes its new size and is drawn at once, and its
// frame takes the new bounds.
void followAutoSize(RowEditContext &c);

// Texts and values of stored properties by their stored names.
QString storedText(const QObject *object, const QString &name);
void writeStoredText(QObject *object, const QString &name, const QString &text);

} // namespace rows
