# SPDX-License-Identifier: Zlib
# Installs the build tree into a scratch prefix, then builds and runs the
# consumer program against it through pkg-config and through find_package,
# with the shared library and, when it was built, the static one (linked
# from C, so the C++ runtime must come from the package's own metadata).
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(libdir ${prefix}/${LIBDIR})
set(ENV{LD_LIBRARY_PATH} ${libdir})

# pkg-config
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
run(pkg-config --cflags --libs pelgra)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${C_COMPILER} -std=c99 -Wall -Werror ${SOURCE_DIR}/consumer.c -o ${WORK_DIR}/consumer_pc ${flags})
run(${WORK_DIR}/consumer_pc)
message(STATUS "pkg-config: ${run_output}")
if(STATIC)
  # -l:libpelgra.a picks the archive although the shared library lies beside it.
  run(pkg-config --static --libs pelgra)
  string(STRIP "${run_output}" flags)
  string(REPLACE "-lpelgra" "-l:libpelgra.a" flags "${flags}")
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(pkg-config --cflags pelgra)
  string(STRIP "${run_output}" cflags)
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  run(${C_COMPILER} -std=c99 -Wall -Werror ${cflags} ${SOURCE_DIR}/consumer.c -o ${WORK_DIR}/consumer_pc_static ${flags})
  run(${WORK_DIR}/consumer_pc_static)
  message(STATUS "pkg-config, static: ${run_output}")
endif()

# find_package
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/cmake_consumer -B ${WORK_DIR}/cmake_build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake_build)
run(${WORK_DIR}/cmake_build/consumer)
message(STATUS "find_package: ${run_output}")
if(STATIC)
  run(${WORK_DIR}/cmake_build/consumer_static)
  message(STATUS "find_package, static: ${run_output}")
endif()
