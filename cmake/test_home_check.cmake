cmake_minimum_required(VERSION 3.20)
# The check that the tests leave the machine as they found it, run by CTest
# before the first test (MODE=before) and after the last (MODE=after) of
# the tests in the tests' home (qd_test_home):
# - the tests' temporary folder (TMP) is emptied before and must be empty
#   after: every test removes what it made there (but dbg.txt, the skip
#   list the DXF import keeps in the temporary folder as the program does
#   on a user's machine);
# - the system's temporary folder (SYSTEM_TMP) gains none of the names the
#   tests make (NAMES, glob patterns);
# - the caller's Qt settings file (QT_SETTINGS) is not rewritten.
# STATE is the file where MODE=before keeps what it found.
foreach(v MODE TMP SYSTEM_TMP NAMES QT_SETTINGS STATE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "test_home_check.cmake: ${v} is not set")
  endif()
endforeach()
string(REPLACE "," ";" NAMES "${NAMES}")

set(globs)
foreach(n ${NAMES})
  list(APPEND globs "${SYSTEM_TMP}/${n}")
endforeach()
file(GLOB system_entries LIST_DIRECTORIES true RELATIVE "${SYSTEM_TMP}" ${globs})
set(settings_time "")
if(EXISTS "${QT_SETTINGS}")
  file(TIMESTAMP "${QT_SETTINGS}" settings_time "%s" UTC)
  file(SIZE "${QT_SETTINGS}" settings_size)
  string(APPEND settings_time "/${settings_size}")
endif()

if(MODE STREQUAL "before")
  file(REMOVE_RECURSE "${TMP}")
  file(MAKE_DIRECTORY "${TMP}")
  file(WRITE "${STATE}" "set(before_entries \"${system_entries}\")\nset(before_settings \"${settings_time}\")\n")
  return()
endif()

include("${STATE}")
set(problems "")
file(GLOB left LIST_DIRECTORIES true RELATIVE "${TMP}" "${TMP}/*" "${TMP}/.*")
list(REMOVE_ITEM left dbg.txt)
if(left)
  string(APPEND problems "left in the tests' temporary folder ${TMP}: ${left}\n")
endif()
set(new_entries)
foreach(e ${system_entries})
  if(NOT e IN_LIST before_entries)
    list(APPEND new_entries "${e}")
  endif()
endforeach()
if(new_entries)
  string(APPEND problems "left in the system's temporary folder ${SYSTEM_TMP}: ${new_entries}\n")
endif()
if(NOT settings_time STREQUAL before_settings)
  string(APPEND problems "the caller's Qt settings ${QT_SETTINGS} were rewritten\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
