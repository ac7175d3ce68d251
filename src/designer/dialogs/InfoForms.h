#pragma once
// The about box and the What's-new window.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The maker's addresses are settings of the build.
QString makerHomePage();
QString makerSupportMail();
QString makerSalesMail();
// The guide beside the program that Help Contents and the about box open.
QString designerGuidePath();

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);
    QLabel *Image2 = nullptr;
    QLabel *Label3 = nullptr; // title and version
    QLabel *Label7 = nullptr; // the maker
    QLabel *Label8 = nullptr; // "Home Page: "
    QLabel *Label9 = nullptr; // "Support: "
    QLabel *Label11 = nullptr; // "Sales: "
    QLabel *Label5 = nullptr;
    // Below the panel: the guide, what's new and the licences.
    QGroupBox *GroupBox1 = nullptr;
    QLabel *GuideLink = nullptr;
    QLabel *WhatsNewLink = nullptr;
    QLabel *LicencesLink = nullptr;
    QPushButton *CloseButton = nullptr;

public slots:
    void Label8Click();
    void Label9Click();
    void Label11Click();
    void GuideLinkClick();
    void WhatsNewLinkClick();
    void LicencesLinkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openLocal(const QString &what, const QString &path);
};

class TInfoNewForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoNewForm(QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;

    // Loads the RTF file into the view; false when it cannot be read.
    bool LoadFile(const QString &path);

public slots:
    // "Ok": the switch goes into the settings, which are written at once.
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
