#pragma once
// The read-only formatted text of a page: the common block, and its rich
// text kept as a string of RTF (DataString).
#include "objects/WinControls.h"

#include <functional>

class TMyRichTextBox : public TRichEdit {
    Q_OBJECT
public:
    // Read-only; like every widget, not shown until its page shows it.
    explicit TMyRichTextBox(QWidget *parent = nullptr);
    static const PropertyTable &properties();

    // The stored RTF. Setting a text that is not empty shows it (a text that
    // is not RTF shows as plain text); an empty one keeps the lines shown.
    // Either way the value is kept as given.
    QString DataString() const { return m_dataString; }
    void SetDataString(const QString &data);
    // The RTF of what the control shows, as DataString holds it after an
    // edit or a copy.
    QString LinesAsDataString() const;

    // Raised when the text is clicked; the sender is the object.
    std::function<void(QObject *)> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_dataString;
};

class TMRichTextBox : public TMyRichTextBox {
    Q_OBJECT
public:
    using TMyRichTextBox::TMyRichTextBox;
};

const ClassInfo &TMyRichTextBoxClass();
const ClassInfo &TMRichTextBoxClass();

// A new rich text on the page at the snapped point, shown: no tab stop, the
// single line "New RichText", DataString still empty.
QWidget *NewMRichTextBox(const QPoint &snappedPoint, QWidget *page);
