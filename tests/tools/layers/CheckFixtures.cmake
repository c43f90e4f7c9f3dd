# Runs layer-check over a fixture tree and compares its exit status and its
# report with what the fixture expects, so that a climb it stops naming, a
# line it gets wrong or one it names without cause all fail. With ERROR, the
# check must also say that on its error output.
#   cmake -DCHECK=layer-check -DTREE=dir -DEXPECTED=file -DSTATUS=n [-DERROR=text] -P CheckFixtures.cmake
foreach(var CHECK TREE EXPECTED STATUS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckFixtures: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${CHECK} ${TREE}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(READ ${EXPECTED} expected)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "layer-check on ${TREE} exited with ${status}, not ${STATUS}:\n${output}${errors}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "layer-check on ${TREE} reported:\n${output}\nand should have reported:\n${expected}")
endif()
if(DEFINED ERROR)
  string(FIND "${errors}" "${ERROR}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "layer-check on ${TREE} did not say '${ERROR}'; its errors:\n${errors}")
  endif()
endif()
message(STATUS "layer-check on ${TREE}: exit ${status}, report as expected")
