/*
 * Finds a page object's kind by class name through Qt's meta-object system, so this code needs no
 * header of the widget classes it tells apart.
 */
#include "designer/document/ObjectKindCode.h"

#include "objects/ObjectKinds.h"

#include <QObject>

int objectKindCode(const QObject *control)
{
    if (!control)
        return okSelect;
    // The first test that holds gives the code.
    static const struct {
        const char *className;
        int code;
    } tests[] = {
        {"TMButton", okButton},         {"TMLabel", okLabel},           {"TMALabel", okALabel},
        {"TMALinkLabel", okALinkLabel}, {"TMImage", okImage},           {"TImage", okPlainImage},
        {"TMImageButton", okImageButton}, {"TMEdit", okEdit},           {"TMMemo", okMemo},
        {"TMMediaPlayer", okMediaPlayer}, {"TMSlideShow", okSlideShow}, {"TMAvi", okAvi},
        {"TMRichTextBox", okRichText},  {"TMPHtml", okBrowser},         {"TMScrollText", okScrollText},
        {"TMCheckBox", okCheckBox},     {"TMRadioButton", okRadioButton}, {"TMText", okText},
        {"TMPFlash", okFlash},          {"TMBevel", okBevel},
    };
    // inherits() also holds for a class derived from the named one, so a listed class has to stand
    // before any listed class it derives from, or it would get its base's code.
    for (const auto &t : tests)
        if (control->inherits(t.className))
            return t.code;
    return okSelect;
}
