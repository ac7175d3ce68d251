#pragma once
// What a page or an object would store, taken before and after an edit so
// that the inspector can tell an edit that changed the project from one
// that wrote the same value again.
#include "storage/ComponentTree.h"

#include <QByteArray>
#include <QList>

#include <vector>

class PageSurface;
class QObject;
struct A_CForm;

struct StoredState {
    // The page's key lines as the project file holds them; empty for an
    // object.
    QList<QByteArray> keyLines;
    // The object's stored properties, or the page's own pictures.
    std::vector<TextObject> trees;
    bool valid = false;

    bool operator==(const StoredState &other) const;
};

// The stored properties of one page object.
StoredState storedStateOf(const QObject *object);
// The stored keys and the own pictures of a page and its window.
StoredState storedStateOf(const A_CForm &page, const PageSurface &surface);
