#pragma once
// The inspector's "..." editors: a click on a row's button chooses the
// editor by the row's key (the two "File" rows also by their grid row) and
// the kind of the inspected thing, opens it preset with the current value
// and, when it is accepted, writes the page or the object and the row's
// text. The choice is one table of (key, rows, target kinds) entries.
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <climits>
#include <functional>

class InspectorWorkspace;
class TColorForm;
class TCopyFileForm;
class TImageEditorForm;
class TInspector;
class TPictureValue;
class TRichTextBoxForm;
class TTextForm;
class QWidget;
struct A_CForm;

class TValueEditors : public QObject {
    Q_OBJECT
public:
    TValueEditors(InspectorWorkspace *workspace, TInspector *inspector, QWidget *dialogParent = nullptr);
    ~TValueEditors() override;

    // The editors, made on first use and kept.
    TColorForm *colorForm();
    TImageEditorForm *imageEditorForm();
    TRichTextBoxForm *richTextForm();
    TTextForm *textForm();
    // The "Select Folder" dialog; without it one of our own is made.
    std::function<TCopyFileForm *()> folderDialog;
    // The designer's CD icon box takes a picture (null clears it).
    std::function<void(const TPictureValue *)> setCdIcon;

    // The target kinds of the table: a class name, or "page".
    struct Entry {
        QString key;
        int firstRow = 1, lastRow = INT_MAX; // grid rows the key counts in
        QStringList targets;
        std::function<void(struct EditContext &)> run;
    };
    const QList<Entry> &entries() const { return m_entries; }

    // The handler of the grid's "..." button, on the row last selected.
    void ValueEditEditButtonClick();

private:
    void buildTable();
    QWidget *parentWidget() const { return m_parent; }
    TCopyFileForm *folders();

    InspectorWorkspace *m_ws;
    TInspector *m_inspector;
    QPointer<QWidget> m_parent;
    QList<Entry> m_entries;
    QPointer<TColorForm> m_color;
    QPointer<TImageEditorForm> m_image;
    QPointer<TRichTextBoxForm> m_richText;
    QPointer<TTextForm> m_text;
    QPointer<TCopyFileForm> m_folders;
};

// What one entry works on.
struct EditContext {
    TValueEditors *editors = nullptr;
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
