#include "designer/dialogs/TextForm.h"

#include "platform/CommonDialogs.h"
#include "designer/document/DesignerContext.h"
#include "platform/Seams.h"
#include "storage/TextBytes.h"

#include <QFile>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

TTextForm::TTextForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TextForm"));
    setWindowTitle(QStringLiteral("Text Editor"));
    resize(455, 350);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 8, 0, 4);
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAcceptRichText(false);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(pal);
    outer->addWidget(Memo1, 1);
    auto *panel = new QWidget(this);
    panel->setFixedWidth(87);
    outer->addWidget(panel);
    auto button = [panel](const char *caption, int top) {
        auto *b = new QPushButton(QString::fromLatin1(caption), panel);
        b->setGeometry(8, top, 70, 25);
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("OK", 0);
    Button1->setDefault(true);
    Button2 = button("Cancel", 33);
    Button3 = button("Clear", 96);
    Button4 = button("Load...", 128);
    Button5 = button("Save As...", 158);
    connect(Button1, &QPushButton::clicked, this, &TTextForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TTextForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TTextForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TTextForm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TTextForm::Button5Click);
}

void TTextForm::keyPressEvent(QKeyEvent *event)
{
    // Escape is bound to no button here: it neither cancels nor closes, so
    // an author who presses it while typing loses nothing. "Cancel" and the
    // close box close the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QStringList TTextForm::memoLines() const
{
    // As in a memo, a line after the last line break counts only when it
    // holds text: "" is no line, "\n" one empty line.
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TTextForm::linesText(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

void TTextForm::setLines(const QStringList &lines, int alignment)
{
    const Qt::Alignment align = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    Memo1->clear();
    QString text = lines.join(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += QLatin1Char('\n');
    Memo1->setPlainText(text);
    QTextCursor c(Memo1->document());
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setAlignment(align);
    c.mergeBlockFormat(f);
    Memo1->setAlignment(align);
    Memo1->document()->setModified(false);
    Memo1->moveCursor(QTextCursor::Start);
}

bool TTextForm::EditLines(const QStringList &lines, int alignment)
{
    Accepted = false;
    setLines(lines, alignment);
    // The window is reused, and would open with the focus where the last
    // opening left it: on "OK" once that was clicked, so that Enter closed
    // it at once and typed keys went nowhere. The author types at once.
    Memo1->setFocus();
    seams::dialogs().run(this, QStringLiteral("TextForm"));
    return Accepted;
}

bool TTextForm::EditText(const QString &text)
{
    Accepted = false;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A final line break ends the last line; it starts no new one.
    QStringList lines;
    if (!t.isEmpty()) {
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        lines = t.split(QLatin1Char('\n'));
    }
    setLines(lines, 0);
    Memo1->setFocus(); // the author types at once, as in EditLines
    seams::dialogs().run(this, QStringLiteral("TextForm"));
    return Accepted;
}

void TTextForm::Button1Click()
{
    Accepted = true;
    EditedLines = memoLines();
    EditedText = linesText(EditedLines);
    accept();
}

void TTextForm::Button2Click() { reject(); }

void TTextForm::Button3Click()
{
    Memo1->clear();
}

void TTextForm::Button4Click()
{
    QString file;
    if (!seams::commonDialogs().openFile(this, QStringLiteral("Open"), designer().fileDialogFolder(), fileFilter(), &file))
        return;
    designer().rememberFileFolder(file);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        seams::messageBoxes().show(QStringLiteral("Cannot open \"%1\": %2").arg(file, in.errorString()),
                                   QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
        return;
    }
    // UTF-8 when the bytes are valid UTF-8, as most tools write now; the
    // code page otherwise.
    QString text = decodeTextFile(in.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const Qt::Alignment align = Memo1->alignment();
    setLines(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')), align & Qt::AlignRight ? 1
                                                                              : align & Qt::AlignHCenter ? 2
                                                                                                          : 0);
}

void TTextForm::Button5Click()
{
    QString file;
    if (!seams::commonDialogs().saveFile(this, QStringLiteral("Save As"), designer().fileDialogFolder(), fileFilter(),
                                         QStringLiteral("txt"), &file))
        return;
    designer().rememberFileFolder(file);
    QSaveFile out(file);
    // The code page while every character has a byte, UTF-8 once one has
    // none, so no character is written as '?'.
    const QByteArray bytes = encodeTextFile(linesText(memoLines()));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        seams::messageBoxes().show(QStringLiteral("Cannot write \"%1\": %2").arg(file, out.errorString()),
                                   QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
}
