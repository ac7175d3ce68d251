#include "objects/ObjectClasses.h"

#include "objects/CustomHintLabel.h"
#include "objects/MyButton.h"
#include "objects/MyCheckBox.h"
#include "objects/MyEdit.h"
#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "objects/MyMemo.h"
#include "objects/MyRadioButton.h"
#include "objects/MyRichTextBox.h"
#include "storage/ComponentText.h"

void registerObjectClasses()
{
    // One line per class.
    providePageObjectClass(TMLabel::classInfo());
    providePageObjectClass(imageClassInfo());
    providePageObjectClass(TMButtonClass());
    providePageObjectClass(TMRichTextBoxClass());
    providePageObjectClass(TMEditClass());
    providePageObjectClass(TMMemoClass());
    providePageObjectClass(TMRadioButtonClass());
    providePageObjectClass(TMCheckBoxClass());
    providePageObjectClass(TCustomHintLabel::classInfo());

    BuildPageObjectClassList();
    RegisterPageObjectClasses();
}
