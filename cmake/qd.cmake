# qd_library(<name> <dir> [DEPS ...])
# A static library of every .cpp in <dir> (not recursive). An empty folder
# gives an interface library, so dependants link the same way before the
# first source lands.
function(qd_library name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# qd_test(<name> <dir> [DIRS ...] [DEPS ...] [UI_DIRS ...] [UI_DEPS ...])
# One test executable of every .cpp in <dir> and the further DIRS; each
# gtest case is one ctest test. The tests of the windows sit in folders of
# their own (UI_DIRS, linked with UI_DEPS): they join the executable only in
# a build with the Qt windows, whose shared main creates a QApplication
# first. So the tests of the window-free cores build and run without Qt.
function(qd_test name dir)
  cmake_parse_arguments(A "" "" "DEPS;DIRS;UI_DIRS;UI_DEPS" ${ARGN})
  set(dirs ${dir} ${A_DIRS})
  set(deps ${A_DEPS})
  if(QD_BUILD_GUI)
    list(APPEND dirs ${A_UI_DIRS})
    list(APPEND deps ${A_UI_DEPS})
  endif()
  set(srcs)
  foreach(d ${dirs})
    file(GLOB more CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  if(QD_BUILD_GUI AND A_UI_DIRS)
    add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/qt_main.cpp)
    target_link_libraries(${name} PRIVATE ${deps} GTest::gtest GTest::gmock Qt6::Widgets Qt6::Test)
  else()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE QD_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             QD_BIN_DIR="${QD_BIN_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  qd_test_home(DISCOVERED ${name})
endfunction()

# The tests' home. CTest runs every test with HOME, the XDG folders and the
# temporary folder (TMPDIR) in test-home/ of the build tree, never the
# caller's: no test reads or writes the user's settings, caches or desktop
# files (Qt's file dialogs keep their history and view in
# $XDG_CONFIG_HOME/QtProject.conf, which every Qt program shares), and none
# leaves anything in the system's temporary folder. The folders are made
# when CMake configures and again each time CTest reads the tests, the
# runtime folder open to its owner only, as Qt wants it.
set(QD_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(QD_TEST_ENVIRONMENT
    HOME=set:${QD_TEST_HOME}
    XDG_CONFIG_HOME=set:${QD_TEST_HOME}/.config
    XDG_CACHE_HOME=set:${QD_TEST_HOME}/.cache
    XDG_DATA_HOME=set:${QD_TEST_HOME}/.local/share
    XDG_RUNTIME_DIR=set:${QD_TEST_HOME}/runtime
    TMPDIR=set:${QD_TEST_HOME}/tmp)
set(QD_TEST_HOME_SCRIPT ${CMAKE_BINARY_DIR}/test_home.cmake)
file(WRITE ${QD_TEST_HOME_SCRIPT}
     "foreach(d .config .cache .local/share runtime tmp)\n"
     "  file(MAKE_DIRECTORY \"${QD_TEST_HOME}/\${d}\")\n"
     "endforeach()\n"
     "file(CHMOD \"${QD_TEST_HOME}/runtime\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)\n")
include(${QD_TEST_HOME_SCRIPT})

# qd_test_home([TESTS <test>...] [DISCOVERED <target>])
# These tests, and those CTest discovers in <target> (gtest_discover_tests
# with its default TEST_LIST), run in the tests' home. A discovered test
# gets it once CTest has listed the target, from a file CTest includes
# after the target's list.
function(qd_test_home)
  cmake_parse_arguments(A "" "DISCOVERED" "TESTS" ${ARGN})
  get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(NOT QD_TEST_HOME_SCRIPT IN_LIST includes)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${QD_TEST_HOME_SCRIPT})
  endif()
  if(A_TESTS)
    set_tests_properties(${A_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION "${QD_TEST_ENVIRONMENT}"
                                               FIXTURES_REQUIRED test_home)
  endif()
  if(A_DISCOVERED)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${A_DISCOVERED}_home.cmake)
    file(WRITE ${file}
         "if(${A_DISCOVERED}_TESTS)\n"
         "  set_tests_properties(\${${A_DISCOVERED}_TESTS} PROPERTIES\n"
         "                       ENVIRONMENT_MODIFICATION [==[${QD_TEST_ENVIRONMENT}]==]\n"
         "                       FIXTURES_REQUIRED test_home)\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()

# qd_test_home_check()
# The tests in the tests' home share the fixture test_home: CTest empties
# the tests' temporary folder before the first of them, and after the last
# checks that it is empty again, that the system's temporary folder gained
# none of the fixed names the tests and the program make there (the random
# names of the tests' own folders are left out: on a shared machine other
# runs make them too) and that the caller's Qt settings were not rewritten
# (cmake/test_home_check.cmake).
function(qd_test_home_check)
  if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" STREQUAL "")
    set(system_tmp "$ENV{TMPDIR}")
  else()
    set(system_tmp /tmp)
  endif()
  if(DEFINED ENV{XDG_CONFIG_HOME} AND NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
    set(qt_settings "$ENV{XDG_CONFIG_HOME}/QtProject.conf")
  else()
    set(qt_settings "$ENV{HOME}/.config/QtProject.conf")
  endif()
  foreach(mode before after)
    add_test(NAME test_home.${mode}
             COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DTMP=${QD_TEST_HOME}/tmp -DSYSTEM_TMP=${system_tmp}
                     "-DNAMES=qd_machine*,qd_trace_*,dbg.txt,pp.nc,temp.pp"
                     -DQT_SETTINGS=${qt_settings} -DSTATE=${QD_TEST_HOME}/check_state.cmake
                     -P ${PROJECT_SOURCE_DIR}/cmake/test_home_check.cmake)
  endforeach()
  set_tests_properties(test_home.before PROPERTIES FIXTURES_SETUP test_home)
  set_tests_properties(test_home.after PROPERTIES FIXTURES_CLEANUP test_home)
endfunction()
