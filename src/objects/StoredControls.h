#pragma once
// Which page objects get which stored-text rules when a project is written
// and which fix-ups when it is read, by their stored class (a class derived
// from one takes its rules).
#include <QByteArray>

class QObject;

struct StoredControl {
    enum class Text { None, Caption, Lines };
    enum class NameList { None, Text, Image, Media };

    const char *tag;
    // The caption or text that is stored as a single blank when it is
    // empty, by its written name.
    Text text = Text::None;
    const char *textProperty = nullptr;
    bool captionBack = false;   // read: CaptionBack := the caption
    bool textBack = false;      // read: TextBack := the text of the lines
    bool madeVisible = false;   // read: shown once placed
    bool designFlag = false;    // written with DDesign True; the designer reads it False
    bool playGif = false;       // the designer reads PlayGif False
    bool withoutChildren = false; // written without child blocks
    NameList nameList = NameList::None;
};

// The rules of an object's class, or null for a class without any.
const StoredControl *storedControlOf(const QObject *object);
// The registered class name of an object, or its meta-object's class name.
QByteArray storedClassName(const QObject *object);
// True when the text, without leading and trailing blanks (the characters
// up to the space), is empty.
bool isBlankText(const QString &text);
