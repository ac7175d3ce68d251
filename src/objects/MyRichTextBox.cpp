/*
 * Shows RTF held in a string and turns what is shown back into such a string. SetDataString reads
 * the RTF into the control's document and LinesAsDataString writes it out again, both by way of
 * 1252 bytes. The stored string changes only through SetDataString, so code that edits the text
 * has to store the result to keep the two alike.
 */
#include "objects/MyRichTextBox.h"

#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "platform/Rtf.h"
#include "storage/TextBytes.h"

#include <QMouseEvent>

TMyRichTextBox::TMyRichTextBox(QWidget *parent) : TRichEdit(parent)
{
    setReadOnly(true);
}

void TMyRichTextBox::SetDataString(const QString &data)
{
    m_dataString = data;
    if (data.isEmpty())
        return;
    // The bytes serve the RTF reader alone. Text it refuses is shown from the original string, so
    // characters outside code page 1252 survive there.
    if (!rtfToDocument(encode1252(data), *document()))
        setPlainText(data);
}

QString TMyRichTextBox::LinesAsDataString() const
{
    return decode1252(documentToRtf(*document()));
}

void TMyRichTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    TRichEdit::mouseReleaseEvent(event);
    // A release outside the control, after dragging away, is no click. An unset OnClick is skipped
    // because calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

const PropertyTable &TMyRichTextBox::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TRichEdit::properties());
        objtable::addSounds(t);
        objtable::addComments(t);
        objtable::addDesignFlags(t);
        objtable::addClick(t);
        objtable::add(t, {"CursorFile", "CommentName"});
        // After Lines, so that it wins when text holds both.
        t.string<&TMyRichTextBox::DataString, &TMyRichTextBox::SetDataString>("DataString");
        // Hint and ShowHint are declared again, last.
        objtable::add(t, {"Hint", "ShowHint"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyRichTextBoxClass()
{
    return controlClassInfo<TMyRichTextBox>("TMyRichTextBox", &TRichEditClass());
}
const ClassInfo &TMRichTextBoxClass()
{
    return controlClassInfo<TMRichTextBox>("TMRichTextBox", &TMyRichTextBoxClass());
}

QWidget *NewMRichTextBox(const QPoint &snappedPoint, QWidget *page)
{
    auto *rich = new TMRichTextBox(page);
    rich->move(snappedPoint);
    rich->SetTabStop(false);
    rich->SetLines({QStringLiteral("New RichText")});
    finishNewObject(rich);
    return rich;
}
