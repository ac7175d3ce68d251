#pragma once
// Libraries that only some pictures need (libjpeg for JPEG pictures,
// libUEMF for metafiles), opened the first time such a picture is decoded:
// a player whose first page shows none of their kind never reads them from
// the disc. `soname` is the name the build found the library under.

// The address of `symbol` in the library, or null when the library or the
// symbol is missing. Safe from any thread.
void *lazySymbol(const char *soname, const char *symbol);

// Sets `slot` to `symbol` of the library; false when it is missing.
template <typename F>
bool lazyBind(F *&slot, const char *soname, const char *symbol)
{
    slot = reinterpret_cast<F *>(lazySymbol(soname, symbol));
    return slot != nullptr;
}
