/*
 * Takes a snapshot of what an object or a page would store and compares two snapshots by value. An
 * object is turned into a tree of stored properties; a page gives its key lines and a tree for
 * each of its own pictures. Comparison goes down through children, properties and nested values
 * and stops at the first difference.
 */
#include "inspector/StoredState.h"

#include "objects/ImageBase.h"
#include "objects/PageSurface.h"
#include "objects/ProjectWriter.h"
#include "storage/ComponentText.h"
#include "storage/ProjectFile.h"

namespace {

// Declared ahead because values and property lists compare each other in turn: a collection item
// holds properties, which hold values again.
bool sameValue(const TextValue &a, const TextValue &b);

bool sameProperties(const std::vector<TextProperty> &a, const std::vector<TextProperty> &b)
{
    if (a.size() != b.size())
        return false;
    // Compares by position, so the same properties in another order count as different.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || !sameValue(a[i].value, b[i].value))
            return false;
    return true;
}

bool sameValue(const TextValue &a, const TextValue &b)
{
    // The sizes are compared here, which lets the loops below index both sides with one counter.
    if (a.type != b.type || a.integer != b.integer || a.token != b.token || a.ansi != b.ansi || a.wide != b.wide ||
        a.wideString != b.wideString || a.elements != b.elements || a.items.size() != b.items.size() ||
        a.collection.size() != b.collection.size())
        return false;
    // Pictures: the same data shared needs no comparing of its bytes.
    if (a.bytes.constData() != b.bytes.constData() && a.bytes != b.bytes)
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!sameValue(a.items[i], b.items[i]))
            return false;
    for (size_t i = 0; i < a.collection.size(); ++i)
        if (!sameProperties(a.collection[i].properties, b.collection[i].properties))
            return false;
    return true;
}

bool sameObject(const TextObject &a, const TextObject &b)
{
    if (a.name != b.name || a.className != b.className || !sameProperties(a.properties, b.properties) ||
        a.children.size() != b.children.size())
        return false;
    for (size_t i = 0; i < a.children.size(); ++i)
        if (!sameObject(a.children[i], b.children[i]))
            return false;
    return true;
}

} // namespace

bool StoredState::operator==(const StoredState &other) const
{
    if (valid != other.valid || keyLines != other.keyLines || trees.size() != other.trees.size())
        return false;
    for (size_t i = 0; i < trees.size(); ++i)
        if (!sameObject(trees[i], other.trees[i]))
            return false;
    return true;
}

StoredState storedStateOf(const QObject *object)
{
    StoredState state;
    TextObject tree;
    // A null object or a failed conversion leaves the state invalid and without a tree. Two such
    // states compare equal.
    if (object && componentToTree(object, &tree)) {
        state.trees.push_back(std::move(tree));
        state.valid = true;
    }
    return state;
}

StoredState storedStateOf(const A_CForm &page, const PageSurface &surface)
{
    StoredState state;
    state.keyLines = pageKeyLines(pageBlockValuesOf(page, surface));
    // The order is fixed, as trees are compared by position. A missing picture adds no tree, so
    // setting a first one changes the count from 0 to 1.
    for (SpecialPicture which : {SpecialPicture::BackImage, SpecialPicture::ShapeImage, SpecialPicture::PageIconImage})
        if (const TImage *picture = surface.specialPicture(which)) {
            TextObject tree;
            if (componentToTree(picture, &tree))
                state.trees.push_back(std::move(tree));
        }
    state.valid = true;
    return state;
}
