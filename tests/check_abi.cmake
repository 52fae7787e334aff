# SPDX-License-Identifier: Zlib
cmake_minimum_required(VERSION 3.20)
# The ABI of LIBRARY against the baseline in ABI_DIR, both as abidw XML.
#   MODE=check     fails on a removed or changed function, variable or type
#                  of the library's own headers; additions pass and are shown
#   MODE=baseline  writes the baseline from LIBRARY
# The XML keeps file names without directories, so that it holds no path
# of the machine it was made on.
find_program(ABIDW abidw)
find_program(ABIDIFF abidiff)
if(NOT ABIDW OR NOT ABIDIFF)
  message(FATAL_ERROR "abidw and abidiff (Debian package abigail-tools) are needed")
endif()
set(options --no-corpus-path --no-comp-dir-path --short-locs --no-elf-needed
            --exported-interfaces-only --type-id-style hash --headers-dir ${HEADERS})
set(baseline_file ${ABI_DIR}/libpelgra.so.1.abi)

if(MODE STREQUAL "baseline")
  execute_process(COMMAND ${ABIDW} ${options} --out-file ${baseline_file} ${LIBRARY} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "abidw failed on ${LIBRARY}")
  endif()
  message(STATUS "ABI baseline written to ${baseline_file}: commit it with the change that alters the ABI")
  return()
endif()

if(NOT EXISTS ${baseline_file})
  message(FATAL_ERROR "no ABI baseline ${baseline_file}: run make abi-baseline")
endif()
set(current ${WORK_DIR}/libpelgra.so.1.abi)
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${ABIDW} ${options} --out-file ${current} ${LIBRARY} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "abidw failed on ${LIBRARY}")
endif()
execute_process(COMMAND ${ABIDIFF} --suppressions ${ABI_DIR}/pelgra.abignore
                        ${baseline_file} ${current}
                RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE err)
message("${report}${err}")
# abidiff's status is a bit set: 1 error, 2 usage error, 4 an ABI change,
# 8 an incompatible change.
math(EXPR broken "${rc} & 11")
set(changed 0)
string(REGEX MATCHALL "[0-9]+ (Removed|Changed)" counts "${report}")
foreach(c IN LISTS counts)
  string(REGEX MATCH "^[0-9]+" n "${c}")
  math(EXPR changed "${changed} + ${n}")
endforeach()
if(NOT broken EQUAL 0 OR changed GREATER 0)
  message(FATAL_ERROR "the ABI of libpelgra.so.1 lost or changed something (above). A change on purpose "
                      "needs a new SONAME; additions alone pass. After adding functions, run make abi-baseline.")
endif()
if(rc EQUAL 0)
  message(STATUS "ABI unchanged")
else()
  message(STATUS "ABI grew (additions above), nothing removed or changed: refresh the baseline with make abi-baseline")
endif()
