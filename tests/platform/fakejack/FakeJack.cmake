# Writes OUT, the source of a stand-in for the machine's JACK client
# library LIB: every function LIB exports notes its name in the file that
# MENULOOM_JACK_MARK names and answers 0, and every data symbol is an
# empty text. A program that finds the stand-in in place of JACK's library
# shows in that file whether anything it did called JACK.
execute_process(COMMAND nm -D --defined-only "${LIB}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm cannot read ${LIB}")
endif()
set(text "/* Made by the build from the symbols of ${LIB}. */\n")
string(APPEND text "#include <fcntl.h>\n#include <stdlib.h>\n#include <string.h>\n#include <unistd.h>\n\n")
string(APPEND text "static void called(const char *name)\n{\n"
  "    const char *mark = getenv(\"MENULOOM_JACK_MARK\");\n"
  "    if (!mark)\n        return;\n"
  "    int fd = open(mark, O_WRONLY | O_CREAT | O_APPEND, 0644);\n"
  "    if (fd < 0)\n        return;\n"
  "    if (write(fd, name, strlen(name)) < 0 || write(fd, \"\\n\", 1) < 0) {\n    }\n"
  "    close(fd);\n}\n\n")
string(REPLACE "\n" ";" lines "${symbols}")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ T (jack_[A-Za-z0-9_]+)$")
    string(APPEND text "long ${CMAKE_MATCH_1}(void);\nlong ${CMAKE_MATCH_1}(void)\n{\n    called(\"${CMAKE_MATCH_1}\");\n    return 0;\n}\n")
  elseif(line MATCHES "^[0-9a-f]+ [DB] ([A-Za-z_][A-Za-z0-9_]*)$")
    string(APPEND text "const char *${CMAKE_MATCH_1} = \"\";\n")
  endif()
endforeach()
file(WRITE "${OUT}.part" "${text}")
file(RENAME "${OUT}.part" "${OUT}")
