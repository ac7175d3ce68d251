#pragma once
// Small classes of the tests' own, described with the property framework:
// a base "TPlainBox" and a derived "TFancyBox" that redeclares one property
// and adds one of every kind, a sub-object chain (Effect.Shadow) and a
// collection of items.
#include "storage/PropertyTable.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class TShadow : public QObject {
    Q_OBJECT
public:
    int blur() const { return m_blur; }
    void setBlur(int v) { m_blur = v; }
    TColor color() const { return m_color; }
    void setColor(TColor v) { m_color = v; }
    static const PropertyTable &properties();

private:
    int m_blur = 0;
    TColor m_color = Colors::clGray;
};

class TEffect : public QObject {
    Q_OBJECT
public:
    bool enabled() const { return m_enabled; }
    void setEnabled(bool v) { m_enabled = v; }
    TShadow *shadow() const { return m_shadow.get(); }
    static const PropertyTable &properties();

private:
    bool m_enabled = false;
    std::unique_ptr<TShadow> m_shadow = std::make_unique<TShadow>();
};

class TBoxItem : public QObject {
    Q_OBJECT
public:
    QString caption() const { return m_caption; }
    void setCaption(const QString &v) { m_caption = v; }
    int width() const { return m_width; }
    void setWidth(int v) { m_width = v; }
    static const PropertyTable &properties();

private:
    QString m_caption;
    int m_width = 0;
};

class TPlainBox : public QObject {
    Q_OBJECT
public:
    int left() const { return m_left; }
    void setLeft(int v) { m_left = v; }
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &v) { m_caption = v; }
    TColor color() const { return m_color; }
    void setColor(TColor v) { m_color = v; }
    int cursor() const { return m_cursor; }
    void setCursor(int v) { m_cursor = v; }

    static const PropertyTable &properties();
    static const ClassInfo &classInfo();

private:
    int m_left = 0;
    bool m_visible = true;
    QString m_caption;
    TColor m_color = Colors::clBtnFace;
    int m_cursor = 0;
};

enum class BoxAlign : int { baLeft, baRight, baCenter };

class TFancyBox : public TPlainBox {
    Q_OBJECT
public:
    BoxAlign align() const { return m_align; }
    void setAlign(BoxAlign v) { m_align = v; }
    int style() const { return m_style; }
    void setStyle(int v) { m_style = v; }
    QString title() const { return m_title; }
    void setTitle(const QString &v) { m_title = v; }
    QStringList lines() const { return m_lines; }
    void setLines(const QStringList &v) { m_lines = v; }
    TFontValue font() const { return m_font; }
    void setFont(const TFontValue &v) { m_font = v; }
    QByteArray picture() const { return m_picture; }
    void setPicture(const QByteArray &v) { m_picture = v; }
    QByteArray blob() const { return m_blob; }
    void setBlob(const QByteArray &v) { m_blob = v; }
    TEffect *effect() const { return m_effect.get(); }
    int tag() const { return m_tag; }
    void setTag(int v) { m_tag = v; }

    std::vector<std::unique_ptr<TBoxItem>> items;

    static const PropertyTable &properties();
    static const ClassInfo &classInfo();

private:
    BoxAlign m_align = BoxAlign::baLeft;
    int m_style = 0;
    QString m_title;
    QStringList m_lines;
    TFontValue m_font;
    QByteArray m_picture;
    QByteArray m_blob;
    std::unique_ptr<TEffect> m_effect = std::make_unique<TEffect>();
    int m_tag = 0;
};

// A class that may hold child boxes.
class TBoxPanel : public TPlainBox {
    Q_OBJECT
public:
    static const PropertyTable &properties();
    static const ClassInfo &classInfo();
};

// A class registered by name with no way to create it.
class TAbstractBox : public QObject {
    Q_OBJECT
public:
    static const ClassInfo &classInfo();
};

// A class whose defaults write nothing, so each golden text shows one
// construct: every number has a declared default and the rest is empty.
class TQuietBox : public QObject {
    Q_OBJECT
public:
    int left = 0;
    QString caption;
    QString title;
    QStringList lines;
    QByteArray picture;
    QByteArray blob;
    TColor color = Colors::clBtnFace;
    int style = 1;
    int blur = 0;

    static const PropertyTable &properties();
    static const ClassInfo &classInfo();
};

// Registers the test classes once.
void registerTestClasses();
