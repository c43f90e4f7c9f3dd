# The JNI library's exports must not depend on the generator: configures a
# tree of its own with another generator, builds the library there alone (no
# sanitizers, no optimisation, no debug information, so it stays cheap) and
# checks its exports. The tree stays, so a later run rebuilds only what
# changed.
#
#   cmake -DSOURCE=repo -DBINARY=tree -DGENERATOR=Ninja -DMAKE_PROGRAM=ninja
#         -DCXX=c++ -DNM=nm -DJOBS=2 -P GeneratorExports.cmake
foreach(required SOURCE BINARY GENERATOR MAKE_PROGRAM CXX NM JOBS)
  if(NOT ${required})
    message(FATAL_ERROR "GeneratorExports: pass -D${required}=...")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE= "-DCMAKE_CXX_FLAGS=-O0 -g0"
    -DEPISODE_SANITIZE=OFF -DEPISODE_WERROR=OFF -DEPISODE_BENCH=OFF
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "GeneratorExports: configuring ${BINARY} with ${GENERATOR} failed:\n${output}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target episode_jni --parallel ${JOBS}
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "GeneratorExports: building episode_jni with ${GENERATOR} failed:\n${output}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=${BINARY}/hosts/jvm/libepisode_jni.so -DNM=${NM}
    -P ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "GeneratorExports: the library built with ${GENERATOR} misses exports (above)")
endif()
