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

# The include lines that make a source need Qt: a Qt header, or a header of
# the window halves (a ui/ or platform/qt/ folder, the widgets directly in
# mainwindow/).
set(QD_QT_INCLUDE_REGEX
    "#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|Qt[A-Za-z]*/|[A-Za-z_]+/ui/|platform/qt/|mainwindow/[A-Za-z_]+\\.h)")

# qd_test(<name> <dir> [DIRS ...] [DEPS ...] [QT])
# One test executable of every .cpp in <dir> and the further DIRS; each
# gtest case is one ctest test. With QT the shared main creates a
# QApplication first. In a build without the Qt windows (QD_BUILD_GUI off)
# the sources that include Qt or a window header are left out, so the
# tests of the window-free cores build and run beside the window tests in
# one folder.
function(qd_test name dir)
  cmake_parse_arguments(A "QT" "" "DEPS;DIRS" ${ARGN})
  set(srcs)
  foreach(d ${dir} ${A_DIRS})
    file(GLOB more CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  if(NOT QD_BUILD_GUI)
    set(kept)
    foreach(src ${srcs})
      file(STRINGS ${src} qt_lines REGEX "${QD_QT_INCLUDE_REGEX}")
      if(NOT qt_lines)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  if(NOT srcs)
    return()
  endif()
  if(A_QT)
    add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/qt_main.cpp)
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock Qt6::Widgets Qt6::Test)
  else()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE QD_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             QD_BIN_DIR="${QD_BIN_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
