#include "objects/ObjectClasses.h"

#include "objects/CustomHintLabel.h"
#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "storage/ComponentText.h"

void registerObjectClasses()
{
    // One line per class.
    providePageObjectClass(TMLabel::classInfo());
    providePageObjectClass(imageClassInfo());
    providePageObjectClass(TCustomHintLabel::classInfo());

    BuildPageObjectClassList();
    RegisterPageObjectClasses();
}
