#pragma once
// The golden component texts of the object kinds: the files under
// tests/fixtures/objects, and the one check that an object writes its
// golden text and that the text, read back, writes the same again.
#include "storage/ComponentText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace golden {

// The bytes of a golden text, or none when the file is missing.
inline QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(MENULOOM_FIXTURES "/objects/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An object read from component text; a text that does not read is a
// failure naming the line.
inline std::unique_ptr<QObject> readBack(const QByteArray &text)
{
    TextError error;
    std::unique_ptr<QObject> back(TextToComponent(text, nullptr, &error));
    EXPECT_NE(back, nullptr) << error.line << ": " << error.message.toStdString();
    return back;
}

// The object's text must be the golden one, and read back it must write
// the same. A mismatch leaves the text written beside the test
// ("actual-<file>"), to look at.
inline void expectGolden(const QObject *object, const char *file)
{
    const QByteArray text = ComponentToText(object);
    const QByteArray golden = fixture(file);
    if (text != golden) {
        QFile out(QDir::current().filePath(QStringLiteral("actual-") + QLatin1String(file)));
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
    }
    ASSERT_FALSE(golden.isEmpty()) << file;
    EXPECT_EQ(text.toStdString(), golden.toStdString());
    auto back = readBack(golden);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ComponentToText(back.get()).toStdString(), golden.toStdString());
}

} // namespace golden
