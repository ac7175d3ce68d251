#pragma once
// The kind code (objects/ObjectKinds.h) of a page object by its class.
class QObject;

// The code of the first kind `control` is made of; okSelect for none.
int objectKindCode(const QObject *control);
