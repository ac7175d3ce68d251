/*
 * Builds a rich text editor dialog and runs it on the text of a TMyRichTextBox. EditRichText loads
 * the box's RTF into the editor's document, and OK turns the document back into RTF in
 * EditedLines; the box itself is not written here. Formatting runs both ways: a tool bar handler
 * merges one attribute into the editor, and each caret or selection change sets the tool bar
 * through updateIndicators. IndicatorsUpdating is raised during that second step so that the
 * handlers it triggers do not format the text. Files come in by the open command or by a drop,
 * both through OpenDocument, and go out as RTF through FileSaveAsCmdExecute.
 */
#include "designer/dialogs/RichTextBoxForm.h"

#include "designer/dialogs/ColorBox.h"
#include "designer/dialogs/ListPopup.h"
#include "objects/MyRichTextBox.h"
#include "platform/Colors.h"
#include "platform/CommonDialogs.h"
#include <QFileInfo>
#include "platform/Rtf.h"
#include "designer/document/DesignerContext.h"
#include "platform/Seams.h"
#include "storage/TextBytes.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// `hint` is "tip|status text", split at the first bar: "Bullets|Enter bullet mode" gives the tip
// "Bullets" and the status text "Enter bullet mode", while "Bold" has no bar and so an empty
// status text.
QToolButton *toolButton(QToolBar *bar, const QString &text, const QString &hint, bool checkable)
{
    auto *b = new QToolButton(bar);
    b->setText(text);
    b->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    b->setStatusTip(hint.section(QLatin1Char('|'), 1));
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

void setHint(QWidget *w, const char *hint)
{
    const QString h = QString::fromLatin1(hint);
    w->setToolTip(h.section(QLatin1Char('|'), 0, 0));
    w->setStatusTip(h.section(QLatin1Char('|'), 1));
}

// The clipboard and undo buttons' pictures, drawn in the text colour: the
// styles have none of their own.
enum class Glyph { Cut, Copy, Paste, Undo };
// `ink` is fixed in the picture when it is drawn, so a later palette change does not recolour the
// icon.
QIcon glyphIcon(Glyph glyph, const QColor &ink)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Cut:
        p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
        p.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
        p.drawLine(QPointF(5.8, 10.3), QPointF(11.5, 1.5));
        p.drawLine(QPointF(10.2, 10.3), QPointF(4.5, 1.5));
        break;
    case Glyph::Copy:
        // The white fill lets the second sheet cover the part of the first that it overlaps, so
        // the drawing order matters.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        p.drawLine(QPointF(8.5, 8), QPointF(12.5, 8));
        p.drawLine(QPointF(8.5, 11), QPointF(12.5, 11));
        break;
    case Glyph::Paste:
        p.setBrush(QColor(0xC8, 0xA0, 0x60));
        p.drawRect(QRectF(1.5, 2.5, 10, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 4, 2));
        p.drawRect(QRectF(6.5, 6.5, 8, 8));
        break;
    case Glyph::Undo: {
        QPainterPath arc;
        arc.moveTo(3.5, 7.5);
        arc.cubicTo(6, 3, 14, 3.5, 14, 9.5);
        arc.cubicTo(14, 12.5, 11.5, 14, 9, 14);
        p.drawPath(arc);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(1.5, 4), QPointF(2.5, 10), QPointF(7.5, 8)}));
        break;
    }
    }
    return QIcon(pix);
}
} // namespace

TRichTextBoxForm::TRichTextBoxForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RichTextBoxForm"));
    setWindowTitle(QStringLiteral("RichText Editor"));
    resize(668, 468);
    setAcceptDrops(true);

    // addAction ties the command to the dialog itself: the shortcut then works though there is no
    // menu, and also for a command without a tool button, such as FileSaveCmd.
    auto action = [this](const char *caption, QKeySequence key, void (TRichTextBoxForm::*slot)()) {
        auto *a = new QAction(QString::fromLatin1(caption), this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    FileNewCmd = action("&New", QKeySequence(Qt::CTRL | Qt::Key_N), &TRichTextBoxForm::FileNewCmdExecute);
    FileOpenCmd = action("&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), &TRichTextBoxForm::FileOpenCmdExecute);
    FileSaveCmd = action("&Save", QKeySequence(Qt::CTRL | Qt::Key_S), &TRichTextBoxForm::FileSaveCmdExecute);
    // Made by hand because its method returns bool, which the helper's slot type does not take,
    // and because it has no shortcut.
    FileSaveAsCmd = new QAction(QStringLiteral("Save &As..."), this);
    connect(FileSaveAsCmd, &QAction::triggered, this, [this] { FileSaveAsCmdExecute(); });
    FileExitCmd = action("E&xit", QKeySequence(Qt::ALT | Qt::Key_X), &TRichTextBoxForm::FileExitCmdExecute);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    StandardToolBar = new QToolBar(this);
    StandardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    outer->addWidget(StandardToolBar);
    // The commands show as pictures, their names as tips, so that the bar
    // fits the window's width.
    StandardToolBar->setIconSize(QSize(16, 16));
    StandardToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto addCmd = [this](QAction *a, const char *name) {
        auto *b = new QToolButton(StandardToolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        StandardToolBar->addWidget(b);
    };
    FileNewCmd->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    FileOpenCmd->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    FileSaveAsCmd->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    addCmd(FileNewCmd, "ToolButton7");
    addCmd(FileOpenCmd, "ToolButton6");
    addCmd(FileSaveAsCmd, "ToolButton5");

    Editor = new QTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Off for both the editor and its viewport, so that a drag over the text goes up to the
    // dialog, which opens a dropped file instead of inserting its address as text.
    Editor->setAcceptDrops(false);
    Editor->viewport()->setAcceptDrops(false);
    // The editor's own keys (Ctrl+Z, X, C, V) reach it first; the commands
    // do the same for the tool bar.
    EditCutCmd = new QAction(QStringLiteral("Cu&t"), this);
    EditCopyCmd = new QAction(QStringLiteral("&Copy"), this);
    EditPasteCmd = new QAction(QStringLiteral("&Paste"), this);
    EditUndoCmd = new QAction(QStringLiteral("&Undo"), this);
    EditCutCmd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopyCmd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPasteCmd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    EditUndoCmd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    const QColor ink = palette().color(QPalette::WindowText);
    EditCutCmd->setIcon(glyphIcon(Glyph::Cut, ink));
    EditCopyCmd->setIcon(glyphIcon(Glyph::Copy, ink));
    EditPasteCmd->setIcon(glyphIcon(Glyph::Paste, ink));
    EditUndoCmd->setIcon(glyphIcon(Glyph::Undo, ink));
    connect(EditCutCmd, &QAction::triggered, Editor, &QTextEdit::cut);
    connect(EditCopyCmd, &QAction::triggered, Editor, &QTextEdit::copy);
    connect(EditPasteCmd, &QAction::triggered, Editor, &QTextEdit::paste);
    connect(EditUndoCmd, &QAction::triggered, Editor, &QTextEdit::undo);
    addCmd(EditCutCmd, "CutButton");
    addCmd(EditCopyCmd, "CopyButton");
    addCmd(EditPasteCmd, "PasteButton");
    addCmd(EditUndoCmd, "UndoButton");
    StandardToolBar->addSeparator();

    FontName = new QComboBox(StandardToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setFixedWidth(115);
    dropDownAsList(FontName, 10);
    QStringList families = QFontDatabase::families();
    // Cutting can make two long names equal, when they differ only after the 32nd character;
    // duplicates are therefore removed after the cut.
    for (QString &f : families)
        f = f.left(32);
    families.sort();
    families.removeDuplicates();
    FontName->addItems(families);
    setHint(FontName, "Font Name|Select font name");
    StandardToolBar->addWidget(FontName);
    FontSize = new QSpinBox(StandardToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setRange(1, 1638);
    setHint(FontSize, "Font Size|Select font size");
    StandardToolBar->addWidget(FontSize);
    ColorBox = new TColorBox(StandardToolBar);
    ColorBox->setObjectName(QStringLiteral("ColorBox"));
    ColorBox->setFixedWidth(109);
    StandardToolBar->addWidget(ColorBox);
    StandardToolBar->addSeparator();
    BoldButton = toolButton(StandardToolBar, QStringLiteral("B"), QStringLiteral("Bold"), true);
    ItalicButton = toolButton(StandardToolBar, QStringLiteral("I"), QStringLiteral("Italic"), true);
    UnderlineButton = toolButton(StandardToolBar, QStringLiteral("U"), QStringLiteral("Underline"), true);
    BoldButton->setObjectName(QStringLiteral("BoldButton"));
    ItalicButton->setObjectName(QStringLiteral("ItalicButton"));
    UnderlineButton->setObjectName(QStringLiteral("UnderlineButton"));
    StandardToolBar->addSeparator();
    LeftAlign = toolButton(StandardToolBar, QStringLiteral("L"), QStringLiteral("Align Left"), true);
    CenterAlign = toolButton(StandardToolBar, QStringLiteral("C"), QStringLiteral("Center"), true);
    RightAlign = toolButton(StandardToolBar, QStringLiteral("R"), QStringLiteral("Align Right"), true);
    // The tag is the stored alignment: 0 left, 1 right, 2 centre.
    LeftAlign->setProperty("tag", 0);
    CenterAlign->setProperty("tag", 2);
    RightAlign->setProperty("tag", 1);
    // The bullets with the alignments: both format the paragraph.
    BulletsButton = toolButton(StandardToolBar, QStringLiteral("\u2022"), QStringLiteral("Bullets|Enter bullet mode"),
                               true);
    BulletsButton->setObjectName(QStringLiteral("BulletsButton"));

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);
    auto *panel2 = new QWidget(this);
    auto *client = new QVBoxLayout(panel2);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    Ruler = new QLabel(panel2);
    Ruler->setObjectName(QStringLiteral("Ruler"));
    Ruler->setFixedHeight(22);
    // The ticks run past the edge; they never widen the window.
    Ruler->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Ruler->setMinimumWidth(1);
    QFont rf(QStringLiteral("Arial"));
    rf.setPixelSize(9);
    Ruler->setFont(rf);
    Ruler->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RulerLine = new QFrame(Ruler);
    RulerLine->setFrameShape(QFrame::HLine);
    RulerLine->setFrameShadow(QFrame::Sunken);
    // RulerResize uses this x of 3 as the margin on both sides. The markers below start at x 2,
    // the offset that updateIndicators adds.
    RulerLine->move(3, 10);
    FirstInd = new QLabel(QStringLiteral("\u25BE"), Ruler);
    LeftInd = new QLabel(QStringLiteral("\u25B4"), Ruler);
    RightInd = new QLabel(QStringLiteral("\u25B4"), Ruler);
    FirstInd->move(2, 0);
    LeftInd->move(2, 10);
    client->addWidget(Ruler);
    client->addWidget(Editor, 1);
    body->addWidget(panel2, 1);
    auto *panel1 = new QWidget(this);
    panel1->setFixedWidth(102);
    body->addWidget(panel1);
    auto button = [panel1](const char *caption, int top) {
        auto *b = new QPushButton(QString::fromLatin1(caption), panel1);
        b->setGeometry(16, top, 75, 25);
        // A push button in a dialog is auto-default and would take over Enter when it gets the
        // focus; this keeps OK as the default button.
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("&OK", 8);
    Button1->setDefault(true);
    Button2 = button("&Cancel", 40);
    Button3 = button("C&lear", 96);
    Button4 = button("Op&en...", 128);
    Button5 = button("&Saver As...", 160);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    const int widths[3] = {120, 60, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setFrameShape(QFrame::StyledPanel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        StatusBar->addWidget(StatusPanels[i]);
    }
    StatusPanels[1]->setAlignment(Qt::AlignCenter);
    outer->addWidget(StatusBar);

    connect(Button1, &QPushButton::clicked, this, &TRichTextBoxForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TRichTextBoxForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TRichTextBoxForm::FileNewCmdExecute);
    connect(Button4, &QPushButton::clicked, this, &TRichTextBoxForm::FileOpenCmdExecute);
    connect(Button5, &QPushButton::clicked, this, [this] { FileSaveAsCmdExecute(); });
    // Connected only after the font list and the size range are set, so filling them formats
    // nothing. Later changes made by code do arrive here and are stopped by IndicatorsUpdating.
    connect(FontName, &QComboBox::currentIndexChanged, this, &TRichTextBoxForm::FontNameChange);
    connect(FontSize, &QSpinBox::valueChanged, this, &TRichTextBoxForm::FontSizeChange);
    connect(ColorBox, &TColorBox::Change, this, &TRichTextBoxForm::ColorBoxChange);
    connect(BoldButton, &QToolButton::clicked, this, &TRichTextBoxForm::BoldButtonClick);
    connect(ItalicButton, &QToolButton::clicked, this, &TRichTextBoxForm::ItalicButtonClick);
    connect(UnderlineButton, &QToolButton::clicked, this, &TRichTextBoxForm::UnderlineButtonClick);
    for (QToolButton *b : {LeftAlign, CenterAlign, RightAlign})
        connect(b, &QToolButton::clicked, this, &TRichTextBoxForm::AlignClick);
    connect(BulletsButton, &QToolButton::clicked, this, &TRichTextBoxForm::BulletsButtonClick);
    // Both signals are needed: a caret move without a selection gives only the first, and a
    // selection can change without the caret moving.
    connect(Editor, &QTextEdit::cursorPositionChanged, this, &TRichTextBoxForm::EditorSelectionChange);
    connect(Editor, &QTextEdit::selectionChanged, this, &TRichTextBoxForm::EditorSelectionChange);
    // This hangs on the document object, so texts must be loaded into the same document, as
    // EditRichText and OpenDocument do; a new document set on the editor would no longer report
    // here.
    connect(Editor->document(), &QTextDocument::modificationChanged, this, &TRichTextBoxForm::ShowModifiedState);
    connect(Editor, &QTextEdit::textChanged, this, &TRichTextBoxForm::ShowModifiedState);

    installEventFilter(this);
    Editor->installEventFilter(this);
    // The ruler's line and its markers follow the ruler's own width, which
    // the layout gives it after the window's.
    Ruler->installEventFilter(this);
    // Every tool bar button in view at the window's own size: the bar spans
    // the window above the text and the button panel, and the window is
    // never narrower than it.
    setMinimumWidth(StandardToolBar->sizeHint().width());
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
    // The text keeps 6 pixels from either side of the editor.
    Editor->document()->setDocumentMargin(6);
    Editor->viewport()->installEventFilter(this);
    BuildRuler();
    SelectionChange();
    // The default attributes: the class library's default font at 8 points.
    m_defaultFormat.setFontFamilies({QStringLiteral("MS Sans Serif")});
    m_defaultFormat.setFontPointSize(8);
    // The document's default font serves text without attributes of its own, the current format
    // what is typed next. OpenDocument uses m_defaultFormat again for plain text.
    Editor->document()->setDefaultFont(m_defaultFormat.font());
    Editor->setCurrentCharFormat(m_defaultFormat);
    ShowCaretPosition();
    ShowModifiedState();
}

// A hundred pairs of tab and bar: the distance between ticks comes from the label's tab stops, not
// from a measure kept here.
void TRichTextBoxForm::BuildRuler()
{
    QString caption;
    for (int i = 0; i < 100; ++i)
        caption += QStringLiteral("\t|");
    Ruler->setText(caption);
}

void TRichTextBoxForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ShowCaretPosition();
    ShowModifiedState();
    Editor->setFocus();
}

void TRichTextBoxForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    SelectionChange();
}

// The line keeps its left margin on the right as well: a ruler 566 wide gives 566 - 2 * 3 = 560.
// The right marker is placed from the ruler's width, so the markers are set again too.
void TRichTextBoxForm::RulerResize()
{
    RulerLine->resize(Ruler->width() - 2 * RulerLine->x(), 2);
    SelectionChange();
}

// `box` must not be null. Nothing is written to it: when this returns true the caller finds the
// new text in EditedLines, and after Cancel the box is simply left as it was.
bool TRichTextBoxForm::EditRichText(TMyRichTextBox *box)
{
    Accepted = false;
    const QByteArray rtf = encode1252(box->LinesAsDataString());
    // RTF is parsed as bytes, hence the encoding step above. Lines that do not parse as RTF are
    // shown as plain text instead.
    if (!rtfToDocument(rtf, *Editor->document()))
        Editor->setPlainText(box->toPlainText());
    // Loading counts as a change to the document; cleared here so that "Modified" stands only for
    // the author's edits.
    Editor->document()->setModified(false);
    Editor->moveCursor(QTextCursor::Start);
    // Called directly because moving the caret signals nothing when it already stands at the
    // start.
    updateIndicators(true);
    ShowModifiedState();
    seams::dialogs().run(this, QStringLiteral("RichTextBoxForm"));
    return Accepted;
}

// Sets the tool bar, ruler markers and caret panel from the text at the caret. Setting FontName
// and FontSize fires their handlers, which without the flag would format the selection: one with 8
// and 12 point text would all take the size at the caret. With `fromSelection` the colour box
// follows as well; without it that box is left alone.
void TRichTextBoxForm::updateIndicators(bool fromSelection)
{
    IndicatorsUpdating = true;
    const QTextCharFormat f = Editor->currentCharFormat();
    const QTextBlockFormat b = Editor->textCursor().blockFormat();
    // Indents in points; 4/3 turns them into pixels.
    const double first = b.textIndent() * 3 / 4, left = b.leftMargin() * 3 / 4, right = b.rightMargin() * 3 / 4;
    // Only x changes; each marker keeps its own height on the ruler. A text indent of 40 pixels is
    // 30 points and puts FirstInd at 40 + 2 = 42; with a left margin of 20 pixels, 15 points,
    // LeftInd goes to (15 + 30) * 4 / 3 + 2 = 62.
    FirstInd->move(int(std::trunc(first * 4 / 3)) + 2, FirstInd->y());
    LeftInd->move(int(std::trunc((left + first) * 4 / 3)) + 2, LeftInd->y());
    // Measured from the right edge: on a ruler 566 wide, no right margin gives 566 - 8 - 6 = 552,
    // the 8 being 6 points in pixels.
    RightInd->move(Ruler->width() - int(std::trunc((right + 6) * 4 / 3)) - 6, RightInd->y());
    // Weights above bold also press the button; a semi-bold text does not.
    BoldButton->setChecked(f.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(f.fontItalic());
    UnderlineButton->setChecked(f.fontUnderline());
    BulletsButton->setChecked(Editor->textCursor().currentList() != nullptr);
    // A format without a size of its own reports 0, and the document's default font then answers.
    // The box holds whole points, so 10.5 is shown as 11 while the text keeps 10.5 until the
    // author changes the box.
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : Editor->document()->defaultFont().pointSizeF();
    FontSize->setValue(int(std::lround(pt)));
    const QStringList fams = f.fontFamilies().toStringList();
    const QString family = fams.isEmpty() ? Editor->document()->defaultFont().family() : fams.first();
    if (fromSelection) {
        const int i = FontName->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            FontName->setCurrentIndex(i);
        // Text without a colour of its own gives a default brush, whose colour is black.
        ColorBox->SetSelected(fromQColor(f.foreground().color()));
    } else {
        const int i = FontName->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            FontName->setCurrentIndex(i);
        else
            FontName->setEditText(family);
    }
    const Qt::Alignment a = b.alignment();
    // Left is whatever is neither right nor centred, so justified text shows as left too.
    LeftAlign->setChecked(!(a & (Qt::AlignRight | Qt::AlignHCenter)));
    RightAlign->setChecked(a & Qt::AlignRight);
    CenterAlign->setChecked(a & Qt::AlignHCenter);
    ShowCaretPosition();
    IndicatorsUpdating = false;
}

void TRichTextBoxForm::EditorSelectionChange() { updateIndicators(true); }
// For layout changes, where the text's attributes are the same but the right marker has to move.
void TRichTextBoxForm::SelectionChange() { updateIndicators(false); }

void TRichTextBoxForm::ShowCaretPosition()
{
    const QTextCursor c = Editor->textCursor();
    const int start = c.selectionStart();
    const QTextBlock block = Editor->document()->findBlock(start);
    const int line = block.blockNumber();
    const int col = start - block.position();
    StatusPanels[0]->setText(QString::asprintf("Line: %3d   Col: %3d", line + 1, col + 1));
}

void TRichTextBoxForm::ShowModifiedState()
{
    StatusPanels[1]->setText(Editor->document()->isModified() ? QStringLiteral("Modified") : QString());
}

// Merging changes only the properties set in `format`. The handlers below therefore pass a format
// with a single property, so that making a mixed selection bold keeps its fonts, sizes and
// colours.
void TRichTextBoxForm::mergeFormat(const QTextCharFormat &format)
{
    // The selection when there is one, else the attributes of what is typed
    // next.
    Editor->mergeCurrentCharFormat(format);
}

// Also fires when updateIndicators picks the entry for the caret's font; the flag keeps that from
// being applied to the text.
void TRichTextBoxForm::FontNameChange()
{
    if (IndicatorsUpdating)
        return;
    QTextCharFormat f;
    f.setFontFamilies({FontName->currentText()});
    mergeFormat(f);
}

void TRichTextBoxForm::FontSizeChange()
{
    if (IndicatorsUpdating)
        return;
    QTextCharFormat f;
    f.setFontPointSize(FontSize->value());
    mergeFormat(f);
}

// Has no test of IndicatorsUpdating and so depends on TColorBox sending Change for the author's
// choices only, not for the SetSelected in updateIndicators.
void TRichTextBoxForm::ColorBoxChange()
{
    QTextCharFormat f;
    f.setForeground(toQColor(ColorBox->Selected()));
    mergeFormat(f);
}

void TRichTextBoxForm::BoldButtonClick()
{
    if (IndicatorsUpdating)
        return;
    QTextCharFormat f;
    // The button has already flipped when clicked arrives, so its state is the one wanted, not the
    // one before.
    f.setFontWeight(BoldButton->isChecked() ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
}

void TRichTextBoxForm::ItalicButtonClick()
{
    if (IndicatorsUpdating)
        return;
    QTextCharFormat f;
    f.setFontItalic(ItalicButton->isChecked());
    mergeFormat(f);
}

void TRichTextBoxForm::UnderlineButtonClick()
{
    if (IndicatorsUpdating)
        return;
    QTextCharFormat f;
    f.setFontUnderline(UnderlineButton->isChecked());
    mergeFormat(f);
}

void TRichTextBoxForm::AlignClick()
{
    if (IndicatorsUpdating)
        return;
    // The three alignment buttons share this slot and are told apart by the sender; a direct call
    // has no sender and does nothing.
    auto *b = qobject_cast<QToolButton *>(sender());
    if (!b)
        return;
    const int tag = b->property("tag").toInt();
    Editor->setAlignment(tag == 1 ? Qt::AlignRight : tag == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    // Makes the three buttons act as one group: the others come up, and a click on the button
    // already pressed, which has just released it, presses it again.
    updateIndicators(true);
}

void TRichTextBoxForm::BulletsButtonClick()
{
    if (IndicatorsUpdating)
        return;
    QTextCursor c = Editor->textCursor();
    if (BulletsButton->isChecked()) {
        if (!c.currentList())
            c.createList(QTextListFormat::ListDisc);
    } else if (QTextList *list = c.currentList()) {
        // Qt moves the list's indent onto a paragraph that leaves the list, so the indent is set
        // to 0 afterwards; without that the text would stay shifted to the right.
        list->remove(c.block());
        QTextBlockFormat bf = c.blockFormat();
        bf.setIndent(0);
        c.setBlockFormat(bf);
    }
}

// Serves both the New command and the Clear button. clear() also empties the undo history, so the
// old text cannot be brought back with Undo.
void TRichTextBoxForm::FileNewCmdExecute()
{
    Editor->clear();
    Editor->document()->setModified(false);
    ShowModifiedState();
}

// Shared by the open command and file drops. Both failures return before the document is touched,
// so the present text stays; the user has then already seen the message.
bool TRichTextBoxForm::OpenDocument(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        seams::messageBoxes().show(QStringLiteral("Cannot open \"%1\": %2").arg(file, in.errorString()),
                                   QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
        return false;
    }
    const QByteArray bytes = in.readAll();
    // readAll reports no failure of its own and may return part of the file, so the error state is
    // asked before the bytes are used.
    if (in.error() != QFileDevice::NoError) {
        seams::messageBoxes().show(QStringLiteral("Cannot read \"%1\": %2").arg(file, in.errorString()),
                                   QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
        return false;
    }
    // The content decides, not the file's extension. A file that looks like RTF but does not parse
    // also ends up as plain text.
    if (!isRtf(bytes) || !rtfToDocument(bytes, *Editor->document())) {
        // Plain text takes the default attributes, not those the caret
        // had in the text before.
        Editor->setCurrentCharFormat(m_defaultFormat);
        Editor->setPlainText(decodeTextFile(bytes));
    }
    Editor->setFocus();
    // After the loading, which itself marks the document as modified.
    Editor->document()->setModified(false);
    ShowModifiedState();
    return true;
}

void TRichTextBoxForm::FileOpenCmdExecute()
{
    QString file;
    if (!seams::commonDialogs().openFile(this, QStringLiteral("Open"), designer().fileDialogFolder(), openFilter(), &file))
        return;
    // Done before the file is read, so the folder is remembered even if the opening fails.
    designer().rememberFileFolder(file);
    if (OpenDocument(file))
        Editor->setReadOnly(false); // the dialog offers no read-only choice
}

// True only once the file is completely written; ConfirmSaveChanges relies on that before it lets
// the text be replaced. A cancelled dialog, a declined overwrite and a write error all give false
// and leave the modified mark as it was.
bool TRichTextBoxForm::FileSaveAsCmdExecute()
{
    QString file;
    if (!seams::commonDialogs().saveFile(this, QStringLiteral("Save As"), designer().fileDialogFolder(), saveFilter(),
                                         QStringLiteral("rtf"), &file))
        return false;
    designer().rememberFileFolder(file);
    // Only Yes goes on: No and Cancel both end the save without asking for another name.
    if (QFileInfo::exists(file) &&
        seams::messageBoxes().show(QStringLiteral("OK to overwrite %1").arg(file), QStringLiteral("Confirm"),
                                   seams::Icon::Question, seams::Buttons::YesNoCancel, this) != seams::Answer::Yes)
        return false;
    // Rich text whatever the name's extension.
    const QByteArray rtf = documentToRtf(*Editor->document());
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed or short
    // write leaves an existing file of that name as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size() || !out.commit()) {
        seams::messageBoxes().show(QStringLiteral("Cannot write \"%1\": %2").arg(file, out.errorString()),
                                   QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
        return false;
    }
    Editor->document()->setModified(false);
    ShowModifiedState();
    return true;
}

// The text has no file of its own, so Save always asks for a name.
void TRichTextBoxForm::FileSaveCmdExecute() { FileSaveAsCmdExecute(); }

// The same as Cancel: Accepted stays false and the edits are not handed back.
void TRichTextBoxForm::FileExitCmdExecute() { reject(); }

// True means the caller may replace the text: it is unchanged, has been saved, or the user gave it
// up.
bool TRichTextBoxForm::ConfirmSaveChanges()
{
    if (!Editor->document()->isModified())
        return true;
    switch (seams::messageBoxes().show(QStringLiteral("Save changes to %1?").arg(DocumentName),
                                       QStringLiteral("Confirm"), seams::Icon::Question,
                                       seams::Buttons::YesNoCancel, this)) {
    case seams::Answer::Yes:
        // A save that is cancelled or fails keeps the text: nothing is lost.
        return FileSaveAsCmdExecute();
    case seams::Answer::No:
        return true;
    // Cancel, or any answer but Yes and No, keeps the present text.
    default:
        return false;
    }
}

// Opens only the first of the files, and asks about unsaved changes before doing so.
void TRichTextBoxForm::DropFiles(const QStringList &files)
{
    if (files.isEmpty() || files.first().isEmpty())
        return;
    if (!ConfirmSaveChanges())
        return;
    OpenDocument(files.first());
}

// Watches the dialog itself, the editor, its viewport and the ruler, so a file can be dropped on
// any of them. Drags without URLs, such as selected text, go on to the normal handling.
bool TRichTextBoxForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Ruler && event->type() == QEvent::Resize) {
        RulerResize();
        // False lets the ruler still process its own resize.
        return false;
    }
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // The enter and move events both derive from QDropEvent, so one cast serves for the two.
        auto *e = static_cast<QDropEvent *>(event);
        if (e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto *e = static_cast<QDropEvent *>(event);
        if (e->mimeData()->hasUrls()) {
            QStringList files;
            // Only local files are kept. A dragged web link leaves the list empty, and DropFiles
            // then does nothing.
            for (const QUrl &u : e->mimeData()->urls())
                if (u.isLocalFile())
                    files << u.toLocalFile();
            e->acceptProposedAction();
            DropFiles(files);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TRichTextBoxForm::Button1Click()
{
    // Both results are stored before accept() ends the run, as EditRichText returns Accepted right
    // after it.
    Accepted = true;
    EditedLines = documentToRtf(*Editor->document());
    accept();
}

// Accepted is still false from the start of EditRichText, so closing is all that is needed.
void TRichTextBoxForm::Button2Click() { reject(); }
