# SPDX-License-Identifier: Zlib
# The include rules of the library's folders, read from the sources in
# SOURCE_DIR:
# - core/ includes nothing of the families;
# - only draw/ itself and text/ (which draws through draw/'s glyph cache)
#   include draw/ headers;
# - an instruction-set file (*_sse2.cpp, *_avx2.cpp), and every header of
#   ours it includes, directly or not, includes nothing of core/, whose
#   inline functions must not be emitted with that instruction set.
cmake_minimum_required(VERSION 3.20)
set(families draw transform filters pacing composite vector text)
set(folders core ${families})
set(faults "")

# The project headers a file includes by quoted path ("folder/name").
function(includes_of file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z0-9_]+/[^\"]+\"")
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" path "${line}")
    list(APPEND found ${path})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS folders)
  file(GLOB sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(file IN LISTS sources)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    includes_of(${file} paths)
    foreach(path IN LISTS paths)
      string(REGEX REPLACE "/.*" "" to "${path}")
      if(folder STREQUAL "core" AND NOT to STREQUAL "core")
        list(APPEND faults "${name} includes ${path}: core/ includes nothing of the families")
      endif()
      if(to STREQUAL "draw" AND NOT folder STREQUAL "draw" AND NOT folder STREQUAL "text")
        list(APPEND faults "${name} includes ${path}: only draw/ and text/ include draw/ headers")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(family IN LISTS families)
  file(GLOB isa ${SOURCE_DIR}/${family}/*_sse2.cpp ${SOURCE_DIR}/${family}/*_avx2.cpp)
  foreach(file IN LISTS isa)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    set(queue ${file})
    set(seen "")
    while(queue)
      list(POP_FRONT queue current)
      includes_of(${current} paths)
      foreach(path IN LISTS paths)
        if(path MATCHES "^core/")
          list(APPEND faults "${name} reaches ${path}: an instruction-set file includes nothing of core/")
        elseif(EXISTS ${SOURCE_DIR}/${path} AND NOT path IN_LIST seen)
          list(APPEND seen ${path})
          list(APPEND queue ${SOURCE_DIR}/${path})
        endif()
      endforeach()
    endwhile()
  endforeach()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  string(REPLACE ";" "\n  " text "${faults}")
  message(FATAL_ERROR "include rules broken:\n  ${text}")
endif()
message(STATUS "include rules hold")
