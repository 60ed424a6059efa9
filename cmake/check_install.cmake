# Installs the build into a fresh prefix and builds the consumer program
# of tests/fixtures/consumer against it twice, once with pkg-config and
# once with find_package, then runs both (through EMULATOR when set, with
# the DLL copied beside the program on Windows).
#
#   cmake -DBUILD_DIR=... -DWORK=... -DCONSUMER=... -DC_COMPILER=...
#         [-DC_FLAGS=...] [-DTOOLCHAIN=...] [-DGENERATOR=...] [-DEMULATOR=...]
#         [-DWINDOWS=ON] -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(JOIN " " line ${ARGN})
    message(FATAL_ERROR "failed (${status}): ${line}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(path include/ocrutil/ocrutil.h share/ocrutil/big5gb.tbx share/ocrutil/gbbig5.tbx
             lib/pkgconfig/ocrutil.pc lib/cmake/ocrutil/ocrutilConfig.cmake
             lib/cmake/ocrutil/ocrutilConfigVersion.cmake lib/libocrutil_core.a)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
if(WINDOWS)
  foreach(path bin/ocrutil.dll lib/ocrutil.lib)
    if(NOT EXISTS ${prefix}/${path})
      message(FATAL_ERROR "not installed: ${path}")
    endif()
  endforeach()
endif()

# Runs a built consumer, the DLL beside it on Windows.
function(run_consumer program)
  get_filename_component(dir ${program} DIRECTORY)
  if(WINDOWS)
    file(COPY ${prefix}/bin/ocrutil.dll DESTINATION ${dir})
  endif()
  run(${EMULATOR} ${program})
  if(NOT run_output MATCHES "consumer: ok")
    message(FATAL_ERROR "${program}: ${run_output}")
  endif()
  message(STATUS "${program}: ${run_output}")
endfunction()

# 1. pkg-config, as a makefile would use it.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${prefix}/lib/pkgconfig)
run(pkg-config --cflags --libs ocrutil)
string(STRIP "${run_output}" pc_flags)
run(pkg-config --variable=tabledir ocrutil)
string(STRIP "${run_output}" tabledir)
run(pkg-config --variable=libdir ocrutil)
string(STRIP "${run_output}" libdir)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS}")
set(rpath "")
if(NOT WINDOWS)
  set(rpath "-Wl,-rpath,${libdir}")
endif()
file(MAKE_DIRECTORY ${WORK}/pc)
set(program ${WORK}/pc/consumer${SUFFIX})
run(${C_COMPILER} ${c_flags} -std=c99 -Wall -Werror "-DOCRUTIL_TABLE_DIR=\"${tabledir}/\""
    ${CONSUMER}/consumer.c ${pc_flags} ${rpath} -o ${program})
run_consumer(${program})

# 2. find_package, with the same toolchain.
set(configure ${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/cmake -DCMAKE_BUILD_TYPE=Release
    -Docrutil_DIR=${prefix}/lib/cmake/ocrutil)
if(GENERATOR)
  list(APPEND configure -G ${GENERATOR})
endif()
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
run(${configure})
run(${CMAKE_COMMAND} --build ${WORK}/cmake)
run_consumer(${WORK}/cmake/consumer${SUFFIX})
