# Build helpers: adding a library, a test folder or a benchmark is one call.

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
# Dialog forms live beside their classes as Designer .ui files.
set(CMAKE_AUTOUIC ON)
set(CMAKE_INCLUDE_CURRENT_DIR OFF)

find_program(RIZIVE_CCACHE ccache)
if(RIZIVE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Without the sloppiness ccache refuses every compilation that uses the precompiled headers; the base
  # folder lets checkouts at the same depth (CI's fresh clone, work trees) share the cache.
  get_filename_component(rizive_ccache_base "${PROJECT_SOURCE_DIR}/.." ABSOLUTE)
  set(rizive_launcher ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
                      "CCACHE_BASEDIR=${rizive_ccache_base}" ${RIZIVE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${rizive_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${rizive_launcher})
endif()

find_program(RIZIVE_MOLD mold)
if(RIZIVE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Wno-deprecated-declarations)
if(RIZIVE_WERROR)
  add_compile_options(-Werror)
endif()

# Sanitized builds go to folders of their own (scripts/test --sanitize, scripts/fuzz). Undefined
# behaviour ends the program so that a test or fuzzer sees it as a failure.
if(RIZIVE_FUZZ OR RIZIVE_SANITIZE)
  set(rizive_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${rizive_sanitizers})
  add_link_options(${rizive_sanitizers})
endif()
if(RIZIVE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "RIZIVE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
add_compile_definitions(QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER QT_NO_FOREACH
                        QT_DISABLE_DEPRECATED_BEFORE=0x050F00)

# Line tables only (-g1) instead of full debug information in RelWithDebInfo: backtraces and profiles
# keep their file and line, the compiler writes and the linker reads about a fifth less. scripts/test
# turns it on under CI; a developer's own build keeps full debug information unless asked.
option(RIZIVE_LINE_TABLES_ONLY "Build RelWithDebInfo with line tables only (-g1)" OFF)
if(RIZIVE_LINE_TABLES_ONLY)
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# Off, every header must include what it uses; a build with this and RIZIVE_UNITY off proves it.
option(RIZIVE_PCH "Precompile the common Qt headers" ON)
if(RIZIVE_PCH)
  add_compile_options(-Winvalid-pch)
endif()

# The Qt headers every library leans on, precompiled once for all of them (rizive_use_pch).
set(RIZIVE_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QByteArray>
  <QtCore/QList> <QtCore/QVector> <QtCore/QMap> <QtCore/QHash> <QtCore/QSharedData>
  <QtCore/QDebug> <QtCore/QMutex> <QtCore/QThread> <QtCore/QDateTime> <QtCore/QUuid>
  <QtCore/QLoggingCategory> <memory> <functional>)

# The test programs' and fuzz replay's own code: optimised for debugging (-Og), line tables only. Their
# time is spent in the libraries (built as configured) and in waits. At -O2 -g their unity batches took
# about half of a clean build; at -O1 they took two fifths more compiler time than at -Og.
set(RIZIVE_TEST_CODE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")

# rizive_add_library(name [QT Comp...] [DEPS target...] [PUBLIC_LIBS lib...] [EXCLUDE regex])
# A static library of every source below <name>/, included as "<name>/path/File.h".
function(rizive_add_library name)
  cmake_parse_arguments(arg "" "EXCLUDE" "QT;DEPS;PUBLIC_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  # The pattern sees the path below the library's folder, with a leading "/": a folder of the same name
  # above it (a checkout under /work/player/) must not exclude the whole library.
  if(arg_EXCLUDE)
    set(kept)
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
      if(NOT "/${relative}" MATCHES "${arg_EXCLUDE}")
        list(APPEND kept ${source})
      endif()
    endforeach()
    set(sources ${kept})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  foreach(comp IN LISTS arg_QT)
    target_link_libraries(${name} PUBLIC Qt5::${comp})
  endforeach()
  target_link_libraries(${name} PUBLIC ${arg_DEPS} ${arg_PUBLIC_LIBS})
  rizive_use_pch(${name})
  if(RIZIVE_UNITY)
    # Each batch parses the Qt headers its files share once: 32 files a batch instead of 16 spend that
    # time half as often.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
endfunction()

# The common Qt headers, precompiled once for all the libraries: they are built with the same options, and
# the headers hold QtCore and the standard library only, which test no QT_<MODULE>_LIB macro, so one set
# fits every library whatever Qt modules it links. A set made with other options would be dropped
# silently; -Winvalid-pch makes that an error under RIZIVE_WERROR. The programs built with the libraries'
# options (benchmarks, test tools, the program) reuse it too (rizive_share_pch).
function(rizive_use_pch target)
  if(NOT RIZIVE_PCH)
    return()
  endif()
  if(NOT TARGET rizive_pch)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/rizive_pch.cpp CONTENT "// The libraries' precompiled headers.\n")
    add_library(rizive_pch OBJECT ${PROJECT_BINARY_DIR}/rizive_pch.cpp)
    target_link_libraries(rizive_pch PRIVATE Qt5::Core)
    set_target_properties(rizive_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_precompile_headers(rizive_pch PRIVATE ${RIZIVE_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM rizive_pch)
endfunction()

# The same headers precompiled with the test programs' code options, for the targets built with those
# options that have no set of their own (the fuzz replay and its support): without it each of them
# parsed the headers in full. Apart from rizive_tests_pch, whose QtTest headers test the QT_<MODULE>_LIB
# macros of the test support library that these targets do not link.
function(rizive_use_test_code_pch target)
  if(NOT RIZIVE_PCH)
    return()
  endif()
  if(NOT TARGET rizive_test_code_pch)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/test_code_pch.cpp
         CONTENT "// The common precompiled headers, with the test programs' code options.\n")
    add_library(rizive_test_code_pch OBJECT ${PROJECT_BINARY_DIR}/test_code_pch.cpp)
    target_link_libraries(rizive_test_code_pch PRIVATE Qt5::Core)
    target_compile_options(rizive_test_code_pch PRIVATE ${RIZIVE_TEST_CODE_OPTIONS})
    set_target_properties(rizive_test_code_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_precompile_headers(rizive_test_code_pch PRIVATE ${RIZIVE_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM rizive_test_code_pch)
endfunction()

# rizive_add_tests(library [DEPS target...])
# One executable <library>_tests from every *.cpp in this folder. Each file holds one test class,
# registered with RIZIVE_TEST(Class); each class becomes its own ctest entry "<library>.<Class>".
function(rizive_add_tests library)
  cmake_parse_arguments(arg "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(exe ${library}_tests)
  add_executable(${exe} ${sources} ${PROJECT_SOURCE_DIR}/testing/TestMain.cpp)
  target_link_libraries(${exe} PRIVATE ${library} testing Qt5::Test ${arg_DEPS})
  target_compile_options(${exe} PRIVATE ${RIZIVE_TEST_CODE_OPTIONS})
  if(RIZIVE_PCH)
    # The libraries' precompiled headers were made with other options, which would make the compiler
    # drop them silently: the test programs share one set of their own.
    if(NOT TARGET rizive_tests_pch)
      file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/tests_pch.cpp CONTENT "// The test programs' precompiled headers.\n")
      add_library(rizive_tests_pch OBJECT ${PROJECT_BINARY_DIR}/tests_pch.cpp)
      target_link_libraries(rizive_tests_pch PRIVATE testing Qt5::Test)
      target_compile_options(rizive_tests_pch PRIVATE ${RIZIVE_TEST_CODE_OPTIONS})
      target_precompile_headers(rizive_tests_pch PRIVATE ${RIZIVE_PCH_HEADERS} <QtTest/QTest> <QtTest/QSignalSpy>)
    endif()
    target_precompile_headers(${exe} REUSE_FROM rizive_tests_pch)
  endif()
  if(RIZIVE_UNITY)
    # As the libraries' batch: the templates a batch instantiates (QtTest's comparisons, Qt's
    # containers, the cases' lambdas) are compiled once per batch, and 32 test files in one batch took
    # from a sixth to a third less compiler time than the same files in batches of 16.
    set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
  # The made test data some classes use, each made once by an entry of its own that they wait for:
  # the media fixtures (testing.MediaFixtures), the camera-card trees (testing.CardTrees) and the demo
  # library (testing.DemoLibrary). A class uses them when its file names them, or includes a support
  # file of this folder that does.
  set(fixture_names media_fixtures card_trees demo_library)
  set(fixture_media_fixtures_pattern "MediaFixtures")
  set(fixture_card_trees_pattern "CardTrees|RIZIVE_CARD_SCRIPT")
  set(fixture_demo_library_pattern "DemoLibrary::folder|TimelineDemo|QueueDemo")
  foreach(fixture IN LISTS fixture_names)
    set(support_${fixture} "")
  endforeach()
  foreach(file IN LISTS sources)
    file(READ ${file} text)
    if(NOT text MATCHES "\nRIZIVE_TEST\\(")
      get_filename_component(base ${file} NAME_WE)
      foreach(fixture IN LISTS fixture_names)
        if(text MATCHES "${fixture_${fixture}_pattern}")
          list(APPEND support_${fixture} ${base})
        endif()
      endforeach()
    endif()
  endforeach()
  foreach(file IN LISTS sources)
    file(STRINGS ${file} lines REGEX "^RIZIVE_TEST\\([A-Za-z0-9_]+\\)")
    if(NOT lines)
      continue()
    endif()
    file(READ ${file} text)
    set(needed "")
    foreach(fixture IN LISTS fixture_names)
      set(needs OFF)
      if(text MATCHES "${fixture_${fixture}_pattern}")
        set(needs ON)
      endif()
      foreach(base IN LISTS support_${fixture})
        if(text MATCHES "#include \"([^\"]*/)?${base}\\.h\"")
          set(needs ON)
        endif()
      endforeach()
      if(needs)
        list(APPEND needed ${fixture})
      endif()
    endforeach()
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^RIZIVE_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" cls "${line}")
      add_test(NAME ${library}.${cls} COMMAND ${exe} ${cls})
      # The program's hang watch ends a hung class at 600 s with its stacks; this is the limit behind it.
      set_tests_properties(${library}.${cls} PROPERTIES LABELS ${library} TIMEOUT 900
                           ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
      if(needed)
        set_tests_properties(${library}.${cls} PROPERTIES FIXTURES_REQUIRED "${needed}")
      endif()
    endforeach()
  endforeach()
endfunction()

# rizive_add_one_definition_check(library...)
# Every header of the program's libraries in one translation unit, compiled with the build. Two headers
# that define one class, enum or inline function (one name in one namespace) fail here with a
# redefinition error. Linked into one program they would not: the linker keeps one definition, and
# code compiled against the other calls through a layout and virtual table that are not there. A link
# with -flto -Werror=odr misses the worst case, an interface with no data whose virtual table only one
# side ever emits.
function(rizive_add_one_definition_check)
  set(includes "")
  foreach(lib IN LISTS ARGN)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${lib}/*.h)
    list(SORT headers)
    foreach(header IN LISTS headers)
      string(APPEND includes "#include \"${header}\"\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/one_definition_check.cpp
       CONTENT "// Every header of the program, so that two definitions of one name meet (rizive_add_one_definition_check).\n${includes}")
  add_library(one_definition_check OBJECT ${PROJECT_BINARY_DIR}/one_definition_check.cpp)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(one_definition_check PRIVATE ${lib})
  endforeach()
  # Only the front end's verdict counts: no optimisation, no debug information.
  target_compile_options(one_definition_check PRIVATE -O0 -g0)
  set_target_properties(one_definition_check PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# rizive_add_benchmark(name SOURCES file... [DEPS target...]): a Google Benchmark program.
function(rizive_add_benchmark name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_DEPS} benchmark::benchmark)
endfunction()

find_program(RIZIVE_CLANG_FORMAT clang-format)
if(RIZIVE_CLANG_FORMAT)
  # No CONFIGURE_DEPENDS: this glob also walks build folders inside the tree, whose generated files
  # would re-run CMake on every build. A new source file re-runs it anyway through its folder's glob.
  file(GLOB_RECURSE rizive_format_sources
       ${PROJECT_SOURCE_DIR}/*/*.cpp ${PROJECT_SOURCE_DIR}/*/*.h)
  list(FILTER rizive_format_sources EXCLUDE REGEX "/build[^/]*/")
  add_custom_target(format COMMAND ${RIZIVE_CLANG_FORMAT} -i ${rizive_format_sources})
  add_custom_target(format-check COMMAND ${RIZIVE_CLANG_FORMAT} --dry-run -Werror ${rizive_format_sources})
endif()

# Every target made so far, in every folder.
function(rizive_all_targets out)
  set(result "")
  set(folders "${PROJECT_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND result ${targets})
    get_property(below DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Every program and library built with the libraries' options that has no precompiled headers of its own
# reuses theirs: benchmarks and test tools are a file or two each, and parsed the same headers each time
# (a benchmark's file compiled in about a third less time with them). Those built with the test programs'
# code options (the fuzz replay and its support) reuse the set made with those options. Called
# once, after every target is made.
function(rizive_share_pch)
  if(NOT RIZIVE_PCH)
    return()
  endif()
  rizive_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reused)
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    string(FIND "${options}" "${RIZIVE_TEST_CODE_OPTIONS}" test_code)
    if(test_code GREATER -1)
      rizive_use_test_code_pch(${target})
    elseif(NOT type STREQUAL "OBJECT_LIBRARY")
      # The object libraries with options of their own (one_definition_check) keep none.
      rizive_use_pch(${target})
    endif()
  endforeach()
endfunction()

# moc reads every header it can find to learn the macros in scope. Given the C and C++ library's include
# folders it reads the whole standard library for each of our classes, about half of its time; Qt's
# macros are all it needs, so it sees our folders and Qt's only. (Without Qt's folders as well it
# misreads some files and writes no meta-object for them.) Called once, after every target is made.
# A program or object library with no class for moc (most benchmarks, the fuzz replay) gets no moc step
# at all: each costs a scan, the compiler's predefined macros and an empty file compiled.
function(rizive_use_own_moc)
  get_target_property(real_moc Qt5::moc IMPORTED_LOCATION)
  set(RIZIVE_QT_MOC "${real_moc}")
  set(wrapper "${PROJECT_BINARY_DIR}/moc-own-includes")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/moc-own-includes.in" "${wrapper}" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
  rizive_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    rizive_scan_autogen(${target} needed moc_file_empty)
    get_target_property(type ${target} TYPE)
    if((type STREQUAL "EXECUTABLE" OR type STREQUAL "OBJECT_LIBRARY") AND NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
    if(moc_file_empty)
      # Every moc output is included by a source (a unity batch), so that the file AUTOMOC compiles for
      # the rest is empty: the precompiled headers, loaded for nothing, took a second or more there.
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# What AUTOMOC finds in a target. needed: a source (or the header beside one) has a class for moc, or the
# target has a form or resource file. moc_file_empty: the file AUTOMOC compiles for the headers' moc output
# is empty, the source beside each such header including its "moc_<name>.cpp".
function(rizive_scan_autogen target needed_out empty_out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(needed OFF)
  set(empty ON)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      set(needed ON)
      set(empty OFF)
      break()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${folder}")
    if(path MATCHES "\\.(ui|qrc)$")
      set(needed ON)
      continue()
    endif()
    get_filename_component(stem "${path}" NAME_WE)
    get_filename_component(dir "${path}" DIRECTORY)
    foreach(file IN ITEMS "${path}" "${dir}/${stem}.h" "${dir}/${stem}_p.h")
      if(NOT EXISTS "${file}")
        continue()
      endif()
      file(STRINGS "${file}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(NOT hits)
        continue()
      endif()
      set(needed ON)
      if(file MATCHES "\\.h$")
        get_filename_component(name "${file}" NAME_WE)
        set(included "")
        if(EXISTS "${dir}/${stem}.cpp")
          file(STRINGS "${dir}/${stem}.cpp" included REGEX "^#include \"moc_${name}\\.cpp\"" LIMIT_COUNT 1)
        endif()
        if(NOT included)
          set(empty OFF)
        endif()
      endif()
    endforeach()
  endforeach()
  set(${needed_out} ${needed} PARENT_SCOPE)
  set(${empty_out} ${empty} PARENT_SCOPE)
endfunction()
