// Windows code page 1252 for RTF's 8-bit text: the program's one codec, so
// RTF and stored text agree on every byte.
#include "platform/RtfModel.h"

#include "storage/TextBytes.h"

namespace rtf {

char16_t fromCp1252(unsigned char byte)
{
    return decode1252(char(byte)).unicode();
}

int toCp1252(char16_t ch)
{
    return encode1252(QChar(ch));
}

} // namespace rtf
