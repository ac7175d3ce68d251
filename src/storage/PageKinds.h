#pragma once
// The kinds of pages of a menu, told apart by their TabName, and the one
// rule for sub pages. Most comparisons of a TabName with a kind are exact
// (readers, loaders, the page sequence); the few that ignore case say so
// where they are made, with `sameTabNoCase`.
#include <QLatin1String>
#include <QString>

namespace pagetab {
inline constexpr QLatin1String MainPage{"MainPage"};
inline constexpr QLatin1String SplashPage{"SplashPage"};
inline constexpr QLatin1String ScreenPage{"ScreenPage"};
inline constexpr QLatin1String AgreementPage{"AgreementPage"};
inline constexpr QLatin1String SecurityPage{"SecurityPage"};
inline constexpr QLatin1String ExitPage{"ExitPage"};
inline constexpr QLatin1String InfoPage{"InfoPage"};

// A TabName compared with a kind without regard to case.
inline bool sameTabNoCase(const QString &tabName, QLatin1String kind)
{
    return tabName.compare(kind, Qt::CaseInsensitive) == 0;
}
} // namespace pagetab

// True when a TabName (or the name of a page window, which is its TabName)
// makes a sub page: its first three characters, upper-cased, are "SUB", so
// "Sub", "SUB" and "sub" all do.
bool isSubPageTab(const QString &tabName);
