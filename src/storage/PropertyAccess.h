#pragma once
// Inside the storage library: one stored property found by its written name
// and its value read and set in a form shared by every leaf kind.
#include "storage/PropertyTable.h"

// The value of one leaf property. Integer-like kinds use `number`, strings
// `text`, string lists `lines`, pictures and binary data `bytes`.
struct PropertyValue {
    qint64 number = 0;
    QString text;
    QStringList lines;
    QByteArray bytes;
};

// A leaf property reached from a table: the sub-objects walked, then either a
// plain leaf or one field of a font.
struct PropertyRef {
    QList<const PropertyDescriptor *> path; // sub-object entries, outermost first
    const PropertyDescriptor *font = nullptr; // the font entry when `leaf` is one of its fields
    const PropertyDescriptor *leaf = nullptr; // kind and rules of the value
};

// The entries of the font fields in writing order: Charset, Color, Height,
// Name, Pitch (default fpDefault), Style.
const QList<PropertyDescriptor> &fontFieldDescriptors();

bool isLeafKind(PropertyKind kind);
// Finds the leaf under its written name ("Font.Height", "Lines.Strings");
// a collection is found too, as the leaf of its path.
bool resolveProperty(const PropertyTable &table, QByteArrayView name, PropertyRef *ref);
// The object that holds the leaf (walking the sub-objects); null when a
// sub-object is missing.
QObject *holderOf(const QObject *root, const PropertyRef &ref);

PropertyValue readLeaf(const QObject *holder, const PropertyRef &ref);
void writeLeaf(QObject *holder, const PropertyRef &ref, const PropertyValue &value);
// The writing rule for a leaf value (defaults, empty strings and data).
bool leafIsWritten(const PropertyDescriptor &leaf, const PropertyValue &value);

// The identifier of an integer-like value, if it has one: enumeration names,
// colour identifiers, and the integer identifiers of the entry.
bool identifierOf(const PropertyDescriptor &leaf, qint64 value, QByteArray *ident);
// The value of an identifier (compared without regard to case).
bool valueOfIdentifier(const PropertyDescriptor &leaf, QByteArrayView ident, qint64 *value);
// The identifiers of the bits of a set, in order, and back (identifiers
// compared without regard to case; false for one the set does not have).
QList<QByteArray> setElements(const PropertyDescriptor &leaf, qint64 bits);
bool setBits(const PropertyDescriptor &leaf, const QList<QByteArray> &elements, qint64 *bits);
