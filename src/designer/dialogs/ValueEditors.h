#pragma once
// The dialogs behind the inspector's "..." editors. What a row's editor
// reads and writes is the row's own (inspector/RowEditors.h); this is the
// designer's side of it: the colour, picture, text and rich-text editors,
// the font dialog and the CD file and folder choices, made on first use
// and kept, and the grid's button handler.
#include "inspector/RowEditors.h"

#include <QObject>
#include <QPointer>
#include <QString>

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

class TValueEditors : public QObject, public RowEditorHost {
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

    // The handler of the grid's "..." button, on the row last selected.
    void ValueEditEditButtonClick();

    // ---- RowEditorHost ----
    QWidget *dialogParent() const override { return m_parent; }
    QString cdRoot() const override;
    bool chooseColor(TColor current, TColor *chosen) override;
    bool chooseFont(const TFontValue &current, TFontValue *chosen) override;
    bool choosePicture(const TPictureValue *current, int mode, TPictureValue *chosen) override;
    bool editLines(const QStringList &lines, int alignment, QStringList *edited) override;
    bool editText(const QString &text, QString *edited) override;
    bool editRichText(TMyRichTextBox *box, QByteArray *rtf) override;
    bool chooseCdFile(const QString &filter, const QString &current, ChosenFile *choice) override;
    bool chooseCdFolder(QString *stored) override;
    void setDiscIcon(const TPictureValue *picture) override;

private:
    TCopyFileForm *folders();

    InspectorWorkspace *m_ws;
    TInspector *m_inspector;
    QPointer<QWidget> m_parent;
    QPointer<TColorForm> m_color;
    QPointer<TImageEditorForm> m_image;
    QPointer<TRichTextBoxForm> m_richText;
    QPointer<TTextForm> m_text;
    QPointer<TCopyFileForm> m_folders;
};
