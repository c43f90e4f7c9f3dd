# Formats the tree's C++ sources with clang-format-14 and the root
# .clang-format (MODE=fix), or names every file it would change (MODE=check,
# the default). One version only: another one lays the same code out
# differently, and the check would fail on a formatted tree.
#   cmake -DROOT=dir [-DMODE=check|fix] [-DCLANG_FORMAT=program] -P tools/FormatTree.cmake
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "FormatTree: ROOT (the source tree) is not set")
endif()
if(NOT DEFINED MODE)
  set(MODE check)
endif()
if(NOT MODE MATCHES "^(check|fix)$")
  message(FATAL_ERROR "FormatTree: MODE is '${MODE}'; it is check or fix")
endif()

set(install_hint "install it with scripts/install-deps (it runs: apt-get install clang-format-14)")
if(NOT DEFINED CLANG_FORMAT)
  find_program(CLANG_FORMAT clang-format-14)
  if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "FormatTree: clang-format-14 not found; ${install_hint}")
  endif()
endif()
execute_process(COMMAND ${CLANG_FORMAT} --version
  RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_QUIET)
if(NOT status EQUAL 0 OR NOT version MATCHES "clang-format version 14\\.")
  string(STRIP "${version}" version)
  message(FATAL_ERROR "FormatTree: '${CLANG_FORMAT}' is not clang-format 14 ('${version}'); ${install_hint}")
endif()

# What is formatted: every C++ source of these directories, less the
# fixture trees that tests read line by line.
set(directories engine src hosts player tools bench fuzz tests)
set(excluded "^tests/tools/layers/(climbing|clean)/")
set(files "")
foreach(dir ${directories})
  file(GLOB_RECURSE found RELATIVE ${ROOT} LIST_DIRECTORIES false
    ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.hpp ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.cc)
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "${excluded}")
list(SORT files)
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "FormatTree: no C++ sources under ${ROOT}; nothing to format")
endif()

# In batches, so that no command line grows past the system's limit.
set(unformatted "")
set(batch "")
set(index 0)
foreach(file ${files})
  list(APPEND batch ${file})
  math(EXPR index "${index} + 1")
  list(LENGTH batch size)
  if(size EQUAL 100 OR index EQUAL count)
    if(MODE STREQUAL fix)
      execute_process(COMMAND ${CLANG_FORMAT} -i --style=file ${batch}
        WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE status ERROR_VARIABLE errors)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "FormatTree: clang-format-14 failed:\n${errors}")
      endif()
    else()
      # --dry-run names each change as "file:line:column: error: ...".
      execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${batch}
        WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE report)
      string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error: code should be clang-formatted" changes "${report}")
      foreach(change ${changes})
        string(REGEX REPLACE ":[0-9]+:[0-9]+: error: .*" "" changed "${change}")
        list(APPEND unformatted ${changed})
      endforeach()
      if(NOT status EQUAL 0 AND NOT changes)
        message(FATAL_ERROR "FormatTree: clang-format-14 failed:\n${report}")
      endif()
    endif()
    set(batch "")
  endif()
endforeach()

if(MODE STREQUAL fix)
  message(STATUS "FormatTree: ${count} files formatted with ${CLANG_FORMAT}")
  return()
endif()
list(REMOVE_DUPLICATES unformatted)
list(LENGTH unformatted bad)
if(bad GREATER 0)
  list(JOIN unformatted "\n  " named)
  message(FATAL_ERROR "FormatTree: ${bad} of ${count} files are not as clang-format-14 lays them out "
                      "(`make format` formats the tree):\n  ${named}")
endif()
message(STATUS "FormatTree: all ${count} files formatted")
