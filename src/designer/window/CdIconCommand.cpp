// The CD-icon box and its command: the box shows the disc's icon, keeps the
// picture's own bytes for the image editor, and opens that editor on a click.
#include "designer/window/CdIconBox.h"
#include "designer/dialogs/ImageEditorForm.h"
#include "designer/window/MainForm.h"
#include "designer/dialogs/ValueEditors.h"
#include "platform/Picture.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

const QString kKeptPicture = QStringLiteral("CdIconPicture");

class ClickFilter : public QObject {
public:
    ClickFilter(QObject *parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acts on the release and not on the press, so a press can be taken back by dragging off
        // the box. The release is consumed in either case.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            auto *box = qobject_cast<QWidget *>(watched);
            if (box && box->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()) && m_onClick)
                m_onClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

void installCdIconClick(QWidget *box, std::function<void()> onClick)
{
    box->installEventFilter(new ClickFilter(box, std::move(onClick)));
}

// The picture is a named child of Image2, made at the first call and found by that name later. The
// result is null only while Image2 does not exist.
TPictureValue *TMainForm::cdIconPicture()
{
    if (!Image2)
        return nullptr;
    auto *kept = Image2->findChild<TPictureValue *>(kKeptPicture, Qt::FindDirectChildrenOnly);
    if (!kept) {
        kept = new TPictureValue(Image2);
        kept->setObjectName(kKeptPicture);
    }
    return kept;
}

void TMainForm::setCdIcon(const TPictureValue *picture)
{
    TPictureValue *kept = cdIconPicture();
    if (!kept)
        return;
    if (!picture || picture->isEmpty()) {
        kept->clear();
        Image2->clear();
        return;
    }
    // A caller may pass the kept picture itself to have it drawn again; it is not assigned to
    // itself then.
    if (picture != kept)
        kept->assign(*picture);
    QPixmap shown = kept->pixmap();
    // The box is 32 x 28: a larger picture is shown scaled down to fit.
    if (shown.width() > Image2->width() || shown.height() > Image2->height())
        shown = shown.scaled(Image2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Image2->setPixmap(shown);
}

void TMainForm::CDIcon1Click()
{
    TPictureValue *kept = cdIconPicture();
    if (!kept || !m_valueEditors)
        return;
    TImageEditorForm *form = m_valueEditors->imageEditorForm();
    // Null tells the editor that there is no picture yet. When it returns false the box stays as
    // it was.
    if (!form->EditPicture(kept->isEmpty() ? nullptr : kept, 0))
        return;
    // Copied out of the form before use; if nothing was chosen the copy stays empty and the box is
    // cleared.
    TPictureValue chosen;
    if (form->ChosenGraphic)
        chosen.assign(*form->ChosenGraphic);
    setCdIcon(chosen.isEmpty() ? nullptr : &chosen);
}
