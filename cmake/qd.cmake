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
endfunction()
