#include "objects/ObjectClasses.h"

#include "objects/CustomHintLabel.h"
#include "objects/ObjectBlocks.h"
#include "objects/ObjectKinds.h"
#include "storage/ComponentText.h"

void registerObjectClasses()
{
    // The class of every built kind, then the project header's class.
    for (const PageObjectKind &k : pageObjectKinds())
        if (k.classInfo)
            providePageObjectClass(k.classInfo());
    providePageObjectClass(TCustomHintLabelClass());

    BuildPageObjectClassList();
    RegisterPageObjectClasses();
    installObjectBlockHooks();
}
