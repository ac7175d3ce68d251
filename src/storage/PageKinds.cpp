/*
 * Tests the first three characters of an upper-cased tab name.
 */
#include "storage/PageKinds.h"

bool isSubPageTab(const QString &tabName)
{
    return tabName.toUpper().startsWith(QLatin1String("SUB"));
}
