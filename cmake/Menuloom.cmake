# menuloom_library(NAME [FOLDERS sub...] LINKS lib...): a static library of
# every .cpp/.h in the current source folder and in the FOLDERS named (other
# sub-folders not included).
function(menuloom_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB part CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.qrc)
    list(APPEND sources ${part})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# menuloom_test(NAME LINKS lib...): one test executable of every .cpp in the
# current folder, registered with CTest. The shared main creates a
# QApplication on the offscreen platform when none is chosen; each program
# carries the address sanitizer's settings of tests/support/SanitizerOptions.cpp.
function(menuloom_test name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # The sanitizer settings are the program's own, linked whole (from a
  # library nothing would take them).
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/SanitizerOptions.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} menuloom_testmain GTest::gtest Qt6::Test)
  target_compile_definitions(${name} PRIVATE
    MENULOOM_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    MENULOOM_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# menuloom_fuzzer(NAME SOURCE LINKS lib...): a libFuzzer target, built only in
# the fuzz configuration.
function(menuloom_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(menuloom_fuzzers ${name})
endfunction()

# menuloom_module(NAME SOURCES file... LINKS lib...): a module loaded at run
# time. It links its LINKS and nothing of the program (no undefined symbols,
# only what it exports visible) and goes to the build's "modules" folder.
function(menuloom_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules
    OUTPUT_NAME ${name}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  # The program carries the module's bytes, and the player goes onto discs:
  # its debugging sections would only make every disc larger.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:${name}>)
endfunction()

# menuloom_carry_module(TARGET MODULE SYMBOL): puts the bytes of the module
# MODULE into TARGET between the symbols SYMBOL_start and SYMBOL_end, so that
# the program carries the module inside itself; where MODULE is not built
# the two symbols enclose nothing. The bytes are assembled without the
# compiler cache, which could not see that the included file changed; the
# assembler file is rewritten only when it changes, so that configuring
# again rebuilds nothing.
function(menuloom_carry_module target module symbol)
  set(blob ${CMAKE_CURRENT_BINARY_DIR}/${module}_bytes.S)
  set(incbin "")
  if(TARGET ${module})
    set(module_file ${CMAKE_BINARY_DIR}/modules/lib${module}.so)
    set(incbin "  .incbin \"${module_file}\"\n")
  endif()
  file(WRITE ${blob}.in
    "  .section .rodata\n"
    "  .global ${symbol}_start\n"
    "  .global ${symbol}_end\n"
    "  .balign 64\n"
    "${symbol}_start:\n"
    "${incbin}"
    "${symbol}_end:\n"
    "  .section .note.GNU-stack,\"\",@progbits\n")
  configure_file(${blob}.in ${blob} COPYONLY)
  target_sources(${target} PRIVATE ${blob})
  if(TARGET ${module})
    set_source_files_properties(${blob} PROPERTIES LANGUAGE ASM OBJECT_DEPENDS ${module_file})
    add_dependencies(${target} ${module})
  else()
    set_source_files_properties(${blob} PROPERTIES LANGUAGE ASM)
  endif()
endfunction()
