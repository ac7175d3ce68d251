#pragma once
// The Flash and browser placeholders are stored as short hand-made blocks of
// key lines, not as component text. The code that owns those classes
// installs the three functions below for each class name; the project
// writer and readers reach the blocks only through them. Until a class has
// its functions, an object of it cannot be written and a block of it is
// skipped by the readers.
#include <QByteArray>
#include <QList>
#include <QString>

class QObject;
class QWidget;

struct HandMadeBlockHooks {
    // The block text of one object (its lines, each ending in CR LF).
    QByteArray (*write)(const QObject *object) = nullptr;
    // Checks a block before anything of the project is built: false with
    // the line (counted from 1 at the block's first line) and the reason.
    // Null: every block is accepted.
    bool (*check)(const QList<QByteArray> &lines, int *line, QString *reason) = nullptr;
    // Makes the object from a checked block, owned by and placed on `page`:
    // the live object when `live`, else the placeholder; paths under the
    // program's folder when `fromExeFolder`.
    QWidget *(*read)(const QList<QByteArray> &lines, QWidget *page, bool live, bool fromExeFolder) = nullptr;
};

// For "TMPFlash" and "TMPHtml"; false for any other name.
bool setHandMadeBlockHooks(const QByteArray &className, const HandMadeBlockHooks &hooks);
// The functions of a class name, or null when none are installed.
const HandMadeBlockHooks *handMadeBlockHooks(const QByteArray &className);
