# Project helpers: one library per subsystem folder, one test executable per behaviour group,
# and the configure-time guard that keeps the data layers free of widgets.

set(KORAVEL_SRC_ROOT ${PROJECT_SOURCE_DIR}/src)
set_property(GLOBAL PROPERTY KORAVEL_WIDGET_FREE_TARGETS "")

# One precompiled header serves every library: each library's own took some 150 MB of disk and a
# compile of its own. GCC takes it only where every define it was made with is defined alike, so
# it is made with Qt Core's alone, which every library has; the defines of the other Qt modules
# that libraries add on top leave Qt Core's headers as they are.
function(_koravel_pch_target)
  if(TARGET koravel_pch)
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/koravel_pch.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "")
  add_library(koravel_pch OBJECT ${src})
  target_link_libraries(koravel_pch PRIVATE Qt6::Core)
  # -Wpedantic changes the predefined macros, so the libraries' warning options too.
  target_compile_options(koravel_pch PRIVATE -Wall -Wextra -Wpedantic)
  target_precompile_headers(koravel_pch PRIVATE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>)
endfunction()

# koravel_add_library(<target> [WIDGET_FREE] [SHARED] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(koravel_add_library target)
  cmake_parse_arguments(ARG "WIDGET_FREE;SHARED" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_SHARED)
    add_library(${target} SHARED ${ARG_SOURCES})
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC ${KORAVEL_SRC_ROOT})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  _koravel_pch_target()
  target_precompile_headers(${target} REUSE_FROM koravel_pch)
  if(KORAVEL_UNITY_BATCH GREATER 1)
    _koravel_unity_sources(${target} "${ARG_SOURCES}")
  endif()
  if(ARG_WIDGET_FREE)
    set_property(GLOBAL APPEND PROPERTY KORAVEL_WIDGET_FREE_TARGETS ${target})
  endif()
endfunction()

# Compiles a library's sources a few at a time, each batch as one translation unit: every source
# file pays again for the Qt and standard headers it includes, and for the inline code they emit.
# The batch files name their sources by paths relative to themselves, so that a checkout in
# another folder compiles byte-identical files and the compiler cache serves it. A source's
# file-local helpers share the unit with their batch's neighbours: give them names unique within
# their library, as an overload of the same name would be chosen silently.
function(_koravel_unity_sources target sources)
  set(cpp "")
  foreach(src ${sources})
    if(src MATCHES "\\.cpp$" AND NOT src MATCHES "^\\$<")
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND cpp ${abs})
    endif()
  endforeach()
  list(LENGTH cpp count)
  if(count LESS 2)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(batch 0)
  set(content "")
  set(inBatch 0)
  foreach(abs ${cpp})
    file(RELATIVE_PATH rel ${dir} ${abs})
    string(APPEND content "#include \"${rel}\"\n")
    set_source_files_properties(${abs} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR inBatch "${inBatch} + 1")
    if(inBatch EQUAL KORAVEL_UNITY_BATCH)
      file(CONFIGURE OUTPUT ${dir}/unity_${batch}.cpp CONTENT "${content}" @ONLY)
      target_sources(${target} PRIVATE ${dir}/unity_${batch}.cpp)
      math(EXPR batch "${batch} + 1")
      set(content "")
      set(inBatch 0)
    endif()
  endforeach()
  if(inBatch GREATER 0)
    file(CONFIGURE OUTPUT ${dir}/unity_${batch}.cpp CONTENT "${content}" @ONLY)
    target_sources(${target} PRIVATE ${dir}/unity_${batch}.cpp)
  endif()
endfunction()

# koravel_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENGINES sqlite postgres])
# A test whose rows run on both engines is registered once per engine (<name>_sqlite,
# <name>_postgres), each labelled with its engine and told it by KORAVEL_TEST_ENGINE, so that
# `ctest -L sqlite` runs every SQLite row without a server.
# For tests that free a web page of their own: the browser engine's own code, built without the
# sanitizer, frees one of its objects through a smaller type there, and AddressSanitizer's
# sized-delete check reports it inside that system library, never in ours. Only that check is off
# for them; every other one stays on.
function(koravel_engine_frees_pages)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
  endif()
endfunction()

function(koravel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENGINES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wpedantic)
  target_link_libraries(${name} PRIVATE kvl_testsupport ${ARG_LIBS} Qt6::Test)
  if(ARG_ENGINES)
    foreach(engine ${ARG_ENGINES})
      _koravel_register_test(${name}_${engine} ${name} "${ARG_LABELS};${engine}" ${engine})
    endforeach()
  else()
    _koravel_register_test(${name} ${name} "${ARG_LABELS}" "")
  endif()
endfunction()

# Arguments after `engine` are handed to the test executable.
function(_koravel_register_test test executable labels engine)
  add_test(NAME ${test} COMMAND ${executable} ${ARGN})
  set(env "QT_QPA_PLATFORM=offscreen" "QTWEBENGINE_DISABLE_SANDBOX=1"
          "XDG_RUNTIME_DIR=${PROJECT_BINARY_DIR}/xdg-runtime")
  if(engine)
    list(APPEND env "KORAVEL_TEST_ENGINE=${engine}")
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  # Qt's test-mode settings and data folders live under HOME, and each test empties them first:
  # one HOME per test, so tests that ctest runs side by side never clear each other's files.
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "HOME=${PROJECT_BINARY_DIR}/test-home/${test}")
  list(REMOVE_ITEM labels "")
  if(labels)
    set_tests_properties(${test} PROPERTIES LABELS "${labels}")
  endif()
  # Chromium's tests one at a time: each runs a browser of its own, and side by side they load
  # the machine far beyond the one browser of a user's program.
  if("webengine" IN_LIST labels)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK koravel_webengine)
  endif()
  # Tests labelled postgres run against the throwaway server that the fixture starts.
  if("postgres" IN_LIST labels)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 "KORAVEL_PG_ENV_FILE=${PROJECT_BINARY_DIR}/pgtest/env")
    # They share the one test database, which each test empties first: one at a time.
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED postgres)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK koravel_pg_database)
  endif()
endfunction()

# Walks the link closure of a target (project targets only) and collects every library named.
function(_koravel_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue cur)
    if(cur IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${cur})
    if(TARGET ${cur})
      get_target_property(aliased ${cur} ALIASED_TARGET)
      if(aliased)
        list(APPEND queue ${aliased})
      endif()
      get_target_property(type ${cur} TYPE)
      get_target_property(imported ${cur} IMPORTED)
      if(NOT imported OR cur MATCHES "^Qt6::")
        foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
          if(type STREQUAL "INTERFACE_LIBRARY" AND prop STREQUAL "LINK_LIBRARIES")
            continue()
          endif()
          get_target_property(libs ${cur} ${prop})
          if(libs)
            foreach(lib ${libs})
              string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
              list(APPEND queue ${lib})
            endforeach()
          endif()
        endforeach()
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The object model and every document generator must stay testable without a window.
function(koravel_check_widget_free)
  get_property(targets GLOBAL PROPERTY KORAVEL_WIDGET_FREE_TARGETS)
  foreach(t ${targets})
    _koravel_link_closure(${t} closure)
    foreach(lib ${closure})
      if(lib MATCHES "^Qt6?::(Widgets|WebEngine.*)$" OR lib MATCHES "^Qt6?(Widgets|WebEngine)")
        message(FATAL_ERROR "Library ${t} must stay free of widgets but links ${lib}.")
      endif()
    endforeach()
  endforeach()
endfunction()

# Every library built in `folder` links only libraries built in the folders `ALLOWS` names (and
# outside libraries): the print control library is loaded by the program, never the other way.
function(koravel_check_layer folder)
  cmake_parse_arguments(ARG "" "" "ALLOWS" ${ARGN})
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    _koravel_link_closure(${t} closure)
    foreach(lib ${closure})
      if(NOT TARGET ${lib})
        continue()
      endif()
      get_target_property(imported ${lib} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(dir ${lib} SOURCE_DIR)
      file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
      if(NOT dir IN_LIST ARG_ALLOWS)
        message(FATAL_ERROR "Library ${t} of ${folder} links ${lib} of ${dir}; it may link only those of ${ARG_ALLOWS}.")
      endif()
    endforeach()
  endforeach()
endfunction()
