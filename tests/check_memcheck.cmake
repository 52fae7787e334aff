# SPDX-License-Identifier: Zlib
# Checks the valgrind logs of a `ctest -T memcheck` run (see `make valgrind`):
# every test binary must end with 0 errors and nothing lost, and every block
# still reachable at exit must belong to one of the two allocations that
# live by design: the glyph surfaces of the text cache and the polygon
# intersection buffer. Prints what stayed reachable, per cache.
# Usage: cmake -DLOGS=<build>/Testing/Temporary -P check_memcheck.cmake

# A still-reachable block is accepted when its allocation stack passes
# through one of these functions. The last entry is SDL's, not ours: SDL 1.2
# keeps the thread lock that SDL_Init makes (a test of the real clock calls
# it) after SDL_Quit.
set(_caches
  "glyph surfaces=drawCharacter|characterColor|stringColor"
  "polygon buffer=filledPolygonColor|texturedPolygon|intersection"
  "SDL's own, made by SDL_Init=SDL_Init \\(")

file(GLOB _logs "${LOGS}/MemoryChecker.*.log")
if(NOT _logs)
  message(FATAL_ERROR "no valgrind logs in ${LOGS}")
endif()

set(_failed 0)
set(_reachable "")
foreach(_log IN LISTS _logs)
  file(READ "${_log}" _text)
  string(REGEX MATCH "Command: ([^ \n]*)" _ "${_text}")
  get_filename_component(_name "${CMAKE_MATCH_1}" NAME)
  string(REPLACE ";" "," _text "${_text}")
  string(REGEX REPLACE "==[0-9]+== ?" "" _text "${_text}")

  if(NOT _text MATCHES "ERROR SUMMARY: ([0-9,]+) errors")
    message(SEND_ERROR "${_name}: no error summary (did it finish?)")
    set(_failed 1)
  elseif(NOT CMAKE_MATCH_1 STREQUAL "0")
    message(SEND_ERROR "${_name}: ${CMAKE_MATCH_1} errors (${_log})")
    set(_failed 1)
  endif()
  foreach(_kind definitely indirectly possibly)
    if(_text MATCHES "${_kind} lost: ([0-9,]+) bytes" AND NOT CMAKE_MATCH_1 STREQUAL "0")
      message(SEND_ERROR "${_name}: ${CMAKE_MATCH_1} bytes ${_kind} lost (${_log})")
      set(_failed 1)
    endif()
  endforeach()

  string(REGEX MATCHALL "[0-9,]+ bytes in [0-9,]+ blocks are still reachable in loss record [^\n]*\n(   [^\n]*\n)*"
         _records "${_text}")
  foreach(_rec IN LISTS _records)
    string(REGEX MATCH "^([0-9,]+) bytes in ([0-9,]+) blocks" _ "${_rec}")
    set(_bytes "${CMAKE_MATCH_1}")
    set(_blocks "${CMAKE_MATCH_2}")
    set(_owner "")
    foreach(_cache IN LISTS _caches)
      string(REGEX REPLACE "=.*" "" _what "${_cache}")
      string(REGEX REPLACE "^[^=]*=" "" _pattern "${_cache}")
      if(_rec MATCHES "(${_pattern})")
        set(_owner "${_what}")
        break()
      endif()
    endforeach()
    if(_owner STREQUAL "")
      message(SEND_ERROR "${_name}: still reachable outside the caches:\n${_rec}")
      set(_failed 1)
    else()
      list(APPEND _reachable "${_name}: ${_bytes} bytes in ${_blocks} blocks (${_owner})")
    endif()
  endforeach()
endforeach()

list(LENGTH _logs _count)
message(STATUS "valgrind: ${_count} test binaries checked")
foreach(_line IN LISTS _reachable)
  message(STATUS "still reachable: ${_line}")
endforeach()
if(_failed)
  message(FATAL_ERROR "valgrind found faults")
endif()
