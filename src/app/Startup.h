#pragma once
// Chooses the program's role from the name it was started under and lists
// what the start-up does for that role. Pure: no windows, no files.
#include "storage/ProjectModel.h"

#include <QString>
#include <QStringList>

constexpr const char *kDesignerName = "Menuloom.exe";
constexpr const char *kPlayerName = "autorun.exe";
constexpr const char *kConverterToken = "convertconvertconvert5160";
constexpr const char *kTestRunToken = "9876qxtrun5432";

struct StartupPlan {
    AppRole role = AppRole::None;
    bool converter = false; // designer only: run the template converter alone
    bool testRun = false;   // player only: mark the caption " [Running]"
    QString runningName;    // file name the program was started under
};

// `program` is argv[0] (only its last component counts); `arguments` are
// argv[1..]. A token counts when an argument, lower-cased, equals it.
StartupPlan planStartup(const QString &program, const QStringList &arguments);

// The designer's application forms in their order of creation; the first
// is the main form. The converter mode creates only the first entries of
// kConverterForms.
extern const char *const kDesignerForms[];
extern const int kDesignerFormCount;
extern const char *const kConverterForms[];
extern const int kConverterFormCount;
